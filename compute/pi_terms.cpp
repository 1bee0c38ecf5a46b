/*
 * Computes the integrals of a pi system, solves small groups of pi centres self-consistently with
 * them, and prints SCF results. In group_orders the one-centre terms come first, then the Ohno
 * repulsions that average them, then each bond's resonance integral from carbon_bond scaled by
 * hetero_factor. That core matrix feeds a loop that diagonalises, fills orbitals through
 * level_occupations, rebuilds the Fock matrix and tests the energy from scf_energies. The matrix d
 * counts a doubly occupied orbital once, so factors of 2 appear where electrons are counted.
 */
#include "compute/pi_terms.h"

#include "compute/slater.h"
#include "model/eigensolvers.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <ostream>

namespace {

// Morse curves of the ethylene double bond and the benzene bond.
constexpr double ETHYLENE_DEPTH = 129.37, ETHYLENE_STEEP = 2.309, ETHYLENE_LENGTH = 1.338;
constexpr double BENZENE_DEPTH = 117.58, BENZENE_STEEP = 2.142, BENZENE_LENGTH = 1.397;
constexpr double CARBON_CORE = -0.41012244174996504;
// Hartree: orbital energies closer than this form one level. The solver
// gives them to about 1e-15; a bond twisted 90 degrees to within 1e-5
// degrees still splits its pair by more.
constexpr double EQUAL_LEVELS = 1e-8;

// Bonding energy comes out positive: at r = length both exponentials are 1 and the result is depth
// / HARTREE_KCAL, about 0.206 for ethylene (129.37 / 627.51). It turns negative once the bond is
// shorter than length by more than ln 2 / steep.
double morse(double depth, double steep, double length, double r)
{
    const double x = steep * (length - r);
    return depth * (2.0 * std::exp(x) - std::exp(2.0 * x)) / HARTREE_KCAL;
}

// Core term of a hetero atom in the resonance-integral scaling.
double scaled_core(double u, double q, int z)
{
    // The reductions below apply only to an atom that gives other than one electron.
    if (q == 1.0)
        return u;
    switch (z) {
    case 7: return 0.595 * u;
    case 8: return 0.525 * u;
    case 16: return 0.89 * u;
    default: return u;
    }
}

}  // namespace

// At r2 = 0 this is gbar itself, and at long range it approaches 1 / r.
double ohno(double r2, double gbar) { return 1.0 / std::sqrt(r2 + 1.0 / (gbar * gbar)); }

CarbonBond carbon_bond(double r, double gaa, double gbb, double gab)
{
    const double rb2 = r * r / ANGSTROM2_PER_BOHR2;
    const double gbar = 0.5 * (gaa + gbb);
    // Four times the squared length is the square of twice the bond length, so g2 is the repulsion
    // at 2r.
    const double g2 = ohno(4.0 * rb2, gbar);
    const double ed = morse(ETHYLENE_DEPTH, ETHYLENE_STEEP, ETHYLENE_LENGTH, r);
    const double eb = morse(BENZENE_DEPTH, BENZENE_STEEP, BENZENE_LENGTH, r);
    const double beta = 1.5 * (eb - ed) - 0.375 * gbar + 0.4166666666666667 * gab - g2 / 24.0;
    // Uses the beta just found, so the two results must stay in this order.
    const double sigma =
        0.5 * (eb + ed + 0.75 * gbar + (10.0 / 3.0) * beta - (13.0 / 18.0) * gab - g2 / 36.0);
    return {beta, sigma};
}

double hetero_factor(int za, int zb, double r, double ua, double qa, double ub, double qb)
{
    if (za == 6 && zb == 6)
        return 1.0;
    double factor = 1.0;
    double s = 0.0;
    const double carbon = overlap(6, 6, r, &s);
    // A vanishing carbon overlap cannot be divided by; the factor then stays 1 and only the core
    // terms scale the integral.
    if (carbon != 0.0)
        factor = overlap(za, zb, r, &s) / carbon;
    return factor * (scaled_core(ua, qa, za) + scaled_core(ub, qb, zb)) / (2.0 * CARBON_CORE);
}

std::vector<double> group_orders(const std::vector<PiCentre>& centres,
                                 const std::vector<std::pair<int, int>>& bonds)
{
    const int n = static_cast<int>(centres.size());
    PiMatrix gamma(n, std::vector<double>(n, 0.0));
    PiMatrix hcore = gamma;
    std::vector<double> q, u;
    int electrons = 0;
    for (int i = 0; i < n; ++i) {
        const PiCentre& c = centres[i];
        // The diagonal has to be complete before the next loop, which averages it for the
        // off-diagonal repulsions.
        gamma[i][i] = c.emz;
        // With one electron u is just ion; with two it is ion - emz.
        u.push_back(c.ion + (1.0 - c.q) * c.emz);
        q.push_back(c.q);
        electrons += static_cast<int>(c.q);
    }
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            if (i != j)
                gamma[i][j] = ohno((centres[i].at - centres[j].at).squaredNorm() / ANGSTROM2_PER_BOHR2,
                                   0.5 * (gamma[i][i] + gamma[j][j]));
    for (int i = 0; i < n; ++i) {
        hcore[i][i] = u[i];
        for (int j = 0; j < n; ++j)
            if (j != i)
                hcore[i][i] -= q[j] * gamma[i][j];
    }
    for (const auto& [a, b] : bonds) {
        const double r = (centres[a].at - centres[b].at).norm();
        // Assigned, not added, so a bond listed twice counts once; pairs without a bond keep 0.
        hcore[a][b] = hcore[b][a] =
            carbon_bond(r, gamma[a][a], gamma[b][b], gamma[a][b]).beta *
            hetero_factor(centres[a].z, centres[b].z, r, u[a], q[a], u[b], q[b]);
    }
    // An odd electron is dropped: 3 electrons fill one orbital.
    const int filled = std::min(electrons / 2, n);
    // The first guess has no density yet: the bond terms of the core matrix with half of each u on
    // the diagonal.
    PiMatrix fock = hcore;
    for (int i = 0; i < n; ++i)
        fock[i][i] = u[i] / 2.0;
    PiMatrix d(n, std::vector<double>(n, 0.0));
    double previous = 0.0;
    for (int it = 0; it < 100; ++it) {
        std::vector<double> energies;
        PiMatrix vectors;
        // Not finite, the energy stays at its last value.
        if (!jacobi(fock, energies, vectors))
            break;
        const std::vector<double> share = level_occupations(energies, filled);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                d[i][j] = 0.0;
                for (int k = 0; k < n; ++k)
                    d[i][j] += share[k] * vectors[k][i] * vectors[k][j];
            }
        for (int i = 0; i < n; ++i) {
            // The diagonal loses d[i][i] * gamma[i][i] here and gains twice that below, which
            // leaves the repulsion of one electron by the other in the same orbital.
            for (int j = 0; j < n; ++j)
                fock[i][j] = hcore[i][j] - d[i][j] * gamma[i][j];
            for (int l = 0; l < n; ++l)
                fock[i][i] += 2.0 * gamma[i][l] * d[l][l];
        }
        const double e = scf_energies(d, hcore, gamma, q).total;
        // The first pass has no earlier energy to compare with. Without convergence the density of
        // the last pass is used.
        if (it > 0 && std::fabs(e - previous) < 1e-10)
            break;
        previous = e;
    }
    std::vector<double> orders;
    for (const auto& [a, b] : bonds)
        orders.push_back(2.0 * d[a][b]);
    return orders;
}

ScfEnergies scf_energies(const PiMatrix& d, const PiMatrix& hcore, const PiMatrix& gamma,
                         const std::vector<double>& q)
{
    const std::size_t n = q.size();
    ScfEnergies e{0.0, 0.0, 0.0, 0.0, 0.0};
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j) {
            // For one centre with d = 1 the Coulomb sum gives 2 gamma and the exchange sum -gamma,
            // leaving the single repulsion between its two electrons. The nuclear term takes each
            // pair once, hence i < j.
            e.core += 2.0 * d[i][j] * hcore[j][i];
            e.coulomb += 2.0 * d[i][i] * d[j][j] * gamma[i][j];
            e.exchange -= d[i][j] * d[i][j] * gamma[i][j];
            if (i < j)
                e.nuclear += q[i] * q[j] * gamma[i][j];
        }
    e.total = e.core + e.coulomb + e.exchange + e.nuclear;
    return e;
}

std::vector<double> level_occupations(const std::vector<double>& energies, int filled)
{
    const int n = static_cast<int>(energies.size());
    filled = std::max(0, std::min(filled, n));
    std::vector<double> share(n, 0.0);
    std::fill(share.begin(), share.begin() + filled, 1.0);
    auto equal = [&](int k) { return energies[k] - energies[k - 1] <= EQUAL_LEVELS; };
    // The first two tests must precede equal(filled), which would otherwise read outside energies.
    // A gap above the last filled orbital needs no sharing.
    if (filled == 0 || filled == n || !equal(filled))
        return share;
    int low = filled - 1;
    int high = filled + 1;
    while (low > 0 && equal(low))
        --low;
    while (high < n && equal(high))
        ++high;
    // Spreads the electrons left for the level evenly, so the shares still add up to filled.
    // Energies -1, 0, 0, 1 with filled = 2 give low = 1 and high = 3, hence shares 1, 0.5, 0.5, 0.
    // Neighbours are compared, so a chain of small gaps forms one level even if its ends differ by
    // more than EQUAL_LEVELS.
    std::fill(share.begin() + low, share.begin() + high, static_cast<double>(filled - low) / (high - low));
    return share;
}

// The zero test follows the stream's precision, so that must be set beforehand: with 4 decimals,
// values smaller than 0.00005 in size print as 0.0000.
void write_pi_rows(std::ostream& log, const PiMatrix& m, int n)
{
    // An element that shows as zero is written without a sign, which would
    // show only the rounding of a quantity that is zero by symmetry.
    const double shows_as_zero = 0.5 * std::pow(10.0, -static_cast<double>(log.precision()));
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j)
            log << std::setw(9) << (std::fabs(m[i][j]) < shows_as_zero ? 0.0 : m[i][j]);
        log << "\n";
    }
}

void write_scf_head(std::ostream& log, const std::string& title, int npi, const ScfEnergies& e,
                    const std::vector<double>& eorb, const PiMatrix& coef, const PiMatrix& fock,
                    const PiMatrix& dens)
{
    log << "\n" << title << "\n";
    // Set before the matrices are written, since write_pi_rows reads the precision.
    log << std::fixed << std::setprecision(4);
    log << "Total Energy       " << std::setw(12) << e.total << "\n";
    log << "Number of Orbitals " << npi << "\n";
    log << "Core Integrals     " << std::setw(12) << e.core << "\n";
    log << "Coulomb Repulsion  " << std::setw(12) << e.coulomb << "\n";
    log << "Exchange Repulsion " << std::setw(12) << e.exchange << "\n";
    log << "Nuclear Repulsion  " << std::setw(12) << e.nuclear << "\n";
    log << "\nOrbital Energies \n";
    for (int i = 0; i < npi; ++i)
        log << std::setw(9) << eorb[i];
    log << "\n";
    log << "\nMolecular Orbitals \n";
    write_pi_rows(log, coef, npi);
    log << "\nFock Matrix \n";
    write_pi_rows(log, fock, npi);
    log << "\nDensity Matrix \n";
    write_pi_rows(log, dens, npi);
}
