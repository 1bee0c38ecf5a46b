#include "perception/atomtyper.h"

#include "model/atom.h"
#include "perception/atomtyper_slots.h"
#include "perception/rings.h"

// The full typer's hydrogen rules: mostly decided by the partner in slot 0
// and that partner's surroundings.

namespace {
using typing::is_element;
using typing::is_lone_pair;
using typing::is_metal;
using typing::leading_slots;
using typing::slot_order;
constexpr int K = AtomTypes::KEEP;

bool is_oxide_oxygen(const Atom& m, int p)
{
    return is_element(m, p, 8) && m.count_attachments_nolp(p) == 1;
}

// Oxygen neighbours of i with exactly one attachment (lone pairs counted).
int terminal_oxygens(const Atom& m, int i)
{
    int n = 0;
    for (int k = 0; k < leading_slots(m, i); ++k) {
        const int p = m.get_iat(i, k);
        if (is_element(m, p, 8) && m.count_attachments(p) == 1)
            ++n;
    }
    return n;
}

bool double_bond_to_oxygen(const Atom& m, int c)
{
    for (Partner p : m.partners(c)) {
        if (p.order == 2 && is_element(m, p.atom, 8))
            return true;
    }
    return false;
}

bool has_slot_above_single(const Atom& m, int i)
{
    for (Partner p : m.partners(i)) {
        if (p.order > 1)
            return true;
    }
    return false;
}
}  // namespace

void AtomTyper::full_type_hydrogen(int i, AtomTypes& t)
{
    const Atom& m = *atom;
    if (t.mmx == 60) {
        atom->set_flags(i, FG_MARK);
        t.set(60, 200, 5, 29, 21);
        return;
    }
    if (t.mmx == 36) {
        t.set(36, 36, 107, K, 21);
        return;
    }
    if (m.count_attachments_nolp(i) == 2) {
        t.mmx = 70;
        return;
    }
    const int p = m.get_iat(i, 0);
    switch (p < 0 ? 0 : m.get_atomnum(p)) {
    case 6:
        hydrogen_on_carbon(p, t);
        break;
    case 7:
        hydrogen_on_nitrogen(p, t);
        break;
    case 8:
        hydrogen_on_oxygen(i, p, t);
        break;
    case 5:
        // MM3 has no hydrogen type for boron: the one of every partner but N, O and S.
        t.set(23, 5, 23, 37, K);
        break;
    case 9:
    case 17:
    case 35:
    case 53:
        t.set(21, 5, 21, 37, K);
        break;
    case 16:
        t.set(21, 44, 71, 37, 23);
        break;
    case 15:
        t.set(5, 5, 71, 36, 0);
        break;
    default:
        t.set(5, 5, 5, K, K);
        break;
    }
}

void AtomTyper::hydrogen_on_carbon(int c, AtomTypes& t)
{
    const Atom& m = *atom;
    t.set(5, 5, 5, 29, 21);
    for (int k = 0; k < 3; ++k) {
        if (slot_order(m, c, k) == 3) {
            t.set(K, 124, K, 33, K);
            return;
        }
    }
    const bool aromatic = m.get_flags(c) & AROMATIC_ATOM;
    for (int k = 0; k < leading_slots(m, c); ++k) {
        const int p = m.get_iat(c, k);
        if (slot_order(m, c, k) != 2)
            continue;
        if (!aromatic) {
            if (is_element(m, p, 6))
                t.opls = 30;
            else if (is_element(m, p, 7))
                t.opls = 31;
            return;
        }
        if (is_element(m, p, 8)) {
            t.opls = 32;
            return;
        }
    }
    // Count the heteroatoms among the first n slots, n the carbon's
    // attachments other than lone pairs; x is the last one found.
    const int n = m.count_attachments_nolp(c);
    int hetero = 0;
    int x = -1;
    for (int k = 0; k < n; ++k) {
        const int p = m.get_iat(c, k);
        if (is_element(m, p, 7) || is_element(m, p, 8) || is_element(m, p, 16)) {
            ++hetero;
            x = p;
        }
    }
    // A carbon of three single bonds (a carbocation, carbanion or radical)
    // keeps the alkane hydrogen.
    if (n != 3 || (!aromatic && m.count_bond_order(c) == 3))
        return;
    if (hetero == 2)
        t.opls = 43;
    else if (hetero == 1)
        t.opls = m.count_attachments_nolp(x) == 2 ? 34 : 42;
    else if (hetero == 0)
        t.opls = 34;
}

void AtomTyper::hydrogen_on_nitrogen(int n, AtomTypes& t)
{
    const Atom& m = *atom;
    t.set(23, 23, 23, 38, 22);
    const int slots = leading_slots(m, n);
    bool metal = false;
    bool oxide = false;
    for (int k = 0; k < slots; ++k) {
        const int p = m.get_iat(n, k);
        metal = metal || is_metal(m, p);
        oxide = oxide || is_oxide_oxygen(m, p);
    }
    if (m.count_bond_order(n) == 4) {
        t.set(metal ? 23 : 24, metal ? 23 : 48, oxide ? 23 : 36, 40, K);
        return;
    }
    if ((m.get_flags(n) & AROMATIC_ATOM) && rings->is_ring51(n)) {
        // The hydrogen on a nitrogen of an azolium ring is the cation's,
        // whatever the charged nitrogen carries.
        t.mmff = in_azolium_ring(n) ? 36 : 23;
        return;
    }
    switch (m.get_mmff_type(n)) {
    case 55:
    case 56:
    case 81:
        t.mmff = 36;
        return;
    case 62:
        t.mmff = 23;
        return;
    default:
        break;
    }
    // MM3 gives the hydrogen of an amide, H-N-C=O, a type of its own, whichever
    // carbon comes first: a lactam's in a ring drawn aromatic too (2-pyridone).
    bool amide = false;
    for (Partner q : m.partners(n))
        amide = amide || (is_element(m, q.atom, 6) && q.order != 2 && double_bond_to_oxygen(m, q.atom));
    // A carbon neighbour with a single double bond: amides, amidines and the like.
    // An imine's own double bond makes no amide: its hydrogen is decided below.
    for (int k = 0; k < slots; ++k) {
        const int cn = m.get_iat(n, k);
        if (!is_element(m, cn, 6) || m.get_bo(n, k) == 2)
            continue;
        int nitrogens = 0;
        int n2 = -1;
        for (int j = 0; j < leading_slots(m, cn); ++j) {
            const int p = m.get_iat(cn, j);
            if (!is_element(m, p, 7) || p == n)
                continue;
            ++nitrogens;
            if (n2 < 0 && m.get_bo(cn, j) == 2 && m.count_bond_order(p) > 3)
                n2 = p;
        }
        if (nitrogens <= 2 && typing::count_slots_of_order(m, cn, 2) == 1) {
            t.set(23, amide ? 28 : 23, 28, 38, 22);
            // A charged partner inside an aromatic six-ring (aminopyridinium)
            // leaves an aniline-like nitrogen, whose hydrogen keeps 28.
            const bool ring_cation = n2 >= 0 && (m.get_flags(n2) & AROMATIC_ATOM) && rings->is_ring61(n2);
            if (n2 >= 0 && terminal_oxygens(m, n2) == 0 && !ring_cation)
                t.mmff = 36;
            return;
        }
    }
    for (int k = 0; k < slots; ++k) {
        const int x = m.get_iat(n, k);
        if (x < 0 || is_lone_pair(m, x))
            continue;
        const int order = m.get_bo(n, k);
        const bool carbon = is_element(m, x, 6);
        const bool nitrogen = is_element(m, x, 7);
        const bool sulfur = is_element(m, x, 16);
        const bool phosphorus = is_element(m, x, 15);
        if (order == 2 && (carbon || nitrogen)) {
            t.set(23, 23, 27, 38, 22);
            return;
        }
        if (order == 2 && sulfur) {
            t.set(23, 23, 28, 38, 23);
            return;
        }
        if (order == 2 && phosphorus) {
            t.set(23, 23, 28, 38, 22);
            return;
        }
        if (sulfur && m.get_mmff_type(x) == 18) {
            t.set(23, 23, 28, 38, 22);
            return;
        }
        if (phosphorus && (has_slot_above_single(m, x) || typing::oxo_oxygens(m, x) >= 2)) {
            // Like a sulfonamide's only when the phosphorus carries two oxo groups.
            t.set(23, 28, typing::oxo_oxygens(m, x) >= 2 ? 28 : 23, K, K);
            return;
        }
        if (!(carbon || nitrogen || sulfur))
            continue;
        const int amine_mmff = m.get_mmff_type(n) == 8 ? 23 : 28;
        for (Partner q : m.partners(x)) {
            const int p = q.atom;
            if (p == n)
                continue;
            const int xorder = q.order;
            if (xorder == 3) {
                if (is_element(m, p, 7))
                    t.set(23, 23, amine_mmff, K, K);
                else
                    t.mmff = 28;
                return;
            }
            // A sulfinyl group is no carbonyl; sulfonyl partners were decided above.
            if (xorder == 2 && (is_element(m, p, 8) || is_element(m, p, 16)) && !sulfur) {
                t.set(23, 28, 28, 39, 22);
                return;
            }
            // Next to C=C or C=N the hydrogen is MM3's amine or imine one.
            if (xorder == 2 && (is_element(m, p, 6) || is_element(m, p, 7))) {
                t.set(23, 23, amine_mmff, K, K);
                return;
            }
        }
    }
    t.set(23, 23, 23, 38, 22);
}

void AtomTyper::hydrogen_on_oxygen(int h, int o, AtomTypes& t)
{
    const Atom& m = *atom;
    t.set(21, 21, 21, 36, 21);
    const int x = m.get_iat(o, m.get_iat(o, 0) == h ? 1 : 0);
    if (x < 0)
        return;
    const int n = m.count_attachments_nolp(o);
    const bool hydrogen = is_element(m, x, 1);
    if (hydrogen && n == 2) {
        t.set(21, 21, 31, 41, 21);
        return;
    }
    if (hydrogen && n == 3) {
        t.set(24, 21, 50, 36, 21);
        return;
    }
    if (is_element(m, x, 15)) {
        t.set(24, 24, 24, 36, 21);
        return;
    }
    if (is_element(m, x, 16)) {
        t.set(24, 24, 33, 36, 21);
        return;
    }
    if (n == 3 || n == 4) {
        t.set(24, 21, 50, 36, 21);
        return;
    }
    // Acids and enols: the first double bond of X away from this oxygen.
    for (int k = 0; k < leading_slots(m, x); ++k) {
        const int p = m.get_iat(x, k);
        if (p < 0 || p == o || m.get_bo(x, k) != 2)
            continue;
        // MMFF94's HOCO is the acid's hydrogen on a carbonyl carbon; on a
        // nitro or nitroso nitrogen (nitric, nitrous acid) it is the plain HO.
        if (is_element(m, p, 8)) {
            t.set(24, 24, is_element(m, x, 6) ? 24 : 21, 36, 21);
            return;
        }
        if (is_element(m, x, 6) && (is_element(m, p, 6) || is_element(m, p, 7))) {
            t.set(28, 73, 29, 36, 21);
            return;
        }
    }
    if (n == 2) {
        t.set(21, 21, 21, 36, 21);
        if (m.bond_order(o, x) == 2)
            t.set(24, K, 52, K, K);
        // An oxime's hydroxyl hydrogen is MM3's enol one, as published.
        if (is_element(m, x, 7) && typing::has_bond_to(m, x, 2, 6))
            t.mm3 = 73;
    }
}
