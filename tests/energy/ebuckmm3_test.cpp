// The MM3 exp-6 term: hydrogens placed at 0.923 of their bond, the switch
// at P^2 = 9.5, the hydrogen-bond pairs with their directional factor, and
// the derivatives of the whole term, angular parts included.

#include "energy/cutoff_switch.h"
#include "energy/hbond_direction.h"
#include "energy/nonbond.h"
#include "model/atom.h"
#include "model/coordbonds.h"
#include "tests/energy/vdw_params.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

// Constants of the form eps * (A exp(-B r / R) - C (R / r)^6). At r = R this gives eps * (1.13 -
// 2.25), or about -1.12 eps.
const double A = 184000.0, B = 12.0, C = 2.25;
// DIELECTRIC divides the well depth of a hydrogen-bond pair, 3.0 / 1.5 = 2.0, and SCALE14 that of
// a 1-4 pair. Both have to agree with the parameter text the fixtures load.
const double DIELECTRIC = 1.5, SCALE14 = 2.0;
// The O-H pair row and the natural length of the O-H bond.
const double HB_RADIUS = 2.11, HB_EPS = 3.0, OH_LENGTH = 0.947;

KitAtom typed(const std::string& symbol, int type, double x, double y, double z)
{
    return {symbol, x, y, z, type};
}

// The attract factor scales only the sixth-power part: 1 for an ordinary pair, 0 for pure
// repulsion, and a negative value turns the attraction into further repulsion. This is the
// long-range form, which applies while P^2 is below 9.5, so expected values built on it need pairs
// farther apart than about radius / 3.08.
double exp6(double r, double radius, double eps, double attract)
{
    const double p = radius / r;
    return eps * (A * std::exp(-B / p) - attract * C * std::pow(p, 6));
}

Eigen::Vector3d at(const KitAtom& a) { return {a.x, a.y, a.z}; }

// The hydrogen-bond energy of hydrogen h on parent x with acceptor a.
double hbond(const KitAtom& h, const KitAtom& x, const KitAtom& a)
{
    const Eigen::Vector3d u = at(h) - at(x), v = at(a) - at(x);
    // The angle at the parent uses the true position of the hydrogen, whereas the distance r below
    // starts from the placed hydrogen, at 0.923 of the bond. The two positions must not be
    // swapped.
    const double cosine = u.dot(v) / (u.norm() * v.norm());
    // A bond longer than its natural length strengthens the attraction: 0.95 / 0.947 gives about
    // 1.003 for an acceptor straight ahead.
    const double f = cosine * u.norm() / OH_LENGTH;
    const double r = (at(a) - (at(x) + 0.923 * u)).norm();
    return exp6(r, HB_RADIUS, HB_EPS / DIELECTRIC, f);
}

// Hydrogen 1 on oxygen 0 donating to oxygen 2 (ahead of it); hydrogen 6
// on oxygen 2 points away from oxygen 0 (beyond 90 degrees); carbons 3 and
// 4 carry oxygen 0 and hydrogen 5.
std::vector<KitAtom> dimer()
{
    return {typed("O", 6, 0, 0, 0),         typed("H", 21, 0.95, 0.1, 0.05),
            typed("O", 6, 2.85, 0.3, 0.2),  typed("C", 1, -1.2, 0.3, 0.1),
            typed("C", 1, 3.5, 1.5, 0.6),   typed("H", 5, -1.6, 1.2, -0.3),
            typed("H", 21, 3.3, -0.5, 0.35)};
}
// The path 1-0-3-5 makes hydrogens 1 and 5 the one 1-4 pair of the dimer; the second molecule,
// 4-2-6, has none.
const std::vector<ModelBond> DIMER_BONDS = {{0, 1}, {0, 3}, {3, 5}, {2, 4}, {2, 6}};

}  // namespace

TEST(HBondDirection, FactorIsCosineTimesStretchAndDerivativesMatch)
{
    struct Case {
        Eigen::Vector3d u, v;
    };
    // General, on one line ahead and behind, an acceptor on the parent
    // (|v|^2 floored) and a hydrogen on its parent.
    const std::vector<Case> cases = {{{0.95, 0.1, 0.05}, {2.85, 0.3, 0.2}},
                                     {{0.95, 0.0, 0.0}, {2.9, 0.0, 0.0}},
                                     {{0.95, 0.0, 0.0}, {-2.9, 0.0, 0.0}},
                                     {{0.9, 0.3, 0.1}, {0.05, 0.03, 0.02}},
                                     {{0.0, 0.0, 0.0}, {1.2, -2.0, 0.4}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v.transpose());
        const HBondDirection d = hbond_direction(c.u, c.v, OH_LENGTH);
        // A length of v below 0.1 is replaced by 0.1. The fourth case has |v| of about 0.062 and
        // u.v = 0.056, so f is 0.056 / 0.0947, about 0.591, where the true length would give about
        // 0.96.
        const double lv = std::max(c.v.norm(), 0.1);
        // The length of u has cancelled out, so a hydrogen on its parent gives f = 0 with no
        // division by zero. As f is linear in u, its second derivative in u alone is zero, and
        // only the mixed and the v blocks are compared below.
        EXPECT_NEAR(d.f, c.u.dot(c.v) / (lv * OH_LENGTH), 1e-15);
        const double h = 1e-6;
        for (int k = 0; k < 3; ++k) {
            const Eigen::Vector3d e = Eigen::Vector3d::Unit(k) * h;
            const HBondDirection up = hbond_direction(c.u + e, c.v, OH_LENGTH);
            const HBondDirection um = hbond_direction(c.u - e, c.v, OH_LENGTH);
            const HBondDirection vp = hbond_direction(c.u, c.v + e, OH_LENGTH);
            const HBondDirection vm = hbond_direction(c.u, c.v - e, OH_LENGTH);
            EXPECT_NEAR(d.du[k], (up.f - um.f) / (2 * h), 1e-8);
            EXPECT_NEAR(d.dv[k], (vp.f - vm.f) / (2 * h), 1e-8);
            EXPECT_TRUE(((d.duv.col(k) - (vp.du - vm.du) / (2 * h)).array().abs() < 1e-6).all());
            EXPECT_TRUE(((d.dvv.col(k) - (vp.dv - vm.dv) / (2 * h)).array().abs() < 1e-6).all());
        }
    }
    // Beyond 90 degrees at the parent the factor turns negative.
    EXPECT_LT(hbond_direction({0.95, 0.0, 0.0}, {-1.2, 2.5, 0.4}, OH_LENGTH).f, 0.0);
}

TEST(Mm3Exp6, HydrogensArePlacedAtPointNine23WhateverTheirType)
{
    // Hydrogen 1 (type 22) on carbon 0; carbon 2 is beyond the cut-off from
    // carbon 0 but within it from the placed hydrogen, in the taper.
    VdwFixture f(buck_mm3_params(),
                 {typed("C", 1, 0, 0, 0), typed("H", 22, 1.1, 0, 0), typed("C", 1, 10.5, 0.3, 0)},
                 {{0, 1}});
    MiniDriver& d = f.buckmm3();
    // The hydrogen is placed at 0.923 * 1.1 = 1.0153, so r is about 9.489 and inside the cut-off
    // of 10, while the carbons are about 10.504 apart.
    const double r = std::hypot(10.5 - 0.923 * 1.1, 0.3);
    const double e =
        exp6(r, 1.6 + 1.9, std::sqrt(0.030 * 0.044), 1.0) * CutoffSwitch(10.0).taper(r).energy;
    EXPECT_NEAR(d.energy(), e, 1e-15);
    EXPECT_NEAR(f.kit.derivs->e_vdw, e, 1e-15);
    const std::vector<double> shares = d.shares();
    // The energy share stays with the hydrogen itself, but the gradient is split: the placed point
    // is 0.077 of the carbon's position plus 0.923 of the hydrogen's, and the slope is passed on
    // in the same proportions.
    EXPECT_EQ(shares[0], 0.0);
    EXPECT_NEAR(shares[1], e, 1e-15);
    EXPECT_NEAR(shares[2], e, 1e-15);
    Eigen::VectorXd g;
    d.gradient(&g);
    EXPECT_NE(g[6], 0.0);
    for (int m = 0; m < 3; ++m) {
        EXPECT_NEAR(g[3 + m], -0.923 * g[6 + m], 1e-15);
        EXPECT_NEAR(g[m], -0.077 * g[6 + m], 1e-15);
    }
    expect_derivatives_match(d, 1e-9, 1e-8);
}

TEST(Mm3Exp6, ShortRangeFormFromPSquaredNinePointFive)
{
    const double radius = 3.8, eps = 0.044;
    // This weight, about 0.0762, makes w P^12 equal the exp-6 form at P = 2, where P^6 is 64 and
    // P^12 is 4096.
    const double w = (A * std::exp(-B / 2.0) - 64.0 * C) / 4096.0;
    const double r9 = radius / std::sqrt(9.5);
    // The names refer to P^2 and not to the distance: above is the slightly shorter r. The tiny
    // offsets put the two pairs on either side of the switch, at r of about 1.233.
    const double above = r9 * (1.0 - 1e-9), below = r9 * (1.0 + 1e-9);
    VdwFixture near(buck_mm3_params(), {typed("C", 1, 0, 0, 0), typed("C", 1, 0, 0, above)}, {});
    EXPECT_NEAR(near.buckmm3().energy(), eps * w * std::pow(radius / above, 12), 1e-6);
    VdwFixture far(buck_mm3_params(), {typed("C", 1, 0, 0, 0), typed("C", 1, 0, 0, below)}, {});
    EXPECT_NEAR(far.buckmm3().energy(), exp6(below, radius, eps, 1.0), 1e-9);
    // The two forms do not meet at the switch.
    EXPECT_GT(near.buckmm3().energy() - far.buckmm3().energy(), 100.0);
}

TEST(Mm3Exp6, HydrogenBondAttractionFollowsTheAngleAtTheParent)
{
    // Acceptor ahead of the O-H bond, beside it, behind it (f < 0) and on
    // its line.
    for (const KitAtom& acceptor :
         {typed("O", 6, 2.85, 0.2, 0.1), typed("O", 6, 1.0, 2.6, 0.3),
          typed("O", 6, -1.2, 2.5, 0.4), typed("O", 6, 2.9, 0, 0)}) {
        SCOPED_TRACE(acceptor.y);
        const std::vector<KitAtom> atoms = {typed("O", 6, 0, 0, 0), typed("H", 21, 0.95, 0, 0),
                                            acceptor};
        VdwFixture f(buck_mm3_params(), atoms, {{0, 1}});
        EXPECT_EQ(f.nonbond->is_hbondmm3(1, 2), 1);
        MiniDriver& d = f.buckmm3();
        // The bonded pair 0-1 adds nothing, so the total is an ordinary oxygen pair, with radius
        // 1.82 + 1.82 = 3.64, plus the hydrogen bond.
        const double oo = exp6(at(acceptor).norm(), 3.64, 0.059, 1.0);
        // For the acceptor behind the bond f is about -0.43, so the sixth-power part repels.
        const double hb = hbond(atoms[1], atoms[0], acceptor);
        EXPECT_NEAR(d.energy(), oo + hb, 1e-12);
        EXPECT_NEAR(f.kit.derivs->e_vdw, oo + hb, 1e-12);
        EXPECT_NEAR(d.shares()[1], hb, 1e-12);
        expect_derivatives_match(d, 1e-7, 1e-5);
    }
}

TEST(Mm3Exp6, PairTestReadsTheHydrogenFirst)
{
    VdwFixture f(buck_mm3_params(),
                 {typed("O", 6, 0, 0, 0), typed("H", 21, 0.95, 0, 0), typed("C", 1, 3, 0, 0),
                  typed("H", 5, 4, 0, 0)},
                 {{0, 1}});
    struct Case {
        int i, j, expected;
    };
    // The carbon-hydrogen pair row gives no hydrogen bond.
    for (const Case& c : std::vector<Case>{{1, 0, 1}, {0, 1, 1}, {2, 0, 0}, {1, 2, 0}, {2, 3, 0},
                                           {3, 2, 0}}) {
        // The answer follows the types and not the bonding: atoms 0 and 1 are bonded and still
        // give 1, in either order.
        SCOPED_TRACE(c.i * 10 + c.j);
        EXPECT_EQ(f.nonbond->is_hbondmm3(c.i, c.j), c.expected);
    }
}

TEST(Mm3Exp6, OneFourHydrogenBondPairIsAnOrdinaryPairListedAsHydrogenBond)
{
    // H 1 - O 0 - C 2 - O 3, bent so that the hydrogen nears oxygen 3.
    const std::vector<KitAtom> atoms = {typed("O", 6, 0, 0, 0), typed("H", 21, 0.5, 0.85, 0),
                                        typed("C", 1, 1.4, -0.2, 0), typed("O", 6, 1.9, 1.1, 0.2)};
    VdwFixture f(buck_mm3_params(), atoms, {{0, 1}, {0, 2}, {2, 3}});
    MiniDriver& d = f.buckmm3();
    const Eigen::Vector3d h = 0.923 * at(atoms[1]);
    // The radius is the sum 2.92 and the depth is the geometric mean halved, about 0.023, in place
    // of the 2.11 and 2.0 of a hydrogen-bond pair. The attraction is taken in full, with no
    // directional factor.
    const double e = exp6((at(atoms[3]) - h).norm(), 1.10 + 1.82,
                          std::sqrt(0.036 * 0.059) / SCALE14, 1.0);
    ASSERT_GT(e, 0.1);
    EXPECT_NEAR(d.energy(), e, 1e-12);
    EXPECT_NEAR(f.kit.derivs->e_vdw14, e, 1e-12);
    // The other pairs are one or two bonds apart and therefore excluded, so nothing goes into the
    // ordinary sum.
    EXPECT_EQ(f.kit.derivs->e_vdw, 0.0);
    expect_derivatives_match(d, 1e-8, 1e-6);
    d.listing();
    EXPECT_NE(read_text(f.kit.logname).find("VDW_MM3_HB:  H(  2) -  O(  4) : "),
              std::string::npos);
}

TEST(Mm3Exp6, GradientAndHessianEqualCentralDifferences)
{
    VdwFixture f(buck_mm3_params(), dimer(), DIMER_BONDS);
    MiniDriver& d = f.buckmm3();
    d.energy();
    EXPECT_NE(f.kit.derivs->e_vdw14, 0.0);
    expect_derivatives_match(d, 1e-7, 1e-5);
    expect_rigid_invariance(d);
}

TEST(Mm3Exp6, AcceptorOnTheParentAndHydrogenWithoutParentStayFinite)
{
    // An acceptor within 0.1 angstrom of the hydrogen's parent (its own pair
    // with the parent left out by a coordination bond).
    VdwFixture close(buck_mm3_params(),
                     {typed("O", 6, 0, 0, 0), typed("H", 21, 2.4, 0.3, 0.1),
                      typed("O", 6, 0.05, 0.03, 0.02)},
                     {{0, 1}});
    close.kit.atom().coordbonds->make_new_coord_bond(0, 2);
    // Here |v| is about 0.062, so these derivatives run through the floored form of the
    // directional factor.
    expect_derivatives_match(close.buckmm3(), 1e-7, 1e-5);

    // A hydrogen without a parent sits on its own position and its hydrogen
    // bond does not attract.
    VdwFixture alone(buck_mm3_params(), {typed("H", 21, 0.95, 0.1, 0), typed("O", 6, 2.5, 0.3, 0.1)},
                     {});
    MiniDriver& d = alone.buckmm3();
    const double r = std::sqrt(1.55 * 1.55 + 0.2 * 0.2 + 0.1 * 0.1);
    EXPECT_NEAR(d.energy(), exp6(r, HB_RADIUS, HB_EPS / DIELECTRIC, 0.0), 1e-12);
    expect_derivatives_match(d, 1e-6, 1e-5);

    // A bond row of length 0 gives no stretch to scale by: no attraction.
    std::string zero_length = buck_mm3_params();
    // If the kit's row no longer holds this text, find returns npos and replace throws
    // std::out_of_range, so the test cannot go on with an unchanged length.
    zero_length.replace(zero_length.find("7.63 0.947"), 10, "7.63 0.000");
    VdwFixture unscaled(zero_length, {typed("O", 6, 0, 0, 0), typed("H", 21, 0.95, 0, 0),
                                      typed("O", 6, 2.9, 0.2, 0.1)},
                        {{0, 1}});
    MiniDriver& u = unscaled.buckmm3();
    // The hydrogen is still placed at 0.923 of the actual 0.95, because placement does not use the
    // length in the bond row; only the directional factor drops to 0.
    const double rh = std::sqrt(std::pow(2.9 - 0.923 * 0.95, 2) + 0.05);
    EXPECT_NEAR(u.energy(), exp6(std::sqrt(2.9 * 2.9 + 0.05), 3.64, 0.059, 1.0) +
                                exp6(rh, HB_RADIUS, HB_EPS / DIELECTRIC, 0.0),
                1e-12);
    expect_derivatives_match(u, 1e-7, 1e-5);

    // Two atoms at one point add nothing.
    VdwFixture same(buck_mm3_params(), {typed("C", 1, 1, 1, 1), typed("C", 1, 1, 1, 1)}, {});
    EXPECT_EQ(same.buckmm3().energy(), 0.0);
    Eigen::VectorXd g;
    same.buckmm3().gradient(&g);
    EXPECT_TRUE(g.allFinite());
    EXPECT_TRUE(same.buckmm3().hessian().allFinite());
}

TEST(Mm3Exp6, ExcludedAndFixedPairsAddNothing)
{
    VdwFixture coord(buck_mm3_params(), {typed("H", 21, 0, 0, 0), typed("O", 6, 2.0, 0, 0)}, {});
    coord.kit.atom().coordbonds->make_new_coord_bond(0, 1);
    EXPECT_EQ(coord.buckmm3().energy(), 0.0);
    EXPECT_EQ(coord.buckmm3().hessian().cwiseAbs().maxCoeff(), 0.0);

    VdwFixture metal(buck_mm3_params(),
                     {typed("C", 1, 0, 0, 0), typed("C", 1, 4.0, 0, 0), typed("C", 1, 0, 4.4, 0)},
                     {});
    metal.nonbond->set_metal_angles({{1, 0, 2}});
    // Zero requires the end pair 1-2, about 5.95 apart, to be left out along with the pairs 0-1
    // and 0-2, as the three distances all lie within the cut-off.
    EXPECT_EQ(metal.buckmm3().energy(), 0.0);
    EXPECT_EQ(metal.buckmm3().hessian().cwiseAbs().maxCoeff(), 0.0);

    VdwFixture fixed(buck_mm3_params(), {typed("H", 21, 0, 0, 0), typed("O", 6, 2.0, 0, 0)}, {});
    fixed.kit.atom().set_use(0, false);
    fixed.kit.atom().set_use(1, false);
    EXPECT_EQ(fixed.buckmm3().energy(), 0.0);
}

TEST(Mm3Exp6, RenumberedMoleculeGivesTheSameEnergy)
{
    std::vector<KitAtom> atoms = dimer();
    VdwFixture f(buck_mm3_params(), atoms, DIMER_BONDS);
    const int n = static_cast<int>(atoms.size());
    // With seven atoms, acceptor 2 moves to index 4, hydrogen 1 to 5 and its parent 0 to 6. The
    // acceptor now comes before the hydrogen, and the hydrogen before its parent.
    std::reverse(atoms.begin(), atoms.end());
    std::vector<ModelBond> bonds;
    for (const ModelBond& b : DIMER_BONDS)
        bonds.push_back({n - 1 - b.i, n - 1 - b.j});
    VdwFixture g(buck_mm3_params(), atoms, bonds);
    EXPECT_NEAR(f.buckmm3().energy(), g.buckmm3().energy(), 1e-12);
}

TEST(Mm3Exp6, ListingHasTheHydrogenBondTagAndFourDecimals)
{
    const std::vector<KitAtom> atoms = {typed("O", 6, 0, 0, 0), typed("H", 21, 0.95, 0, 0),
                                        typed("O", 6, 2.85, 0.2, 0.1)};
    VdwFixture f(buck_mm3_params(), atoms, {{0, 1}});
    MiniDriver& d = f.buckmm3();
    const double e = d.energy();
    EXPECT_NEAR(d.listing(), e, 1e-15);
    const double roo = at(atoms[2]).norm();
    // The listed distance runs to the placed hydrogen, and the listed depth is 2.000, after
    // division by the dielectric constant, rather than the row's 3.0.
    const double rhb = (at(atoms[2]) - 0.923 * at(atoms[1])).norm();
    char oo[100], hb[100];
    std::snprintf(oo, sizeof oo, "VDW_MM3:  O(  1) -  O(  3) : %8.3f%8.3f%8.3f = %8.4f\n", roo,
                  3.64, 0.059, exp6(roo, 3.64, 0.059, 1.0));
    std::snprintf(hb, sizeof hb, "VDW_MM3_HB:  H(  2) -  O(  3) : %8.3f%8.3f%8.3f = %8.4f\n", rhb,
                  HB_RADIUS, HB_EPS / DIELECTRIC, hbond(atoms[1], atoms[0], atoms[2]));
    EXPECT_EQ(read_text(f.kit.logname),
              std::string("\nVDW Terms - MM3 Buckingham Potential\n"
                          "          At1        At2         Rik    Radius     Eps     Evdw\n") +
                  oo + hb);
}
