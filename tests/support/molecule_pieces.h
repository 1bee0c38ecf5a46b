#ifndef QUARVEX_TEST_MOLECULE_PIECES_H
#define QUARVEX_TEST_MOLECULE_PIECES_H

// The molecule numbers of a model checked against its connected pieces,
// which the check finds by its own walk over the bonds.

class Atom;

// The model holds expected_pieces pieces, its molecule count is that number,
// and the numbers 0 .. count-1 name the pieces one to one.
void expect_numbered_as_pieces(const Atom& m, int expected_pieces);

#endif
