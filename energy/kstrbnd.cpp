// Stretch-bend entries: each angle looks up its row by the type key (the
// smaller outer type first), then by the centre's class key. MMFF94 falls
// back on a table by periodic-table rows, and among rows with the same key
// takes the one whose stretch-bend class matches the angle's; MMX and MM3
// choose the constant by the number of hydrogens at the ends. No field
// gives an angle at a linear centre a stretch-bend.

#include "energy/angles.h"
#include "energy/bonds.h"
#include "energy/typekey.h"
#include "forcefield/forcefield.h"
#include "forcefield/parameters.h"
#include "model/atom.h"

#include <cmath>

namespace {

constexpr int METAL_TYPE = 300;
constexpr int LONE_PAIR = 20;
constexpr double LINEAR_ANGLE = 175.0;
constexpr double LEAST_CONSTANT = 0.01;

// Default MMFF94 stretch-bend constants by the periodic-table rows of the
// first end, the centre and the second end.
struct DefaultStretchBend {
    int rows[3];
    double k1, k2;
};

constexpr DefaultStretchBend STBN[30] = {
    {{0, 1, 0}, 0.15, 0.15}, {{0, 1, 1}, 0.10, 0.30}, {{0, 1, 2}, 0.05, 0.35},
    {{0, 1, 3}, 0.05, 0.35}, {{0, 1, 4}, 0.05, 0.35}, {{0, 2, 0}, 0.0, 0.0},
    {{0, 2, 1}, 0.0, 0.15},  {{0, 2, 2}, 0.0, 0.15},  {{0, 2, 3}, 0.0, 0.15},
    {{0, 2, 4}, 0.0, 0.15},  {{1, 1, 1}, 0.30, 0.30}, {{1, 1, 2}, 0.30, 0.50},
    {{1, 1, 3}, 0.30, 0.50}, {{1, 1, 4}, 0.30, 0.50}, {{2, 1, 2}, 0.50, 0.50},
    {{2, 1, 3}, 0.50, 0.50}, {{2, 1, 4}, 0.50, 0.50}, {{3, 1, 3}, 0.50, 0.50},
    {{3, 1, 4}, 0.50, 0.50}, {{4, 1, 4}, 0.50, 0.50}, {{1, 2, 1}, 0.30, 0.30},
    {{1, 2, 2}, 0.25, 0.25}, {{1, 2, 3}, 0.25, 0.25}, {{1, 2, 4}, 0.25, 0.25},
    {{2, 2, 2}, 0.25, 0.25}, {{2, 2, 3}, 0.25, 0.25}, {{2, 2, 4}, 0.25, 0.25},
    {{3, 2, 3}, 0.25, 0.25}, {{3, 2, 4}, 0.25, 0.25}, {{4, 2, 4}, 0.25, 0.25},
};

int periodic_row(int z)
{
    if (z <= 1)
        return 0;
    if (z <= 10)
        return 1;
    if (z <= 18)
        return 2;
    if (z <= 36)
        return 3;
    if (z <= 54)
        return 4;
    return 0;
}

// The default constants for the angle with end rows ri, rk and centre row rj.
bool default_stretch_bend(int ri, int rj, int rk, double* k1, double* k2)
{
    for (const DefaultStretchBend& row : STBN) {
        if (row.rows[0] == ri && row.rows[1] == rj && row.rows[2] == rk) {
            *k1 = row.k1;
            *k2 = row.k2;
            return true;
        }
        if (row.rows[0] == rk && row.rows[1] == rj && row.rows[2] == ri) {
            *k1 = row.k2;
            *k2 = row.k1;
            return true;
        }
    }
    return false;
}

// The MMFF94 stretch-bend class of an angle from the kind of its angle
// parameters and whether its i-j bond took delocalised constants.
int stretch_bend_class(int angle_kind, bool delocal_first)
{
    switch (angle_kind) {
    case 1: return delocal_first ? 1 : 2;
    case 2: return 3;
    case 3: return 5;
    case 4: return 4;
    case 5: return delocal_first ? 6 : 7;
    case 6: return 8;
    case 7: return delocal_first ? 9 : 10;
    case 8: return 11;
    default: return 0;
    }
}

// The first row with this key and, when sb_class is not -1, of that
// stretch-bend class; -1 when there is none.
int find_row(const Crossterm_k& table, const std::string& key, int sb_class, RowIndexCache& cache)
{
    const int n = table.get_nstrbnd();
    if (sb_class < 0) {
        static const char any_class = 0;
        return cache.get(&any_class, n, [&](int r) { return table.get_stbn(r); }).first(key);
    }
    static const char by_class = 0;
    auto classed = [](int c, const std::string& k) { return std::to_string(c) + ":" + k; };
    return cache
        .get(&by_class, n,
             [&](int r) { return classed(table.get_stbnindex(r), table.get_stbn(r)); })
        .first(classed(sb_class, key));
}

}  // namespace

void Angles::kstrbnd()
{
    row_index.clear();
    forget_atom_entries();
    isb.clear();
    ksb1.clear();
    ksb2.clear();
    const Field field = forcefield->field();
    const Crossterm_k& table = *parameters->crossterm_k;
    for (int n = 0; n < get_nang(); ++n) {
        const QUAD q = i13[n];
        const int ti = atom->get_type(q.a), tj = atom->get_type(q.b), tk = atom->get_type(q.c);
        if (ti >= METAL_TYPE || tj >= METAL_TYPE || tk >= METAL_TYPE)
            continue;
        if (field == Field::MMX && (ti == LONE_PAIR || tk == LONE_PAIR))
            continue;
        // At a linear centre dtheta falls off as the distance from the line,
        // which has no slope at 180 degrees: under MMX the C-C#N
        // stretch-bend of nitriles stalled their minimisations there.
        if (anat[n] >= LINEAR_ANGLE)
            continue;
        const int bond1 = bonds->find_bond(q.a, q.b);
        const int bond2 = bonds->find_bond(q.b, q.c);
        if (field == Field::MMFF94) {
            // The rows name the smaller end type first and, between equal
            // ends, the delocalised bond first; only a row of the angle's
            // own stretch-bend class applies.
            const bool delocal1 = bond1 >= 0 && bonds->get_index(bond1) == 1;
            const bool delocal2 = bond2 >= 0 && bonds->get_index(bond2) == 1;
            const bool swap = ti > tk || (ti == tk && delocal2 && !delocal1);
            const int row = find_row(table, swap ? type_key({tk, tj, ti}) : type_key({ti, tj, tk}),
                                     stretch_bend_class(angle_kind[n], swap ? delocal2 : delocal1),
                                     row_index);
            double k1 = 0.0, k2 = 0.0;
            if (row >= 0) {
                const tripleF c = table.get_stbncon(row);
                k1 = swap ? c.second : c.first;
                k2 = swap ? c.first : c.second;
            } else if (!default_stretch_bend(periodic_row(atom->get_atomnum(q.a)),
                                             periodic_row(atom->get_atomnum(q.b)),
                                             periodic_row(atom->get_atomnum(q.c)), &k1, &k2)) {
                continue;
            }
            isb.push_back({n, bond1, bond2});
            ksb1.push_back(k1);
            ksb2.push_back(k2);
            continue;
        }
        const std::string by_types = ti <= tk ? type_key({ti, tj, tk}) : type_key({tk, tj, ti});
        int row = find_row(table, by_types, -1, row_index);
        if (row < 0)
            row = find_row(table, type_key({0, parameters->atom_k->get_tclass(tj), 0}), -1, row_index);
        if (row < 0)
            continue;
        const tripleF c = table.get_stbncon(row);
        const bool hi = atom->get_atomnum(q.a) <= 1, hk = atom->get_atomnum(q.c) <= 1;
        const bool drop_h = std::fabs(c.third) > LEAST_CONSTANT;
        const int nh = int(hi) + int(hk);
        const double k = nh == 0 ? c.first : nh == 1 ? c.second : c.third;
        if (std::fabs(k) <= LEAST_CONSTANT)
            continue;
        isb.push_back({n, hi && drop_h ? -1 : bond1, hk && drop_h ? -1 : bond2});
        ksb1.push_back(k);
        ksb2.push_back(k);
    }
}
