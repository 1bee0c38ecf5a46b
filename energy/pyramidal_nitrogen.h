#ifndef QUARVEX_PYRAMIDAL_NITROGEN_H
#define QUARVEX_PYRAMIDAL_NITROGEN_H

// Which MMX amide-typed nitrogens are in truth pyramidal amines: their angles
// are true angles without an out-of-plane term, and the turn about their bond
// to an sp2 carbon is measured from the bisector of their other two bonds.

class Atom;

// True for atom b when its MMX type is the amide nitrogen's, it lies outside
// aromatic rings and its only conjugation is an aromatic ring, a C=C bond or
// a sulfonyl group.
bool mmx_pyramidal_nitrogen(const Atom& atom, int b);

#endif
