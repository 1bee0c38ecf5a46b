#ifndef QUARVEX_RESTRAINT_ATOMS_H
#define QUARVEX_RESTRAINT_ATOMS_H

// Whether atom numbers that a dialog or a run holds still name atoms of the
// molecule: the modeless dialogs outlive edits that delete atoms. And whether
// four atoms make a torsion that can be driven.

#include "model/atom.h"

inline bool atoms_exist(const Atom& atom, const int* atoms, int n)
{
    for (int k = 0; k < n; ++k)
        if (atoms[k] < 0 || atoms[k] >= atom.get_natom())
            return false;
    return true;
}

// Four different atoms of the molecule, each bonded to the next.
inline bool bonded_chain(const Atom& atom, const int* a)
{
    if (!atoms_exist(atom, a, 4))
        return false;
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            if (a[i] == a[j])
                return false;
    return atom.is_bond(a[0], a[1]) && atom.is_bond(a[1], a[2]) && atom.is_bond(a[2], a[3]);
}

// The same torsion, read either way along the chain.
inline bool same_torsion(const int* a, const int* b)
{
    const bool forward = a[0] == b[0] && a[1] == b[1] && a[2] == b[2] && a[3] == b[3];
    const bool backward = a[0] == b[3] && a[1] == b[2] && a[2] == b[1] && a[3] == b[0];
    return forward || backward;
}

#endif
