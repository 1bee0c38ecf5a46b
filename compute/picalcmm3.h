#ifndef QUARVEX_PICALCMM3_H
#define QUARVEX_PICALCMM3_H

// The pi system of an MM3 calculation: the shared pi-system lists with the
// MM3 orbital constants, which may also come from the row of an atom's
// type class, and a closed-shell Pariser-Parr-Pople SCF of each fragment,
// first with planar p orbitals (for the 2-fold torsion constants), then
// with every bonded resonance integral tilted by the real orbital
// directions (for the stretching constants and lengths).

#include "compute/pisystem.h"

#include <string>
#include <vector>

class PicalcMM3 : public PiSystem<PIATOM3> {
public:
    // The pointed-to objects are not owned.
    PicalcMM3(Atom* atom, Bonds* bonds, Torsions* torsions, Nonbond* nonbond,
              Parameters* parameters, ForceField* forcefield, Finfo* finfo);

    // Orbital constants of every pi atom, stretching constants and slopes of
    // every pi bond, 2-fold constants of every pi torsion.
    void korbit();
    // Orbital direction factors of every atom pair of the fragment under calculation.
    void dircos();
    // The whole pi calculation: every fragment through both SCF passes and
    // its bond and torsion constants altered. Each call starts from the
    // constants korbit loaded; no charges are set.
    void piseq();
    // Both SCF passes of the fragment under calculation: planar, then
    // tilted. nelec becomes the number of doubly occupied orbitals.
    void piscf();
    // Tilt factor of every fragment bond into tilt: 1 for parallel p
    // orbitals and for a bond to a two-partner carbon, 0 for perpendicular
    // ones. Returns the last factor.
    double pitilt(std::vector<double>& tilt);
    // Stretching constants and lengths of the fragment's bonds from bondord
    // (linear in the bond order, no bounds), 2-fold constants of its
    // torsions from pbeta.
    void pialter();
    int get_nelec() const { return nelec; }
    const std::vector<double>& get_tilt() const { return tilt; }
    const std::vector<double>& get_bondord() const { return bondord; }
    const std::vector<double>& get_pbeta() const { return pbeta; }
    const PiMatrix& get_hcore() const { return hcore; }
    const PiMatrix& get_gamma() const { return gamma; }
    const PiMatrix& get_dens() const { return dens; }
    const PiMatrix& get_coef() const { return coef; }
    const std::vector<double>& get_eorb() const { return eorb; }
    // Total pi energy of the last SCF pass, hartree.
    double get_energy() const { return energy; }

protected:
    std::vector<double> tilt, eorb, ucore, bondord, pbeta;

private:
    // One SCF pass from the current Fock matrix; the total energy.
    double scf_pass(int pass, std::ostream* log);
    // The Fock matrix solved: eorb ascending, eigenvector k as column k of
    // coef, and the share of each orbital its electron pairs take; false
    // when the matrix is not finite.
    bool solve_fock();
    // P_ab summed over the occupied orbitals.
    double bond_order(int a, int b) const;

    PiMatrix fock, hcore, coef, gamma, dens;
    std::vector<double> share;
    int nelec = 0;
    double totsb = 0.0;
    double tepi = 0.0;
    double energy = 0.0;
};

#endif
