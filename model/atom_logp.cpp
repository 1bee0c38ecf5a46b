/*
 * Estimates logP by giving each atom a class number and adding up the table values of the classes
 * found. xlogp walks the atoms, atom_class picks the rule set by element, and the rule sets
 * compare neighbour counts in a fixed order in which the first match wins. A result of -1 means no
 * class fits: the atom then adds nothing from the table, and no error is raised. Atom types, bond
 * orders, explicit hydrogens, PI_ATOM flags and ring data must be up to date before the call,
 * since they are only read here.
 */
#include "model/atom.h"

#include "perception/rings.h"

#include <array>

// The atom-additive logP estimate: each atom falls into at most one class by
// element, hybridisation, neighbours and pi marks; each class adds a fixed
// contribution, and corrections for hydrophobic carbons and halogen pairs
// follow.

namespace {

// The class number is the index into CONTRIBUTION, so classes run from 0 to 77 and a new class
// needs both a larger NCLASS and a value at its own position.
constexpr int NCLASS = 78;

// Classes 57, 60 and 62 receive no atoms.
constexpr std::array<double, NCLASS> CONTRIBUTION = {
    0.0,    0.484,  0.168,  -0.181, 0.358,  0.009,  -0.344, -0.439, 0.051,  -0.138,
    -0.417, -0.454, -0.378, 0.223,  -0.598, -0.396, -0.699, -0.362, 0.395,  0.236,
    -0.166, 1.726,  0.098,  -0.108, 1.637,  1.774,  0.281,  0.142,  0.715,  0.302,
    -0.064, 0.079,  0.2,    0.869,  0.316,  0.054,  0.347,  0.046,  -0.399, -0.029,
    -0.33,  0.397,  0.068,  0.327,  -2.057, 0.218,  -0.582, -0.449, -0.774, 0.04,
    -0.381, 0.443,  -0.117, -2.052, -1.716, 0.321,  -0.921, 0.0,    0.119,  1.192,
    0.0,    0.587,  0.0,    -0.791, -0.212, 0.016,  0.752,  1.071,  0.964,  -1.817,
    -1.214, -0.778, 0.493,  1.01,   1.187,  1.489,  -0.802, -0.256};

// Classes of the carbons that count as hydrophobic.
constexpr int HYDROPHOBIC[] = {1, 2, 4, 5, 8, 9, 12, 13, 18, 19, 22};

constexpr int LONE_PAIR = 20;
// Real counts are never negative, so this and AT_LEAST_1 cannot be mistaken for one.
constexpr int ANY = -1;

// Neighbour counts of one atom.
struct Counts {
    int h = 0;    // hydrogens
    int c = 0;    // carbons
    int x = 0;    // heteroatoms, by the rule of the atom's element
    int pi = 0;   // pi-marked neighbours
    int pic = 0;  // pi-marked carbons
    int pix = 0;  // pi-marked heteroatoms
};

// Narrower than heavy_hetero: an element such as silicon (14) counts there, but here only if its
// atom type is 11 to 14.
bool carbon_hetero(const Atom& m, int p)
{
    const int z = m.get_atomnum(p);
    const int t = m.get_mmx_type(p);
    return z == 7 || z == 8 || z == 15 || z == 16 || (t >= 11 && t <= 14);
}

// Heteroatoms seen from oxygen, nitrogen and pi carbons: anything heavier
// than carbon. Lone pairs are left out so that their presence, which depends
// on the force field, never changes a class.
bool heavy_hetero(const Atom& m, int p)
{
    return m.get_atomnum(p) > 6 && m.get_mmx_type(p) != LONE_PAIR;
}

// Counts over the first `limit` filled slots of atom i. With pi_from_c_or_x
// only carbon and heteroatom neighbours are looked at for the pi counts.
Counts count(const Atom& m, int i, int limit, bool carbon_rule, bool pi_from_c_or_x)
{
    Counts n;
    int seen = 0;
    for (const Partner slot : m.partners(i)) {
        // Every filled slot uses up the limit, including lone pairs and others that add to no
        // count.
        if (seen++ == limit)
            break;
        const int p = slot.atom;
        const int z = m.get_atomnum(p);
        const bool carbon = z == 6;
        const bool hetero = carbon_rule ? carbon_hetero(m, p) : heavy_hetero(m, p);
        if (z == 1)
            ++n.h;
        if (carbon)
            ++n.c;
        if (hetero)
            ++n.x;
        if (!(m.get_flags(p) & PI_ATOM) || (pi_from_c_or_x && !carbon && !hetero))
            continue;
        ++n.pi;
        if (carbon)
            ++n.pic;
        if (hetero)
            ++n.pix;
    }
    return n;
}

// One row of a class table: the class and the counts it needs; ANY matches
// every count and AT_LEAST_1 every count above 0.
struct Row {
    int cls;
    int h, c, x, pi;
};

constexpr int AT_LEAST_1 = -2;

bool fits(int need, int have)
{
    if (need == ANY)
        return true;
    if (need == AT_LEAST_1)
        return have >= 1;
    return need == have;
}

// Rows are tried from the top and the first fit decides; -1 when none fits.
template <size_t N>
int first_row(const Row (&rows)[N], const Counts& n)
{
    for (const Row& r : rows) {
        if (fits(r.h, n.h) && fits(r.c, n.c) && fits(r.x, n.x) && fits(r.pi, n.pi))
            return r.cls;
    }
    return -1;
}

// The columns are class, hydrogens, carbons, heteroatoms and pi neighbours. A methyl on a plain
// carbon (3, 1, 0, 0) is class 1, on a pi-marked carbon class 2, and the carbon of methanol (3, 0,
// 1, 0) class 3. Methane, with four hydrogens, fits no row.
constexpr Row SP3_CARBON[] = {
    {1, 3, 1, ANY, 0},           {2, 3, 1, ANY, AT_LEAST_1}, {3, 3, ANY, 1, ANY},
    {4, 2, 2, ANY, 0},           {5, 2, 2, ANY, AT_LEAST_1}, {6, 2, 1, 1, ANY},
    {7, 2, ANY, 2, ANY},         {8, 1, 3, ANY, 0},          {9, 1, 3, ANY, AT_LEAST_1},
    {10, 1, 2, 1, ANY},          {11, 1, 1, 2, ANY},         {11, 1, ANY, 3, ANY},
    {12, 0, 4, ANY, 0},          {13, 0, 4, ANY, AT_LEAST_1}, {14, 0, 3, 1, ANY},
    {15, 0, 2, 2, ANY},          {16, 0, 1, 3, ANY},         {17, 0, 0, 4, ANY},
};

// The partner of the first of atom i's first four filled slots for which
// test(partner, order) holds, or -1.
template <typename Test>
int first_of_four(const Atom& m, int i, Test test)
{
    int seen = 0;
    for (const Partner p : m.partners(i)) {
        if (seen++ == 4)
            break;
        if (test(p.atom, p.order))
            return p.atom;
    }
    return -1;
}

int partner_by_order(const Atom& m, int i, int order)
{
    return first_of_four(m, i, [order](int, int o) { return o == order; });
}

bool has_bond_to(const Atom& m, int i, int order, int element)
{
    return first_of_four(m, i, [&](int p, int o) { return o == order && m.get_atomnum(p) == element; })
           >= 0;
}

// Counts anew, because here the broader heteroatom rule applies and only the first three slots
// matter. A benzene CH has one hydrogen and two carbons and becomes class 26.
int pi_carbon_class(const Atom& m, int i)
{
    const Counts n = count(m, i, 3, false, true);
    if (n.h == 1 && n.c == 2)
        return 26;
    if (n.h == 1 && n.c == 1 && n.x == 1)
        return 27;
    if (n.h == 1 && n.x == 2)
        return 28;
    if (n.c == 3 && n.pi == 2)
        return 29;
    if (n.c == 2 && n.pix == 2 && n.x == 1)
        return 30;
    if (n.c == 2 && n.pix == 1 && n.x == 1)
        return 31;
    if (n.c == 1 && n.x == 2 && n.pix == 1 && n.pic == 1)
        return 32;
    if (n.c == 1 && n.x == 2 && n.pix == 2)
        return 33;
    // What is left with three pi neighbours has three carbons, as at a ring fusion, or three
    // heteroatoms; mixed cases were caught above.
    if (n.pi == 3)
        return 34;
    return -1;
}

int carbon_class(const Atom& m, int i)
{
    const Counts n = count(m, i, MAXBOND, true, false);
    switch (m.get_hybrid(i)) {
    case 2: {
        const int partner = partner_by_order(m, i, 2);
        // The double bond must be present as a bond of order 2; a PI_ATOM mark alone gives no
        // class.
        if (partner < 0)
            return -1;
        // Tested before the pi mark, so a terminal =CH2 stays class 18 even in a conjugated
        // system.
        if (n.h == 2 && n.c == 1)
            return 18;
        if (m.get_flags(i) & PI_ATOM)
            return pi_carbon_class(m, i);
        if (m.get_atomnum(partner) == 6) {
            if (n.h == 1 && n.c == 2)
                return 19;
            if (n.h == 1 && n.x == 1)
                return 20;
            if (n.h == 0 && n.c == 3)
                return 22;
            if (n.h == 0 && n.x >= 1)
                return 23;
            return -1;
        }
        // From here the double bond goes to something other than carbon. An aldehyde carbon is
        // class 21, a ketone carbon 24, and a carbon with three heteroatoms, as in urea, 25.
        if (n.h == 1)
            return 21;
        if (n.c >= 1)
            return 24;
        if (n.x == 3)
            return 25;
        return -1;
    }
    case 3:
        // Must come first: a nitrile carbon also has one carbon neighbour and would otherwise end
        // as class 36.
        if (has_bond_to(m, i, 3, 7))
            return 77;
        if (n.h == 1)
            return 35;
        if (n.c == 1)
            return 36;
        return -1;
    default:
        return first_row(SP3_CARBON, n);
    }
}

int oxygen_class(const Atom& m, int i)
{
    const Counts n = count(m, i, 4, false, true);
    switch (m.get_mmx_type(i)) {
    case 6:
        // The pi count separates an alcohol (38) from a phenol (39). In the same way a C-O-C
        // oxygen needs both carbons pi-marked, as in furan, for class 43; with one or none it is
        // 41.
        if (n.h == 1 && n.c == 1 && n.pi == 0)
            return 38;
        if (n.h == 1 && n.c == 1 && n.pi == 1)
            return 39;
        if (n.h == 1 && n.x == 1)
            return 40;
        if (n.c == 2 && n.pi < 2)
            return 41;
        if ((n.c == 1 && n.x == 1) || n.x == 2)
            return 42;
        if (n.c == 2 && n.pi == 2)
            return 43;
        return -1;
    case 7:
        if (n.c == 1)
            return 44;
        if (n.x == 1)
            return 45;
        return -1;
    default:
        return -1;
    }
}

int nitrogen_class(const Atom& m, int i)
{
    const Counts n = count(m, i, MAXBOND, false, false);
    if (m.get_mmx_type(i) == 8) {
        if (n.h == 2 && n.c == 1 && n.pi == 0)
            return 46;
        if (n.h == 2 && n.c == 1)
            return 47;
        if (n.h == 2 && n.x == 1)
            return 48;
        if (n.h == 1 && n.c == 2)
            return 49;
        if (n.h == 1 && ((n.c == 1 && n.x == 1) || n.x == 2))
            return 50;
        if (n.h == 0 && n.c == 3)
            return 51;
        if (n.h == 0 && n.x >= 1)
            return 52;
        return -1;
    }
    if (m.get_mmx_type(i) != 9)
        return -1;
    const int partner = partner_by_order(m, i, 2);
    // With a double bond the partner's element decides first: for C=N, any heteroatom neighbour,
    // as in an oxime, turns class 53 into 54.
    if (partner >= 0) {
        if (m.get_atomnum(partner) == 6)
            return n.x != 0 ? 54 : 53;
        if (m.get_atomnum(partner) > 6)
            return n.c == 1 ? 55 : 56;
        return -1;
    }
    // An amide: a neighbouring carbon with a double bond to oxygen.
    const auto carbonyl = [&m](int p, int) { return m.get_atomnum(p) == 6 && has_bond_to(m, p, 2, 8); };
    // The amide test must precede the plain ones below, because a secondary amide N has one
    // hydrogen and two carbons and would otherwise be taken as class 58.
    if (first_of_four(m, i, carbonyl) >= 0) {
        if (n.h == 2 && n.c == 1)
            return 63;
        return n.h == 1 ? 64 : 65;
    }
    if (n.h == 1 && n.c == 2)
        return 58;
    if (n.h == 1 && n.x >= 1)
        return 59;
    if (n.c == 3)
        return 61;
    return -1;
}

int sulfur_class(const Atom& m, int i)
{
    int hydrogens = 0;
    int oxygens = 0;
    int doubles = 0;
    int first_two[2] = {-1, -1};
    int seen = 0;
    for (const Partner p : m.partners(i)) {
        if (seen < 2)
            first_two[seen] = p.atom;
        ++seen;
        hydrogens += m.get_atomnum(p.atom) == 1;
        oxygens += m.get_atomnum(p.atom) == 8;
        doubles += p.order == 2;
    }
    // Oxygens are counted whatever their bond order, and before anything else, so a sulfone is
    // class 71 and a sulfoxide 70 however their S-O bonds are drawn.
    if (oxygens == 2)
        return 71;
    if (oxygens == 1)
        return 70;
    if (oxygens == 0 && doubles == 1)
        return 69;
    if (hydrogens == 1)
        return 66;
    // Reads the ring data through m.rings, which must be set by now. A ring sulfur gets class 68
    // only if its first two neighbours are both pi-marked, as in thiophene; in a saturated ring it
    // gets none.
    if (!m.rings->isRing(i))
        return 67;
    const bool both_pi = first_two[1] >= 0 && (m.get_flags(first_two[0]) & PI_ATOM)
                         && (m.get_flags(first_two[1]) & PI_ATOM);
    return both_pi ? 68 : -1;
}

int atom_class(const Atom& m, int i)
{
    // Lone pairs are sorted out by type before the atomic number is looked at; class 0 contributes
    // 0.
    if (m.get_mmx_type(i) == LONE_PAIR)
        return 0;
    switch (m.get_atomnum(i)) {
    case 1: return 37;
    case 6: return carbon_class(m, i);
    case 7: return nitrogen_class(m, i);
    case 8: return oxygen_class(m, i);
    case 9: return 72;
    case 15: return 76;
    case 16: return sulfur_class(m, i);
    case 17: return 73;
    case 35: return 74;
    case 53: return 75;
    default: return -1;
    }
}

}

// The codes run against the sp names: 1 stands for sp3 and for every type not listed, 2 for sp2, 3
// for sp. carbon_class relies on this, its default branch being the sp3 table.
int Atom::get_hybrid(int i) const
{
    switch (mmx_type[i]) {
    case 2: case 3: case 7: case 9: case 25: case 26:
    case 29: case 30: case 37: case 38: case 40: case 57:
        return 2;
    case 4: case 10:
        return 3;
    default:
        return 1;
    }
}

// Ethane as an example: two carbons of class 1 give 0.968, six hydrogens 0.276, and two
// hydrophobic carbons 0.38, in all about 1.624.
double Atom::xlogp() const
{
    std::array<int, NCLASS> counts{};
    int kf = 0;
    int kx = 0;
    for (int i = 0; i < natom; ++i) {
        const int cls = atom_class(*this, i);
        if (cls >= 0)
            ++counts[cls];
        if (atomnum[i] != 6)
            continue;
        int nf = 0;
        int nhal = 0;
        for (const Partner p : partners(i)) {
            const int z = atomnum[p.atom];
            nf += z == 9;
            nhal += z == 17 || z == 35 || z == 53;
        }
        // Each carbon counts once, however many halogens it bears, and never in both groups: CF3
        // and CFCl each add one to kf (0.08), while CHCl3 adds one to kx (-0.26).
        if ((nf >= 1 && nhal >= 1) || nf >= 2)
            ++kf;
        if (nhal >= 2 && nf == 0)
            ++kx;
    }
    double sum = 0.0;
    for (int c = 0; c < NCLASS; ++c)
        sum += counts[c] * CONTRIBUTION[c];
    int hydrophobic = 0;
    for (int c : HYDROPHOBIC)
        hydrophobic += counts[c];
    // The hydrophobic and halogen-pair terms are single precision, as the
    // published values of the scheme were computed.
    const float hydrophobic_term = 0.19f * static_cast<float>(hydrophobic);
    const float halogen_term = -0.26f * static_cast<float>(kx);
    return sum + hydrophobic_term + 0.08 * kf + halogen_term;
}
