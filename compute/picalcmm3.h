#ifndef QUARVEX_PICALCMM3_H
#define QUARVEX_PICALCMM3_H

// The pi system of an MM3 calculation: the shared pi-system lists with the
// MM3 orbital constants, which may also come from the row of an atom's
// type class.

#include "compute/pisystem.h"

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
    // Eigenvalues ascending, eigenvector i as column i of vectors.
    static void diag(int n, const PiMatrix& a, PiMatrix& vectors, std::vector<double>& values);
};

#endif
