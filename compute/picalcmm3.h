#ifndef QUARVEX_PICALCMM3_H
#define QUARVEX_PICALCMM3_H

// The pi system of an MM3 calculation: the twin of Picalc with the MM3
// atom record (fewer orbital constants), the MM3 torsion offset, no radical
// handling and no per-pair direction lists.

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

class PicalcMM3 {
public:
    struct PIATOM {
        int iatom = 0;
        double q = 0.0;    // electrons given to the pi system
        double ion = 0.0;  // valence-state ionisation potential, hartree
        double emz = 0.0;  // one-centre electron repulsion, hartree
        double zz = 0.0;   // core charge
    };
    using PIBOND = ::PIBOND;
    using PITOR = ::PITOR;
    struct PIFRAG {
        std::vector<PIATOM> atoms;  // ascending atom index
        double totsb = 0.0;         // sigma-bond sum, hartree
        double tepi = 0.0;          // pi energy, kcal/mol
    };

    // The pointed-to objects are not owned.
    PicalcMM3(Atom* atom, Bonds* bonds, Torsions* torsions, Nonbond* nonbond,
              Parameters* parameters, ForceField* forcefield, Finfo* finfo);

    // Orbital constants of every pi atom (a row of the atom's type or of its
    // type class), stretching constants and slopes of every pi bond, 2-fold
    // constants of every pi torsion.
    void korbit();

    // Makes fragment f the one under calculation: its atoms, bonds and
    // torsions in the working lists, and pfactor sized to its atoms.
    void select_fragment(int f);
    // Orbital direction factors of every atom pair of the fragment under calculation.
    void dircos();
    // The eight atoms in the local frame of the pair ids[0], ids[1].
    void rotate(const int ids[8], double x[8], double y[8], double z[8]) const;
    // Eigenvalues ascending, eigenvector i as column i of vectors.
    static void diag(int n, const PiMatrix& a, PiMatrix& vectors, std::vector<double>& values);

    int get_nfrag() const { return static_cast<int>(pifrag.size()); }
    double get_tepi(int f) const { return pifrag[f].tepi; }
    double get_totsb(int f) const { return pifrag[f].totsb; }

    const std::vector<PIFRAG>& get_pifrag() const { return pifrag; }
    const std::vector<PIBOND>& get_pibond() const { return pibond; }
    const std::vector<PITOR>& get_pitor() const { return pitor; }
    const std::vector<PiPlane>& get_piplane() const { return piplane; }
    const std::vector<PIATOM>& get_fragatom() const { return fragatom; }
    const std::vector<PIBOND>& get_fragbond() const { return fragbond; }
    const std::vector<PITOR>& get_fragtor() const { return fragtor; }
    const PiMatrix& get_pfactor() const { return pfactor; }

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

    PiMatrix pfactor;
    std::vector<PIFRAG> pifrag;
    std::vector<PIBOND> pibond;
    std::vector<PITOR> pitor;
    std::vector<PiPlane> piplane;
    std::vector<PIATOM> fragatom;
    std::vector<PIBOND> fragbond;
    std::vector<PITOR> fragtor;
    int npi = 0;
};

#endif
