#include "perception/atomtyper.h"

#include "model/atom.h"
#include "model/charge_read.h"
#include "perception/atomtyper_slots.h"
#include "perception/rings.h"

// The full typer's oxygen rules: oxonium oxygens, multiply bound oxygens by
// their partner (carbonyl, carboxylate, nitro, sulfonyl, phosphoryl), singly
// bound ones (alcohols, ethers, water, furan) and the anionic oxygens of MMX
// type 42.

namespace {
using typing::count_neighbours;
using typing::has_bond_to;
using typing::is_element;
using typing::is_lone_pair;
using typing::is_metal;
using typing::is_terminal;
using typing::leading_slots;
constexpr int K = AtomTypes::KEEP;
constexpr int OPLS_OXO_O = 50;
constexpr int OPLS_NITRO_O = 71;

// The kind of the first partner of p's double bonds that is oxygen (3),
// carbon (2) or phosphorus (4); 0 when none is.
int double_bond_kind(const Atom& m, int p)
{
    if (p < 0)
        return 0;
    for (Partner q : m.partners(p)) {
        if (q.order != 2)
            continue;
        switch (m.get_atomnum(q.atom)) {
        case 8:
            return 3;
        case 6:
            return 2;
        case 15:
            return 4;
        default:
            break;
        }
    }
    return 0;
}

// Oxygens bound to p with an order other than 2.
int singly_bound_oxygens(const Atom& m, int p)
{
    int n = 0;
    for (int k = 0; k < leading_slots(m, p); ++k) {
        if (is_element(m, m.get_iat(p, k), 8) && m.get_bo(p, k) != 2)
            ++n;
    }
    return n;
}

// As double_bond_kind, but a carbon of an aromatic six-membered ring beside
// another ring carbon has that C=C in one of the ring's drawings, so it
// counts as having one whichever drawing the file holds: 2-methoxypyridine's
// oxygen types alike in both.
int ring_double_bond_kind(const Atom& m, const Rings& rings, int p)
{
    const int kind = double_bond_kind(m, p);
    if (kind != 0 || !is_element(m, p, 6) || !(m.get_flags(p) & AROMATIC_ATOM))
        return kind;
    for (Partner q : m.partners(p))
        if (is_element(m, q.atom, 6) && (m.get_flags(q.atom) & AROMATIC_ATOM) && rings.is_ring62(p, q.atom))
            return 2;
    return 0;
}

bool holds_element(const Atom& m, int i, int k, int z)
{
    return is_element(m, m.get_iat(i, k), z);
}

// An oxygen with a single bond and nothing else: an anion, whether a charge
// marked it (MMX 42) or an earlier typing already gave it its group's type.
bool anionic_end(const Atom& m, int p)
{
    return is_terminal(m, p, 8) && m.count_bond_order(p) == 1;
}

// The oxide oxygen on nitrogen p: a nitro or nitrate oxygen (p also has a
// double bond) is MM3's carbonyl-like type, an amine oxide's its own. So is
// that of a six-membered ring's N-oxide, whose nitrogen (143) the published
// azoxy rows pair with 69 (69-143 1.282 A): as a carbonyl oxygen pyridine
// N-oxide's N-O had no row and came out 1.40 A (1.290 by microwave).
int nitrogen_oxide_mm3(const Atom& m, const Rings& rings, int p)
{
    if (typing::count_slots_of_order(m, p, 2) == 0)
        return 69;
    for (Partner q : m.partners(p))
        if (q.order == 2 && is_element(m, q.atom, 8))
            return 7;
    return rings.is_ring61(p) ? 69 : 7;
}

// MMFF94 type of the oxide oxygen on a nitrogen of four bonds: the N-oxide
// oxygen 32, but a nitrile oxide's (R-C#N+-O-) the anionic oxygen 35.
int n_oxide_mmff(const Atom& m, int n)
{
    return typing::count_slots_of_order(m, n, 3) > 0 ? 35 : 32;
}

// Oxygen with single bonds only, of MMX type 6, 7 or 66.
void single_bonded_oxygen(const Atom& m, const Rings& rings, int i, AtomTypes& t)
{
    int heavy = 0;
    int h = 0;
    for (Partner p : m.partners(i)) {
        h += is_element(m, p.atom, 1);
        heavy += !is_lone_pair(m, p.atom) && !is_metal(m, p.atom);
    }
    const int x = m.get_iat(i, 0);
    const int y = m.get_iat(i, 1);
    if (heavy == 1) {
        t.opls = 52;
        if (is_element(m, x, 6) && has_bond_to(m, x, 2, 8)) {
            t.opls = 50;
            return;
        }
        // The same columns as the anionic rules give, so that typing again
        // (which finds this oxygen at MMX 66) changes nothing.
        // On a nitrogen of four bonds an N-oxide; on one of fewer the
        // hydroxyl of an oxime or hydroxylamine still without its hydrogen,
        // or a nitroxide's oxygen with its unpaired electron.
        if (is_element(m, x, 7) && m.count_bond_order(x) >= 4) {
            t.set(66, nitrogen_oxide_mm3(m, rings, x), n_oxide_mmff(m, x), 50, K);
            return;
        }
        if (is_element(m, x, 7)) {
            t.set(6, 145, 6, 44, K);
            return;
        }
        // On phosphorus or sulfur an oxide anion, unless a SMILES line
        // stated it neutral: then the hydroxyl of an acid (OS(=O)(=O)O).
        const bool stated_neutral = (m.get_flags(i) & CHARGE_READ) && m.get_formal_charge(i) == 0;
        if ((is_element(m, x, 15) || is_element(m, x, 16)) && !stated_neutral) {
            t.set(66, 47, 32, 50, K);
            return;
        }
        if (is_element(m, x, 15) || is_element(m, x, 16)) {
            t.set(6, 6, 6, 44, K);
            return;
        }
    }
    if (rings.is_ring31(i)) {
        t.set(K, 49, 6, K, K);
        return;
    }
    if (rings.is_ring51(i) && (m.get_flags(i) & AROMATIC_ATOM)) {
        t.set(K, 41, 59, 47, K);
        return;
    }
    if (heavy == 2 && h == 2) {
        t.set(K, K, 70, 51, K);
        return;
    }
    if (heavy == 2 && h == 1) {
        t.set(K, 6, 6, 44, K);
        const bool x_aromatic = x >= 0 && (m.get_flags(x) & AROMATIC_ATOM);
        const bool y_aromatic = y >= 0 && (m.get_flags(y) & AROMATIC_ATOM);
        if (x_aromatic || y_aromatic)
            t.mm3 = 41;
        if (is_element(m, x, 6) && m.count_attachments(x) < 4 && typing::count_slots_of_order(m, x, 2) > 0)
            t.mm3 = 41;
        if (x >= 0 && has_bond_to(m, x, 2, 8))
            t.set(K, 75, K, 46, K);
        // An oxime's hydroxyl is MM3's sp2 oxygen, as its published rows
        // with the oxime nitrogen have it; a hydroxylamine's its own.
        for (Partner q : m.partners(i))
            if (is_element(m, q.atom, 7))
                t.mm3 = double_bond_kind(m, q.atom) == 2 ? 41 : 145;
        return;
    }
    if (heavy == 2 && !is_element(m, x, 15) && !is_element(m, y, 15)) {
        t.set(K, K, 6, 47, K);
        const int ox = x >= 0 ? singly_bound_oxygens(m, x) : 0;
        const int oy = y >= 0 ? singly_bound_oxygens(m, y) : 0;
        if (ox == 2 || ox == 3 || oy == 2 || oy == 3)
            t.opls = 48;
        const int kx = ring_double_bond_kind(m, rings, x);
        const int ky = ring_double_bond_kind(m, rings, y);
        if (kx == 3 && ky == 3)
            t.mm3 = 148;
        else if (kx == 3 || ky == 3)
            t.mm3 = 75;
        else if (kx == 4 || ky == 4)
            t.mm3 = 159;
        else if (kx == 2 || ky == 2)
            t.mm3 = 41;
        else
            t.mm3 = 6;
        return;
    }
    if (heavy == 2) {
        t.set(6, 159, 6, 47, K);
        return;
    }
    if (t.mmx != 66)
        t.set(6, 6, 6, 47, K);
}

// The first double bond of this oxygen, to x.
void double_bonded_oxygen(const Atom& m, int i, int x, AtomTypes& t)
{
    t.set(7, 7, 7, 49, K);
    if (is_element(m, x, 15)) {
        for (int k = 0; k < leading_slots(m, x); ++k) {
            const int p = m.get_iat(x, k);
            if (p != i && anionic_end(m, p))
                t.set(66, 7, K, K, K);
        }
        t.set(K, K, 32, 50, K);
        return;
    }
    if (is_element(m, x, 16)) {
        for (int k = 0; k < leading_slots(m, x); ++k) {
            const int p = m.get_iat(x, k);
            if (p != i && anionic_end(m, p)) {
                t.set(66, 47, 32, 50, K);
                return;
            }
            // A thiosulfinate's or thiosulfonate's oxygen shares the charge
            // of the sulfide end with it (MMFF94's OSMS).
            if (p != i && is_terminal(m, p, 16) && m.count_bond_order(p) == 1) {
                t.mmff = 32;
                return;
            }
        }
    }
    if (is_element(m, x, 6)) {
        t.mmff = 7;
        for (int k = 0; k < leading_slots(m, x); ++k) {
            const int p = m.get_iat(x, k);
            if (p == i || !is_element(m, p, 8))
                continue;
            const int bound = m.count_attachments_nolp(p);
            // A carboxylate's other oxygen hangs on a single bond; two
            // double bonds make the cumulated, neutral O=C=O.
            if (bound == 1 && m.get_bo(x, k) != 2) {
                t.set(66, 47, 32, 50, K);
                return;
            }
            if (bound == 2) {
                const bool hydrogen = holds_element(m, p, 0, 1) || holds_element(m, p, 1, 1);
                t.set(K, hydrogen ? 77 : 78, K, 49, K);
                return;
            }
        }
        if (count_neighbours(m, x, 7) > 0) {
            t.set(K, 7, K, 49, K);
            return;
        }
        // MM3's acyl halide oxygen, whose published rows correct the C-X
        // and C=O bonds for each other.
        for (int z : {9, 17, 35, 53})
            if (count_neighbours(m, x, z) > 0) {
                t.mm3 = 80;
                return;
            }
        for (int k = 0; k < leading_slots(m, x); ++k) {
            const int p = m.get_iat(x, k);
            if (is_element(m, p, 6) && typing::count_slots_of_order(m, p, 2) > 0) {
                t.mm3 = 81;
                return;
            }
        }
    }
    for (Partner p : m.partners(x)) {
        const int z = p.atom;
        if (z == i)
            continue;
        const int order = p.order;
        if (is_element(m, z, 8) && order == 1) {
            if (m.count_attachments_nolp(z) == 1) {
                t.set(66, is_element(m, x, 7) ? 7 : 47, 32, 50, K);
                return;
            }
            continue;
        }
        if (is_element(m, z, 8) && order == 2) {
            t.set(K, K, 32, 50, K);
            return;
        }
        if (is_element(m, z, 16) && order == 2) {
            t.mmff = 32;
            if (m.count_attachments_nolp(z) == 1)
                t.set(66, 47, K, 50, K);
            return;
        }
        if (is_element(m, z, 7) && order == 2) {
            t.set(K, 7, 32, K, K);
            return;
        }
    }
    // The oxygen of a sulfinyl group on an imine nitrogen, MMFF94's SO2M.
    if (is_element(m, x, 16) && m.count_attachments_nolp(x) == 3 && typing::on_imine_nitrogen(m, x))
        t.mmff = 32;
}

// Anionic oxygen (MMX type 42).
void anionic_oxygen(const Atom& m, const Rings& rings, int i, AtomTypes& t)
{
    t.set(K, K, 32, 52, K);
    // Hydroxide, alkoxide and phenolate: MM3 has no anion type, so the
    // oxygen of water, the alcohol or the phenol.
    if (m.count_attachments(i) == 1 && holds_element(m, i, 0, 1)) {
        t.set(K, 6, 35, K, K);
        return;
    }
    for (Partner q : m.partners(i)) {
        const int p = q.atom;
        if (is_element(m, p, 16) || is_element(m, p, 15)) {
            t.set(66, 47, 32, 50, K);
            return;
        }
        if (is_element(m, p, 7)) {
            int sum = 0;
            for (Partner r : m.partners(p))
                sum += r.order;
            if (sum < 4)
                t.set(42, 69, 35, K, K);
            else
                t.set(66, nitrogen_oxide_mm3(m, rings, p), n_oxide_mmff(m, p), 50, K);
            return;
        }
        if (is_element(m, p, 6)) {
            t.set(K, 6, 35, K, K);
            if (has_bond_to(m, p, 2, 8, i))
                t.set(66, 47, 32, 50, K);
            return;
        }
    }
}
// The rules of oxygen in their order.
void oxygen_rules(const Atom& m, const Rings& rings, int i, AtomTypes& t)
{
    if (t.mmx == 53) {
        t.set(53, 0, 0, K, K);
        return;
    }
    if (m.count_bond_order(i) == 3) {
        t.set(79, 163, typing::count_slots_of_order(m, i, 2) > 0 ? 51 : 49, 89, K);
        return;
    }
    if (t.mmx == 66)
        t.set(K, 47, 32, 50, K);
    if (t.mmx == 6 || t.mmx == 7 || t.mmx == 66) {
        for (Partner p : m.partners(i)) {
            if (p.order == 3) {
                t.set(46, K, 53, K, K);
                return;
            }
            if (p.order == 2) {
                double_bonded_oxygen(m, i, p.atom, t);
                return;
            }
        }
        single_bonded_oxygen(m, rings, i, t);
        return;
    }
    if (t.mmx == 42)
        anionic_oxygen(m, rings, i, t);
}
}  // namespace

void AtomTyper::full_type_oxygen(int i, AtomTypes& t)
{
    oxygen_rules(*atom, *rings, i, t);
    // OPLS-AA has oxygens of their own for the oxo oxygens on nitrogen
    // (nitro, nitrate, N-oxides) and for those on a sulfur of three or four
    // neighbours (sulfoxides, sulfones, sulfonamides, sulfonates), whose
    // bonds and angles differ.
    const Atom& m = *atom;
    if (m.count_attachments_nolp(i) != 1)
        return;
    if (typing::opls_sulfonyl_oxygen(m, i)) {
        t.opls = typing::OPLS_SULFONYL_O;
        return;
    }
    for (Partner p : m.partners(i)) {
        if (p.order == 9 || is_lone_pair(m, p.atom))
            continue;
        if (t.opls == OPLS_OXO_O && is_element(m, p.atom, 7))
            t.opls = OPLS_NITRO_O;
    }
}
