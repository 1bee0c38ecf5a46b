// The MMX Buckingham term: its exp-6 pair physics, the hydrogens placed
// towards their parents, its exclusions and its derivatives.

#include "energy/cutoff_switch.h"
#include "energy/exp6.h"
#include "energy/nonbond.h"
#include "model/atom.h"
#include "model/coordbonds.h"
#include "tests/energy/vdw_params.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

const double A = 290000.0, B = 12.5, C = 2.25;

KitAtom atom_of(const std::string& symbol, int type, double x, double y, double z)
{
    return {symbol, x, y, z, type, 0, type};
}

double exp6(double r, double radius, double eps, double attract)
{
    const double p = radius / r;
    return eps * (A * std::exp(-B / p) - attract * C * std::pow(p, 6));
}

}  // namespace

TEST(Exp6, ShortRangeFormFromTheSwitchOnWithItsJump)
{
    const Exp6 pair(A, B, C, 14.0);
    // r^2 = 0.875 puts P^2 at exactly 14.
    const double radius = 3.5, eps = 0.05, at2 = 0.875;
    const double w = (A * std::exp(-B / 2.0) - 64.0 * C) / 4096.0;
    const double at = pair.value(at2, radius, eps, 1.0).energy;
    EXPECT_NEAR(at, eps * w * std::pow(14.0, 6), 1e-9 * at);
    const double below = std::sqrt(at2) * 1.000001;
    EXPECT_NEAR(pair.value(below * below, radius, eps, 1.0).energy, exp6(below, radius, eps, 1.0),
                1e-9);
    EXPECT_GT(at - pair.value(below * below, radius, eps, 1.0).energy, 1000.0);
    // The two forms meet at P = 2.
    const double two = radius / 2.0;
    EXPECT_NEAR(eps * w * 4096.0, exp6(two, radius, eps, 1.0), 1e-12);
}

TEST(Exp6, DerivativesEqualCentralDifferencesOnBothSides)
{
    const Exp6 pair(A, B, C, 14.0);
    for (double r : {0.8, 1.5, 3.0, 4.5}) {
        for (double attract : {0.0, 1.0}) {
            SCOPED_TRACE(r);
            const double h = 1e-6;
            auto e = [&](double x) { return pair.value(x * x, 3.8, 0.05, attract).energy; };
            auto de = [&](double x) { return pair.value(x * x, 3.8, 0.05, attract).dedr; };
            const PairValue v = pair.value(r * r, 3.8, 0.05, attract);
            EXPECT_NEAR(v.dedr, (e(r + h) - e(r - h)) / (2 * h), 1e-6 * (1 + std::abs(v.dedr)));
            EXPECT_NEAR(v.d2edr2, (de(r + h) - de(r - h)) / (2 * h),
                        1e-5 * (1 + std::abs(v.d2edr2)));
        }
    }
}

TEST(Buckingham, PairEnergyAndNonAttractingTypes)
{
    struct Case {
        int ti, tj;
        double radius, eps, attract;
    };
    // Radii add, well depths are geometric means of the rows.
    const std::vector<Case> cases = {{1, 1, 3.8, 0.044, 1.0},
                                     {2, 40, 3.9, std::sqrt(0.056 * 0.060), 0.0},
                                     {1, 40, 3.86, std::sqrt(0.044 * 0.060), 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tj);
        VdwFixture f(buck_mmx_params(), {atom_of("C", c.ti, 0, 0, 0), atom_of("C", c.tj, 0, 0, 4.1)},
                     {});
        MiniDriver& d = f.buck();
        const double e = exp6(4.1, c.radius, c.eps, c.attract);
        EXPECT_NEAR(d.energy(), e, 1e-13);
        EXPECT_NEAR(f.kit.derivs->e_vdw, e, 1e-13);
        for (double share : d.shares())
            EXPECT_NEAR(share, e, 1e-13);
    }
}

TEST(Buckingham, HydrogenGradientIsSplitWithItsParent)
{
    // H 1 on C 0; C 2 lies beyond the cut-off from C 0 but within it from
    // the placed hydrogen, so only the pair (1, 2) counts, in the taper
    // before the cut-off.
    VdwFixture f(buck_mmx_params(),
                 {atom_of("C", 1, 0, 0, 0), atom_of("H", 5, 1.1, 0, 0), atom_of("C", 1, 10.4, 0.3, 0)},
                 {{0, 1}});
    MiniDriver& d = f.buck();
    const double xh = 0.085 * 0.0 + 0.915 * 1.1;
    const double r = std::hypot(10.4 - xh, 0.3);
    const double radius = 1.5 + 1.9, eps = std::sqrt(0.047 * 0.044);
    EXPECT_NEAR(d.energy(), exp6(r, radius, eps, 1.0) * CutoffSwitch(10.0).taper(r).energy,
                1e-15);
    const std::vector<double> shares = d.shares();
    EXPECT_EQ(shares[0], 0.0);
    EXPECT_EQ(shares[1], shares[2]);
    Eigen::VectorXd g;
    d.gradient(&g);
    for (int m = 0; m < 3; ++m) {
        EXPECT_NEAR(g[3 + m], -0.915 * g[6 + m], 1e-15);
        EXPECT_NEAR(g[m], -0.085 * g[6 + m], 1e-15);
    }
    EXPECT_NE(g[6], 0.0);
    expect_derivatives_match(d, 1e-9, 1e-8);
}

TEST(Buckingham, ExcludedPairsAddNothing)
{
    // A polar hydrogen and a lone pair (MMX 21 and 20) on two carbons.
    VdwFixture hb(buck_mmx_params(),
                  {atom_of("C", 1, 0, 0, 0), {"H", 1.0, 0, 0, 21, 0, 21},
                   atom_of("C", 1, 6.0, 0, 0), {"H", 3.0, 0, 0, 22, 0, 20}},
                  {{0, 1}, {2, 3}});
    // Hydrogen 1 and lone pair 3 are left to the hydrogen-bond term; type 21
    // is not a hydrogen the term places.
    EXPECT_NEAR(hb.buck().energy(),
                exp6(6.0, 3.8, 0.044, 1.0) + exp6(3.0, 3.5, std::sqrt(0.044 * 0.030), 1.0) +
                    exp6(5.0, 3.0, std::sqrt(0.044 * 0.036), 1.0),
                1e-12);
    // A coordination bond and a metal angle.
    VdwFixture coord(buck_mmx_params(), {atom_of("C", 1, 0, 0, 0), atom_of("C", 1, 4.0, 0, 0)}, {});
    coord.kit.atom().coordbonds->make_new_coord_bond(0, 1);
    EXPECT_EQ(coord.buck().energy(), 0.0);
    EXPECT_EQ(coord.buck().hessian().cwiseAbs().maxCoeff(), 0.0);
    VdwFixture metal(buck_mmx_params(),
                     {atom_of("C", 1, 0, 0, 0), atom_of("C", 1, 4.0, 0, 0), atom_of("C", 1, 0, 4.4, 0)},
                     {});
    metal.nonbond->set_metal_angles({{1, 0, 2}});
    EXPECT_EQ(metal.buck().energy(), 0.0);
    EXPECT_EQ(metal.buck().hessian().cwiseAbs().maxCoeff(), 0.0);
}

TEST(Buckingham, OneFourPairUsesItsOwnRowAndAttracts)
{
    // Chain 2-40-40-2 of non-attracting carbons: the 1-4 pair attracts.
    VdwFixture f(buck_mmx_params(),
                 {atom_of("C", 2, 0, 0, 0), atom_of("C", 40, 1.3, 0.8, 0),
                  atom_of("C", 40, 2.6, 0, 0), atom_of("C", 2, 3.9, 0.8, 0.3)},
                 {{0, 1}, {1, 2}, {2, 3}});
    MiniDriver& d = f.buck();
    const double r = std::sqrt(3.9 * 3.9 + 0.64 + 0.09);
    d.energy();
    EXPECT_NEAR(f.kit.derivs->e_vdw14, exp6(r, 3.88, 0.056 / 2.0, 1.0), 1e-13);
    EXPECT_EQ(f.kit.derivs->e_vdw, 0.0);
}

TEST(Buckingham, GradientAndHessianEqualCentralDifferences)
{
    // Hydrogens on both ends of pairs, a 1-4 pair, a non-attracting pair and
    // a hydrogen without a parent (the short-range form is checked alone).
    const std::vector<KitAtom> atoms = {
        atom_of("C", 1, 0, 0, 0),      atom_of("C", 2, 1.3, 0.9, 0.1),
        atom_of("C", 40, 2.6, 0.1, 0.4), atom_of("C", 2, 3.8, 0.9, 0.9),
        atom_of("H", 5, -0.6, 0.9, 0.2), atom_of("H", 5, 4.3, 1.8, 0.4),
        atom_of("H", 5, 1.9, 2.9, 1.3),  atom_of("C", 1, 0.3, 2.2, -1.6),
        atom_of("C", 1, 2.1, 2.4, -2.7)};
    VdwFixture f(buck_mmx_params(), atoms, {{0, 1}, {1, 2}, {2, 3}, {0, 4}, {3, 5}});
    MiniDriver& d = f.buck();
    ASSERT_NE(f.kit.derivs->e_vdw14 + d.energy(), 0.0);
    EXPECT_NE(f.kit.derivs->e_vdw14, 0.0);
    expect_derivatives_match(d, 1e-7, 1e-5);
    expect_rigid_invariance(d);
}

TEST(Buckingham, RenumberedMoleculeGivesTheSameEnergy)
{
    std::vector<KitAtom> atoms = {atom_of("C", 1, 0, 0, 0), atom_of("H", 5, -0.6, 0.9, 0.2),
                                  atom_of("C", 2, 3.1, 0.4, 0.2), atom_of("H", 5, 3.9, 1.1, 0.3)};
    VdwFixture f(buck_mmx_params(), atoms, {{0, 1}, {2, 3}});
    std::reverse(atoms.begin(), atoms.end());
    VdwFixture g(buck_mmx_params(), atoms, {{3, 2}, {1, 0}});
    EXPECT_NEAR(f.buck().energy(), g.buck().energy(), 1e-14);
}

TEST(Buckingham, TwoAtomsAtOnePointStayFinite)
{
    VdwFixture f(buck_mmx_params(), {atom_of("C", 1, 1, 1, 1), atom_of("C", 1, 1, 1, 1)}, {});
    MiniDriver& d = f.buck();
    EXPECT_EQ(d.energy(), 0.0);
    Eigen::VectorXd g;
    d.gradient(&g);
    EXPECT_TRUE(g.allFinite());
    EXPECT_TRUE(d.hessian().allFinite());
}

// Type 9 has no "vdw" row: two such atoms make a pair of radius and well
// depth 0 under either exp-6 term, which adds nothing. Its slope came out
// not a number and stopped every minimisation of the molecule at once.
TEST(Buckingham, PairOfTypesWithoutRowsAddsNothing)
{
    for (const bool mm3 : {false, true}) {
        SCOPED_TRACE(mm3 ? "MM3" : "MMX");
        VdwFixture f(mm3 ? buck_mm3_params() : buck_mmx_params(),
                     {atom_of("C", 9, 0, 0, 0), atom_of("C", 9, 2.6, 0.3, 0)}, {});
        MiniDriver& d = mm3 ? f.buckmm3() : f.buck();
        EXPECT_EQ(d.energy(), 0.0);
        Eigen::VectorXd g;
        d.gradient(&g);
        EXPECT_EQ(g.norm(), 0.0);
        EXPECT_EQ(d.hessian().norm(), 0.0);
    }
}

TEST(Buckingham, ListingKeepsPairsBeyondTheThreshold)
{
    VdwFixture f(buck_mmx_params(), {atom_of("C", 1, 0, 0, 0), atom_of("C", 1, 3.0, 0, 0),
                                atom_of("C", 1, 0, 9.0, 0)},
                 {});
    MiniDriver& d = f.buck();
    const double e = d.energy();
    EXPECT_NEAR(d.listing(), e, 1e-15);
    EXPECT_EQ(read_text(f.kit.logname),
              "\nVDW Terms - Buckingham Potential\n"
              "      At1       At2         Rik     Radius  Eps        Evdw\n"
              "VDW:  C(  1) -  C(  2) :    3.000   3.800   0.044 =    0.252\n");
}
