#include "perception/atomtyper.h"

#include "model/atom.h"
#include "model/coordbonds.h"
#include "perception/atomtyper_slots.h"
#include "perception/rings.h"

#include <algorithm>

// The full typer's rules of the elements other than hydrogen, boron, carbon,
// nitrogen and oxygen: mostly by the number of neighbours and double bonds;
// lone halides and metal ions get their ionic types.

namespace {
using typing::filled_slots;
using typing::is_element;
using typing::is_lone_pair;
using typing::is_metal;
using typing::slot_order;
constexpr int K = AtomTypes::KEEP;

// The neighbours of i that are oxygens or sulfurs bound to nothing else.
int terminal_chalcogens(const Atom& m, int i)
{
    int n = 0;
    for (int k = 0; k < typing::leading_slots(m, i); ++k) {
        const int p = m.get_iat(i, k);
        n += typing::is_terminal(m, p, 8) || typing::is_terminal(m, p, 16);
    }
    return n;
}

void phosphorus(const Atom& m, int i, AtomTypes& t)
{
    t.set(25, 25, 25, 66, K);
    for (Partner p : m.partners(i)) {
        if (p.order != 2)
            continue;
        // MMFF94's P=C (75) has two neighbours; the four-connected
        // phosphorus of an ylide R3P=C is its tetracoordinate 25.
        if (is_element(m, p.atom, 6)) {
            t.set(67, K, m.count_attachments_nolp(i) > 2 ? 25 : 75, 67, K);
            return;
        }
        if (is_element(m, p.atom, 8))
            t.mm3 = 153;
    }
    const int filled = filled_slots(m, i);
    if (filled >= 5)
        t.set(47, 60, K, 67, K);
    else if (filled == 3)
        t.set(25, K, 26, K, K);
}

void sulfur(const Atom& m, const Rings& rings, int i, AtomTypes& t)
{
    t.set(15, 15, 15, 69, K);
    const int p0 = m.get_iat(i, 0);
    const int p1 = m.get_iat(i, 1);
    if (m.count_attachments(i) == 2 && (is_element(m, p0, 1) || is_element(m, p1, 1)))
        t.opls = 68;
    int bound = 0;
    int doubles = 0;
    for (Partner p : m.partners(i)) {
        if (is_lone_pair(m, p.atom) || is_metal(m, p.atom))
            continue;
        ++bound;
        doubles += p.order == 2;
    }
    if (bound == 1 && doubles == 1) {
        if (is_element(m, p0, 16)) {
            t.mmff = 72;
            return;
        }
        if (is_element(m, p0, 6)) {
            int mmff = 72;
            if (slot_order(m, i, 0) == 2) {
                mmff = 16;
                for (int k = 0; k < typing::leading_slots(m, p0); ++k) {
                    const int q = m.get_iat(p0, k);
                    if (q != i && is_element(m, q, 16) && filled_slots(m, q) == 1)
                        mmff = 72;
                }
            }
            t.set(38, 74, mmff, K, K);
            return;
        }
        if (is_element(m, p0, 15)) {
            t.set(38, 74, 72, K, K);
            return;
        }
    } else if (bound == 1 && doubles == 0) {
        if (is_element(m, p0, 6) && typing::count_slots_of_order(m, p0, 2) > 0) {
            t.mmff = 72;
            return;
        }
        if (is_element(m, p0, 15)) {
            t.set(38, 74, 72, K, K);
            return;
        }
        // A sulfur on a single bond alone, in a complete structure, is a thiolate.
        t.mmff = 72;
    }
    if (bound == 2) {
        t.set(15, 15, 15, K, K);
        if (rings.is_ring51(i) && (m.get_flags(i) & AROMATIC_ATOM))
            t.set(K, 42, 44, K, K);
        else if (doubles == 2)
            t.mmff = 74;
    } else if (bound == 3) {
        // Oxygen and sulfur bound to nothing else count as double bonds, as
        // when drawn charge-separated. MMFF94 takes a sulfinyl group on an
        // imine nitrogen (S(=O)-N=C) as its SO2M, the N=C for a second oxo group.
        const int oxo = std::max(doubles, terminal_chalcogens(m, i));
        const bool sulfinyl_imine = oxo == 1 && typing::on_imine_nitrogen(m, i);
        t.set(17, 17, oxo == 2 || sulfinyl_imine ? 73 : oxo == 3 ? 18 : 17, K, K);
    } else if (bound == 4) {
        t.set(18, typing::count_neighbours(m, i, 7) > 0 ? 154 : 18, 18, K, K);
    }
    // OPLS-AA's sulfoxide and sulfonyl sulfurs, whose bonds to oxygen differ.
    if (const int oxidised = typing::opls_oxidised_sulfur(m, i))
        t.opls = oxidised;
}

// OPLS-AA's free metal ions, which carry the published ion's charge and
// Lennard-Jones row: a metal bound to nothing, drawn with that charge, takes
// the ion's type (a metal drawn otherwise stays a metal centre, with no
// charge).
void opls_free_ion(int z, int charge, AtomTypes& t)
{
    struct Ion {
        int z, charge, opls;
    };
    static const Ion IONS[] = {{3, 1, 94},   {11, 1, 95},  {19, 1, 96},  {37, 1, 97},
                               {55, 1, 98},  {12, 2, 99},  {20, 2, 100}, {38, 2, 101},
                               {56, 2, 102}, {30, 2, 103}, {57, 3, 104}, {60, 3, 105},
                               {63, 3, 106}, {64, 3, 107}, {70, 3, 108}, {89, 3, 109},
                               {90, 4, 110}, {95, 3, 111}};
    for (const Ion& ion : IONS)
        if (ion.z == z && ion.charge == charge)
            t.opls = ion.opls;
}

// Lithium, sodium, potassium, zinc, calcium, copper and magnesium: their
// MMX (and MM3) type, and under MMFF94 the ion type of a free ion, the
// metal-centre type of one bound to anything; true when z is one of them.
bool simple_metal(int z, bool bound, AtomTypes& t)
{
    struct Metal {
        int z, mmx, mmff;
    };
    static const Metal METALS[] = {{3, 301, 92},  {11, 303, 93}, {19, 305, 94}, {30, 316, 95},
                                   {20, 306, 96}, {29, 315, 98}, {12, 304, 99}};
    for (const Metal& metal : METALS) {
        if (metal.z == z) {
            t.set(metal.mmx, metal.mmx, bound ? metal.mmx : metal.mmff, K, K);
            return true;
        }
    }
    return false;
}
}  // namespace

void AtomTyper::full_type_other(int i, AtomTypes& t)
{
    const Atom& m = *atom;
    const int z = m.get_atomnum(i);
    const int filled = filled_slots(m, i);
    const int bound = m.count_attachments_nolp(i);
    // MMFF94's ion types are those of free ions: a metal bound to anything,
    // by a coordination bond or an ordinary one, is a metal centre.
    const bool held = filled > 0 || atom->coordbonds->has_coord_bond(i);
    switch (z) {
    case 13:
        t.set(44, 0, 112, K, K);
        if (filled == 4)
            t.set(58, K, 113, K, K);
        return;
    case 15:
        phosphorus(m, i, t);
        return;
    case 16:
        sulfur(m, *rings, i, t);
        return;
    // A halide ion as read (MMX 81 to 83) goes through the element's rules
    // like any other halogen, so that it gets the ion's row in every field
    // and not whatever the reader or the quick typer left in the others.
    case 17:
        t.set(12, 12, 12, 63, 25);
        if (bound == 2)
            t.mmx = 74;
        else if (bound == 4)
            t.mmff = 77;
        else if (bound == 0)
            t.set(82, K, 90, 91, K);
        return;
    case 34: {
        t.set(34, 34, 114, K, K);
        const int doubles = typing::count_slots_of_order(m, i, 2);
        if (doubles == 1)
            t.set(39, K, 116, K, K);
        else if (doubles == 2)
            t.mmff = 117;
        return;
    }
    case 9:
        t.set(11, 11, 11, 62, 24);
        if (filled == 0)
            t.set(81, K, 89, 90, K);
        return;
    case 35:
        t.set(13, 13, 13, 64, 26);
        if (bound == 0)
            t.set(83, K, 91, 92, K);
        return;
    case 53:
        if (t.mmx == 54) {
            t.set(54, 0, 0, K, K);
            return;
        }
        t.set(14, 14, 14, 65, 27);
        if (bound == 0)
            t.set(84, K, 103, 93, K);
        return;
    case 14:
        t.set(19, 19, 19, 88, K);
        return;
    case 50:
        t.set(32, 32, 104, K, K);
        return;
    case 26:
        // MMFF94's iron ions: Fe+3 (88) when drawn so, else Fe+2 (87).
        t.set(312, 312, held ? 312 : m.get_formal_charge(i) == 3 ? 88 : 87, 312, K);
        return;
    default:
        break;
    }
    if (simple_metal(z, held, t)) {
        // MMFF94's copper ions: Cu+1 (97) when drawn so, else Cu+2 (98).
        if (z == 29 && !held && m.get_formal_charge(i) == 1)
            t.mmff = 97;
    } else if (t.mmx >= 300) {
        t.set(K, t.mmx, t.mmff == 0 ? t.mmx : K, t.mmx, K);
    }
    if (!held && bound == 0)
        opls_free_ion(z, m.get_formal_charge(i), t);
}
