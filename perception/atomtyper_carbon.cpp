#include "perception/atomtyper.h"

#include "model/atom.h"
#include "perception/aromatic.h"
#include "perception/atomtyper_slots.h"
#include "perception/rings.h"

#include <algorithm>

// The full typer's carbon rules: special MMX types first, then aromatic
// five-membered rings (MMFF94 tells carbons next to the ring's heteroatom
// from those across from it), then by bond orders and neighbours, and
// aromatic six-membered rings last.

namespace {
using typing::count_neighbours;
using typing::has_bond_to;
using typing::is_element;
using typing::is_metal;
using typing::leading_slots;
using typing::slot_order;
constexpr int K = AtomTypes::KEEP;

// A nitrogen that no slot binds with order 2 to an atom other than `skip`.
bool no_double_bond(const Atom& m, int n, int skip = -1)
{
    for (Partner p : m.partners(n)) {
        if (p.atom != skip && !typing::is_lone_pair(m, p.atom) && p.order == 2)
            return false;
    }
    return true;
}

bool is_oxygen_or_sulfur(const Atom& m, int p)
{
    return is_element(m, p, 8) || is_element(m, p, 16);
}

bool in_ring(const int* ring, int size, int p)
{
    for (int r = 0; r < size; ++r) {
        if (ring[r] == p)
            return true;
    }
    return false;
}

// A cationic azole ring whose nitrogens include a charged one (bond-order sum
// 4, no oxide oxygen) and a neutral one with single bonds only, wherever
// they stand in the ring: the imidazolium-like rings.
bool cationic_azolium(const Atom& m, const int* ring_n, int count)
{
    bool charged = false;
    bool neutral = false;
    for (int q = 0; q < count; ++q) {
        const int sum = m.count_bond_order(ring_n[q]);
        charged = charged || (sum == 4 && !typing::has_terminal_neighbour(m, ring_n[q], 8));
        neutral = neutral || (sum == 3 && no_double_bond(m, ring_n[q]));
    }
    return charged && neutral;
}

// Carbon c of an aromatic five-membered ring lies in an N-C-N+ group: beside
// the ring nitrogen n of single bonds, it carries an iminium nitrogen of a
// ring that is not aromatic (a protonated pyrazolo[1,5-a]pyrimidine's fused
// carbon), so it is MMFF94's CIM+ as two ring neighbours would make it.
bool amidinium_carbon(const Atom& m, int c, int n)
{
    if (!is_element(m, n, 7) || m.count_bond_order(n) != 3 || !no_double_bond(m, n))
        return false;
    for (Partner p : m.partners(c)) {
        if (p.atom != n && is_element(m, p.atom, 7) && m.count_bond_order(p.atom) == 4
            && !(m.get_flags(p.atom) & AROMATIC_ATOM) && !typing::has_terminal_neighbour(m, p.atom, 8))
            return true;
    }
    return false;
}

// The amidine and guanidine tests of a carbon doubly bound to nitrogen x,
// with y and z its other two neighbours: true when they decide.
bool amidine_tests(const Atom& m, int c, int x, int y, int z, AtomTypes& t)
{
    if (!is_element(m, x, 7) || !is_element(m, y, 7))
        return false;
    const int sx = m.count_bond_order(x);
    const int sy = m.count_bond_order(y);
    const bool y_single = no_double_bond(m, y, c);
    if (sx == 4 && sy == 3 && y_single) {
        t.set(K, K, 57, 8, K);
        return true;
    }
    if (sx == 3 && sy == 3 && y_single && !is_element(m, z, 7)) {
        t.opls = 9;
        return true;
    }
    return false;
}
}  // namespace

void AtomTyper::full_type_carbon(int i, AtomTypes& t)
{
    const Atom& m = *atom;
    const bool r3 = rings->is_ring31(i);
    const bool r5 = rings->is_ring51(i);
    const bool r6 = rings->is_ring61(i);
    const bool aromatic = m.get_flags(i) & AROMATIC_ATOM;
    const int n = m.count_attachments_nolp(i);
    int triples = 0;
    int doubles = 0;
    for (int k = 0; k < n; ++k) {
        triples += slot_order(m, i, k) == 3;
        doubles += slot_order(m, i, k) == 2;
    }

    switch (t.mmx) {
    case 29:
        t.set(29, 29, trivalent_carbon_mmff(i, n, r6, aromatic), 0, 0);
        return;
    case 30:
        t.set(30, 30, trivalent_carbon_mmff(i, n, r6, aromatic), 0, 0);
        return;
    case 48:
        // An isonitrile's carbon is drawn as an anion; the triple-bond rules type it.
        if (triples == 0) {
            t.set(48, 0, trivalent_carbon_mmff(i, n, r6, aromatic), 0, 0);
            return;
        }
        break;
    case 40:
        t.set(40, r5 ? 113 : 50, 37, 7, 9);
        return;
    case 49:
    case 50:
    case 51:
    case 52:
        t.set(K, 0, 0, 0, 0);
        return;
    default:
        break;
    }

    if (r5 && aromatic && carbon_in_aromatic_5ring(i, r6, t))
        return;
    if (r6 && aromatic) {
        carbon_in_aromatic_6ring(i, t);
        return;
    }

    if (r3) {
        t.set(22, 22, 22, K, K);
        if (doubles == 0)
            return;
        for (Partner p : m.partners(i)) {
            if (p.order != 2)
                continue;
            if (is_element(m, p.atom, 8)) {
                t.set(3, 67, 3, K, K);
                return;
            }
            if (is_element(m, p.atom, 6)) {
                t.set(2, 38, 2, K, K);
                return;
            }
        }
        t.mm3 = 38;
        return;
    }

    if (triples == 1) {
        t.set(4, 4, 4, 24, K);
        const int p0 = m.get_iat(i, 0);
        const int p1 = m.get_iat(i, 1);
        if (m.count_attachments(i) == 1 && is_element(m, p0, 7))
            t.set(85, K, 60, 0, K);
        if ((is_metal(m, p0) && p1 >= 0 && m.get_mmx_type(p1) == 46)
            || (is_metal(m, p1) && p0 >= 0 && m.get_mmx_type(p0) == 46)) {
            t.mmx = 63;
            return;
        }
        for (Partner p : m.partners(i)) {
            if (is_metal(m, p.atom) && p.order == 3)
                t.mmx = 62;
        }
        return;
    }
    if (doubles == 2) {
        t.set(4, 68, 4, K, 7);
        for (Partner p : m.partners(i)) {
            if (is_metal(m, p.atom))
                t.mmx = 61;
        }
        return;
    }
    if (doubles == 1) {
        t.set(K, K, K, 5, 5);
        carbon_double_bond(i, t);
        return;
    }

    t.set(1, 1, 1, 1, 2);
    if (rings->is_ring41(i)) {
        t.set(56, 56, 20, 1, 2);
        return;
    }
    for (Partner p : m.partners(i)) {
        if (is_element(m, p.atom, 6) && typing::count_slots_of_order(m, p.atom, 3) > 0) {
            const int h = count_neighbours(m, i, 1);
            t.opls = h == 0 ? 27 : h == 1 ? 26 : 25;
            return;
        }
    }
    int oxygens = 0;
    for (int k = 0; k < leading_slots(m, i); ++k) {
        if (is_element(m, m.get_iat(i, k), 8) && m.get_bo(i, k) != 2)
            ++oxygens;
    }
    if (oxygens == 2 || oxygens == 3)
        t.opls = 21;
}

// In an azolium ring two trivalent nitrogens share the positive charge (an
// imidazolium, a pyrazolium, a triazolium or tetrazolium). MMFF94 places
// every other ring atom by both: next to both, across from both, next to or
// across from one alone against the other (the generic five-ring type).
int AtomTyper::azolium_type(const int* ring, int i, int generic, int beta, int both_alpha) const
{
    const Atom& m = *atom;
    int self = -1;
    int charged = -1, neutral = -1;
    int count = 0;
    for (int q = 0; q < 5; ++q) {
        const int x = ring[q];
        if (x == i)
            self = q;
        if (!is_element(m, x, 7) || m.count_attachments_nolp(x) != 3)
            continue;
        ++count;
        const int sum = m.count_bond_order(x);
        if (sum == 4 && !typing::has_terminal_neighbour(m, x, 8))
            charged = q;
        else if (sum == 3 && no_double_bond(m, x))
            neutral = q;
    }
    if (self < 0 || count != 2 || charged < 0 || neutral < 0)
        return generic;
    auto next_to = [self](int q) { return (self - q + 5) % 5 == 1 || (q - self + 5) % 5 == 1; };
    const int beside = next_to(charged) + next_to(neutral);
    return beside == 2 ? both_alpha : beside == 0 ? beta : generic;
}

// MMFF94 has no carbanion, carbocation or carbon radical type: such a carbon
// takes the type of its aromatic ring, else 2 with three neighbours and 4
// (the sp carbon) with fewer, as RDKit types them.
int AtomTyper::trivalent_carbon_mmff(int i, int n, bool r6, bool aromatic)
{
    AtomTypes ring{};
    if (aromatic && rings->is_ring51(i) && carbon_in_aromatic_5ring(i, r6, ring))
        return ring.mmff;
    if (aromatic && r6)
        return 37;
    return n == 3 ? 2 : 4;
}

// A carbon with one double bond, by the partner of its first one.
void AtomTyper::carbon_double_bond(int i, AtomTypes& t)
{
    const Atom& m = *atom;
    int x = -1;
    for (Partner p : m.partners(i)) {
        if (p.order == 2) {
            x = p.atom;
            break;
        }
    }
    const bool r4 = rings->is_ring41(i);
    switch (x < 0 ? 0 : m.get_atomnum(x)) {
    case 15:
        t.set(2, 2, 3, 10, 5);
        return;
    case 16:
        t.set(3, 3, 3, 10, 5);
        for (int k = 0; k < leading_slots(m, i); ++k) {
            const int p = m.get_iat(i, k);
            if (p != x && typing::is_terminal(m, p, 16)) {
                t.mmff = 41;
                return;
            }
        }
        return;
    case 8:
        t.set(3, 3, 3, 5, 8);
        if (r4) {
            t.mm3 = 58;
            return;
        }
        for (int k = 0; k < leading_slots(m, i); ++k) {
            const int p = m.get_iat(i, k);
            if (p != x && is_element(m, p, 8) && m.count_attachments(p) == 1) {
                t.mmff = 41;
                return;
            }
        }
        return;
    case 7: {
        t.set(2, 2, 3, 10, 8);
        if (m.count_attachments(i) != 3)
            return;
        int others[2] = {-1, -1};
        int found = 0;
        for (int k = 0; k < 3; ++k) {
            const int p = m.get_iat(i, k);
            if (p >= 0 && p != x && found < 2)
                others[found++] = p;
        }
        const int y = others[0];
        const int z = others[1];
        if (is_element(m, y, 7) && is_element(m, z, 7))
            t.opls = 8;
        if (!amidine_tests(m, i, x, y, z, t))
            amidine_tests(m, i, x, z, y, t);
        return;
    }
    case 6:
        if (r4)
            t.set(57, 57, 30, 10, 5);
        else
            t.set(2, 2, 2, 10, 5);
        return;
    default:
        t.set(2, 2, 2, 10, 5);
        return;
    }
}

// Aromatic five-membered rings: true when the carbon's type is decided here;
// false sends it on to the rules that set every column anew.
bool AtomTyper::carbon_in_aromatic_5ring(int i, bool r6, AtomTypes& t)
{
    const Atom& m = *atom;
    t.set(2, 2, K, 7, 5);
    int h = 0;
    int nitrogens = 0;
    int nh = 0;
    for (int k = 0; k < leading_slots(m, i); ++k) {
        const int p = m.get_iat(i, k);
        if (is_element(m, p, 1))
            ++h;
        if (is_element(m, p, 7) && rings->is_ring52(i, p)) {
            ++nitrogens;
            nh += count_neighbours(m, p, 1);
        }
    }
    // The OPLS-AA type names the ring position: a carbon of one ring keeps
    // it whatever it carries, so that a substituent never changes the types
    // of the ring's atoms.
    const bool position = h == 1 || (!r6 && rings->get_num_ring_size(i, 5) == 1);
    if (position && nitrogens == 2 && nh == 1)
        t.opls = 15;
    else if (position && nh == 1)
        t.opls = 12;
    else if (position && nitrogens == 1)
        t.opls = 13;
    else if (position && nitrogens == 2 && nh == 0)
        t.opls = 18;
    else if (!position && h == 0 && nitrogens == 0 && !r6)
        t.opls = 14;

    bool alpha = false;
    bool beta = false;
    // Types that one ring decides alone; every ring is read, so that a
    // fusion carbon does not take the type of the ring stored first.
    std::vector<int> decided;
    const int nrings = rings->get_num_ring_size(i, 5);
    for (int r = 0; r < nrings; ++r) {
        int ring[5] = {-1, -1, -1, -1, -1};
        rings->get_rsize(i, 5, r, ring);
        if (!in_ring(ring, 5, i) || !ring5_aromatic(ring))
            continue;
        int p = 0;
        while (ring[p] != i)
            ++p;
        const int a = ring[(p + 4) % 5];
        const int b = ring[(p + 1) % 5];
        const int across[2] = {ring[(p + 3) % 5], ring[(p + 2) % 5]};
        bool cationic = false;
        int ring_n[5];
        int nring_n = 0;
        int hetero = 0;
        bool pyridine_like = false;
        for (int q = 0; q < 5; ++q) {
            const int x = ring[q];
            if (!is_element(m, x, 6))
                ++hetero;
            if (!is_element(m, x, 7))
                continue;
            ring_n[nring_n++] = x;
            const int sum = m.count_bond_order(x);
            if (m.count_attachments_nolp(x) == 2 && sum == 2)
                pyridine_like = true;
            cationic = cationic || sum == 4;
        }
        if (pyridine_like) {
            decided.push_back(78);
            continue;
        }
        const int sa = a >= 0 ? m.count_bond_order(a) : 0;
        const int sb = b >= 0 ? m.count_bond_order(b) : 0;
        if (is_element(m, a, 7) && is_element(m, b, 7)
            && ((sa == 4 && sb == 3 && no_double_bond(m, b))
                || (sa == 3 && sb == 4 && no_double_bond(m, a)))) {
            decided.push_back(80);
            continue;
        }
        if (amidinium_carbon(m, i, a) || amidinium_carbon(m, i, b)) {
            decided.push_back(80);
            continue;
        }
        if (cationic && cationic_azolium(m, ring_n, nring_n)) {
            decided.push_back(azolium_type(ring, i, 78, 64, 80));
            continue;
        }
        if (a >= 0 && b >= 0 && !is_element(m, a, 6) && !is_element(m, b, 6)
            && ((sa == 4 && sb == 2) || (sa == 2 && sb == 4))) {
            bool exocyclic_n = false;
            for (int k = 0; k < leading_slots(m, i); ++k) {
                const int q = m.get_iat(i, k);
                exocyclic_n = exocyclic_n || (q != a && q != b && is_element(m, q, 7));
            }
            if (exocyclic_n) {
                decided.push_back(80);
                continue;
            }
        }
        for (int x : {a, b}) {
            if (is_element(m, x, 7) && no_double_bond(m, x))
                alpha = true;
            if (is_oxygen_or_sulfur(m, x)) {
                alpha = true;
                if (!r6)
                    t.opls = 14;
            }
        }
        for (int f : across) {
            if (is_element(m, f, 7)) {
                bool ring_double = false;
                for (Partner p : m.partners(f)) {
                    if (p.order == 2 && in_ring(ring, 5, p.atom))
                        ring_double = true;
                }
                if (!ring_double)
                    beta = true;
            }
            if (is_oxygen_or_sulfur(m, f)) {
                beta = true;
                if (!r6)
                    t.opls = 22;
                if (hetero > 1)
                    t.opls = 7;
            }
        }
    }
    // Two rings that type the carbon otherwise make it 78, as the published
    // suite types the fused carbons of VUXREL.
    if (!decided.empty()) {
        const bool same = std::all_of(decided.begin(), decided.end(), [&](int d) { return d == decided[0]; });
        t.mmff = same ? decided[0] : 78;
        return true;
    }
    if (alpha && beta)
        t.mmff = 78;
    else if (alpha)
        t.mmff = 63;
    else if (beta)
        t.mmff = 64;
    return alpha || beta;
}

void AtomTyper::carbon_in_aromatic_6ring(int i, AtomTypes& t)
{
    const Atom& m = *atom;
    t.set(2, 2, 37, 7, 5);
    // Every aromatic six-membered ring of the carbon counts, not the first
    // stored: a fusion carbon of a quinazoline is the diazine's whatever the
    // numbering.
    int ring[6] = {-1, -1, -1, -1, -1, -1};
    int most_next_n = 0;
    for (int r = 0; r < rings->get_num_ring_size(i, 6); ++r) {
        rings->get_rsize(i, 6, r, ring);
        int ring_n = 0;
        bool aromatic = true;
        for (int p : ring) {
            if (is_element(m, p, 7))
                ++ring_n;
            aromatic = aromatic && (m.get_flags(p) & AROMATIC_ATOM);
        }
        if (!aromatic)
            continue;
        int next_n = 0;
        for (int k = 0; k < leading_slots(m, i); ++k) {
            const int p = m.get_iat(i, k);
            if (is_element(m, p, 7) && in_ring(ring, 6, p))
                ++next_n;
        }
        if (ring_n == 2)
            most_next_n = std::max(most_next_n, next_n);
    }
    if (most_next_n == 1)
        t.opls = has_bond_to(m, i, 2, 8) ? 5 : 8;
    else if (most_next_n == 2)
        t.opls = 19;
}
