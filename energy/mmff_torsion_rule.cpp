/*
 * Derives the three torsion constants of a central bond from the elements and MMFF properties of
 * its two centres. The cases are tested in a fixed order, from linear centres through aromatic,
 * double and tetrahedral ones to conjugated single bonds, and the first that applies decides. At
 * most one of the twofold and threefold terms is set, and the onefold term stays zero.
 */
#include "energy/mmff_torsion_rule.h"

#include <algorithm>
#include <cmath>

namespace {

// The per-element constants U, V and W; elements without any get zeros.
struct ElementUVW {
    int z;
    double u, v, w;
};

const ElementUVW UVW[] = {{6, 2.0, 2.12, 0.0},  {7, 2.0, 1.5, 0.0},   {8, 2.0, 0.2, 2.0},
                          {14, 1.25, 1.22, 0.0}, {15, 1.25, 2.40, 0.0}, {16, 1.25, 0.49, 8.0}};

// The zeros let the caller skip a test for unknown elements: each barrier is a product over both
// centres, so one unknown element makes it vanish.
ElementUVW uvw(int z)
{
    for (const ElementUVW& e : UVW)
        if (e.z == z)
            return e;
    return {z, 0.0, 0.0, 0.0};
}

bool second_row(int z) { return z >= 11 && z <= 18; }

// A trigonal or digonal centre beside a tetrahedral one that takes no
// threefold barrier.
bool blocks_threefold(const Atom_k::MmffProps& p)
{
    return (p.crd == 3 && (p.val == 4 || p.val == 34 || p.mltb != 0)) ||
           (p.crd == 2 && (p.val == 3 || p.mltb != 0));
}

}  // namespace

bool is_mmff_aromatic_type(int type)
{
    static const int AROMATIC[] = {37, 38, 39, 44, 58, 59, 63, 64, 65,
                                   66, 69, 76, 78, 79, 80, 81, 82};
    return std::find(std::begin(AROMATIC), std::end(AROMATIC), type) != std::end(AROMATIC);
}

void mmff_torsion_rule(const TorsionCentre& j, const TorsionCentre& k, CentreBond bond,
                       double v[3])
{
    // Both props pointers must be set, as they are dereferenced unchecked.
    const Atom_k::MmffProps& pj = *j.props;
    const Atom_k::MmffProps& pk = *k.props;
    const ElementUVW ej = uvw(j.z), ek = uvw(k.z);
    // Clearing first makes each early return below mean "no barrier".
    v[0] = v[1] = v[2] = 0.0;
    // For a carbon-carbon double bond with mltb 2 on both sides this is 6 * 1.0 * sqrt(2 * 2) =
    // 12.
    auto twofold = [&](double beta, double pi) { v[1] = beta * pi * std::sqrt(ej.u * ek.u); };
    auto threefold = [&] {
        // The divisor counts the torsions about the bond: two tetrahedral carbons give 2.12 / (3 *
        // 3), about 0.236. Both crd values must exceed 1, or it becomes zero.
        v[2] = std::sqrt(ej.v * ek.v) / ((pj.crd - 1) * (pk.crd - 1));
    };
    if (pj.lin || pk.lin)
        return;
    // An aromatic bond whose centres are not both of aromatic type falls through to the later
    // cases.
    if (bond == CentreBond::AROMATIC && is_mmff_aromatic_type(pj.key) &&
        is_mmff_aromatic_type(pk.key)) {
        const bool three_four = (pj.val == 3 && pk.val == 4) || (pj.val == 4 && pk.val == 3);
        twofold(three_four ? 3.0 : 6.0, pj.pilp == 0 && pk.pilp == 0 ? 0.5 : 0.3);
        return;
    }
    if (bond == CentreBond::DOUBLE) {
        twofold(6.0, pj.mltb == 2 && pk.mltb == 2 ? 1.0 : 0.4);
        return;
    }
    if (pj.crd == 4 && pk.crd == 4) {
        threefold();
        return;
    }
    if (pj.crd == 4 || pk.crd == 4) {
        // The test looks at the centre that is not tetrahedral; when it blocks, all three
        // constants remain zero.
        if (!blocks_threefold(pj.crd == 4 ? pk : pj))
            threefold();
        return;
    }
    const bool conjugated = (bond == CentreBond::SINGLE && pj.mltb && pk.mltb) ||
                            (pj.mltb && pk.pilp) || (pj.pilp && pk.mltb);
    if (conjugated) {
        // A pi lone pair on one centre beside a multiple bond on the other.
        auto lone_pair_pi = [&](const Atom_k::MmffProps& lp) {
            return lp.mltb == 1 ? 0.5 : second_row(j.z) && second_row(k.z) ? 0.3 : 0.15;
        };
        if (pj.pilp && pk.pilp)
            return;
        if (pj.pilp && pk.mltb) {
            twofold(6.0, lone_pair_pi(pj));
            return;
        }
        if (pk.pilp && pj.mltb) {
            twofold(6.0, lone_pair_pi(pk));
            return;
        }
        const bool both_carbon = j.z == 6 && k.z == 6;
        // Only single bonds with mltb on both centres and no pilp on either get here. Two carbons
        // give 6 * 0.15 * 2 = 1.8.
        twofold(6.0, (pj.mltb == 1 || pk.mltb == 1) && !both_carbon ? 0.4 : 0.15);
        return;
    }
    const bool oxygen_or_sulfur_j = j.z == 8 || j.z == 16;
    const bool oxygen_or_sulfur_k = k.z == 8 || k.z == 16;
    if (oxygen_or_sulfur_j && oxygen_or_sulfur_k)
        v[1] = -std::sqrt(ej.w * ek.w);
    else
        threefold();
}
