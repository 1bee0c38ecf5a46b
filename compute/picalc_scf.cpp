// The variable-electronegativity SCF of one MMX pi fragment: a
// Pariser-Parr-Pople calculation whose bonded resonance integrals come from
// the Morse curves of ethylene and benzene and whose non-bonded ones come
// from overlaps with population-dependent orbital exponents.

#include "compute/picalc.h"

#include "compute/slater.h"
#include "io/finfo.h"
#include "model/atom.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iomanip>
#include <iostream>

namespace {

constexpr double HARTREE_KCAL = 627.5094743;
constexpr double ANGSTROM2_PER_BOHR2 = 0.28002850899984;
constexpr double BOHR = 0.52917721092;
constexpr int MAX_ITERATIONS = 50;
constexpr double CONVERGENCE = 0.0001;
// Morse curves of the ethylene double bond and the benzene bond.
constexpr double ETHYLENE_DEPTH = 129.37, ETHYLENE_STEEP = 2.309, ETHYLENE_LENGTH = 1.338;
constexpr double BENZENE_DEPTH = 117.58, BENZENE_STEEP = 2.142, BENZENE_LENGTH = 1.397;
constexpr double CARBON_CORE = -0.41012244174996504;
constexpr double SCREENING = 0.35;
constexpr double NONBONDED_SCALE = 0.255;
constexpr double SIGMA_SHARE = 0.773;
constexpr double EQUAL_EXPONENTS = 0.04;
// Resonance integral of a bond of order 1 in the torsion factors.
constexpr double REFERENCE_BETA = -0.0757;

double morse(double depth, double steep, double length, double r)
{
    const double x = steep * (length - r);
    return depth * (2.0 * std::exp(x) - std::exp(2.0 * x)) / HARTREE_KCAL;
}

// Ohno's repulsion integral at squared distance r2 (bohr^2).
double ohno(double r2, double gbar) { return 1.0 / std::sqrt(r2 + 1.0 / (gbar * gbar)); }

// Core term of a hetero atom in the resonance-integral scaling.
double scaled_core(double u, double q, int z)
{
    if (q == 1.0)
        return u;
    switch (z) {
    case 7: return 0.595 * u;
    case 8: return 0.525 * u;
    case 16: return 0.89 * u;
    default: return u;
    }
}

// Weighted mean of the newest populations, newest first, weights n, n-1, ..., 1.
double damped(const std::vector<double>& history, int iteration)
{
    const int n = std::min(iteration, 4) + 1;
    double sum = 0.0;
    double weights = 0.0;
    for (int k = 0; k < n; ++k) {
        sum += (n - k) * history[k];
        weights += n - k;
    }
    return sum / weights;
}

void write_rows(std::ostream& log, const PiMatrix& m, int n)
{
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j)
            log << std::setw(9) << m[i][j];
        log << "\n";
    }
}

}  // namespace

double Picalc::distance(int i, int j) const
{
    const int a = fragatom[i].iatom;
    const int b = fragatom[j].iatom;
    const double dx = atom->get_x(a) - atom->get_x(b);
    const double dy = atom->get_y(a) - atom->get_y(b);
    const double dz = atom->get_z(a) - atom->get_z(b);
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

void Picalc::core_terms()
{
    for (int i = 0; i < npi; ++i) {
        gamma[i][i] = fragatom[i].emz;
        ucore[i] = fragatom[i].ion + (1.0 - fragatom[i].q) * gamma[i][i];
    }
    for (int i = 0; i < npi; ++i)
        for (int j = i + 1; j < npi; ++j) {
            const double r = distance(i, j);
            const double gbar = 0.5 * (gamma[i][i] + gamma[j][j]);
            gamma[i][j] = gamma[j][i] = ohno(r * r / ANGSTROM2_PER_BOHR2, gbar);
        }
}

double Picalc::bonded_beta(const PIBOND& b)
{
    const int a = b.ia;
    const int c = b.ja;
    const double r = distance(a, c);
    const double rb2 = r * r / ANGSTROM2_PER_BOHR2;
    const double gbar = 0.5 * (gamma[a][a] + gamma[c][c]);
    const double g1 = gamma[a][c];
    const double g2 = ohno(4.0 * rb2, gbar);
    const double ed = morse(ETHYLENE_DEPTH, ETHYLENE_STEEP, ETHYLENE_LENGTH, r);
    const double eb = morse(BENZENE_DEPTH, BENZENE_STEEP, BENZENE_LENGTH, r);
    double beta = 1.5 * (eb - ed) - 0.375 * gbar + 0.4166666666666667 * g1 - g2 / 24.0;
    totsb += 0.5 * (eb + ed + 0.75 * gbar + (10.0 / 3.0) * beta - (13.0 / 18.0) * g1 - g2 / 36.0);
    const int za = atom->get_atomnum(fragatom[a].iatom);
    const int zc = atom->get_atomnum(fragatom[c].iatom);
    if (za != 6 || zc != 6) {
        double s = 0.0;
        const double carbon = overlap(6, 6, r, &s);
        if (carbon != 0.0)
            beta *= overlap(za, zc, r, &s) / carbon;
        beta *= (scaled_core(ucore[a], fragatom[a].q, za) + scaled_core(ucore[c], fragatom[c].q, zc))
                / (2.0 * CARBON_CORE);
    }
    // The non-planar pass sees how far the two p orbitals are twisted.
    if (ipass != 0)
        beta *= pfactor[c][a];
    return beta;
}

void Picalc::pp_overlaps(int na, int nb, double zeta_i, double zeta_j, double r, double& sigma,
                         double& pi)
{
    const double sum = zeta_i + zeta_j;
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
            if (atom->is_bond(a, b))
                continue;
            const double r = distance(i, j) / BOHR;
            // Atoms on top of each other, or exponents that screening has
            // used up, give no overlap to take.
            if (!(r > 1e-6) || !(zeta[i] > 0.0) || !(zeta[j] > 0.0))
                continue;
            const int na = atom->get_atomnum(a) <= 10 ? 2 : 3;
            const int nb = atom->get_atomnum(b) <= 10 ? 2 : 3;
            double sigma = 0.0;
            double pi = 0.0;
            pp_overlaps(na, nb, zeta[i], zeta[j], r, sigma, pi);
            hcore[i][j] = hcore[j][i] = NONBONDED_SCALE * (ucore[i] + ucore[j])
                                        * (pi * pfactor[j][i] + SIGMA_SHARE * sigma * pfactor[i][j]);
        }
    }
}

void Picalc::densty(int nocc, PiMatrix v, PiMatrix& out) const
{
    for (int i = 0; i < npi; ++i)
        for (int j = 0; j <= i; ++j) {
            double s = 0.0;
            for (int k = 0; k < nocc; ++k)
                s += v[k][i] * v[k][j];
            out[i][j] = out[j][i] = s;
        }
}

void Picalc::fock_matrix(PiMatrix& f, const PiMatrix& spin) const
{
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
    std::ofstream log;
    if (finfo)
        log.open(finfo->get_qvxOutname(), std::ios::app);
    const int nbeta = fragradical ? std::min((nelec - 1) / 2, npi) : 0;
    // More electrons than orbitals cannot be placed; the rest are ignored.
    const int nocc = std::min(fragradical ? nelec - nbeta : nelec / 2, npi);
    const int nd = std::min(nelec / 2, npi);
    std::vector<std::vector<double>> history(npi, std::vector<double>(5, 0.0));

    core_terms();
    for (const PIBOND& b : fragbond) {
        const double beta = bonded_beta(b);
        hcore[b.ia][b.ja] = hcore[b.ja][b.ia] = beta;
    }
    fock = hcore;
    for (int i = 0; i < npi; ++i)
        fock[i][i] = ucore[i] / 2.0;

    double previous = 0.0;
    for (int it = 0; it < MAX_ITERATIONS; ++it) {
        diag(npi, fock, coef, eorb);
        if (fragradical) {
            if (it == 1)
                coefb = coef;
            if (it > 10)
                diag(npi, fockb, coefb, eorbb);
        }
        densty(nocc, coef, densa);
        if (fragradical && it >= 1) {
            densty(nbeta, coefb, densb);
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
            std::rotate(h.rbegin(), h.rbegin() + 1, h.rend());
            h[0] = dens[i][i];
            dens[i][i] = damped(h, it);
            const int t = atom->get_type(fragatom[i].iatom);
            zeta[i] = t == 15 || t == 38 ? fragatom[i].zor
                                         : fragatom[i].zor / 2.0 - SCREENING * (dens[i][i] - fragatom[i].q);
        }

        for (std::vector<double>& row : hcore)
            std::fill(row.begin(), row.end(), 0.0);
        core_terms();
        for (int i = 0; i < npi; ++i) {
            double d = ucore[i];
            for (int j = 0; j < npi; ++j)
                if (j != i)
                    d -= fragatom[j].q * gamma[i][j];
            hcore[i][i] = d;
        }
        totsb = 0.0;
        for (const PIBOND& b : fragbond) {
            const double beta = bonded_beta(b);
            hcore[b.ia][b.ja] = hcore[b.ja][b.ia] = beta;
        }
        nonbonded_betas();
        fock_matrix(fock, densa);
        if (fragradical)
            fock_matrix(fockb, densb);

        // Energies over the doubly occupied orbitals, through the density
        // of those orbitals and the share of each atom in them.
        double ecore = 0.0, coulomb = 0.0, exchange = 0.0, nuclear = 0.0;
        std::vector<double> share(npi, 0.0);
        for (int i = 0; i < npi; ++i)
            for (int k = 0; k < nd; ++k)
                share[i] += coef[k][i] * coef[k][i];
        for (int i = 0; i < npi; ++i)
            for (int j = 0; j < npi; ++j) {
                double d = 0.0;
                for (int k = 0; k < nd; ++k)
                    d += coef[k][i] * coef[k][j];
                ecore += 2.0 * d * hcore[j][i];
                coulomb += 2.0 * share[i] * share[j] * gamma[i][j];
                exchange -= d * d * gamma[i][j];
                if (i < j)
                    nuclear += fragatom[i].q * fragatom[j].q * gamma[i][j];
            }
        const double v0 = ecore + coulomb + exchange + nuclear;
        const double diff = v0 - previous;
        const double dv = it == 0 ? 0.0 : std::fabs(diff);
        previous = v0;
        if (log)
            log << "Pi Iteration " << it << " V0 " << v0 << "  Diff = " << diff << "\n";
        if (std::fabs(diff) < CONVERGENCE) {
            double core = 0.0;
            for (int i = 0; i < npi; ++i)
                core += ucore[i] * dens[i][i];
            tepi = (v0 - core) * HARTREE_KCAL;
            if (log)
                write_listing(log, v0, ecore, coulomb, exchange, nuclear, dv);
            return;
        }
        if (it == MAX_ITERATIONS - 1 && log)
            log << "System did not converge " << dv << " " << CONVERGENCE << " "
                << (dv - CONVERGENCE) << "\n";
    }
}

void Picalc::write_listing(std::ostream& log, double v0, double ecore, double coulomb,
                           double exchange, double nuclear, double dv) const
{
    log << "\n" << (ipass != 0 ? " SCF-MO for Non-Planar System " : " SCF-MO for Planar System ")
        << "\n";
    log << std::fixed << std::setprecision(4);
    log << "Total Energy       " << std::setw(12) << v0 << "\n";
    log << "Number of Orbitals " << npi << "\n";
    log << "Core Integrals     " << std::setw(12) << ecore << "\n";
    log << "Coulomb Repulsion  " << std::setw(12) << coulomb << "\n";
    log << "Exchange Repulsion " << std::setw(12) << exchange << "\n";
    log << "Nuclear Repulsion  " << std::setw(12) << nuclear << "\n";
    log << "\nOrbital Energies \n";
    for (int i = 0; i < npi; ++i)
        log << std::setw(9) << eorb[i];
    log << "\n";
    log << "\nMolecular Orbitals \n";
    write_rows(log, coef, npi);
    log << "\nFock Matrix \n";
    write_rows(log, fock, npi);
    log << "\nDensity Matrix \n";
    write_rows(log, dens, npi);
    log << "\n";
    log << "Tepi " << tepi << "\n";
    log << "H-Core Matrix \n";
    write_rows(log, hcore, npi);
    log << "\nGamma Matrix \n";
    write_rows(log, gamma, npi);
    log << "\nSystem converged " << dv << "  " << CONVERGENCE << "\n";
}

void Picalc::border(int pass)
{
    const int nd = std::min(nelec / 2, npi);
    for (std::size_t b = 0; b < fragbond.size(); ++b) {
        const int a = fragbond[b].ia;
        const int c = fragbond[b].ja;
        double p = 0.0;
        for (int k = 0; k < nd; ++k)
            p += 2.0 * coef[k][a] * coef[k][c];
        if (pass == 0)
            pbeta[b] = p * hcore[a][c] / REFERENCE_BETA;
        else
            bondord[b] = p;
    }
    for (int i = 0; i < npi; ++i)
        pipop[fragatom[i].iatom] = dens[i][i];
}

void Picalc::printarray(const std::string& label, const std::vector<double>& values) const
{
    const std::ios::fmtflags flags = std::cout.flags();
    const std::streamsize precision = std::cout.precision();
    std::cout << label << "\n" << std::fixed << std::setprecision(4);
    for (int i = 0; i < npi && i < static_cast<int>(values.size()); ++i)
        std::cout << std::setw(8) << values[i];
    std::cout << std::endl;
    std::cout.flags(flags);
    std::cout.precision(precision);
}

void Picalc::printmatrix(const std::string& label, const PiMatrix& m) const
{
    const std::ios::fmtflags flags = std::cout.flags();
    const std::streamsize precision = std::cout.precision();
    std::cout << label << "\n" << std::fixed << std::setprecision(4);
    for (int i = 0; i < npi && i < static_cast<int>(m.size()); ++i) {
        for (int j = 0; j < npi && j < static_cast<int>(m[i].size()); ++j)
            std::cout << std::setw(8) << m[i][j];
        std::cout << "\n";
    }
    std::cout << std::endl;
    std::cout.flags(flags);
    std::cout.precision(precision);
}
