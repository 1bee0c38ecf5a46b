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

// Filled slots of i, all fifteen.
inline int filled_slots(const Atom& m, int i)
{
    int n = 0;
    for ([[maybe_unused]] Partner p : m.partners(i))
        ++n;
    return n;
}

// Number of filled slots of i (all fifteen) holding the given order.
inline int count_slots_of_order(const Atom& m, int i, int order)
{
    int n = 0;
    for (Partner p : m.partners(i)) {
        if (p.order == order)
            ++n;
    }
    return n;
}

// i has a slot (all fifteen) of the given order whose partner is of atomic
// number z (any element when z is 0) and is not `other`.
inline bool has_bond_to(const Atom& m, int i, int order, int z, int other = -1)
{
    for (Partner p : m.partners(i)) {
        if (p.atom != other && p.order == order && (z == 0 || m.get_atomnum(p.atom) == z))
            return true;
    }
    return false;
}

// Neighbours of i (leading slots) of atomic number z.
inline int count_neighbours(const Atom& m, int i, int z)
{
    int n = 0;
    for (int k = 0; k < leading_slots(m, i); ++k) {
        if (is_element(m, m.get_iat(i, k), z))
            ++n;
    }
    return n;
}

// p is an atom of atomic number z bound to nothing but one atom (lone pairs
// not counted).
inline bool is_terminal(const Atom& m, int p, int z)
{
    return is_element(m, p, z) && m.count_attachments_nolp(p) == 1;
}

// Some neighbour of i (leading slots) is a terminal atom of atomic number z.
inline bool has_terminal_neighbour(const Atom& m, int i, int z)
{
    for (int k = 0; k < leading_slots(m, i); ++k) {
        if (is_terminal(m, m.get_iat(i, k), z))
            return true;
    }
    return false;
}

// Oxo groups of a sulfur or phosphorus p: its oxygens bound with order 2,
// or, when more, its oxygens bound to nothing else, so that a sulfonyl or
// phosphoryl group drawn with charge-separated bonds counts as drawn with
// double ones.
inline int oxo_oxygens(const Atom& m, int p)
{
    int doubles = 0;
    int terminal = 0;
    for (Partner q : m.partners(p)) {
        if (!is_element(m, q.atom, 8))
            continue;
        doubles += q.order == 2;
        terminal += m.count_attachments_nolp(q.atom) == 1;
    }
    return doubles > terminal ? doubles : terminal;
}

// Oxygens of p bound to it by a single bond and drawn with a negative
// formal charge: the anions of charge-separated bonds on p.
inline int oxide_anions(const Atom& m, int p)
{
    int n = 0;
    for (Partner q : m.partners(p))
        n += is_element(m, q.atom, 8) && q.order == 1 && m.get_formal_charge(q.atom) < 0;
    return n;
}

// Some nitrogen bound to s by a single bond has two neighbours and a double
// bond to another atom (an imine nitrogen on s).
inline bool on_imine_nitrogen(const Atom& m, int s)
{
    for (Partner p : m.partners(s)) {
        if (p.order != 1 || !is_element(m, p.atom, 7) || m.count_attachments_nolp(p.atom) != 2)
            continue;
        if (has_bond_to(m, p.atom, 2, 0, s))
            return true;
    }
    return false;
}

// OPLS-AA's oxidised sulfurs and their oxygens, which both typers give so
// that a sulfoxide or sulfone has one set of charges whichever typer saw it.
constexpr int OPLS_SULFOXIDE_S = 75;
constexpr int OPLS_SULFONYL_S = 76;
constexpr int OPLS_SULFONYL_O = 77;

// The OPLS-AA type of sulfur i with three or four partners (lone pairs and
// metals aside) one of which is an oxygen bound to nothing else, however the
// file draws the S-O bonds: sulfoxide or sulfonyl; 0 for any other atom.
inline int opls_oxidised_sulfur(const Atom& m, int i)
{
    if (!is_element(m, i, 16))
        return 0;
    int bound = 0;
    bool oxo = false;
    for (Partner p : m.partners(i)) {
        if (is_lone_pair(m, p.atom) || is_metal(m, p.atom))
            continue;
        ++bound;
        oxo = oxo || is_terminal(m, p.atom, 8);
    }
    if (!oxo)
        return 0;
    return bound == 3 ? OPLS_SULFOXIDE_S : bound == 4 ? OPLS_SULFONYL_S : 0;
}

// Oxygen i is bound to nothing but a sulfur of three or more partners (a
// sulfoxide, sulfone, sulfonamide or sulfonate oxygen).
inline bool opls_sulfonyl_oxygen(const Atom& m, int i)
{
    if (!is_terminal(m, i, 8))
        return false;
    for (Partner p : m.partners(i)) {
        if (p.order != 9 && !is_lone_pair(m, p.atom))
            return is_element(m, p.atom, 16) && m.count_attachments_nolp(p.atom) >= 3;
    }
    return false;
}

}  // namespace typing

#endif
