#include "perception/atomtyper.h"

#include "model/atom.h"
#include "model/atomflags.h"
#include "model/charge_read.h"
#include "perception/atomtyper_slots.h"

// The quick typer never counts hydrogens: it refines the MMX type an atom
// brings from its element, its bond orders and the 3- and 4-ring bits, and
// derives the other four columns from the same tests.

namespace {
using typing::filled_slots;
using typing::is_element;
using typing::is_lone_pair;
constexpr int K = AtomTypes::KEEP;

// The united-atom types of an aromatic carbon, a nitrogen with a double bond
// (pyridine's, an imine's, an azo group's), an aromatic N-H or N-alkyl
// nitrogen, and the nitro group's atoms, which have bonded rows of their own.
constexpr int UA_AROMATIC_C = 9;
constexpr int UA_NITRO_N = 29;
constexpr int UA_DOUBLE_N = 16;
constexpr int UA_AROMATIC_NH = 20;
constexpr int UA_NITRO_O = 28;
// The nitrile's carbon and nitrogen (a disubstituted alkyne's carbons take
// the carbon's); a triple-bonded carbon holding a hydrogen has no type.
constexpr int UA_TRIPLE_C = 30;
constexpr int UA_NITRILE_N = 31;
constexpr int UA_CARBONYL_O = 13;

// Orders of all fifteen slots whose partner is no lone pair, coordination
// bonds included.
int order_sum(const Atom& m, int i)
{
    int s = 0;
    for (Partner p : m.partners(i)) {
        if (!is_lone_pair(m, p.atom))
            s += p.order;
    }
    return s;
}

// The order (2 or 3) of the first slot holding a double or triple bond; 0 when none does.
int first_multiple_order(const Atom& m, int i)
{
    for (Partner p : m.partners(i)) {
        if (p.order == 2 || p.order == 3)
            return p.order;
    }
    return 0;
}

bool double_bond_after(const Atom& m, int i, int k)
{
    for (Partner p : m.partners(i)) {
        if (p.slot > k && p.order == 2)
            return true;
    }
    return false;
}

void quick_carbon(const Atom& m, int i, int M, int S, AtomTypes& t)
{
    switch (M) {
    case 40:
        t.set(40, 50, 37, 7, 9);
        return;
    case 29:
        t.set(29, 29, 108, 0, 0);
        return;
    // A cation's carbon is trigonal, an anion's tetrahedral with its lone
    // pair: as united atoms they take the carbon of their shape with the
    // hydrogens that three bonds leave room for.
    case 30:
        t.set(30, 0, 109, 0, S >= 3 ? 7 : S == 2 ? 6 : 5);
        return;
    case 48:
        t.set(48, 0, 110, 0, S >= 3 ? 4 : S == 2 ? 3 : S == 1 ? 2 : 1);
        return;
    default:
        break;
    }
    const int free = 4 - S;
    // The small-ring types are this typer's own results for a saturated
    // carbon: they are decided again from the ring flags below, so that typing
    // again keeps them.
    const bool saturated = M == 2 || M == 22 || M == 56;
    t.set(saturated ? 1 : M, 1, 1, 1, free == 3 ? 1 : free == 1 ? 3 : free == 0 ? 4 : 2);
    for (Partner p : m.partners(i)) {
        if (p.order == 3) {
            bool hydrogen = false;
            for (Partner q : m.partners(i))
                hydrogen = hydrogen || is_element(m, q.atom, 1);
            t.set(is_element(m, p.atom, 7) ? 85 : 4, 4, 4, 4, hydrogen ? 0 : UA_TRIPLE_C);
            return;
        }
        if (p.order != 2)
            continue;
        if (is_element(m, p.atom, 8)) {
            t.set(3, 3, 3, 5, 8);
            if (double_bond_after(m, i, p.slot))
                t.set(4, 4, 4, 4, 0);
            return;
        }
        if (double_bond_after(m, i, p.slot)) {
            t.set(4, 4, 4, 4, 0);
            return;
        }
        t.set(2, 2, 2, 10, free == 2 ? 5 : free == 1 ? 6 : 7);
    }
    // A united-atom carbon of an aromatic ring is the ring's, whatever it
    // carries: an alkene type would bond it to a substituent as =C< is.
    if (t.oplsua >= 5 && t.oplsua <= 7 && (m.get_flags(i) & AROMATIC_ATOM))
        t.oplsua = UA_AROMATIC_C;
    if (t.mmx != 1)
        return;
    if (m.get_flags(i) & RING3)
        t.set(22, 22, 22, 28, 2);
    else if (m.get_flags(i) & RING4)
        t.set(56, 56, 20, 1, 2);
}

void quick_hydrogen(const Atom& m, int i, int S, AtomTypes& t)
{
    const int p = m.get_iat(i, 0);
    const int z = p < 0 ? 0 : m.get_atomnum(p);
    if (S > 1)
        t.set(79, 5, 5, 29, 21);
    else if (z == 7 || z == 15 || z == 16)
        t.set(23, 23, 23, 38, z == 16 ? 23 : 22);
    else if (z == 8 || z == 9 || z == 17 || z == 35 || z == 53)
        t.set(21, 21, 21, 36, 21);
    else
        t.set(5, 5, 5, 29, 21);
}

// Some neighbour of i has a bond of order above 1 to an oxygen.
bool next_to_multiple_bond_to_oxygen(const Atom& m, int i)
{
    for (Partner p : m.partners(i)) {
        for (Partner q : m.partners(p.atom)) {
            if (q.order > 1 && is_element(m, q.atom, 8))
                return true;
        }
    }
    return false;
}

// OPLS-AA's own types of the nitro, nitrile and amide nitrogens, which the
// full typer gives too: a molecule has one set of charges whichever typer
// saw it.
constexpr int OPLS_AMIDE_N = 55;
constexpr int OPLS_NITRO_N = 70;
constexpr int OPLS_NITRO_O = 71;
constexpr int OPLS_NITRILE_N = 72;

// A nitrogen of three partners and four or five bond orders, two of the
// partners oxygens bound to nothing else: the nitro group, drawn with charges
// or with two double bonds.
bool nitro_nitrogen(const Atom& m, int n)
{
    if (!is_element(m, n, 7) || m.count_attachments_nolp(n) != 3 || order_sum(m, n) < 4)
        return false;
    int oxygens = 0;
    for (Partner p : m.partners(n))
        oxygens += typing::is_terminal(m, p.atom, 8);
    return oxygens == 2;
}

void quick_nitrogen(const Atom& m, int i, int M, int F, int S, AtomTypes& t)
{
    t.set(M, 8, F == 0 ? 8 : F, 53, 14);
    if (S < 4 && M != 41 && (m.get_flags(i) & AROMATIC_ATOM))
        t.oplsua = m.count_attachments_nolp(i) == 2 ? UA_DOUBLE_N : UA_AROMATIC_NH;
    if (S == 4 || M == 41) {
        t.set(41, 39, 34, 56, 17);
        return;
    }
    if (M == 77) {
        t.set(77, 8, 47, 53, 14);
        return;
    }
    const int multiple = first_multiple_order(m, i);
    const bool nitrile = multiple == 3 && m.count_attachments_nolp(i) == 1;
    if (multiple == 2)
        t.set(37, 37, 9, 53, t.oplsua == UA_AROMATIC_NH ? UA_AROMATIC_NH : UA_DOUBLE_N);
    else if (multiple == 3)
        t.set(10, 10, 42, nitrile ? OPLS_NITRILE_N : 0, nitrile ? UA_NITRILE_N : 0);
    else if (next_to_multiple_bond_to_oxygen(m, i))
        t.set(9, 9, 9, OPLS_AMIDE_N, 15);
}

// Carbon c has an oxygen other than i bound double.
bool has_oxo_oxygen(const Atom& m, int c, int i)
{
    for (Partner q : m.partners(c))
        if (q.atom != i && q.order == 2 && is_element(m, q.atom, 8))
            return true;
    return false;
}

// Oxygen neighbours of i among its leading slots.
int oxygen_neighbours(const Atom& m, int i)
{
    int n = 0;
    for (int k = 0; k < typing::leading_slots(m, i); ++k) {
        if (is_element(m, m.get_iat(i, k), 8))
            ++n;
    }
    return n;
}

void quick_oxygen(const Atom& m, int i, int M, int F, int S, AtomTypes& t)
{
    // A carboxylate's two oxygens are one united-atom type, the C=O oxygen's:
    // the anion's took the hydroxyl oxygen's rows.
    bool carboxylate = false;
    if (m.count_attachments_nolp(i) == 1)
        for (Partner p : m.partners(i))
            carboxylate = carboxylate || (p.order == 1 && is_element(m, p.atom, 6) &&
                                          has_oxo_oxygen(m, p.atom, i));
    const int ua = carboxylate ? UA_CARBONYL_O : S == 3 ? 12 : 11;
    t.set(M, 6, F == 0 ? 6 : F, 44, ua);
    if (M == 46 || M == 79 || S == 3) {
        t.set(46, 163, 49, 89, ua);
        return;
    }
    if (M == 42) {
        t.set(42, 6, 32, 44, ua);
        return;
    }
    const int multiple = first_multiple_order(m, i);
    if (multiple == 2) {
        t.set(7, 7, 7, 49, 13);
        return;
    }
    if (multiple == 3) {
        t.set(79, 163, 102, 89, ua);
        return;
    }
    // Nitro and nitrate oxygens: only the first nitrogen neighbour counts.
    // An oxygen with a second partner (in a ring on an N-oxide nitrogen)
    // is none.
    if (m.count_attachments_nolp(i) != 1)
        return;
    for (int k = 0; k < typing::leading_slots(m, i); ++k) {
        const int n = m.get_iat(i, k);
        if (!is_element(m, n, 7))
            continue;
        // An oxygen a file stated neutral on a nitrogen of three bonds is a
        // hydroxyl (N(O)O in a SMILES line), no nitro oxygen drawn with
        // single bonds.
        if ((m.get_flags(i) & CHARGE_READ) && m.get_formal_charge(i) == 0 && m.count_bond_order(n) < 4)
            return;
        const int oxygens = oxygen_neighbours(m, n);
        if (oxygens == 2 || (oxygens == 3 && (M == 42 || M == 66)))
            t.set(42, 6, 32, 44, ua);
        else if (oxygens == 3)
            t.set(6, 6, 6, 44, ua);
        return;
    }
}

void quick_boron(int M, int S, AtomTypes& t)
{
    t.set(0, 0, 0, 0, 0);
    if (M == 26)
        t.set(26, 26, 105, 0, 0);
    else if (M == 27)
        t.set(27, 26, 106, 0, 0);
    if (S == 4)
        t.set(27, 27, 106, 0, 0);
}

// The slots in order: -1 when a double bond to carbon ends the scan, else
// the number of slots of order above 1.
int multiple_bond_scan(const Atom& m, int i)
{
    int n = 0;
    for (Partner p : m.partners(i)) {
        if (p.order <= 1)
            continue;
        if (p.order == 2 && is_element(m, p.atom, 6))
            return -1;
        ++n;
    }
    return n;
}

// A sulfur whose one partner is a phosphorus it is double-bonded to (P=S).
bool thiophosphoryl(const Atom& m, int i)
{
    int bound = 0;
    bool to_phosphorus = false;
    for (Partner p : m.partners(i)) {
        if (is_lone_pair(m, p.atom))
            continue;
        ++bound;
        to_phosphorus = p.order == 2 && is_element(m, p.atom, 15);
    }
    return bound == 1 && to_phosphorus;
}

void quick_sulfur(const Atom& m, int i, int M, int S, AtomTypes& t)
{
    if (M == 16)
        t.set(M, 16, 16, 68, 18);
    else
        t.set(M, 15, 15, 68, S == 1 ? 19 : 18);
    const int multiple = multiple_bond_scan(m, i);
    if (multiple < 0)
        t.set(38, K, 16, K, K);
    else if (multiple == 1 && thiophosphoryl(m, i))
        t.set(38, 74, 72, K, K);
    else if (multiple == 1)
        t.set(17, 17, 17, K, K);
    else if (multiple == 2)
        t.set(18, 18, 18, K, K);
    if (const int oxidised = typing::opls_oxidised_sulfur(m, i))
        t.opls = oxidised;
}

void quick_selenium(const Atom& m, int i, int M, int F, AtomTypes& t)
{
    t.set(M, 0, F == 0 ? 114 : F, K, K);
    const int multiple = multiple_bond_scan(m, i);
    if (multiple < 0)
        t.set(39, K, 115, K, K);
    else if (multiple == 1)
        t.set(34, 34, 116, K, K);
    else if (multiple == 2)
        t.set(34, 34, 117, K, K);
}

// A free ion takes MMFF94's ion type, a metal bound to anything its
// metal-centre type, as in the full typer.
void quick_metal(int z, bool bound, AtomTypes& t)
{
    struct Metal {
        int z, mmx, mmff;
    };
    static const Metal METALS[] = {{3, 301, 92},  {11, 303, 93}, {19, 305, 94},
                                   {20, 306, 96}, {29, 315, 97}, {12, 304, 99}};
    for (const Metal& metal : METALS) {
        if (metal.z == z)
            t.set(metal.mmx, 0, bound ? metal.mmx : metal.mmff, K, K);
    }
}
}  // namespace

void AtomTyper::quick_type()
{
    Atom& m = *atom;
    for (int i = 0; i < m.get_natom(); ++i) {
        const int z = m.get_atomnum(i);
        const int M = m.get_mmx_type(i);
        if (z == 0 || (m.get_flags(i) & TYPE_FIXED) || M == 0)
            continue;
        const int F = m.get_mmff_type(i);
        const int S = order_sum(m, i);
        AtomTypes t{0, 0, 0, m.get_opls_type(i), m.get_oplsua_type(i)};
        switch (z) {
        case 6:
            quick_carbon(m, i, M, S, t);
            break;
        case 1:
            quick_hydrogen(m, i, S, t);
            break;
        case 7:
            quick_nitrogen(m, i, M, F, S, t);
            if (nitro_nitrogen(m, i))
                t.set(K, K, K, OPLS_NITRO_N, UA_NITRO_N);
            break;
        case 8:
            quick_oxygen(m, i, M, F, S, t);
            if (typing::opls_sulfonyl_oxygen(m, i))
                t.opls = typing::OPLS_SULFONYL_O;
            else if (m.count_attachments_nolp(i) == 1 && nitro_nitrogen(m, m.get_iat(i, 0)))
                t.set(K, K, K, OPLS_NITRO_O, UA_NITRO_O);
            break;
        case 5:
            quick_boron(M, S, t);
            break;
        case 14:
            t.set(19, 19, 19, 88, 0);
            break;
        case 16:
            quick_sulfur(m, i, M, S, t);
            break;
        case 34:
            quick_selenium(m, i, M, F, t);
            break;
        case 15:
            t.set(25, 25, 25, 66, 0);
            if (M == 47 || filled_slots(m, i) == 5)
                t.set(47, K, K, 67, K);
            break;
        case 13:
            t.set(M, 0, 0, K, K);
            if (M == 44)
                t.set(K, 12, 112, 30, 0);
            else if (M == 58)
                t.set(58, 12, 113, 30, 0);
            break;
        case 17:
            t.set(M, 12, F == 0 ? 12 : F, 30, 25);
            if (M == 82)
                t.set(82, K, 90, K, K);
            if (filled_slots(m, i) == 2)
                t.mmx = 74;
            break;
        case 50:
            t.set(M, 32, 104, 0, 0);
            break;
        case 9:
            t.set(M, 11, 11, K, K);
            if (M == 81)
                t.set(81, K, 89, K, K);
            break;
        case 35:
            t.set(M, 0, 13, K, K);
            if (M == 83)
                t.set(83, K, 91, K, K);
            break;
        case 53:
            t.set(M, 0, 14, K, K);
            if (M == 84)
                t.set(84, K, 103, K, K);
            break;
        case 26:
            t.set(312, 312, filled_slots(m, i) > 0 ? 312 : 87, 312, K);
            break;
        case 3:
        case 11:
        case 19:
        case 20:
        case 29:
        case 12:
            quick_metal(z, filled_slots(m, i) > 0, t);
            break;
        default:
            t.set(M, M, F, K, K);
            break;
        }
        m.set_atomtype(i, t.mmx, t.mm3, t.mmff, t.opls, t.oplsua);
    }
}
