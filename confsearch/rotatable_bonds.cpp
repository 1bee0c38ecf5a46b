/*
 * Judges by ring membership, neighbour counts, elements and MMX types whether a bond is worth
 * turning; turnable_bond joins the other three tests and asks about amides last.
 */
#include "confsearch/rotatable_bonds.h"

#include "model/atom.h"
#include "perception/rings.h"

bool in_one_ring(const Atom& atom, int a, int b)
{
    const Rings& rings = *atom.rings;
    for (int r = 0; r < rings.get_nrings(); ++r) {
        bool has_a = false;
        bool has_b = false;
        // Both flags start afresh for each ring, so atoms in two different rings, like the link of
        // biphenyl, do not pass.
        for (int j = 0; j < rings.get_ring_size(r); ++j) {
            has_a = has_a || rings.get_ring_atoms(r, j) == a;
            has_b = has_b || rings.get_ring_atoms(r, j) == b;
        }
        if (has_a && has_b)
            return true;
    }
    return false;
}

bool amide_bond(const Atom& atom, int a, int b)
{
    const int ta = atom.get_mmx_type(a);
    const int tb = atom.get_mmx_type(b);
    return (ta == 3 && tb == 9) || (ta == 9 && tb == 3);
}

bool methyl_like(const Atom& atom, int i)
{
    if (atom.count_attachments(i) != 4)
        return false;
    int hydrogens = 0;
    for (const Partner p : atom.partners(i))
        if (p.order != 9 && atom.get_atomnum(p.atom) == 1)
            ++hydrogens;
    return hydrogens == 3;
}

bool turnable_bond(const Atom& atom, int a, int b, bool amides)
{
    // An end with a single attachment carries nothing that a turn could move, so a C-Cl bond is
    // refused here.
    if (atom.count_attachments(a) < 2 || atom.count_attachments(b) < 2)
        return false;
    if (atom.get_atomnum(a) < 3 || atom.get_atomnum(b) < 3)
        return false;
    if (in_one_ring(atom, a, b) || methyl_like(atom, a) || methyl_like(atom, b))
        return false;
    return amides || !amide_bond(atom, a, b);
}
