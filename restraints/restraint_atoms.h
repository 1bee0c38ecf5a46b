#ifndef QUARVEX_RESTRAINT_ATOMS_H
#define QUARVEX_RESTRAINT_ATOMS_H

// Whether atom numbers that a dialog or a run holds still name atoms of the
// molecule: the modeless dialogs outlive edits that delete atoms.

#include "model/atom.h"

inline bool atoms_exist(const Atom& atom, const int* atoms, int n)
{
    for (int k = 0; k < n; ++k)
        if (atoms[k] < 0 || atoms[k] >= atom.get_natom())
            return false;
    return true;
}

#endif
