/*
 * Estimates a bond's natural length and force constant from the two atomic numbers. Both elements
 * are looked up in a small table of radii and electronegativities, which fixes the length. The
 * force constant then comes from the caller's reference bond if it has one, else from a pair of
 * constants chosen by the elements' periodic rows. The outputs are written only on success, so a
 * caller must test the result before using them.
 */
#include "energy/mmff_bond_rule.h"

#include "forcefield/bond_k.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Covalent radius and electronegativity of the elements the rule knows.
struct RuleElement {
    int z;
    double radius;
    double chi;
};

const std::array<RuleElement, 18> RULE_ELEMENTS{{{1, 0.33, 2.20},
                                                 {3, 1.34, 0.97},
                                                 {6, 0.77, 2.50},
                                                 {7, 0.73, 3.07},
                                                 {8, 0.72, 3.50},
                                                 {9, 0.74, 4.12},
                                                 {11, 1.54, 1.01},
                                                 {12, 1.30, 1.23},
                                                 {14, 1.15, 1.74},
                                                 {15, 1.09, 2.06},
                                                 {16, 1.03, 2.44},
                                                 {17, 1.01, 2.83},
                                                 {19, 1.96, 0.91},
                                                 {20, 1.74, 1.04},
                                                 {29, 1.38, 1.75},
                                                 {30, 1.31, 1.66},
                                                 {35, 1.15, 2.74},
                                                 {53, 1.33, 2.21}}};

// The pointer refers to the constant table above, so the caller never frees it; null means the
// element is not listed.
const RuleElement* rule_element(int z)
{
    for (const RuleElement& e : RULE_ELEMENTS)
        if (e.z == z)
            return &e;
    return nullptr;
}

// Herschbach-Laurie rows, numbered as MMFF94 numbers them: H 0, He 1,
// Li-Ne 2, Na-Ar 3, K-Kr 4, Rb-Xe 5, the transition metals ten times theirs.
int badger_row(int z)
{
    if (z <= 1)
        return 0;
    if (z == 2)
        return 1;
    if (z <= 10)
        return 2;
    if (z <= 18)
        return 3;
    // Zinc (30) gives 40 while bromine (35) gives 4, so the two look up different constants.
    if (z <= 36)
        return (z >= 21 && z <= 30) ? 40 : 4;
    if (z <= 54)
        return (z >= 39 && z <= 48) ? 50 : 5;
    return -1;
}

struct BadgerRow {
    int i, j;
    double a, d;
};

// Every entry has i <= j, so a lookup must sort its two rows first. Not every combination is
// present: two iodines would need (5, 5), which has no entry.
const std::array<BadgerRow, 25> BADGER{{{0, 0, 1.26, 0.025}, {0, 1, 1.66, 0.30},
                                        {0, 2, 1.84, 0.38},  {0, 3, 1.98, 0.49},
                                        {0, 4, 2.03, 0.51},  {0, 5, 2.03, 0.25},
                                        {0, 30, 1.85, 0.15}, {0, 40, 1.84, 0.61},
                                        {0, 50, 1.78, 0.97}, {1, 1, 1.91, 0.68},
                                        {1, 2, 2.28, 0.74},  {1, 3, 2.35, 0.85},
                                        {1, 4, 2.33, 0.68},  {1, 5, 2.50, 0.97},
                                        {1, 30, 2.08, 1.14}, {1, 40, 2.34, 1.17},
                                        {2, 2, 2.41, 1.18},  {2, 3, 2.52, 1.02},
                                        {2, 4, 2.61, 1.28},  {2, 5, 2.60, 0.84},
                                        {3, 3, 2.58, 1.41},  {3, 4, 2.66, 0.86},
                                        {3, 5, 2.75, 1.14},  {4, 4, 2.85, 1.62},
                                        {4, 5, 2.76, 1.25}}};

}  // namespace

bool mmff_bond_rule(int z1, int z2, const Bond_k& table, double* r0, double* kb)
{
    const RuleElement* a = rule_element(z1);
    const RuleElement* b = rule_element(z2);
    if (!a || !b)
        return false;
    // The electronegativity correction is weaker as soon as one atom is hydrogen.
    const double c = (z1 == 1 || z2 == 1) ? 0.050 : 0.085;
    // The absolute difference keeps the base of the fractional power from being negative, which
    // would give NaN, and makes the result independent of atom order. Two carbons have no
    // difference, so r is 0.77 + 0.77 = 1.54.
    const double r = a->radius + b->radius - c * std::pow(std::fabs(a->chi - b->chi), 1.4);
    double r_ref = 0.0, k_ref = 0.0;
    if (table.find_bndk(z1, z2, &r_ref, &k_ref)) {
        *r0 = r;
        *kb = k_ref * std::pow(r_ref / r, 6);
        return true;
    }
    const int i = std::min(badger_row(z1), badger_row(z2));
    const int j = std::max(badger_row(z1), badger_row(z2));
    for (const BadgerRow& row : BADGER)
        if (row.i == i && row.j == j) {
            *r0 = r;
            *kb = std::pow(10.0, -(r - row.a) / row.d);
            return true;
        }
    // Both elements have radii here but their row pair has no constants; r0 and kb stay unwritten.
    return false;
}
