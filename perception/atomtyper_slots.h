#ifndef QUARVEX_ATOMTYPER_SLOTS_H
#define QUARVEX_ATOMTYPER_SLOTS_H

// Small reads of the bond slots that the typing rules share. An empty slot
// (partner -1) never counts as an atom and has order 0 here.

#include "model/atom.h"

namespace typing {

// Order in slot k of atom i; 0 for an empty slot.
inline int slot_order(const Atom& m, int i, int k)
{
    return m.get_iat(i, k) < 0 ? 0 : m.get_bo(i, k);
}

// p is an atom of atomic number z.
inline bool is_element(const Atom& m, int p, int z)
{
    return p >= 0 && m.get_atomnum(p) == z;
}

inline bool is_lone_pair(const Atom& m, int p)
{
    return p >= 0 && m.get_mmx_type(p) == 20;
}

inline bool is_metal(const Atom& m, int p)
{
    return p >= 0 && m.get_mmx_type(p) >= 300;
}

// The leading slots of i are slots 0 .. count_attachments(i) - 1; the rules
// read an atom's neighbours from them.
inline int leading_slots(const Atom& m, int i)
{
    return m.count_attachments(i);
}

// Number of slots of i (all fifteen) holding the given order.
inline int count_slots_of_order(const Atom& m, int i, int order)
{
    int n = 0;
    for (int k = 0; k < MAXBOND; ++k) {
        if (slot_order(m, i, k) == order)
            ++n;
    }
    return n;
}

}  // namespace typing

#endif
