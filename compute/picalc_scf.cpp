// The variable-electronegativity SCF of one MMX pi fragment: a
// Pariser-Parr-Pople calculation whose bonded resonance integrals come from
// the Morse curves of ethylene and benzene and whose non-bonded ones come
// from overlaps with population-dependent orbital exponents.

#include "compute/picalc.h"

#include "compute/pi_terms.h"
#include "compute/slater.h"
#include "model/atom.h"
#include "model/eigensolvers.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iomanip>

namespace {

constexpr double BOHR = 0.52917721092;
constexpr int MAX_ITERATIONS = 50;
constexpr double CONVERGENCE = 0.0001;
constexpr double SCREENING = 0.35;
constexpr double NONBONDED_SCALE = 0.255;
constexpr double SIGMA_SHARE = 0.773;
constexpr double EQUAL_EXPONENTS = 0.04;
// Resonance integral of a bond of order 1 in the torsion factors.
constexpr double REFERENCE_BETA = -0.0757;

// Weighted mean of the newest populations, newest first, weights n, n-1, ..., 1.
double damped(const std::vector<double>& history, int iteration)
{
    // At iteration 0 only the newest value counts; at iteration 1 the result is (2 h0 + h1) / 3;
    // from iteration 4 on five values are used with weights 5 to 1 and divisor 15. n therefore
    // never exceeds the five slots that vescf allocates.
    const int n = std::min(iteration, 4) + 1;
    double sum = 0.0;
    double weights = 0.0;
    for (int k = 0; k < n; ++k) {
        sum += (n - k) * history[k];
        weights += n - k;
    }
    return sum / weights;
}

}  // namespace

double Picalc::bonded_beta(const PIBOND& b)
{
    // pfactor holds a pair's pi factor at [larger index][smaller index] and its sigma factor at
    // the mirrored place, so the read of pfactor[c][a] below relies on ja being the larger index.
    const int a = b.ia;
    const int c = b.ja;
    const double r = distance(a, c);
    const CarbonBond cc = carbon_bond(r, gamma[a][a], gamma[c][c], gamma[a][c]);
    // This adds up over calls, so vescf sets totsb to zero before each round of bonds; otherwise
    // the sum would grow with every iteration.
    totsb += cc.sigma;
    double beta = cc.beta * hetero_factor(atom->get_atomnum(fragatom[a].iatom),
                                          atom->get_atomnum(fragatom[c].iatom), r, ucore[a],
                                          fragatom[a].q, ucore[c], fragatom[c].q);
    // The non-planar pass sees how far the two p orbitals are twisted.
    if (ipass != 0)
        beta *= pfactor[c][a];
    return beta;
}

void Picalc::pp_overlaps(int na, int nb, double zeta_i, double zeta_j, double r, double& sigma,
                         double& pi)
{
    const double sum = zeta_i + zeta_j;
    // The difference is measured against the sum: 1.60 and 1.70 give 0.1 / 3.3 = 0.030 and both
    // become 1.65, while 1.50 and 1.70 give 0.0625 and stay apart.
    if (std::fabs((zeta_i - zeta_j) / sum) < EQUAL_EXPONENTS)
        zeta_i = zeta_j = 0.5 * sum;
    // The integrals take p = (zeta_i + zeta_j) rr / 2; their sigma lobes
    // point the other way.
    double s[3];
    slater(na, 1, zeta_i, nb, 1, zeta_j, 2.0 * r, s);
    sigma = -s[0];
    pi = s[1];
}

void Picalc::nonbonded_betas()
{
    for (int i = 0; i < npi; ++i) {
        const int a = fragatom[i].iatom;
        for (int j = i + 1; j < npi; ++j) {
            const int b = fragatom[j].iatom;
            // Bonded pairs already hold the value from bonded_beta, which must not be overwritten
            // here.
            if (atom->is_bond(a, b))
                continue;
            // Angstrom to bohr, for example 1.40 to about 2.65. The negated tests below also skip
            // a pair whose distance or exponent is not a number; its resonance integral stays at
            // the zero vescf put there.
            const double r = distance(i, j) / BOHR;
            // Atoms on top of each other, or exponents that screening has
            // used up, give no overlap to take.
            if (!(r > 1e-6) || !(zeta[i] > 0.0) || !(zeta[j] > 0.0))
                continue;
            // Principal quantum number of the p orbital: 2 up to neon, 3 for anything heavier, so
            // bromine is treated like sulfur.
            const int na = atom->get_atomnum(a) <= 10 ? 2 : 3;
            const int nb = atom->get_atomnum(b) <= 10 ? 2 : 3;
            double sigma = 0.0;
            double pi = 0.0;
            pp_overlaps(na, nb, zeta[i], zeta[j], r, sigma, pi);
            // With planar factors (pi 1, sigma 0) the sigma part drops out and only the pi overlap
            // counts.
            hcore[i][j] = hcore[j][i] = NONBONDED_SCALE * (ucore[i] + ucore[j])
                                        * (pi * pfactor[j][i] + SIGMA_SHARE * sigma * pfactor[i][j]);
        }
    }
}

void Picalc::densty(const std::vector<double>& share, const PiMatrix& v, PiMatrix& out) const
{
    // Row k of v is orbital k. The lower triangle is computed and mirrored, which overwrites the
    // whole npi by npi block, so out needs no clearing but must already have that size.
    for (int i = 0; i < npi; ++i)
        for (int j = 0; j <= i; ++j) {
            double s = 0.0;
            for (int k = 0; k < npi; ++k)
                if (share[k] > 0.0)
                    s += share[k] * v[k][i] * v[k][j];
            out[i][j] = out[j][i] = s;
        }
}

void Picalc::fock_matrix(PiMatrix& f, const PiMatrix& spin) const
{
    // An electron is repelled by the whole population of other atoms, but on its own atom only by
    // the electrons of the other spin. In a closed shell with population 1.0 on atom i, spin[i][i]
    // is 0.5 and the own-atom term is 0.5 gamma[i][i]. Exchange between atoms acts within one
    // spin, hence spin[i][j] off the diagonal.
    for (int i = 0; i < npi; ++i) {
        double d = hcore[i][i] + (dens[i][i] - spin[i][i]) * gamma[i][i];
        for (int j = 0; j < npi; ++j)
            if (j != i)
                d += dens[j][j] * gamma[i][j];
        f[i][i] = d;
        for (int j = 0; j < i; ++j)
            f[i][j] = f[j][i] = hcore[i][j] - spin[i][j] * gamma[i][j];
    }
}

void Picalc::vescf()
{
    std::ofstream log = open_log();
    // A radical with 5 electrons gets nbeta = 2 and nocc = 3, while nd = 2 counts its filled
    // pairs. With nelec = 0 the division truncates -1 / 2 to 0, so nbeta does not become negative.
    const int nbeta = fragradical ? std::min((nelec - 1) / 2, npi) : 0;
    // More electrons than orbitals cannot be placed; the rest are ignored.
    const int nocc = std::min(fragradical ? nelec - nbeta : nelec / 2, npi);
    const int nd = std::min(nelec / 2, npi);
    std::vector<std::vector<double>> history(npi, std::vector<double>(5, 0.0));
    std::vector<double> charges;
    for (const PIATOM& a : fragatom)
        charges.push_back(a.q);

    // Has to come before the bonds, because bonded_beta reads gamma and ucore.
    core_terms(gamma, ucore);
    for (const PIBOND& b : fragbond) {
        const double beta = bonded_beta(b);
        hcore[b.ia][b.ja] = hcore[b.ja][b.ia] = beta;
    }
    // A rough starting matrix. In the second pass hcore still carries the non-bonded terms of the
    // first one, since size_arrays runs once per fragment; they affect only this start, as hcore
    // is cleared and rebuilt within the first iteration.
    fock = hcore;
    for (int i = 0; i < npi; ++i)
        fock[i][i] = ucore[i] / 2.0;

    double previous = 0.0;
    for (int it = 0; it < MAX_ITERATIONS; ++it) {
        bool finite = jacobi(fock, eorb, coef);
        if (fragradical) {
            // The second spin set starts as a copy of the first and stays frozen through iteration
            // 10; from iteration 11 it follows its own matrix fockb. Without the copy the densb
            // built below would not come from the current orbitals.
            if (it == 1) {
                coefb = coef;
                eorbb = eorb;
            }
            if (it > 10)
                finite = jacobi(fockb, eorbb, coefb) && finite;
        }
        if (!finite) {
            if (log)
                log << "System did not converge: the Fock matrix is not finite\n";
            break;
        }
        // nocc counts orbitals of one spin, so densa holds one electron per filled orbital; the
        // closed-shell branch below doubles it.
        densty(level_occupations(eorb, nocc), coef, densa);
        if (fragradical && it >= 1) {
            densty(level_occupations(eorbb, nbeta), coefb, densb);
            for (int i = 0; i < npi; ++i)
                for (int j = 0; j < npi; ++j)
                    dens[i][j] = densa[i][j] + densb[i][j];
        } else {
            for (int i = 0; i < npi; ++i)
                for (int j = 0; j < npi; ++j)
                    dens[i][j] = 2.0 * densa[i][j];
        }
        for (int i = 0; i < npi; ++i) {
            std::vector<double>& h = history[i];
            // The reverse rotation moves each entry one place back and brings the oldest to the
            // front, where the new population replaces it. The history keeps undamped values; only
            // dens[i][i] receives the mean.
            std::rotate(h.rbegin(), h.rbegin() + 1, h.rend());
            h[0] = dens[i][i];
            dens[i][i] = damped(h, it);
            const int t = atom->get_type(fragatom[i].iatom);
            // More electrons than q make the orbital more diffuse: zor 3.25, q 1 and population
            // 1.2 give 1.625 - 0.35 * 0.2 = 1.555. Types 15 and 38 keep zor itself, unhalved and
            // independent of the population. nonbonded_betas needs these exponents, so they are
            // set before it runs.
            zeta[i] = t == 15 || t == 38 ? fragatom[i].zor
                                         : fragatom[i].zor / 2.0 - SCREENING * (dens[i][i] - fragatom[i].q);
        }

        // Clearing matters for the pairs nonbonded_betas skips, which would otherwise keep the
        // value of an earlier iteration. The diagonal and the bonded terms are then written again,
        // and the Fock matrices come last because they read all of hcore.
        for (std::vector<double>& row : hcore)
            std::fill(row.begin(), row.end(), 0.0);
        core_terms(gamma, ucore);
        core_diagonal(hcore, gamma, ucore);
        totsb = 0.0;
        for (const PIBOND& b : fragbond) {
            const double beta = bonded_beta(b);
            hcore[b.ia][b.ja] = hcore[b.ja][b.ia] = beta;
        }
        nonbonded_betas();
        fock_matrix(fock, densa);
        if (fragradical)
            fock_matrix(fockb, densb);

        // Energies over the doubly occupied orbitals.
        PiMatrix d(npi, std::vector<double>(npi, 0.0));
        // For a radical, nd leaves out the orbital of the single electron: 3 electrons give one
        // doubly occupied orbital. d counts one electron of each pair, as densa does.
        densty(level_occupations(eorb, nd), coef, d);
        const ScfEnergies e = scf_energies(d, hcore, gamma, charges);
        const double v0 = e.total;
        // previous is 0 at iteration 0, so diff is then the energy itself, and the loop can end
        // there only if that is below CONVERGENCE in size.
        const double diff = v0 - previous;
        const double dv = it == 0 ? 0.0 : std::fabs(diff);
        previous = v0;
        if (log)
            log << "Pi Iteration " << it << " V0 " << v0 << "  Diff = " << diff << "\n";
        if (std::fabs(diff) < CONVERGENCE) {
            double core = 0.0;
            for (int i = 0; i < npi; ++i)
                core += ucore[i] * dens[i][i];
            // The energy left after taking out each atom's core term times its population,
            // converted from hartree to kcal/mol.
            tepi = (v0 - core) * HARTREE_KCAL;
            if (log)
                write_listing(log, e, dv);
            return;
        }
        if (it == MAX_ITERATIONS - 1 && log)
            log << "System did not converge " << dv << " " << CONVERGENCE << " "
                << (dv - CONVERGENCE) << "\n";
    }
}

void Picalc::write_listing(std::ostream& log, const ScfEnergies& e, double dv) const
{
    write_scf_head(log, ipass != 0 ? " SCF-MO for Non-Planar System " : " SCF-MO for Planar System ",
                   npi, e, eorb, coef, fock, dens);
    log << "\n";
    log << "Tepi " << tepi << "\n";
    log << "H-Core Matrix \n";
    write_pi_rows(log, hcore, npi);
    log << "\nGamma Matrix \n";
    write_pi_rows(log, gamma, npi);
    log << "\nSystem converged " << dv << "  " << CONVERGENCE << "\n";
}

void Picalc::border(int pass)
{
    // Reads the orbitals, hcore and populations the last vescf left, so it must follow the pass it
    // is named for. Bond orders count only doubly occupied orbitals, whereas pipop, taken from
    // dens, includes a radical's odd electron.
    const std::vector<double> share = level_occupations(eorb, std::min(nelec / 2, npi));
    for (std::size_t b = 0; b < fragbond.size(); ++b) {
        const int a = fragbond[b].ia;
        const int c = fragbond[b].ja;
        double p = 0.0;
        // In ethylene both coefficients are 0.7071 in the one filled orbital, so p = 2 * 0.5 = 1.
        for (int k = 0; k < npi; ++k)
            if (share[k] > 0.0)
                p += 2.0 * share[k] * coef[k][a] * coef[k][c];
        // Both integrals are normally negative, so the ratio is positive: order 0.667 with hcore
        // at the reference value gives 0.667.
        if (pass == 0)
            pbeta[b] = p * hcore[a][c] / REFERENCE_BETA;
        else
            bondord[b] = p;
    }
    // dens is indexed within the fragment, pipop by atom of the whole molecule.
    for (int i = 0; i < npi; ++i)
        pipop[fragatom[i].iatom] = dens[i][i];
}
