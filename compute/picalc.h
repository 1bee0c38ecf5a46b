#ifndef QUARVEX_PICALC_H
#define QUARVEX_PICALC_H

// The pi system of an MMX calculation: its pi atoms, split into conjugated
// fragments, the pi bonds and pi torsions of the molecule, the plane atoms
// of every pi atom's p orbital, the orbital constants loaded from the
// pi-atom table, and the orbital directions of the fragment under
// calculation. The constructor switches the force field's pi calculation on
// when there are at least two pi atoms. One object serves one calculation.

#include "compute/pirecords.h"
#include "compute/pisystem.h"

#include <vector>

class Atom;
class Bonds;
class Finfo;
class ForceField;
class Nonbond;
class Parameters;
class Torsions;

class Picalc {
public:
    struct PIFRAG {
        std::vector<PIATOM> atoms;  // ascending atom index
        double tepi = 0.0;          // pi energy, kcal/mol
        double totsb = 0.0;         // sigma-bond sum, hartree
    };

    // The pointed-to objects are not owned.
    Picalc(Atom* atom, Bonds* bonds, Torsions* torsions, Nonbond* nonbond, Parameters* parameters,
           ForceField* forcefield, Finfo* finfo);

    // Orbital constants of every pi atom, stretching constants and slopes of
    // every pi bond, 2-fold constants of every pi torsion.
    void korbit();

    // Makes fragment f the one under calculation: its atoms, bonds and
    // torsions in the working lists, and pfactor sized to its atoms.
    void select_fragment(int f);
    // Orbital directions of every atom pair of the fragment under
    // calculation: pfactor and the pair lists.
    void dircos();
    // The eight atoms in the local frame of the pair ids[0], ids[1].
    void rotate(const int ids[8], double x[8], double y[8], double z[8]) const;
    // Eigenvalues ascending, eigenvector i as row i of vectors.
    static void diag(int n, const PiMatrix& a, PiMatrix& vectors, std::vector<double>& values);

    int get_nfrag() const { return static_cast<int>(pifrag.size()); }
    double get_tepi(int f) const { return pifrag[f].tepi; }
    double get_totsb(int f) const { return pifrag[f].totsb; }
    bool has_radical() const { return radical; }

    const std::vector<PIFRAG>& get_pifrag() const { return pifrag; }
    const std::vector<PIBOND>& get_pibond() const { return pibond; }
    const std::vector<PITOR>& get_pitor() const { return pitor; }
    const std::vector<PiPlane>& get_piplane() const { return piplane; }
    const std::vector<PIATOM>& get_fragatom() const { return fragatom; }
    const std::vector<PIBOND>& get_fragbond() const { return fragbond; }
    const std::vector<PITOR>& get_fragtor() const { return fragtor; }
    const PiMatrix& get_pfactor() const { return pfactor; }
    const std::vector<double>& get_rbohr() const { return rbohr; }
    // Directions of the first and second atom of every pair, in pair order.
    std::vector<Eigen::Vector3d> get_dc1() const;
    std::vector<Eigen::Vector3d> get_dc2() const;

private:
    void find_pigroups(std::vector<int> list);
    void find_pibonds();
    void find_pitors();
    void find_piplane();

    Atom* atom;
    Bonds* bonds;
    Torsions* torsions;
    Nonbond* nonbond;
    Parameters* parameters;
    ForceField* forcefield;
    Finfo* finfo;

    std::vector<PIFRAG> pifrag;
    std::vector<PIBOND> pibond;
    std::vector<PITOR> pitor;
    std::vector<PiPlane> piplane;

    int npi = 0;
    bool radical = false;

    std::vector<PIATOM> fragatom;
    std::vector<PIBOND> fragbond;
    std::vector<PITOR> fragtor;

    std::vector<double> rbohr, dc1x, dc1y, dc1z, dc2x, dc2y, dc2z;
    PiMatrix pfactor;
};

#endif
