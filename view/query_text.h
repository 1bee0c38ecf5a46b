#ifndef QUARVEX_QUERY_TEXT_H
#define QUARVEX_QUERY_TEXT_H

// The measurement that the view writes beside a placed query: the position,
// charge and chirality of one atom, a distance, an angle or a dihedral, with
// the vicinal coupling constant for hydrogens across a carbon-carbon bond.

#include <QString>
#include <array>

class Atom;

// The atoms of one query in picking order; -1 marks an empty place.
using QueryAtoms = std::array<int, 4>;

// The number of picked atoms, or -1 when the entry names an atom the model
// does not hold (an index below 0 or at or beyond the atom count, as left
// behind by a deletion) or has a picked place after an empty one.
int query_atom_count(const QueryAtoms& atoms, int natom);

// The text of a placed query whose label point lies above (or not above) its
// first atom; empty for an entry without atoms or one that names atoms the
// model does not hold.
QString query_text(const QueryAtoms& atoms, Atom& atom, bool above);

#endif
