/*
 * Checks the Wilson out-of-plane angle and the bending energy built on it. One group of tests
 * calls wilson_angle directly for its sign, guards, weight and derivatives; the other runs the
 * energy, gradient, Hessian and listing passes of Angles through a MiniDriver on a small
 * carbonyl-like molecule. WilsonFixture calls kopbend on construction, so the angles are marked
 * before a pass runs. Expected values come from the geometry, from central differences and from
 * symmetries such as mirroring, translation and renumbering.
 */
#include "energy/wilson_angle.h"
#include "tests/energy/angles_fixture.h"

#include <Eigen/Geometry>
#include <cmath>
#include <gtest/gtest.h>

namespace {

TermFunctions wilson_term(Angles& a)
{
    return {[&a] { a.eopbend_wilson(); }, [&a] { a.eopbend_wilson1(); },
            [&a](int i) { a.eopbend_wilson2(i); }, [&a] { a.eopbend_wilson3(); }};
}

// A type-3 centre with neighbours of types 37, 1 and 7 (one row for all
// three of its angles), and a hydrogen on the type-1 carbon.
std::vector<KitAtom> carbonyl(double lift)
{
    // The three neighbours stay in the plane z = 0 and only the centre moves, so lift is its
    // height above them and its sign picks the side.
    return {{"C", 0, 0, lift, 3}, {"C", -0.7, 1.2, 0, 37}, {"C", -0.7, -1.2, 0, 1},
            {"O", 1.3, 0.1, 0, 7}, {"H", -0.2, -2.1, 0.6, 5}};
}
const std::vector<ModelBond> CARBONYL_BONDS = {{0, 1}, {0, 2}, {0, 3, 2}, {2, 4}};

struct WilsonFixture : AnglesFixture {
    // An empty atom list selects carbonyl(lift). When atoms are passed, lift has no effect.
    explicit WilsonFixture(double lift, const std::vector<KitAtom>& atoms = {},
                           const std::vector<ModelBond>& bonds = CARBONYL_BONDS)
        : AnglesFixture(fixture_text("opbend_mmff94.prm"), atoms.empty() ? carbonyl(lift) : atoms,
                        bonds)
    {
        angles->kopbend();
    }
    MiniDriver& driver() { return AnglesFixture::driver(wilson_term(*angles)); }
};

// A term's energy is UNIT * COPB * chi^2 with chi in degrees, so both constants must agree with
// the fixture's parameter text. At 90 degrees this is 0.043844 * 0.130 * 8100, about 46.17.
constexpr double UNIT = 0.043844;
constexpr double COPB = 0.130;

}  // namespace

TEST(WilsonAngle, SignFollowsTheSideAndFlipsWithTheEndsOrAMirror)
{
    const Eigen::Vector3d i(1, 0, 0), j(0, 0, 0), k(-0.5, 0.9, 0);
    const Eigen::Vector3d above(-0.4, -0.8, 0.35), below(-0.4, -0.8, -0.35);
    const double s = wilson_angle(i, j, k, above, false, false).s;
    // (i - j) x (k - j) points to +z: positive above the plane.
    EXPECT_GT(s, 0.0);
    // The sine is the height of l over the plane divided by its distance from j: 0.35 / 0.960 =
    // 0.364, so chi is about 21.4 degrees.
    EXPECT_NEAR(wilson_chi(s), 57.29577951308 * std::asin(0.35 / above.norm()), 1e-9);
    // Exchanging the ends reverses the cross product of the arms, and with it the sign.
    EXPECT_NEAR(wilson_angle(k, j, i, above, false, false).s, -s, 1e-15);
    EXPECT_NEAR(wilson_angle(i, j, k, below, false, false).s, -s, 1e-15);
    EXPECT_EQ(wilson_angle(i, j, k, Eigen::Vector3d(-0.4, -0.8, 0), false, false).s, 0.0);
}

TEST(WilsonAngle, GuardsOnArmsOutOfPlaneBondAndStraightAngle)
{
    const Eigen::Vector3d j(0, 0, 0), l(-0.4, -0.8, 0.35);
    // |r1|^2 of exactly 0.1 is skipped.
    EXPECT_TRUE(wilson_angle({std::sqrt(0.1), 0, 0}, j, {0, 1, 0}, l, false, false).skipped);
    // 0.32 squared is 0.1024, just over the limit.
    EXPECT_FALSE(wilson_angle({0.32, 0, 0}, j, {0, 1, 0}, l, false, false).skipped);
    EXPECT_EQ(wilson_angle({1, 0, 0}, j, {0, 1, 0}, l, false, false).weight, 1.0);
    // A sine of the i-j-k angle of 0.0896 lies where the weight falls from
    // 1 (sine 0.1) to 0 (sine 0.05); at 0.04 the term is gone: s = 0.
    const WilsonAngle falling = wilson_angle({1, 0, 0}, j, {-1, 0.09, 0}, l, true, true);
    EXPECT_FALSE(falling.skipped);
    EXPECT_NE(falling.s, 0.0);
    EXPECT_GT(falling.weight, 0.0);
    EXPECT_LT(falling.weight, 1.0);
    EXPECT_GT(falling.weight_first.norm(), 0.0);
    // The sine here is about 0.04. A straight angle is not reported as skipped; instead the sine,
    // the weight and the derivatives are all zero.
    const WilsonAngle straight = wilson_angle({1, 0, 0}, j, {-1, 0.04, 0}, l, true, true);
    EXPECT_FALSE(straight.skipped);
    EXPECT_EQ(straight.s, 0.0);
    EXPECT_EQ(straight.weight, 0.0);
    EXPECT_EQ(straight.first.norm(), 0.0);
    EXPECT_EQ(straight.second.norm(), 0.0);
    // The fourth bond stands perpendicular to the plane, where the sine would be 1, but its
    // squared length of 0.01 is too short and the result is 0.
    EXPECT_EQ(wilson_angle({1, 0, 0}, j, {0, 1, 0}, {0, 0, 0.1}, false, false).s, 0.0);
}

// As the centre's angle straightens, the term's energy falls smoothly to 0:
// no jump at the sine of 0.1 where the term was cut off, the gradient and
// Hessian those of central differences inside the falling weight.
TEST(EopbendWilson, EnergyFallsSmoothlyToNothingAsTheAngleStraightens)
{
    // A negative value marks that there is no previous energy to compare with yet.
    double last = -1.0;
    for (const double sine : {0.12, 0.1001, 0.0999, 0.09, 0.075, 0.06, 0.0501, 0.0499}) {
        SCOPED_TRACE(sine);
        const double c = -std::sqrt(1.0 - sine * sine);
        WilsonFixture f(0.0, {{"C", 0, 0, 0, 3}, {"C", 1.2, 0, 0.3, 37}, {"C", 1.2 * c, 1.2 * sine, 0.3, 1},
                              {"O", 0.1, -1.2, 0.4, 7}, {"H", -2.2, 0.3, 0.6, 5}});
        MiniDriver& d = f.driver();
        const double e = d.energy();
        if (sine > 0.11) {
            EXPECT_GT(e, 0.5);
        }
        if (last >= 0.0) {
            // Allows a step of 30 percent of the previous energy; the floor of 0.05 keeps the
            // tolerance at 0.015 or more when the energies get small.
            EXPECT_NEAR(e, last, 0.3 * std::max(last, 0.05));
        }
        last = e;
        if (sine > 0.051 && sine < 0.099)
            expect_derivatives_match(d, 1e-6, 1e-4, 1e-9);
    }
}

// Derives the gradient of s = v / h by the first arm independently. With v = r4 . (r1 x r3), dv /
// dr1 is r3 x r4, and h depends on r1 through both its length and the sine of the angle. This
// gives dv / h - v dsin2 / (2 h sin2) - v r1 / (h |r1|^2), whose three divisors are the last
// arguments of term1aa.
TEST(WilsonAngle, Term1aaGivesTheSineDerivativeByAnArmComponent)
{
    const Eigen::Vector3d r1(1.1, 0.2, -0.1), r3(-0.4, 1.0, 0.05), r4(-0.5, -0.7, 0.4);
    const WilsonAngle w = wilson_angle(r1, Eigen::Vector3d::Zero(), r3, r4, true, false);
    const Eigen::Vector3d n = r1.cross(r3);
    const double v = r4.dot(n);
    const double sin2 = n.squaredNorm() / (r1.squaredNorm() * r3.squaredNorm());
    const double h = r1.norm() * r3.norm() * r4.norm() * std::sqrt(sin2);
    const double d = r1.dot(r3);
    const Eigen::Vector3d dv = r3.cross(r4);
    // d sin^2 / d r1 = -2 d (r3 |r1|^2 - d r1) / (|r1|^4 |r3|^2)
    const Eigen::Vector3d dsin2 = -2.0 * d * (r3 * r1.squaredNorm() - d * r1) /
                                  (std::pow(r1.squaredNorm(), 2) * r3.squaredNorm());
    // The fixture is needed only for an Angles object on which to call term1aa.
    WilsonFixture f(0.0);
    for (int m = 0; m < 3; ++m)
        EXPECT_NEAR(f.angles->term1aa(r1[m], dv[m], v, dsin2[m], h, 2 * h * sin2, h * r1.squaredNorm()),
                    w.first[m], 1e-12);
}

TEST(EopbendWilson, EnergyIsQuadraticInChiForEachNeighbour)
{
    WilsonFixture f(0.3);
    MiniDriver& d = f.driver();
    double expected = 0.0;
    const Atom& atom = f.kit.atom();
    for (int n = 0; n < f.angles->get_nang(); ++n) {
        const QUAD q = f.angles->get_i13(n);
        // Only marked angles carry a term. The angle 0-2-4 sits at a carbon with two bonds and has
        // no fourth atom to bend out of its plane.
        if (f.angles->get_angin(n) != 1)
            continue;
        const double chi = wilson_chi(wilson_angle(atom.get_coord(q.a), atom.get_coord(q.b),
                                                   atom.get_coord(q.c), atom.get_coord(q.d), false,
                                                   false).s);
        expected += UNIT * COPB * chi * chi;
    }
    EXPECT_GT(expected, 0.0);
    EXPECT_NEAR(d.energy(), expected, 1e-12);
    double shares = 0.0;
    for (double s : d.shares())
        shares += s;
    // Each term credits its full energy to its four atoms, so the shares add up to four times the
    // total.
    EXPECT_NEAR(shares, 4.0 * expected, 1e-12);
    EXPECT_NEAR(d.listing(), expected, 1e-12);
    // Gradient pass: the same energy, shares untouched.
    Eigen::VectorXd g;
    EXPECT_NEAR(d.gradient(&g), expected, 1e-12);
    for (double s : d.shares())
        EXPECT_EQ(s, 0.0);
}

TEST(EopbendWilson, MirrorImageHasTheSameEnergyAndAMirroredGradient)
{
    // The hydrogen keeps its z of 0.6 in both molecules, so they are not exact mirror images. The
    // comparison still holds because the hydrogen is in no out-of-plane term.
    WilsonFixture up(0.3), down(-0.3);
    Eigen::VectorXd gu, gd;
    EXPECT_NEAR(up.driver().gradient(&gu), down.driver().gradient(&gd), 1e-12);
    for (int a = 0; a < up.kit.atom().get_natom(); ++a) {
        EXPECT_NEAR(gu[3 * a], gd[3 * a], 1e-10);
        EXPECT_NEAR(gu[3 * a + 2], -gd[3 * a + 2], 1e-10);
    }
}

TEST(EopbendWilson, PlanarCentreListsThreeZeroTerms)
{
    WilsonFixture f(0.0);
    EXPECT_NEAR(f.driver().listing(), 0.0, 1e-20);
    const std::string log = read_text(f.kit.logname);
    EXPECT_EQ(log.substr(0, log.find("OOP:")),
              "\nWilson Out of Plane Bending Terms\n"
              "      At1       At2       At3       At4         Angle   Oopconst   Eoop\n");
    // Counts the listed terms by their ending. A term with zero energy must still be printed, once
    // for each of the centre's three angles.
    size_t lines = 0;
    for (size_t at = log.find("   0.130 =    0.000\n"); at != std::string::npos;
         at = log.find("   0.130 =    0.000\n", at + 1))
        ++lines;
    EXPECT_EQ(lines, 3u) << log;
}

TEST(EopbendWilson, GradientAndHessianMatchCentralDifferencesInAndOffThePlane)
{
    // At lift 0 the energy and gradient vanish, but the Hessian does not, since the energy is
    // quadratic in chi. The negative lift covers the other side of the plane.
    for (double lift : {0.0, 0.05, 0.3, -0.45}) {
        SCOPED_TRACE(lift);
        WilsonFixture f(lift);
        MiniDriver& d = f.driver();
        expect_derivatives_match(d, 1e-6, 1e-5, 1e-10);
        expect_rigid_invariance(d);
    }
}

TEST(EopbendWilson, HessianRowsOfOneAtomSumToZeroOverTheAtoms)
{
    WilsonFixture f(0.3);
    MiniDriver& d = f.driver();
    const Eigen::MatrixXd h = d.hessian();
    for (int r = 0; r < h.rows(); ++r)
        for (int m = 0; m < 3; ++m) {
            // Shifting all atoms together along one axis leaves the gradient unchanged, so the
            // entries of a row for that axis must cancel over the atoms.
            double sum = 0.0;
            for (int b = 0; b < f.kit.atom().get_natom(); ++b)
                sum += h(r, 3 * b + m);
            EXPECT_NEAR(sum, 0.0, 1e-9);
        }
}

TEST(EopbendWilson, FourthBondPerpendicularToThePlaneStaysFinite)
{
    // The oxygen straight above the centre: s = 1 for its term, to rounding.
    const std::vector<KitAtom> atoms = {{"C", 0, 0, 0, 3},     {"C", -0.7, 1.2, 0, 37},
                                        {"C", -0.7, -1.2, 0, 1}, {"O", 0, 0, 1.22, 7},
                                        {"H", -0.2, -2.1, 0.6, 5}};
    for (int turn = 0; turn < 12; ++turn) {
        SCOPED_TRACE(turn);
        WilsonFixture f(0.0, atoms);
        MiniDriver& d = f.driver();
        // Each turn changes how the coordinates round, which can put s on either side of 1, where
        // the derivative of the arcsine has no finite value.
        move_rigidly(d,
                     Eigen::AngleAxisd(0.41 * turn, Eigen::Vector3d(3, 1, 2).normalized())
                         .toRotationMatrix(),
                     Eigen::Vector3d(0.1 * turn, 0, 0));
        Eigen::VectorXd g;
        const double e = d.gradient(&g);
        EXPECT_TRUE(std::isfinite(e));
        // The oxygen's term alone gives the 90 degree energy, and the other two terms can only add
        // to it. The small factor allows for rounding.
        EXPECT_GE(e, UNIT * COPB * 8100.0 * (1 - 1e-9));
        EXPECT_TRUE(g.allFinite());
        EXPECT_TRUE(d.hessian().allFinite());
    }
}

TEST(EopbendWilson, UseFlagsAndRenumbering)
{
    WilsonFixture f(0.3);
    MiniDriver& d = f.driver();
    const double e = d.energy();
    for (int a = 0; a < 4; ++a)
        f.kit.atom().set_use(a, false);
    // The hydrogen, atom 4, is still in use here, which shows that it belongs to no term.
    EXPECT_EQ(d.energy(), 0.0);
    // Atom 1 takes part in all three terms, so switching it on alone restores the whole energy.
    f.kit.atom().set_use(1, true);
    EXPECT_NEAR(d.energy(), e, 1e-12);

    std::vector<KitAtom> atoms = carbonyl(0.3);
    std::vector<ModelBond> bonds = CARBONYL_BONDS;
    renumber_backwards(&atoms, &bonds);
    WilsonFixture r(0.3, atoms, bonds);
    EXPECT_NEAR(r.driver().energy(), e, 1e-12);
}
