#ifndef QUARVEX_PISYSTEM_H
#define QUARVEX_PISYSTEM_H

// The steps that the pi calculations of MMX (Picalc) and MM3 (PicalcMM3)
// share: choosing the pi atoms, splitting them into conjugated fragments,
// listing the pi bonds, pi torsions and p-orbital planes, loading the bond
// and torsion constants, and the local pair frames of two pi atoms.

#include "compute/pi_jacobi.h"
#include "compute/pirecords.h"

#include <Eigen/Core>
#include <array>
#include <vector>

class Atom;
class Atom_k;
class Bond_k;
class Bonds;
class ForceField;
class Torsions;

// Three atoms whose plane fixes the direction of a pi atom's p orbital.
using PiPlane = std::array<int, 3>;
// Atom indices of each conjugated fragment, ascending within a fragment.
using PiGroups = std::vector<std::vector<int>>;

// Switches the pi calculation off and returns the atoms that may take part:
// those with the pi mark whose working type has a row of the pi-atom table,
// in index order; none under the MMFF94 and OPLS fields. An atom of an
// element without a Slater exponent is left out, and a message names it.
std::vector<int> accept_pi_atoms(ForceField& forcefield, const Atom& atom, const Atom_k& table);

// The conjugated fragments of the accepted atoms, in the order of their
// lowest atom; an atom without an accepted partner is a fragment of its own.
PiGroups pi_groups(const Atom& atom, const std::vector<int>& accepted);
// The bonds of the bond list joining two atoms of one fragment, in bond-list order.
std::vector<PIBOND> pi_bonds(const Atom& atom, const Bonds& bonds, const PiGroups& groups);
// The torsions of the torsion list about a pi bond, in torsion-list order;
// v2off goes to those whose four atoms all have working type 2.
std::vector<PITOR> pi_torsions(const Atom& atom, const Torsions& torsions, const PiGroups& groups,
                               const std::vector<PIBOND>& pibonds, double v2off);
// One plane entry per atom of the molecule; atoms outside the fragments,
// and fragment atoms without a plane (a line on standard output says
// which), keep three zeros.
std::vector<PiPlane> pi_planes(const Atom& atom, const PiGroups& groups);

// The first row of the pi-atom table whose type is `type`, or `tclass` when
// that is 0 or above; -1 when none.
int piatom_row(const Atom_k& table, int type, int tclass);
// Stretching constants of the bond list and bond-order slopes of the
// pi-bond table; with `report`, a pi bond without a row is named on
// standard output.
void load_pibond_constants(const Atom& atom, const Bonds& bonds, const Bond_k& table,
                           std::vector<PIBOND>& pibonds, bool report);
void load_pitor_constants(const Torsions& torsions, std::vector<PITOR>& pitors);

// The pi bonds and torsions of fragment f, each torsion pointing at its
// bond's position in the fragment's bond list.
void select_fragment_lists(int f, const std::vector<PIBOND>& pibonds,
                           const std::vector<PITOR>& pitors, std::vector<PIBOND>& fragbond,
                           std::vector<PITOR>& fragtor);

// The eight atoms ids in the local frame of the pair ids[0], ids[1]: ids[0]
// at the origin, ids[1] on the positive x axis; points 2-4 (5-7) of a plane
// of ids[0] (ids[1]) lying within sqrt(2) angstrom of it are moved to 1
// angstrom from it along their line.
void rotate(const Atom& atom, const int ids[8], double x[8], double y[8], double z[8]);

// The p-orbital directions of the two atoms of a pair in its local frame,
// and their distance in bohr.
struct PairFrame {
    double rbohr;
    Eigen::Vector3d d1;
    Eigen::Vector3d d2;
};
// One frame per pair (i, j), i < j, of the fragment's atoms, in the order
// (0,1), (0,2), ..., (n-2, n-1).
std::vector<PairFrame> pair_frames(const Atom& atom, const std::vector<int>& atoms,
                                   const std::vector<PiPlane>& planes);
// Sigma direction factor of pair (i, j) above the diagonal, pi factor below.
void fill_pfactor(int n, const std::vector<PairFrame>& frames, PiMatrix& pfactor);

// The atom lists of fragment records, and fragment records of atom lists.
template <class Frag>
PiGroups fragment_atoms(const std::vector<Frag>& fragments)
{
    PiGroups groups;
    for (const Frag& f : fragments) {
        groups.emplace_back();
        for (const auto& a : f.atoms)
            groups.back().push_back(a.iatom);
    }
    return groups;
}

template <class Frag>
std::vector<Frag> fragments_of(const PiGroups& groups)
{
    std::vector<Frag> fragments(groups.size());
    for (std::size_t f = 0; f < groups.size(); ++f) {
        fragments[f].atoms.resize(groups[f].size());
        for (std::size_t k = 0; k < groups[f].size(); ++k)
            fragments[f].atoms[k].iatom = groups[f][k];
    }
    return fragments;
}

#endif
