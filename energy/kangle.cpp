// Bending parameters of every angle: pi-system, small-ring, MMFF94
// delocalised and general rows, each searched from the exact key to wild
// cards; natural angles by the number of hydrogens on the centre and, for
// some rows, corrected for small rings; an estimate at the last.

#include "energy/angles.h"

#include "energy/angle_geometry.h"
#include "energy/bonds.h"
#include "energy/row_index.h"
#include "energy/typekey.h"
#include "forcefield/parameters.h"
#include "model/atom.h"
#include "model/atomflags.h"
#include "perception/rings.h"

#include <array>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <vector>

namespace {

// One table of angle rows, by its accessors.
struct AngleRowSet {
    int (Angle_k::*count)() const;
    std::string (Angle_k::*key)(int) const;
    double (Angle_k::*constant)(int) const;
    tripleF (Angle_k::*angles)(int) const;
};

constexpr int LINEAR_VALENCY = 2;  // two positions around the centre
constexpr int LONE_PAIR = 20;      // the MMX type of a lone pair
// The Part's constant of an estimated angle, mdyn A / rad^2.
constexpr double ESTIMATED_BEND_CONSTANT = 0.2;
// At a two-connected nitrogen with a lone pair, about the constants of the
// published rows of such nitrogens (MMX 0.35-0.69, MM3 0.43-1.3): at the
// Part's constant the 1,4 repulsions of its ends opened nitrosomethane's
// C-N=O and methyl azide's C-N-N from 115 to 121 degrees.
constexpr double TWO_CONNECTED_NITROGEN_BEND_CONSTANT = 0.5;
// The centre key of the angles at a pyramidal amide-typed MMX nitrogen: a key
// of their own, as they are true angles where the type's are in-plane ones.
constexpr int MMX_PYRAMIDAL_NITROGEN_KEY = 43;
// MMX types a phosphate's phosphorus as a phosphine's (25), whose C-O-P row is
// a phosphite's: at the ester oxygen of a phosphoryl group the phosphorus keys
// as P(V), which has rows of its own there.
constexpr int MMX_PHOSPHINE = 25;
constexpr int MMX_PHOSPHORUS_V = 47;
constexpr int MMX_ETHER_OXYGEN = 6;

const AngleRowSet PIANGLE{&Angle_k::get_npiang, &Angle_k::get_kpa, &Angle_k::get_pacon,
                          &Angle_k::get_panat};
const AngleRowSet ANGLE3DEL1{&Angle_k::get_ndel31, &Angle_k::get_kdel31, &Angle_k::get_condel31,
                             &Angle_k::get_angledel31};
const AngleRowSet ANGLE3DEL2{&Angle_k::get_ndel32, &Angle_k::get_kdel32, &Angle_k::get_condel32,
                             &Angle_k::get_angledel32};
const AngleRowSet ANGLE3{&Angle_k::get_nang3, &Angle_k::get_ktype3, &Angle_k::get_con3,
                         &Angle_k::get_ang3};
const AngleRowSet ANGLE4DEL1{&Angle_k::get_ndel41, &Angle_k::get_kdel41, &Angle_k::get_condel41,
                             &Angle_k::get_angledel41};
const AngleRowSet ANGLE4DEL2{&Angle_k::get_ndel42, &Angle_k::get_kdel42, &Angle_k::get_condel42,
                             &Angle_k::get_angledel42};
const AngleRowSet ANGLE4{&Angle_k::get_nang4, &Angle_k::get_ktype4, &Angle_k::get_con4,
                         &Angle_k::get_ang4};
const AngleRowSet ANGLE5{&Angle_k::get_nang5, &Angle_k::get_ktype5, &Angle_k::get_con5,
                         &Angle_k::get_ang5};
const AngleRowSet ANGLEDEL1{&Angle_k::get_ndel1, &Angle_k::get_kdel1, &Angle_k::get_condel1,
                            &Angle_k::get_angledel1};
const AngleRowSet ANGLEDEL2{&Angle_k::get_ndel2, &Angle_k::get_kdel2, &Angle_k::get_condel2,
                            &Angle_k::get_angledel2};
const AngleRowSet ANGLE{&Angle_k::get_nang, &Angle_k::get_ktype, &Angle_k::get_con,
                        &Angle_k::get_ang};

// The five keys of an angle.
using AngleKeys = std::array<std::string, 5>;

// The key of ends x and z at centre y, the smaller end value first.
std::string angle_key(int x, int y, int z)
{
    return x <= z ? type_key({x, y, z}) : type_key({z, y, x});
}

struct RowMatch {
    double constant = 0.0;
    tripleF angles{0.0, 0.0, 0.0};
    int group = -1;  // which key group matched, in search order
    std::string key;  // the matched row's key
};

bool has_rows(const Angle_k& table, const AngleRowSet& set) { return (table.*set.count)() > 0; }

// Valence electrons of the main-group elements that form angles; 0 for the others.
int valence_electrons(int z)
{
    switch (z) {
    case 5: case 13: return 3;
    case 6: case 14: case 32: case 50: return 4;
    case 7: case 15: case 33: return 5;
    case 8: case 16: case 34: case 52: return 6;
    case 9: case 17: case 35: case 53: return 7;
    default: return 0;
    }
}

// Searches the key groups in order; within a group the first row matching
// any of its keys.
bool search(const Angle_k& table, const AngleRowSet& set,
            std::initializer_list<std::initializer_list<int>> groups, const AngleKeys& keys,
            RowMatch* match, RowIndexCache& cache)
{
    const RowIndex& index = cache.get(&set, (table.*set.count)(),
                                      [&](int r) { return (table.*set.key)(r); });
    int g = 0;
    for (const auto& group : groups) {
        const int row = index.first_of(keys, group);
        if (row >= 0) {
            match->constant = (table.*set.constant)(row);
            match->angles = (table.*set.angles)(row);
            match->group = g;
            match->key = (table.*set.key)(row);
            return true;
        }
        ++g;
    }
    return false;
}


// Key order K1; K2; K3 or K4; K5 for the ring tables, as indices into
// AngleKeys.
bool search_ring_order(const Angle_k& table, const AngleRowSet& set, const AngleKeys& keys,
                       RowMatch* match, RowIndexCache& cache)
{
    return search(table, set, {{0}, {1}, {2, 3}, {4}}, keys, match, cache);
}


// The natural angle for nh hydrogens on the centre besides the angle's ends.
// A row without a one-hydrogen value keeps its first angle there, as it does
// for two hydrogens, instead of a natural angle of 0.
double hydrogen_rule(const tripleF& t, int nh)
{
    if (std::fabs(t.second) < 1.0 && std::fabs(t.third) < 1.0)
        return t.first;
    if (nh == 2)
        return std::fabs(t.third) > 0.1 ? t.third : t.first;
    if (nh == 1)
        return std::fabs(t.second) > 0.1 ? t.second : t.first;
    return t.first;
}

}  // namespace

void Angles::kangle()
{
    row_index.clear();
    estimates.clear();
    linear_centre.assign(get_nang(), 0);
    for (int n = 0; n < get_nang(); ++n)
        if (!assign_angle(n)) {
            const QUAD q = i13[n];
            const double constant = two_connected_nitrogen(q.b) > 0.0
                                        ? TWO_CONNECTED_NITROGEN_BEND_CONSTANT
                                        : ESTIMATED_BEND_CONSTANT;
            acon[n] = forcefield->angle_constant_from_mdyn(constant);
            angle_kind[n] = 0;
            anat[n] = estimated_natural_angle(q);
            char values[80];
            std::snprintf(values, sizeof values, "natural angle %.1f deg, constant %.3f mdyn A/rad2",
                          anat[n], constant);
            estimates.add(EstimateReport::Term::ANGLE, {q.a, q.b, q.c},
                          {atom->get_type(q.a), atom->get_type(q.b), atom->get_type(q.c)}, values);
        }
}

// From the positions around the centre, its neighbours and lone pairs, not
// its neighbours alone: counted by neighbours, a two-connected nitrogen of an
// imine, azo, nitroso or azide group got 180 degrees wherever the field lacks
// rows (methyl azide's C-N-N came out straight), and a three-connected amine
// nitrogen 120.
double Angles::estimated_natural_angle(const QUAD& q) const
{
    const int b = q.b;
    const int z = atom->get_atomnum(b);
    const int neighbours = atom->count_attachments_nolp(b);
    const int electrons = valence_electrons(z);
    const int lone_pairs =
        electrons == 0 ? 0
                       : std::max(0, electrons - atom->count_bond_order(b) - atom->get_formal_charge(b)) / 2;
    const int positions = neighbours + lone_pairs;
    // An end that is one of MMX's lone pairs takes the positions' ideal angle.
    const bool lone_pair_end = atom->get_mmx_type(q.a) == LONE_PAIR || atom->get_mmx_type(q.c) == LONE_PAIR;
    if (positions <= 2)
        return 180.0;
    const Field field = forcefield->field();
    if (field == Field::MMX || field == Field::MM3) {
        const double three_ring = three_ring_trigonal_angle(q);
        if (three_ring > 0.0)
            return three_ring;
    }
    const double nitrogen = two_connected_nitrogen(b);
    if (nitrogen > 0.0)
        return lone_pair_end ? (360.0 - nitrogen) / 2.0 : nitrogen;
    if (positions == 3)
        return neighbours == 2 && z == 7 && !lone_pair_end ? 115.0 : 120.0;
    if (lone_pair_end || neighbours >= 4)
        return 109.5;
    if (neighbours == 2)
        return z <= 10 ? 105.0 : 95.0;
    // Three neighbours and a lone pair: flat where the lone pair joins a pi
    // system (amides, anilines, pyrroles), else pyramidal.
    if (conjugated(b))
        return 120.0;
    return z == 7 ? 107.0 : z <= 10 ? 109.5 : 100.0;
}

// The angle between the two neighbours of a nitrogen with two neighbours, a
// double bond and a lone pair (imine, azo, nitroso, hydrazone N, an azide's
// N-alpha), else 0: 115 degrees, as the published rows of such nitrogens
// (MMX 2-37-2 115.0). Where the double bond goes to a cumulated sp carbon
// the lone pair joins its other double bond and opens the angle: 123 at a
// carbodiimide's (dimethylcarbodiimide's C-N=C 123.5 at MP2), 140 at an
// isocyanate's or isothiocyanate's (methyl isocyanate's 140.3 by microwave).
double Angles::two_connected_nitrogen(int b) const
{
    if (atom->get_atomnum(b) != 7 || atom->count_attachments_nolp(b) != 2 ||
        atom->get_formal_charge(b) != 0 || atom->count_bond_order(b) != 3)
        return 0.0;
    // A ring of five atoms or fewer bends the angle far from 115 itself
    // (the ring nitrogens of azoles): there the constant stays the Part's
    // and the angles to MMX's lone pair 120.
    const Rings& rings = *atom->rings;
    if (rings.is_ring31(b) || rings.is_ring41(b) || rings.is_ring51(b))
        return 0.0;
    for (Partner p : atom->partners(b)) {
        if (p.order != 2 || atom->get_atomnum(p.atom) != 6 || atom->count_attachments_nolp(p.atom) != 2)
            continue;
        for (Partner r : atom->partners(p.atom)) {
            if (r.atom == b || r.order != 2)
                continue;
            const int z = atom->get_atomnum(r.atom);
            return (z == 8 || z == 16) && atom->count_attachments_nolp(r.atom) == 1 ? 140.0 : 123.0;
        }
    }
    return 115.0;
}

// A phosphorus with a double bond to oxygen.
bool Angles::phosphoryl(int x) const
{
    if (atom->get_atomnum(x) != 15)
        return false;
    for (Partner p : atom->partners(x))
        if (p.order == 2 && atom->get_atomnum(p.atom) == 8)
            return true;
    return false;
}

// A carbon with three neighbours and a double bond in a three-membered ring:
// the alkene carbons of a cyclopropene, the ring carbon of a
// methylenecyclopropane, a cyclopropenone's carbons.
bool Angles::three_ring_trigonal_carbon(int x) const
{
    return atom->get_atomnum(x) == 6 && atom->count_attachments_nolp(x) == 3 &&
           atom->count_bond_order(x) == 4 && atom->rings->is_ring31(x);
}

// The angle at b of the triangle of the natural lengths of bonds a-b, b-c
// and a-c; 0 where one is no bond.
double Angles::triangle_angle(int a, int b, int c) const
{
    const int ab = bonds->find_bond(a, b), bc = bonds->find_bond(b, c), ac = bonds->find_bond(a, c);
    if (ab < 0 || bc < 0 || ac < 0)
        return 0.0;
    const double x = bonds->get_bl(ab), y = bonds->get_bl(bc), z = bonds->get_bl(ac);
    const double cosine = (x * x + y * y - z * z) / (2.0 * x * y);
    return std::acos(std::max(-1.0, std::min(1.0, cosine))) * DEGREES_PER_RADIAN;
}

// The natural angle of an angle in or at a three-membered ring that holds a
// trigonal carbon, else 0. Such a ring's angles are those of the triangle of
// its bonds' natural lengths (cyclopropene 64.3 degrees at its alkene
// carbons and 51.4 at its CH2; by microwave 64.6 and 50.8), and the trigonal
// carbon's outer bond lies in the ring's plane on the bisector of the angle
// outside the ring, opened by 2 degrees towards a ring double bond
// (cyclopropene's H-C=C 149.9 and H-C-C 145.5 by microwave). The rows of the
// alkene carbon expect 120 degrees, and bent 1-methylcyclopropene's methyl
// to 107 degrees out of the ring's plane with 150 kcal/mol of bending; the
// published cyclopropene carbon's rows, made for an in-plane bending term,
// have no row for a methyl and put 80 degrees in the ring.
double Angles::three_ring_trigonal_angle(const QUAD& q) const
{
    constexpr double DOUBLE_BOND_SIDE = 2.0;
    const int a = q.a, b = q.b, c = q.c;
    if (atom->is_bond(a, c))
        return three_ring_trigonal_carbon(a) || three_ring_trigonal_carbon(b) ||
                       three_ring_trigonal_carbon(c)
                   ? triangle_angle(a, b, c)
                   : 0.0;
    if (!three_ring_trigonal_carbon(b))
        return 0.0;
    const Rings& rings = *atom->rings;
    const bool a_ring = rings.is_ring32(a, b), c_ring = rings.is_ring32(c, b);
    if (a_ring == c_ring)
        return 0.0;
    const int ring_end = a_ring ? a : c;
    // The centre's other ring partner.
    for (Partner p : atom->partners(b)) {
        if (p.atom == a || p.atom == c || p.order == 9 || atom->get_mmx_type(p.atom) == LONE_PAIR)
            continue;
        const double ring_angle = triangle_angle(ring_end, b, p.atom);
        if (ring_angle <= 0.0)
            return 0.0;
        const double outer = 180.0 - ring_angle / 2.0;
        const int ring_order = atom->bond_order(b, ring_end);
        if (ring_order == p.order)
            return outer;
        return ring_order == 2 ? outer + DOUBLE_BOND_SIDE : outer - DOUBLE_BOND_SIDE;
    }
    return 0.0;
}

// The atom is aromatic, or a neighbour is aromatic or has a multiple bond
// to another atom: a sulfoxide's own S=O makes no pi system of its lone pair.
bool Angles::conjugated(int b) const
{
    if (atom->get_flags(b) & AROMATIC_ATOM)
        return true;
    for (Partner p : atom->partners(b)) {
        if (p.order == 9 || atom->get_mmx_type(p.atom) == LONE_PAIR)
            continue;
        if (atom->get_flags(p.atom) & AROMATIC_ATOM)
            return true;
        for (Partner r : atom->partners(p.atom))
            if (r.atom != b && r.order >= 2 && r.order <= 3)
                return true;
    }
    return false;
}

bool Angles::assign_angle(int n)
{
    const Angle_k& table = *parameters->angle_k;
    const Rings& rings = *atom->rings;
    const Field field = forcefield->field();
    const int a = i13[n].a;
    const int b = i13[n].b;
    const int c = i13[n].c;
    auto end_class = [this](int x) { return atom->get_type(x) >= 300 ? 300 : atom->get_tclass(x); };
    const int ca = end_class(a);
    const int cc = end_class(c);
    auto working_type = [this, field](int x) {
        const int t = atom->get_type(x);
        return field == Field::MMX && t == 40 ? 2 : t;
    };
    const int tb = pyramidal_nitrogen(b) ? MMX_PYRAMIDAL_NITROGEN_KEY : working_type(b);
    auto end_type = [&](int x) {
        const int t = working_type(x);
        return field == Field::MMX && t == MMX_PHOSPHINE && tb == MMX_ETHER_OXYGEN && phosphoryl(x)
                   ? MMX_PHOSPHORUS_V
                   : t;
    };
    const int ta = end_type(a);
    const int tc = end_type(c);
    AngleKeys keys;
    keys[0] = angle_key(ta, tb, tc);
    keys[1] = angle_key(ca, tb, cc);
    if (field == Field::MMFF94) {
        keys[2] = angle_key(parameters->atom_k->get_tclass1(ta), tb,
                            parameters->atom_k->get_tclass1(tc));
        keys[3] = keys[2];
    } else {
        keys[2] = type_key({0, tb, ta});
        keys[3] = type_key({0, tb, tc});
    }
    keys[4] = type_key({0, tb, 0});

    if (field == Field::MMFF94)
        return assign_mmff_angle(n, keys);

    // Hydrogens on the centre besides the ends, over every slot or over the
    // ordinary bonds only.
    auto hydrogens = [&](bool ordinary_only) {
        int nh = 0;
        for (Partner p : atom->partners(b)) {
            if (p.atom == a || p.atom == c || (ordinary_only && p.order == 9))
                continue;
            if (atom->get_atomnum(p.atom) == 1)
                ++nh;
        }
        return nh;
    };
    const double three_ring = field == Field::MMX || field == Field::MM3
                                  ? three_ring_trigonal_angle(i13[n]) : 0.0;
    auto take = [&](const RowMatch& m, double natural, int kind) {
        acon[n] = m.constant;
        anat[n] = three_ring > 0.0 ? three_ring : natural;
        angle_kind[n] = kind;
        return true;
    };
    auto name_estimate = [&](const RowMatch& row, const char* source) {
        char values[120];
        std::snprintf(values, sizeof values,
                      "natural angle %.1f deg, constant %.2f kcal/mol/rad2 (%s)", row.angles.first,
                      row.constant, source);
        estimates.add(EstimateReport::Term::ANGLE, {a, b, c},
                      {atom->get_type(a), atom->get_type(b), atom->get_type(c)}, values);
    };
    RowMatch m;

    if (forcefield->get_use_picalc() && (atom->get_flags(b) & PI_ATOM) &&
        search(table, PIANGLE, {{0, 1, 2, 3, 4}}, keys, &m, row_index))
        return take(m, m.angles.first, 0);
    const bool closed3 = atom->is_bond(a, c) != 0;
    if (rings.get_nring3() > 0 && has_rows(table, ANGLE3) && closed3 &&
        search_ring_order(table, ANGLE3, keys, &m, row_index))
        return take(m, hydrogen_rule(m.angles, hydrogens(false)), 3);
    const bool ring4 = rings.is_ring43(a, b, c);
    if (rings.get_nring4() > 0 && has_rows(table, ANGLE4) && ring4 &&
        search_ring_order(table, ANGLE4, keys, &m, row_index))
        return take(m, hydrogen_rule(m.angles, hydrogens(false)), 4);
    if (rings.get_nring5() > 0 && has_rows(table, ANGLE5) && rings.is_ring53(a, b, c)) {
        const double d = cycang(a, b, c);
        if (search_ring_order(table, ANGLE5, keys, &m, row_index))
            return take(m, hydrogen_rule(m.angles, hydrogens(false)) + (m.group == 0 ? d : 0.0),
                        0);
    }
    if (search(table, ANGLE, {{0}}, keys, &m, row_index))
        return take(m, hydrogen_rule(m.angles, hydrogens(true)) + cycang(a, b, c), 0);
    // The OPLS files end with a wild-ended row for each centre, which stands in
    // for the end classes the published set has no row for: an angle that
    // takes it is named as estimated, as is one that takes a row the file
    // marks as made by analogy.
    if (field == Field::OPLSAA || field == Field::OPLSUA) {
        if (!search(table, ANGLE, {{1}, {2, 3, 4}}, keys, &m, row_index))
            return false;
        if (m.group == 1)
            name_estimate(m, "the centre's row for any ends");
        else if (parameters->estimated_rows.contains("angle", m.key))
            name_estimate(m, "the file's row by analogy");
        return take(m, m.angles.first, 0);
    }
    if (search(table, ANGLE, {{1, 2, 3, 4}}, keys, &m, row_index))
        return take(m, m.angles.first, 0);
    return false;
}

namespace {

// Element parameters of the MMFF94 empirical bending constant: Z of the
// ends, C of the centre (zero where the element has none).
struct BendElement {
    int number;
    double z, c;
};
constexpr std::array<BendElement, 12> BEND_ELEMENTS{{{1, 1.395, 0.0},
                                                     {6, 2.494, 1.016},
                                                     {7, 2.711, 1.113},
                                                     {8, 3.045, 1.337},
                                                     {9, 2.847, 0.0},
                                                     {14, 2.350, 0.811},
                                                     {15, 2.350, 1.068},
                                                     {16, 2.980, 1.249},
                                                     {17, 2.909, 1.078},
                                                     {33, 0.0, 0.825},
                                                     {35, 3.017, 0.0},
                                                     {53, 3.086, 0.0}}};

const BendElement* bend_element(int number)
{
    for (const BendElement& e : BEND_ELEMENTS)
        if (e.number == number)
            return &e;
    return nullptr;
}

// The row set of each MMFF94 angle type.
const AngleRowSet* const MMFF_ANGLE_SETS[9] = {&ANGLE,  &ANGLEDEL1,  &ANGLEDEL2,
                                               &ANGLE3, &ANGLE4,     &ANGLE3DEL1,
                                               &ANGLE3DEL2, &ANGLE4DEL1, &ANGLE4DEL2};

}  // namespace

int Angles::unbendable_atom() const
{
    if (forcefield->field() != Field::MMFF94)
        return -1;
    for (int n = 0; n < get_nang(); ++n) {
        if (acon[n] != 0.0)
            continue;
        const QUAD q = i13[n];
        // Bends at a metal (types from 300) are the metal's own.
        if (atom->get_type(q.a) >= 300 || atom->get_type(q.c) >= 300)
            continue;
        for (const int x : {q.b, q.a, q.c})
            if (!bend_element(atom->get_atomnum(x)))
                return x;
    }
    return -1;
}

// MMFF94: the angle type from the ring (3 or 4) and the bond types of the
// two bonds; only rows of that type apply, searched by the types, their
// level-3 and level-4 classes, then the centre alone. A row whose constant
// is 0 gives the natural angle and leaves the constant to the empirical
// rule; without a row both come from the empirical rules.
bool Angles::assign_mmff_angle(int n, const std::array<std::string, 5>& keys)
{
    const Angle_k& table = *parameters->angle_k;
    const QUAD q = i13[n];
    const int bond1 = bonds->find_bond(q.a, q.b);
    const int bond2 = bonds->find_bond(q.b, q.c);
    const int delocal = (bond1 >= 0 ? bonds->get_index(bond1) : 0) +
                        (bond2 >= 0 ? bonds->get_index(bond2) : 0);
    const bool ring3 = atom->is_bond(q.a, q.c) != 0;
    const bool ring4 = !ring3 && atom->rings->is_ring43(q.a, q.b, q.c);
    const int kind = ring3 ? (delocal == 0 ? 3 : 4 + delocal)
                   : ring4 ? (delocal == 0 ? 4 : 6 + delocal) : delocal;
    angle_kind[n] = kind;
    linear_centre[n] = parameters->atom_k->get_valency(atom->get_type(q.b)) == LINEAR_VALENCY;
    RowMatch m;
    const bool found = search(table, *MMFF_ANGLE_SETS[kind], {{0}, {1}, {2}, {4}}, keys, &m, row_index);
    anat[n] = found ? m.angles.first : mmff_natural_angle(q.b, ring3, ring4);
    acon[n] = found && m.constant != 0.0 ? m.constant : 0.0;
    if (acon[n] != 0.0)
        return true;
    const BendElement* ei = bend_element(atom->get_atomnum(q.a));
    const BendElement* ej = bend_element(atom->get_atomnum(q.b));
    const BendElement* ek = bend_element(atom->get_atomnum(q.c));
    if (!ei || !ej || !ek || bond1 < 0 || bond2 < 0)
        return true;
    const double r1 = bonds->get_bl(bond1);
    const double r2 = bonds->get_bl(bond2);
    const double theta0 = anat[n] / DEGREES_PER_RADIAN;
    const double d = (r1 - r2) * (r1 - r2) / ((r1 + r2) * (r1 + r2));
    double k = 1.75 * ei->z * ej->c * ek->z / ((r1 + r2) * theta0 * theta0 * std::exp(2.0 * d));
    if (ring4)
        k *= 0.85;
    else if (ring3)
        k *= 0.05;
    acon[n] = k;
    return true;
}

// The MMFF94 natural angle of a centre without rows: 60 and 90 degrees in
// 3- and 4-rings, else by the centre's connections.
double Angles::mmff_natural_angle(int centre, bool ring3, bool ring4) const
{
    if (ring3)
        return 60.0;
    if (ring4)
        return 90.0;
    const Atom_k& types = *parameters->atom_k;
    const int t = atom->get_type(centre);
    const int z = atom->get_atomnum(centre);
    switch (types.get_ligands(t)) {
    case 4:
        return 109.45;
    case 2:
        return z == 8 ? 105.0 : z > 10 ? 95.0 : types.get_valency(t) == 2 ? 180.0 : 120.0;
    case 3:
        // Pyramidal: three neighbours and no multiple bond.
        if (types.get_valency(t) == 4)
            return z == 7 ? 107.0 : 92.0;
        return 120.0;
    default:
        return 120.0;
    }
}

double Angles::cycang(int a, int b, int c) const
{
    static const double coor3[3] = {3.0, 11.0, -10.0};
    static const double coor4[3] = {0.7, 4.4, -1.8};
    static const double coor34[3] = {0.0, 6.7, -9.0};
    static const double coor35[3] = {0.0, 0.0, -4.3};
    const Rings& rings = *atom->rings;
    const int r3a = rings.get_num_ring_size2(a, b, 3);
    const int r4a = rings.get_num_ring_size2(a, b, 4);
    const int r5a = rings.get_num_ring_size2(a, b, 5);
    const int r3c = rings.get_num_ring_size2(c, b, 3);
    const int r4c = rings.get_num_ring_size2(c, b, 4);
    const int r5c = rings.get_num_ring_size2(c, b, 5);
    const std::array<int, 6> counts{r3a, r4a, r5a, r3c, r4c, r5c};
    auto is = [&counts](std::array<int, 6> pattern) { return counts == pattern; };
    // Bridged and fused systems where the ring corrections cancel.
    if ((r3a == 1 && r5a == 1 && r5c == 1) || (r5a == 1 && r3c == 1 && r5c == 1) ||
        (r3a == 1 && r5a == 1 && r4c >= 1) || (r3c == 1 && r5c == 1 && r4a >= 1))
        return 0.0;
    if (is({1, 0, 0, 0, 0, 0}) || is({0, 0, 0, 1, 0, 0}))
        return coor3[0];
    if (is({0, 1, 0, 0, 0, 0}) || is({0, 0, 0, 0, 1, 0}))
        return coor4[0];
    if (is({1, 0, 0, 1, 0, 0}))
        return coor3[2];
    if (is({0, 1, 0, 0, 1, 0}))
        return coor4[2];
    if (is({0, 1, 0, 1, 0, 0}) || is({1, 0, 0, 0, 1, 0}))
        return coor34[2];
    if (is({0, 0, 1, 1, 0, 0}) || is({1, 0, 0, 0, 0, 1}))
        return coor35[2];
    if (is({1, 0, 1, 0, 0, 0}) || is({0, 0, 0, 1, 0, 1}))
        return coor35[1];
    if (is({1, 1, 0, 0, 0, 0}) || is({0, 0, 0, 1, 1, 0}))
        return coor34[1];
    if (r4a == 1 || r4a == 2)
        return coor4[r4a - 1];
    if (r4c == 1 || r4c == 2)
        return coor4[r4c - 1];
    if (r3a == 1 || r3a == 2)
        return coor3[r3a - 1];
    if (r3c == 1 || r3c == 2)
        return coor3[r3c - 1];
    return 0.0;
}

void Angles::kangang()
{
    forget_atom_entries();
    const Crossterm_k& table = *parameters->crossterm_k;
    // The constant of an angle at centre m by the hydrogens on its ends.
    auto constant = [&](int m, const QUAD& angle) {
        const int h = (atom->get_atomnum(angle.a) <= 1) + (atom->get_atomnum(angle.c) <= 1);
        const int t = atom->get_type(m);
        const int q = atom->get_tclass(m);
        for (int r = 0; r < table.get_nangang(); ++r)
            if (table.get_angang(r) == t || table.get_angang(r) == q) {
                const tripleF f = table.get_aacon(r);
                return h == 0 ? f.first : h == 1 ? f.second : f.third;
            }
        return 0.0;
    };
    auto ordinary_ends = [this](const QUAD& angle) {
        return atom->get_type(angle.a) < 200 && atom->get_type(angle.c) < 200;
    };
    // The angles at each centre, in list order, so that each centre pairs
    // only its own angles.
    const int natom = atom->get_natom();
    std::vector<std::vector<int>> at_centre(static_cast<size_t>(natom));
    for (int p = 0; p < get_nang(); ++p)
        if (i13[p].b >= 0 && i13[p].b < natom)
            at_centre[i13[p].b].push_back(p);
    for (int m = 0; m < natom; ++m) {
        if (atom->count_attachments(m) < 2)
            continue;
        const std::vector<int>& own = at_centre[m];
        for (size_t x = 0; x + 1 < own.size(); ++x) {
            const int p = own[x];
            if (!ordinary_ends(i13[p]))
                continue;
            const double f1 = constant(m, i13[p]);
            for (size_t y = x + 1; y < own.size(); ++y) {
                const int q = own[y];
                const double f2 = ordinary_ends(i13[q]) ? constant(m, i13[q]) : 0.0;
                if (f1 * f2 != 0.0) {
                    iaa.push_back({p, q});
                    fa.push_back(f1 * f2);
                }
            }
        }
    }
    list_angang_angles();
}
