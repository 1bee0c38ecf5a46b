#ifndef QUARVEX_QUICK_BONDS_H
#define QUARVEX_QUICK_BONDS_H

// Bonds of replayed trajectory frames from distances alone: every bond of
// the atoms [first, last) is removed, on both of its atoms, and single bonds
// are made between atoms of the range closer than their covalent radii and
// 0.2 angstrom.

class Atom;

void quick_bonds(Atom* atom, int first, int last);

#endif
