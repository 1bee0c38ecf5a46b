#ifndef QUARVEX_ROTATABLE_BONDS_H
#define QUARVEX_ROTATABLE_BONDS_H

// The tests by which the searches' bond finders judge a bond worth turning.
// The ring test reads the all-rings list, so Rings::find_large_rings must
// have run on the current structure.

class Atom;

// Both atoms lie in one ring of the all-rings list.
bool in_one_ring(const Atom& atom, int a, int b);
// An amide C-N bond: MMX types 3 and 9, in either order.
bool amide_bond(const Atom& atom, int a, int b);
// A methyl-like end: four attachments, three of them hydrogens.
bool methyl_like(const Atom& atom, int i);
// Both ends have another attachment and are heavier than helium, the bond is
// in no ring, neither end is methyl-like, and it is no amide bond unless
// amides are asked for.
bool turnable_bond(const Atom& atom, int a, int b, bool amides);

#endif
