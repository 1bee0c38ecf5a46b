#ifndef QUARVEX_PICALC_H
#define QUARVEX_PICALC_H

// The pi system of an MMX calculation: the shared pi-system lists with the
// MMX orbital constants, the radical flag, and per atom pair of the
// fragment under calculation its distance and both orbital directions.

#include "compute/pisystem.h"

#include <vector>

class Picalc : public PiSystem<PIATOM> {
public:
    // The pointed-to objects are not owned.
    Picalc(Atom* atom, Bonds* bonds, Torsions* torsions, Nonbond* nonbond, Parameters* parameters,
           ForceField* forcefield, Finfo* finfo);

    // Orbital constants of every pi atom, stretching constants and slopes of
    // every pi bond (a bond without a pi-bond row named on standard output),
    // 2-fold constants of every pi torsion.
    void korbit();
    // Orbital directions of every atom pair of the fragment under
    // calculation: pfactor and the pair lists.
    void dircos();
    // Eigenvalues ascending, eigenvector i as row i of vectors.
    static void diag(int n, const PiMatrix& a, PiMatrix& vectors, std::vector<double>& values);

    // An atom of the pi system is a radical centre (MMX type 29).
    bool has_radical() const { return radical; }
    // Distance in bohr and the directions of the first and second atom of
    // every pair, in pair order.
    const std::vector<double>& get_rbohr() const { return rbohr; }
    std::vector<Eigen::Vector3d> get_dc1() const;
    std::vector<Eigen::Vector3d> get_dc2() const;

private:
    bool radical = false;
    std::vector<double> rbohr, dc1x, dc1y, dc1z, dc2x, dc2y, dc2z;
};

#endif
