#pragma once
// Boxes of zigzag chains of ten atoms along x for the benchmarks, packed on
// a grid of 14.8 by 4.3 by 4.3 angstrom like the carbons of a liquid alkane
// (about 0.04 atoms per cubic angstrom). Atoms alternate between two kinds,
// every atom is in use.

class Atom;

struct ChainAtom {
    const char* symbol;
    int type;
};

void build_chain_box(Atom& m, int natom, ChainAtom even, ChainAtom odd);
