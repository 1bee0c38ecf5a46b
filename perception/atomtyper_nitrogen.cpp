#include "perception/atomtyper.h"

#include "model/atom.h"
#include "perception/atomtyper_slots.h"
#include "perception/rings.h"

#include <functional>

// The full typer's nitrogen rules, by the number of attachments: one (nitrile,
// terminal imine), two (imines, azo, aromatic ring nitrogens), three (amines,
// amides, nitro and nitrate, the nitrogens of amidinium and guanidinium ions,
// N-oxides and aromatic ring nitrogens) and four (ammonium).

namespace {
using typing::count_neighbours;
using typing::has_bond_to;
using typing::is_element;
using typing::is_metal;
using typing::leading_slots;
using typing::oxide_anions;
using typing::oxo_oxygens;
using typing::slot_order;
constexpr int K = AtomTypes::KEEP;
constexpr int OPLS_NITRO_N = 70;
constexpr int OPLS_NITRILE_N = 72;

// Where the rules say fallback: an ammonium-like nitrogen of MMX type 41
// keeps that type with its MM3 type; any other keeps every column.
void fallback(AtomTypes& t)
{
    if (t.mmx == 41)
        t.set(41, 39, t.mmff == 0 ? 34 : t.mmff, K, K);
}

bool is_sulfur_or_phosphorus(const Atom& m, int p)
{
    return is_element(m, p, 16) || is_element(m, p, 15);
}

// An oxygen with exactly one attachment (lone pairs counted).
bool is_oxide(const Atom& m, int p)
{
    return is_element(m, p, 8) && m.count_attachments(p) == 1;
}

// Oxygen neighbours of i bound to another atom than i and hydrogens.
int heavy_oxygens(const Atom& m, int i)
{
    int n = 0;
    for (int k = 0; k < leading_slots(m, i); ++k) {
        const int p = m.get_iat(i, k);
        if (!is_element(m, p, 8))
            continue;
        for (Partner q : m.partners(p))
            if (q.atom != i && q.order != 9 && !is_element(m, q.atom, 1) && !typing::is_lone_pair(m, q.atom)) {
                ++n;
                break;
            }
    }
    return n;
}

bool has_oxide(const Atom& m, int i)
{
    for (int k = 0; k < leading_slots(m, i); ++k) {
        if (is_oxide(m, m.get_iat(i, k)))
            return true;
    }
    return false;
}

// MMFF94 type of an amine nitrogen on a nitrogen doubly bound to carbon or
// nitrogen: NN=C and NN=N (10), but 8 when that carbon carries another
// nitrogen, an oxygen or a sulfur (amidrazones, aminoguanidines,
// 1,3,4-thiadiazolines and -oxadiazolines, where the C=N bond is shared with
// that atom's lone pair). The double bond of an aromatic ring's nitrogen is
// the ring's, whichever Kekule structure shows it: an amine on such a
// nitrogen (1-aminopyridinium, an N-aminoazolium) is a plain amine, 8, as
// the suite types one on an aromatic ring nitrogen (SEKPED, SEKPIH).
int hydrazine_mmff(const Atom& m, int i)
{
    for (int k = 0; k < leading_slots(m, i); ++k) {
        const int p = m.get_iat(i, k);
        if (!is_element(m, p, 7))
            continue;
        for (Partner c : m.partners(p)) {
            if (c.order != 2 || !(is_element(m, c.atom, 6) || is_element(m, c.atom, 7)))
                continue;
            if ((m.get_flags(p) & AROMATIC_ATOM) && (m.get_flags(c.atom) & AROMATIC_ATOM))
                return 8;
            if (is_element(m, c.atom, 6) &&
                (count_neighbours(m, c.atom, 7) > 1 || count_neighbours(m, c.atom, 8) > 0 ||
                 count_neighbours(m, c.atom, 16) > 0))
                return 8;
        }
    }
    return 10;
}

// MMFF94 type of a nitrogen that a sulfonyl or phosphoryl group (43) or a
// carbonyl or thiocarbonyl carbon (10) acylates; `otherwise` when none does.
int acylated_mmff(const Atom& m, int i, int otherwise)
{
    for (int k = 0; k < leading_slots(m, i); ++k) {
        const int p = m.get_iat(i, k);
        if (is_sulfur_or_phosphorus(m, p) && oxo_oxygens(m, p) >= 2)
            return 43;
    }
    for (int k = 0; k < leading_slots(m, i); ++k) {
        const int p = m.get_iat(i, k);
        if (is_element(m, p, 6) && (has_bond_to(m, p, 2, 8) || has_bond_to(m, p, 2, 16)))
            return 10;
    }
    return otherwise;
}

// Nitrogen neighbours of p with exactly three attachments.
int three_bonded_nitrogens(const Atom& m, int p)
{
    int n = 0;
    for (int k = 0; k < leading_slots(m, p); ++k) {
        const int q = m.get_iat(p, k);
        if (is_element(m, q, 7) && m.count_attachments(q) == 3)
            ++n;
    }
    return n;
}
}  // namespace

void AtomTyper::full_type_nitrogen(int i, AtomTypes& t)
{
    const Atom& m = *atom;
    const int n = m.count_attachments_nolp(i);
    if (t.mmx == 77 && t.mmff == 47) {
        t.mm3 = 37;
        return;
    }
    if (n == 4) {
        t.set(41, 39, 34, 56, K);
        for (int k = 0; k < n; ++k) {
            const int p = m.get_iat(i, k);
            if (typing::is_terminal(m, p, 8)) {
                t.mmff = 68;
                return;
            }
            if (!is_element(m, p, 8) && is_metal(m, p)) {
                t.set(8, 8, K, K, K);
                return;
            }
        }
        return;
    }
    if (n == 1) {
        if (slot_order(m, i, 0) == 3) {
            t.set(is_metal(m, m.get_iat(i, 0)) ? 65 : 10, 10, 42, OPLS_NITRILE_N, K);
            return;
        }
        // MMFF94's terminal =N (47) is an azide's or a diazo group's; the
        // anionic end of a ketenimine (C=C=N-) is its amine nitrogen.
        if (slot_order(m, i, 0) == 2) {
            t.set(37, 37, is_element(m, m.get_iat(i, 0), 7) ? 47 : 8, K, K);
            return;
        }
        fallback(t);
        return;
    }
    if (n == 2) {
        nitrogen_two_neighbours(i, t);
        return;
    }
    if (m.count_attachments(i) != 3) {
        fallback(t);
        return;
    }
    nitrogen_three_neighbours(i, t);
}

// Table of the two-neighbour nitrogens.
void AtomTyper::nitrogen_two_neighbours(int i, AtomTypes& t)
{
    const Atom& m = *atom;
    const int n = m.count_attachments_nolp(i);
    int doubles = 0;
    int triples = 0;
    // A nitrogen doubly bound to carbon or nitrogen (a sulfonyl imine or
    // azide) is no sulfonamide's: MMFF94's 43 has three neighbours.
    bool double_to_carbon_or_nitrogen = false;
    for (int k = 0; k < n; ++k) {
        const int order = slot_order(m, i, k);
        doubles += order == 2;
        triples += order == 3;
        const int p = m.get_iat(i, k);
        if (order == 2 && (is_element(m, p, 6) || is_element(m, p, 7)))
            double_to_carbon_or_nitrogen = true;
    }
    const bool r5 = rings->is_ring51(i);
    const bool r6 = rings->is_ring61(i);
    const bool aromatic = m.get_flags(i) & AROMATIC_ATOM;
    if (triples == 1) {
        t.set(68, 10, 61, K, K);
        if (is_element(m, m.get_iat(i, 0), 8) || is_element(m, m.get_iat(i, 1), 8))
            t.mmx = 41;
        return;
    }
    // The centre of an azide or a diazo group: MM3's azide centre, not its
    // nitro nitrogen. MMX keeps its N=N type, whose rows hold methyl azide's
    // N-N bonds at 1.25 A and its C-N-N at 112 degrees.
    if (doubles == 2) {
        t.set(37, 45, 53, K, K);
        return;
    }
    if (doubles == 0 && m.count_bond_order(i) == 2) {
        // An N- on a sulfur whose positive charge its oxide anions leave
        // over is the N=S of a sulfoximine-like group drawn with separated
        // charges, not an amide anion.
        for (int k = 0; k < leading_slots(m, i) && m.get_formal_charge(i) < 0; ++k) {
            const int p = m.get_iat(i, k);
            if (is_element(m, p, 16) && count_neighbours(m, p, 8) == 1
                && m.get_formal_charge(p) > oxide_anions(m, p)) {
                t.set(37, 37, 48, K, K);
                return;
            }
        }
        t.set(8, 8, r5 && aromatic ? 76 : 62, K, K);
        return;
    }
    if (doubles != 1) {
        fallback(t);
        return;
    }
    for (int k = 0; k < leading_slots(m, i); ++k) {
        const int p = m.get_iat(i, k);
        if (slot_order(m, i, k) != 2)
            continue;
        if (is_element(m, p, 8)) {
            t.set(37, 37, 46, K, K);
            return;
        }
        if (is_element(m, p, 16) && count_neighbours(m, p, 8) == 1) {
            t.set(37, 37, 48, K, K);
            return;
        }
    }
    if (r5 && aromatic) {
        if (nitrogen_in_aromatic_5ring(i, t))
            return;
    }
    for (int k = 0; k < leading_slots(m, i); ++k) {
        const int p = m.get_iat(i, k);
        if (slot_order(m, i, k) == 1 && is_sulfur_or_phosphorus(m, p) && oxo_oxygens(m, p) > 1
            && !double_to_carbon_or_nitrogen) {
            t.set(9, 155, 43, K, K);
            return;
        }
    }
    if (r6 && aromatic) {
        t.set(37, 37, 38, 60, K);
        return;
    }
    for (int k = 0; k < leading_slots(m, i); ++k) {
        const int p = m.get_iat(i, k);
        if (slot_order(m, i, k) == 1 && is_element(m, p, 8)) {
            t.set(37, m.count_attachments_nolp(p) == 2 ? 108 : 37, 9, 57, K);
            return;
        }
    }
    for (int k = 0; k < leading_slots(m, i); ++k) {
        const int p = m.get_iat(i, k);
        if (slot_order(m, i, k) == 2 && (is_element(m, p, 7) || is_element(m, p, 6))) {
            t.set(37, 37, 9, 57, K);
            return;
        }
    }
    // MMFF94 types the nitrogen of an iminophosphorane or a sulfilimine
    // (N=P, N=S outside an aromatic ring) as the ylide's anionic nitrogen.
    if (has_bond_to(m, i, 2, 15) || has_bond_to(m, i, 2, 16))
        t.mmff = 62;
    fallback(t);
}

// A two-neighbour nitrogen of an aromatic five-membered ring: an anionic
// ring, or alpha and beta marks from the ring's donor heteroatom. False when
// no ring gives a mark.
bool AtomTyper::nitrogen_in_aromatic_5ring(int i, AtomTypes& t)
{
    const Atom& m = *atom;
    const int nrings = rings->get_num_ring_size(i, 5);
    for (int r = 0; r < nrings; ++r) {
        int ring[5] = {-1, -1, -1, -1, -1};
        rings->get_rsize(i, 5, r, ring);
        for (int p : ring) {
            if (is_element(m, p, 7) && m.count_attachments(p) == 2 && m.count_bond_order(p) == 2) {
                t.mmff = 76;
                return true;
            }
        }
    }
    t.set(37, 37, K, 59, K);
    bool alpha = false;
    bool beta = false;
    for (int r = 0; r < nrings; ++r) {
        int ring[5] = {-1, -1, -1, -1, -1};
        rings->get_rsize(i, 5, r, ring);
        // A cationic ring of carbons and nitrogens spreads its charge over
        // the nitrogens: no alpha or beta position.
        bool cationic = false;
        bool chalcogen = false;
        for (int p : ring) {
            cationic = cationic || (is_element(m, p, 7) && m.count_bond_order(p) == 4 && !has_oxide(m, p));
            chalcogen = chalcogen || is_element(m, p, 8) || is_element(m, p, 16);
        }
        if (cationic && !chalcogen) {
            t.mmff = azolium_type(ring, i, 79, 66, 65);
            return true;
        }
        int self = -1;
        int donor = -1;
        for (int q = 0; q < 5; ++q) {
            const int p = ring[q];
            if (p == i)
                self = q;
            if (donor >= 0 || p < 0)
                continue;
            const bool n3 = is_element(m, p, 7) && m.count_attachments(p) == 3 && m.count_bond_order(p) == 3;
            const bool os = (is_element(m, p, 8) || is_element(m, p, 16)) && m.count_attachments(p) == 2;
            if (n3 || os)
                donor = q;
        }
        if (self < 0 || donor < 0)
            continue;
        const int distance = (self - donor + 5) % 5;
        if (distance == 1 || distance == 4)
            alpha = true;
        if (distance == 2 || distance == 3)
            beta = true;
        if (alpha || beta) {
            t.mmff = alpha && beta ? 79 : alpha ? 65 : 66;
            return true;
        }
    }
    return false;
}

// A nitrogen shared by two five-membered rings (a fused azolium) is the
// azolium's whichever ring the list names first.
bool AtomTyper::in_azolium_ring(int i) const
{
    const Atom& m = *atom;
    const int nrings = rings->get_num_ring_size(i, 5);
    for (int r = 0; r < nrings; ++r) {
        int ring[5] = {-1, -1, -1, -1, -1};
        rings->get_rsize(i, 5, r, ring);
        if (!ring5_aromatic(ring))
            continue;
        for (int p : ring) {
            if (p != i && is_element(m, p, 7) && m.count_bond_order(p) == 4 && !has_oxide(m, p))
                return true;
        }
    }
    return false;
}

// Table of the three-neighbour nitrogens.
void AtomTyper::nitrogen_three_neighbours(int i, AtomTypes& t)
{
    const Atom& m = *atom;
    const int s = m.count_bond_order(i);
    const bool r5 = rings->is_ring51(i);
    const bool r6 = rings->is_ring61(i);
    const bool aromatic = m.get_flags(i) & AROMATIC_ATOM;
    const int oxygens = count_neighbours(m, i, 8);
    const bool oxide = has_oxide(m, i);
    int doubles = 0;
    int x = -1;
    for (int k = 0; k < leading_slots(m, i); ++k) {
        if (slot_order(m, i, k) == 2) {
            ++doubles;
            if (x < 0)
                x = m.get_iat(i, k);
        }
    }
    // A nitrogen doubly bound to carbon with an oxide and an ether oxygen is
    // no nitro group's but a nitronic ester's, a nitrone's (C=N+(O-)OR).
    int terminal = 0;
    for (int k = 0; k < leading_slots(m, i); ++k)
        terminal += is_oxide(m, m.get_iat(i, k));
    const bool nitronic_ester = doubles == 1 && is_element(m, x, 6) && oxygens == 2 && terminal == 1;
    // A nitro group's oxygens are bound to nothing else (hydrogens aside): an
    // N+=O beside an ether oxygen is an N-oxide's nitrogen, as below.
    if (oxygens == 2 && s == 4 && !r5 && !nitronic_ester && heavy_oxygens(m, i) == 0) {
        t.set(41, 46, 45, OPLS_NITRO_N, K);
        return;
    }
    // A nitrate's nitrogen is MM3's nitro nitrogen; its azide centre (45)
    // took the N=O bonds by estimate, 1.35 A.
    if (doubles >= 1 && oxygens == 3 && !r5) {
        t.set(41, 46, 45, OPLS_NITRO_N, K);
        return;
    }
    if ((oxygens == 1 || nitronic_ester || is_oxide(m, x)) && doubles == 1 && oxide) {
        t.set(41, 37, 67, K, K);
        if (r5 && aromatic)
            t.mmff = 82;
        // MMFF94's N-oxide of a six-membered ring (69) is that of an aromatic
        // one; a cyclic nitrone's stays 67.
        if (r6)
            t.set(K, 143, aromatic ? 69 : K, K, K);
        return;
    }
    if (doubles == 1 && is_element(m, x, 6) && !aromatic) {
        switch (three_bonded_nitrogens(m, x)) {
        case 3:
            t.set(41, 110, 56, 57, K);
            return;
        case 2:
            t.set(37, 37, 55, 57, K);
            return;
        case 1:
            t.set(41, 37, 54, 57, K);
            return;
        default:
            break;
        }
    } else if (doubles == 1 && is_element(m, x, 7) && !aromatic) {
        t.set(37, 37, 54, 57, K);
        for (int k = 0; k < leading_slots(m, i); ++k) {
            if (is_oxide(m, m.get_iat(i, k))) {
                t.mmff = 67;
                if (r6)
                    t.set(K, 143, 69, K, K);
            }
        }
        return;
    } else if (doubles == 0 && nitrogen_single_bonds(i, t)) {
        return;
    }

    if (r5 && aromatic) {
        t.set(41, 39, oxide ? 82 : 81, 56, K);
        // The aromatic ring of a pyridinium nitrogen that a saturated ring
        // closes over is the six-membered one: MMFF94's 58.
        if (r6 && s == 4 && !in_aromatic_ring5(i))
            t.mmff = oxide ? 69 : 58;
        return;
    }
    if (r6 && aromatic && s == 4) {
        t.set(41, 111, 58, 61, K);
        for (int k = 0; k < leading_slots(m, i); ++k) {
            const int p = m.get_iat(i, k);
            if (!is_element(m, p, 8))
                continue;
            int bound = 0;
            for (Partner q : m.partners(p)) {
                if (q.order != 9 && m.get_mmx_type(q.atom) < 300)
                    ++bound;
            }
            if (bound == 1)
                t.set(K, 143, 69, K, K);
        }
        return;
    }
    // An amine nitrogen, also beside an oxygen bound to nothing else (a
    // nitroxide radical, an N-O- anion): 69 is the N-oxide of an aromatic
    // ring, whose nitrogen is bound double within the ring.
    t.set(8, 8, 8, 53, K);
    for (int k = 0; k < leading_slots(m, i); ++k) {
        const int p = m.get_iat(i, k);
        if (!is_element(m, p, 8))
            continue;
        if (m.count_attachments(p) == 1)
            return;
        if (m.count_attachments(p) == 2) {
            t.mm3 = 146;
            return;
        }
    }
}

// Three-neighbour nitrogens with single bonds only: aromatic five-membered
// rings, amidinium and guanidinium ions, amides, sulfonamides, enamines and
// anilines. False when nothing decides.
bool AtomTyper::nitrogen_single_bonds(int i, AtomTypes& t)
{
    const Atom& m = *atom;
    if (rings->is_ring51(i) && (m.get_flags(i) & AROMATIC_ATOM)) {
        t.set(9, 40, 39, 58, K);
        if (in_azolium_ring(i))
            t.mmff = 81;
        return true;
    }
    const int slots = leading_slots(m, i);
    for (int k = 0; k < slots; ++k) {
        const int y = m.get_iat(i, k);
        if (!is_element(m, y, 6))
            continue;
        const int t3 = three_bonded_nitrogens(m, y);
        const int u = count_neighbours(m, y, 7);
        int z = -1;
        for (int j = 0; j < leading_slots(m, y); ++j) {
            if (slot_order(m, y, j) == 2)
                z = m.get_iat(y, j);
        }
        if (u > 1)
            t.opls = 57;
        if (t3 == 3 && z >= 0 && m.count_bond_order(z) == 4) {
            t.set(9, 37, 56, 57, K);
            return true;
        }
        if (t3 == 2 && is_element(m, z, 7) && m.count_bond_order(z) == 4) {
            // Beside a pyridinium's N+ (or a ring N-oxide's) the nitrogen is
            // no amidinium's. A chain nitrogen types as beside any ring
            // nitrogen, below: the ring's other drawing puts the carbon's
            // double bond elsewhere, and the type must not follow it.
            const bool pyridinium = (m.get_flags(z) & AROMATIC_ATOM) && rings->is_ring61(z);
            if (pyridinium && !(m.get_flags(i) & AROMATIC_ATOM))
                continue;
            t.set(9, 37, pyridinium ? acylated_mmff(m, i, 40) : has_oxide(m, z) ? 40 : 55, 57, K);
            return true;
        }
    }
    if (m.get_flags(i) & AROMATIC_ATOM)
        return false;
    auto any_neighbour = [&](auto test) {
        for (int k = 0; k < slots; ++k) {
            if (test(m.get_iat(i, k), slot_order(m, i, k)))
                return true;
        }
        return false;
    };
    // Every bond of an aromatic six-membered ring is double in one of its
    // drawings, so a ring nitrogen beside the carbon makes an amidine of it
    // whichever drawing the file holds (2-aminopyridine's NH2 is the same in
    // both); five-membered rings have one drawing and keep the bond as drawn.
    auto ring_cn = [&](int p) {
        if (!(m.get_flags(p) & AROMATIC_ATOM))
            return false;
        for (Partner q : m.partners(p)) {
            if (is_element(m, q.atom, 7) && (m.get_flags(q.atom) & AROMATIC_ATOM) && rings->is_ring62(p, q.atom))
                return true;
        }
        return false;
    };
    struct Row {
        std::function<bool(int, int)> test;
        int mmx, mm3, mmff, opls;
    };
    const Row rows[] = {
        {[&](int p, int) {
             const int o = oxo_oxygens(m, p);
             return is_sulfur_or_phosphorus(m, p) && (o == 2 || o == 3);
         },
         9, 155, 43, K},
        {[&](int p, int order) {
             return is_sulfur_or_phosphorus(m, p) && order == 2 && oxo_oxygens(m, p) > 1;
         },
         9, 155, 43, 55},
        // Amides and thioamides alike.
        {[&](int p, int) {
             return is_element(m, p, 6) && (has_bond_to(m, p, 2, 8) || has_bond_to(m, p, 2, 16));
         },
         9, 9, 10, 55},
        {[&](int p, int) {
             return is_element(m, p, 6) && !ring_cn(p) && (has_bond_to(m, p, 2, 6) || has_bond_to(m, p, 2, 15));
         },
         9, 8, 40, 54},
        {[&](int p, int) { return is_element(m, p, 6) && (ring_cn(p) || has_bond_to(m, p, 2, 7)); }, 9, 8, 40, 57},
        {[&](int p, int) {
             return is_element(m, p, 7) && has_bond_to(m, p, 2, 6);
         },
         9, 9, hydrazine_mmff(m, i), 55},
        {[&](int p, int) { return is_element(m, p, 7) && has_bond_to(m, p, 2, 7); }, 9, 9, hydrazine_mmff(m, i), 55},
        {[&](int p, int) { return is_element(m, p, 6) && has_bond_to(m, p, 3, 7); }, 9, 8, 43, 55},
        // An ynamine's nitrogen is MMFF94's NC%C, typed as an enamine's.
        {[&](int p, int) { return is_element(m, p, 6) && has_bond_to(m, p, 3, 6); }, 8, 8, 40, 53},
    };
    const auto cyano = [&](int p, int) { return is_element(m, p, 6) && has_bond_to(m, p, 3, 7); };
    for (const Row& row : rows) {
        if (any_neighbour(row.test)) {
            t.set(row.mmx, row.mm3, row.mmff, row.opls, K);
            // A cyanamide's nitrogen is MMFF94's NC%N whatever else it carries.
            if (any_neighbour(cyano))
                t.mmff = 43;
            return true;
        }
    }
    return false;
}
