#ifndef QUARVEX_CHAIN_CONTACTS_H
#define QUARVEX_CHAIN_CONTACTS_H

// Atoms of a built chain (a peptide, a glycoside chain, a nucleic-acid
// strand) that stand too close, named by the units of the chain they belong
// to, and the turns of a group of atoms that ease them.

#include <Eigen/Core>
#include <set>
#include <string>
#include <utility>
#include <vector>

class Atom;

// Distances (angstrom) of atoms three or more bonds apart: two hydrogens,
// a hydrogen and a heavy atom, two heavy atoms.
struct Contact {
    double hydrogens, hydrogen_heavy, heavy;
};

// The unit of each atom of the model, counted from 1 in the order of
// `seeds` (one atom of each unit): the seed nearest along the bonds; 0 for
// an atom that no seed reaches.
std::vector<int> units_of(const Atom& m, const std::vector<int>& seeds);

// The pairs of units (lower first; a unit with itself for a contact within
// it) of the atoms, three or more bonds apart, that stand closer than `least`.
std::set<std::pair<int, int>> close_units(const Atom& m, const std::vector<int>& atoms, const std::vector<int>& unit,
                                          const Contact& least);

// "within residue 2, between residues 1 and 3" for noun "residue".
std::string name_units(const std::set<std::pair<int, int>>& close, const std::string& noun);

// The shortest distance of two hydrogens of the atoms three or more bonds
// apart; a large number when there is none.
double closest_hydrogens(const Atom& m, const std::vector<int>& atoms);

// The atoms reached from `from` without passing `stop` or an atom outside
// `within` (flags by atom).
std::vector<int> reached(const Atom& m, int from, int stop, const std::vector<char>& within);

// How far the atoms `moved` press into the other atoms of `atoms`.
double overlap(const Atom& m, const std::vector<int>& moved, const std::vector<char>& in_moved,
               const std::vector<int>& atoms);

// Turns the atoms `moved` by `degrees` about the bond from a to b.
void turn_about(Atom& m, const std::vector<int>& moved, int a, int b, double degrees);

// Each hydroxyl hydrogen of the atoms (on an oxygen bonded to one heavy
// atom), in turn, takes the turn about its bond, in twelve steps, that
// presses least into the other atoms; two passes.
void turn_hydroxyls(Atom& m, const std::vector<int>& atoms);

// The two tetrahedral directions beside the unit bond directions a and b of
// one atom, the first on the side of a x b.
std::pair<Eigen::Vector3d, Eigen::Vector3d> tetrahedral_pair(const Eigen::Vector3d& a, const Eigen::Vector3d& b);

// Each hydrogen on an sp3 carbon of the atoms that holds two or three heavy
// atoms is set tetrahedrally about them, at its present bond length; of a
// CH2 the hydrogen nearer to a place takes it.
void place_tetrahedral_hydrogens(Atom& m, const std::vector<int>& atoms);

#endif
