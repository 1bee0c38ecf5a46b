#ifndef QUARVEX_PI_TERMS_H
#define QUARVEX_PI_TERMS_H

// The integrals both pi SCFs (MMX and MM3) build their core Hamiltonian
// from, in hartree with distances in angstrom, and the parts of their
// listings they share.

#include <Eigen/Core>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

// Square matrices of a fragment, row by row.
using PiMatrix = std::vector<std::vector<double>>;

constexpr double HARTREE_KCAL = 627.5094743;
constexpr double ANGSTROM2_PER_BOHR2 = 0.28002850899984;

// Ohno's repulsion integral at squared distance r2 (bohr^2) between atoms
// whose one-centre integrals average gbar.
double ohno(double r2, double gbar);

// The carbon-carbon resonance integral of a bond r angstrom long from the
// Morse curves of ethylene and benzene, with one-centre integrals gaa and
// gbb and the bond's own repulsion integral gab, and the bond's
// sigma-bond term (before any constant the field subtracts).
struct CarbonBond {
    double beta;
    double sigma;
};
CarbonBond carbon_bond(double r, double gaa, double gbb, double gab);

// The factor that turns a carbon-carbon resonance integral into that of
// atoms with atomic numbers za and zb (overlap ratio and core terms u with
// their electron counts q); 1 for two carbons.
double hetero_factor(int za, int zb, double r, double ua, double qa, double ub, double qb);

// The pi orders of the bonds of a few pi atoms alone, in a closed-shell
// SCF of the same integrals as the molecule's: each atom with its atomic
// number z, electrons q, ionisation potential ion and one-centre integral
// emz (hartree) at its place (angstrom); bonds as pairs of positions.
struct PiCentre {
    int z;
    double q, ion, emz;
    Eigen::Vector3d at;
};
std::vector<double> group_orders(const std::vector<PiCentre>& centres,
                                 const std::vector<std::pair<int, int>>& bonds);

// Energies of a closed shell over the doubly occupied orbitals, from d_ij,
// the sum over those orbitals of c_i c_j, with core electron counts q.
struct ScfEnergies {
    double total, core, coulomb, exchange, nuclear;
};
ScfEnergies scf_energies(const PiMatrix& d, const PiMatrix& hcore, const PiMatrix& gamma,
                         const std::vector<double>& q);

// The share of each orbital (energies ascending) that the electrons of the
// lowest `filled` orbitals take: 1 for the orbitals below the highest
// filled level and 0 above it. Where that level holds orbitals of equal
// energy beyond the last filled one (the two p orbitals of a bond twisted by
// 90 degrees, the pair of a square ring), each of them takes the same
// share: the solver's choice of vectors within such a level is arbitrary,
// the density they give together is not.
std::vector<double> level_occupations(const std::vector<double>& energies, int filled);

// The head of a converged SCF listing: title, energies, orbital energies,
// and the orbital, Fock and density matrices, row by row; fixed notation
// with 4 decimals stays set on the stream.
void write_scf_head(std::ostream& log, const std::string& title, int npi, const ScfEnergies& e,
                    const std::vector<double>& eorb, const PiMatrix& coef, const PiMatrix& fock,
                    const PiMatrix& dens);
// The n rows of m, each value in a field of 9 in fixed notation.
void write_pi_rows(std::ostream& log, const PiMatrix& m, int n);

#endif
