// The MM3 pi calculation: a closed-shell Pariser-Parr-Pople SCF of each
// fragment, planar and then with tilted p orbitals, and the stretching and
// 2-fold torsion constants it writes back.

#include "compute/picalcmm3.h"

#include "compute/pi_terms.h"
#include "compute/slater.h"
#include "energy/bonds.h"
#include "energy/torsions.h"
#include "model/atom.h"
#include "model/eigensolvers.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iomanip>

namespace {

constexpr int MAX_ITERATIONS = 50;
constexpr double CONVERGENCE = 0.00000001;
// Resonance integral of a bond of order 1 in the torsion factors.
constexpr double REFERENCE_BETA = -0.075485;
// Subtracted from every bond's sigma-bond term.
constexpr double SIGMA_CONSTANT = 0.006;

void zero(PiMatrix& m, int n) { m.assign(n, std::vector<double>(n, 0.0)); }

bool two_partner_carbon(const Atom& m, int i)
{
    // Such a carbon, as in an alkyne or at the centre of an allene, has two p orbitals at right
    // angles; pitilt treats its bonds as untwisted.
    return m.get_atomnum(i) == 6 && m.count_attachments(i) == 2;
}

}  // namespace

void PicalcMM3::piseq()
{
    for (int f = 0; f < get_nfrag(); ++f) {
        pifrag[f].totsb = pifrag[f].tepi = 0.0;
        select_fragment(f);
        // Counts electrons here, but piscf turns the same field into electron pairs. The count
        // must therefore be made afresh before each piscf call, or the number would be halved
        // again.
        nelec = 0;
        for (const PIATOM& a : fragatom)
            nelec = static_cast<int>(nelec + a.q);
        // pitilt fills no more entries than the vector has, so it needs its full size before piscf
        // runs.
        tilt.assign(fragbond.size(), 0.0);
        dircos();
        piscf();
        pialter();
        pifrag[f].totsb = totsb;
        pifrag[f].tepi = tepi;
    }
}

bool PicalcMM3::solve_fock()
{
    PiMatrix rows;
    if (!jacobi(fock, eorb, rows))
        return false;
    // jacobi returns orbital k as row k, while this class keeps it as column k, the reverse of
    // Picalc. If the solve fails, coef and share keep their previous contents.
    for (int i = 0; i < npi; ++i)
        for (int k = 0; k < npi; ++k)
            coef[i][k] = rows[k][i];
    share = level_occupations(eorb, nelec);
    return true;
}

double PicalcMM3::bond_order(int a, int b) const
{
    // Orbitals can cancel each other: for the inner bond of butadiene, coefficients near 0.60,
    // 0.60 and 0.37, -0.37 give 2 * (0.36 - 0.137), about 0.45.
    double p = 0.0;
    for (int k = 0; k < npi; ++k)
        if (share[k] > 0.0)
            p += 2.0 * share[k] * coef[a][k] * coef[b][k];
    return p;
}

void PicalcMM3::piscf()
{
    std::ofstream file = open_log();
    std::ostream* log = file ? &file : nullptr;
    for (PiMatrix* m : {&fock, &hcore, &coef, &gamma, &dens})
        zero(*m, npi);
    eorb.assign(npi, 0.0);
    ucore.assign(npi, 0.0);
    bondord.assign(fragbond.size(), 0.0);
    pbeta.assign(fragbond.size(), 0.0);
    // More electron pairs than orbitals cannot be placed.
    nelec = std::max(0, std::min(nelec / 2, npi));

    // Unlike in the MMX calculation, these terms and the bond integrals are computed once, before
    // the iterations, which then leave hcore unchanged. Pairs without a bond keep a resonance
    // integral of 0.
    core_terms(gamma, ucore);
    core_diagonal(hcore, gamma, ucore);
    totsb = 0.0;
    for (const PIBOND& b : fragbond) {
        const double r = distance(b.ia, b.ja);
        const CarbonBond cc = carbon_bond(r, gamma[b.ia][b.ia], gamma[b.ja][b.ja], gamma[b.ia][b.ja]);
        // Half the constant, 0.003, comes off for each bond, so a ring of six bonds loses 0.018 in
        // total.
        totsb += cc.sigma - 0.5 * SIGMA_CONSTANT;
        hcore[b.ia][b.ja] = hcore[b.ja][b.ia] =
            cc.beta * hetero_factor(atom->get_atomnum(fragatom[b.ia].iatom),
                                    atom->get_atomnum(fragatom[b.ja].iatom), r, ucore[b.ia],
                                    fragatom[b.ia].q, ucore[b.ja], fragatom[b.ja].q);
    }
    fock = hcore;
    for (int i = 0; i < npi; ++i)
        fock[i][i] = ucore[i] / 2.0;

    // The planar pass has to come first, because the tilt factors are multiplied into hcore in
    // place and the untilted values are not kept. The second pass starts from the Fock matrix the
    // first one ended with; the tilt enters when that matrix is rebuilt in its first iteration.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) {
            pitilt(tilt);
            for (std::size_t b = 0; b < fragbond.size(); ++b) {
                const int a = fragbond[b].ia;
                const int c = fragbond[b].ja;
                hcore[a][c] *= tilt[b];
                hcore[c][a] = hcore[a][c];
            }
        }
        energy = scf_pass(pass, log);
        if (log)
            *log << "Pisystem Bond Orders \n";
        for (std::size_t b = 0; b < fragbond.size(); ++b) {
            const int a = fragbond[b].ia;
            const int c = fragbond[b].ja;
            const double p = bond_order(a, c);
            // pbeta uses the untilted integral and bondord the tilted orbitals. An order of 0.9
            // with an integral of -0.08 gives 0.9 * 0.08 / 0.075485, about 0.954.
            if (pass == 0)
                pbeta[b] = p * hcore[a][c] / REFERENCE_BETA;
            else
                bondord[b] = p;
            if (log)
                *log << std::setw(6) << fragbond[b].iatom << std::setw(6) << fragbond[b].jatom
                     << std::setw(10) << std::setprecision(4) << p << "\n";
        }
    }
}

double PicalcMM3::scf_pass(int pass, std::ostream* log)
{
    std::vector<double> q;
    for (const PIATOM& a : fragatom)
        q.push_back(a.q);
    // Density of one electron from each pair; dens gets the doubled values after the loop.
    PiMatrix d(npi, std::vector<double>(npi, 0.0));
    ScfEnergies e{0.0, 0.0, 0.0, 0.0, 0.0};
    double previous = 0.0;
    double change = 0.0;
    for (int it = 1; it <= MAX_ITERATIONS; ++it) {
        if (!solve_fock()) {
            if (log)
                *log << "PISCF: the Fock matrix is not finite \n";
            break;
        }
        for (int i = 0; i < npi; ++i)
            for (int j = 0; j < npi; ++j) {
                double s = 0.0;
                for (int k = 0; k < npi; ++k)
                    if (share[k] > 0.0)
                        s += share[k] * coef[i][k] * coef[j][k];
                d[i][j] = s;
            }
        // d must be complete by now, as each diagonal element sums over the populations of all
        // atoms. The sum includes l = i, so for d[i][i] = 0.5 the own-atom terms are -0.5 gamma +
        // 1.0 gamma = 0.5 gamma: repulsion by the other electron of the pair only.
        for (int i = 0; i < npi; ++i) {
            for (int j = i; j < npi; ++j)
                fock[i][j] = fock[j][i] = hcore[i][j] - d[i][j] * gamma[i][j];
            for (int l = 0; l < npi; ++l)
                fock[i][i] += 2.0 * gamma[i][l] * d[l][l];
        }
        e = scf_energies(d, hcore, gamma, q);
        // The first change is the size of the energy itself, since previous starts at 0, so
        // normally at least two iterations run.
        change = std::fabs(e.total - previous);
        previous = e.total;
        if (log)
            *log << "SCF " << it << " " << e.total << "  " << change << "\n";
        if (change <= CONVERGENCE)
            break;
    }
    // Written as a negation so that a change that is not a number is reported too.
    if (!(change <= CONVERGENCE) && log)
        *log << "PISCF failed to converge \n";
    double core = 0.0;
    for (int i = 0; i < npi; ++i) {
        for (int j = 0; j < npi; ++j)
            dens[i][j] = 2.0 * d[i][j];
        // The inner loop has just filled dens[i][i], which this line depends on.
        core += ucore[i] * dens[i][i];
    }
    // Energy beyond the core terms, in kcal/mol. Both passes write it, so the value piseq stores
    // is that of the tilted pass.
    tepi = (e.total - core) * HARTREE_KCAL;
    if (log) {
        write_scf_head(*log, pass == 0 ? " SCF-MO for Planar System " : " SCF-MO for Non-Planar System ",
                       npi, e, eorb, coef, fock, dens);
        *log << "\nH-Core Matrix \n";
        write_pi_rows(*log, hcore, npi);
        *log << "\nGamma Matrix \n";
        write_pi_rows(*log, gamma, npi);
        *log << "\n";
    }
    return e.total;
}

double PicalcMM3::pitilt(std::vector<double>& factors)
{
    double last = 0.0;
    for (std::size_t b = 0; b < fragbond.size() && b < factors.size(); ++b) {
        const int a = fragbond[b].iatom;
        const int c = fragbond[b].jatom;
        if (two_partner_carbon(*atom, a) || two_partner_carbon(*atom, c)) {
            factors[b] = 1.0;
        } else {
            // Bonds to a two-partner carbon never get here, so the frame is taken only where the
            // orbital direction matters.
            const PairFrame f = pair_frame(a, c, false);
            double s = 0.0;
            const double r = (atom->get_coord(a) - atom->get_coord(c)).norm();
            overlap(atom->get_atomnum(a), atom->get_atomnum(c), r, &s);
            // The x products are weighted by the overlap result s, the y and z products count in
            // full. Directions (0, 1, 0) and (0, 0.5, 0.866), a twist of 60 degrees, give 0.5.
            factors[b] = s * f.d1.x() * f.d2.x() + f.d1.y() * f.d2.y() + f.d1.z() * f.d2.z();
        }
        last = factors[b];
    }
    return last;
}

void PicalcMM3::pialter()
{
    std::ofstream log = open_log();
    if (log && !fragbond.empty())
        write_bond_heading(log);
    for (std::size_t b = 0; b < fragbond.size(); ++b) {
        const PIBOND& pb = fragbond[b];
        const double p = bondord[b];
        // bk and bl hold at the bond's own reference order order0, not at 1 in every case. With
        // order0 1 and p 0.6, bk 7.5 and sslop 4.6 give 5.66, and bl 1.332 and tslop 0.166 give
        // about 1.398. An order above order0 makes the bond stiffer and shorter than its table
        // values.
        const double k = pb.bk - pb.sslop * (pb.order0 - p);
        const double l = pb.bl + pb.tslop * (pb.order0 - p);
        bonds->set_bk(pb.ibond, k);
        bonds->set_bl(pb.ibond, l);
        if (log)
            log << "Bond  " << std::setw(6) << pb.iatom << std::setw(6) << pb.jatom
                << std::setprecision(3) << std::setw(9) << pb.bk << std::setprecision(4)
                << std::setw(8) << pb.bl << std::setprecision(3) << std::setw(9) << k
                << std::setprecision(4) << std::setw(8) << l << "\n";
    }
    if (log && !fragtor.empty())
        log << "\nAltered 2-Fold Torsional Parameters \n"
            << "Atom Numbers      Initial      Final \n";
    for (const PITOR& t : fragtor) {
        // pbeta comes from the planar pass, so the present twist about a bond does not weaken its
        // own constant. With v2off -0.06, pbeta 0.95 and v2tor 15 the result is 0.89 * 15 = 13.35.
        const double v2 = (t.v2off + pbeta[t.ipibond]) * t.v2tor;
        torsions->set_v2(t.itor, v2);
        if (log)
            log << "Torsion " << std::setw(6) << t.jatom << std::setw(6) << t.katom << std::fixed
                << std::setprecision(3) << std::setw(8) << t.v2tor << std::setw(8) << v2 << "\n";
    }
}
