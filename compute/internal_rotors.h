#ifndef QUARVEX_INTERNAL_ROTORS_H
#define QUARVEX_INTERNAL_ROTORS_H

// The internal rotors that the heat of formation counts: single bonds in no
// ring whose two atoms each have another heavy neighbour (lone pairs and
// hydrogens are not heavy) and neither of which is linear (an atom with a
// triple bond or two double bonds). So bonds to methyl, hydroxyl, amino and
// halogen ends do not count, nor bonds to cyano or ethynyl groups; bonds to
// CF3 or tert-butyl groups do, and so do formally single bonds between two
// pi atoms (biphenyl, butadiene) and the C-O bond of an ester. Coordination
// bonds neither count nor close rings.

#include <utility>
#include <vector>

class Atom;

// The bonds in no ring (coordination bonds left out), lower index first, sorted.
std::vector<std::pair<int, int>> bonds_in_no_ring(const Atom& atom);

// The rotor bonds as atom pairs, lower index first, in order of their first atom.
std::vector<std::pair<int, int>> internal_rotors(const Atom& atom);

#endif
