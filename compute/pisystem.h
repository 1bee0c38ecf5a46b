#ifndef QUARVEX_PISYSTEM_H
#define QUARVEX_PISYSTEM_H

// What the pi calculations of MMX (Picalc) and MM3 (PicalcMM3) share: the
// pi atoms of the molecule split into conjugated fragments, the pi bonds
// and pi torsions, the three atoms whose plane fixes each pi atom's p
// orbital, the working lists of the fragment under calculation, and the
// local frames of its atom pairs. The constructor switches the force
// field's pi calculation on when at least two atoms take part. One object
// serves one calculation; the pointed-to objects are not owned.

#include "compute/pi_terms.h"
#include "compute/pirecords.h"

#include <Eigen/Core>
#include <array>
#include <fstream>
#include <vector>

class Atom;
class Atom_k;
class Bonds;
class Finfo;
class ForceField;
class Nonbond;
class Parameters;
class Torsions;

// Three atoms whose plane fixes the direction of a pi atom's p orbital.
using PiPlane = std::array<int, 3>;
// Atom indices of each fragment.
using PiGroups = std::vector<std::vector<int>>;

// The p-orbital directions of the two atoms of a pair in its local frame,
// and their distance in bohr.
struct PairFrame {
    double rbohr;
    Eigen::Vector3d d1;
    Eigen::Vector3d d2;
};

template <class Atomrec>
class PiSystem {
public:
    using PIATOM = Atomrec;
    using PIBOND = ::PIBOND;
    using PITOR = ::PITOR;
    using PIFRAG = PiFragment<Atomrec>;

    // Makes the fragments, in the order of their lowest atom, the pi bonds
    // and torsions of the bond and torsion lists, in list order, and the
    // planes. Atoms take part when they carry the pi mark and their working
    // type has a row of the pi-atom table; none do under MMFF94 and OPLS.
    // An atom of an element without Slater exponent is left out, and a
    // message names it. v2off goes to the torsions of four type-2 atoms.
    PiSystem(Atom* atom, Bonds* bonds, Torsions* torsions, Nonbond* nonbond,
             Parameters* parameters, ForceField* forcefield, Finfo* finfo, double v2off);

    // Makes fragment f the one under calculation: its atoms, bonds and
    // torsions in the working lists, each torsion pointing at its bond's
    // position there, and pfactor sized to its atoms.
    void select_fragment(int f);
    // The eight atoms ids in the local frame of the pair ids[0], ids[1]:
    // ids[0] at the origin, ids[1] on the positive x axis; plane points 2-4
    // (5-7) of ids[0] (ids[1]) within sqrt(2) angstrom of it are moved to 1
    // angstrom from it along their line.
    void rotate(const int ids[8], double x[8], double y[8], double z[8]) const;

    int get_nfrag() const { return static_cast<int>(pifrag.size()); }
    double get_tepi(int f) const { return pifrag[f].tepi; }
    double get_totsb(int f) const { return pifrag[f].totsb; }

    const std::vector<PIFRAG>& get_pifrag() const { return pifrag; }
    const std::vector<PIBOND>& get_pibond() const { return pibond; }
    const std::vector<PITOR>& get_pitor() const { return pitor; }
    // One entry per atom of the molecule; atoms outside the fragments, and
    // fragment atoms for which no rule gives a plane, keep three zeros.
    const std::vector<PiPlane>& get_piplane() const { return piplane; }
    const std::vector<PIATOM>& get_fragatom() const { return fragatom; }
    const std::vector<PIBOND>& get_fragbond() const { return fragbond; }
    const std::vector<PITOR>& get_fragtor() const { return fragtor; }
    // Sigma direction factor of pair (i, j), i < j, above the diagonal, pi factor below.
    const PiMatrix& get_pfactor() const { return pfactor; }
    // The atom indices of every fragment.
    PiGroups atom_lists() const;

protected:
    // The first row of the pi-atom table whose type is `type`, or `tclass`
    // when that is 0 or above; -1 when none.
    static int piatom_row(const Atom_k& table, int type, int tclass);
    // Stretching constants of the bond list, bond-order slopes of the
    // pi-bond table (bonds without a row named in the log when `report`),
    // and 2-fold constants of the torsion list.
    void load_bond_constants(bool report);
    // Frames of the pairs (0,1), (0,2), ..., (n-2, n-1) of the fragment
    // under calculation, with the pi and sigma factors put into pfactor.
    std::vector<PairFrame> pair_frames();
    // The p-orbital directions of atoms a and b in their local frame; atoms
    // of linear types get (0, 1, 0) when `linear`.
    PairFrame pair_frame(int a, int b, bool linear) const;
    // Distance of the atoms at fragment positions i and j, angstrom.
    double distance(int i, int j) const;
    // One-centre repulsion integrals on the diagonal of gamma and the Ohno
    // integrals of every pair, and the one-centre core term of every atom.
    void core_terms(PiMatrix& gamma, std::vector<double>& ucore) const;
    // The core diagonal: each atom's core term less the attraction of the
    // other cores.
    void core_diagonal(PiMatrix& hcore, const PiMatrix& gamma, const std::vector<double>& ucore) const;
    // The output log opened for appending; closed when it cannot be opened.
    std::ofstream open_log() const;
    // The heading of the altered stretching parameters in the log.
    static void write_bond_heading(std::ostream& log);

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
    std::vector<PIATOM> fragatom;
    std::vector<PIBOND> fragbond;
    std::vector<PITOR> fragtor;
    int npi = 0;
    PiMatrix pfactor;

private:
    void find_pigroups(std::vector<int> list);
    void find_pibonds();
    void find_pitors();
    void find_piplane();

    double v2off;
};

#endif
