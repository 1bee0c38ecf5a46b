#include "energy/oop_angle.h"
#include "forcefield/forcefield.h"
#include "tests/energy/angles_fixture.h"

#include <Eigen/Geometry>
#include <cmath>
#include <gtest/gtest.h>

namespace {

TermFunctions opbend_term(Angles& a)
{
    return {[&a] { a.eopbend(); }, [&a] { a.eopbend1(); }, [&a](int i) { a.eopbend2(i); },
            [&a] { a.eopbend3(); }};
}

const std::vector<ModelBond> TRIGONAL_BONDS = {{0, 1}, {0, 2}, {0, 3, 2}};

// A trigonal carbon at the given place above H1, H2 and O3 in the plane z = 0.
std::vector<KitAtom> trigonal(const Eigen::Vector3d& centre)
{
    return {{"C", centre.x(), centre.y(), centre.z(), 2},
            {"H", -0.5, 1, 0, 5},
            {"H", -0.5, -1, 0, 5},
            {"O", 1, 0, 0, 7}};
}

// Acetone's skeleton with a pyramidal carbonyl carbon C1 (MM3 types).
std::vector<KitAtom> ketone(double lift)
{
    return {{"C", 0.0, 0.0, 0.0, 1},   {"C", 1.5, 0.1, lift, 2},  {"O", 2.1, 1.15, 0.0, 7},
            {"C", 2.3, -1.2, 0.0, 1},  {"H", -0.4, 1.0, 0.1, 5}, {"H", -0.35, -0.5, 0.9, 5}};
}
const std::vector<ModelBond> KETONE_BONDS = {{0, 1}, {1, 2, 2}, {1, 3}, {0, 4}, {0, 5}};

std::string mm3_opbend()
{
    return fixture_text("angle_mm3.prm") + "opbend 0 2 7 0 0.59\nopbend 0 2 1 0 0.3\n";
}

}  // namespace

TEST(Eopbend, AngleToThePlaneOfTheOtherThreeAtoms)
{
    // theta = asin(0.3 / |J - L|) = 16.699 degrees; unit 1 and copb 1: E = theta^2.
    AnglesFixture f(fixture_text("opbend_mmx.prm"), trigonal({0, 0, 0.3}), TRIGONAL_BONDS);
    f.angles->kopbend();
    MiniDriver& d = f.driver(opbend_term(*f.angles));
    const double theta = std::asin(0.3 / std::sqrt(1.09)) * 57.29577951308;
    EXPECT_NEAR(theta, 16.699, 5e-4);
    EXPECT_NEAR(d.energy(), theta * theta, 1e-9);
    // Each of the four atoms carries the whole energy.
    for (double share : d.shares())
        EXPECT_NEAR(share, theta * theta, 1e-9);
    d.listing();
    EXPECT_EQ(read_text(f.kit.logname),
              "\nOut of Plane Bending Terms\n"
              "      At1       At2       At3       At4         Angle   Oopconst   Eoop\n"
              "OOP:  H(  2) -  C(  1) -  H(  3) -  O(  4) :   16.699   1.000 =  278.865\n");
}

TEST(Eopbend, PlanarCentreHasNoEnergyAndNoGradient)
{
    AnglesFixture f(fixture_text("opbend_mmx.prm"), trigonal({0, 0, 0}), TRIGONAL_BONDS);
    f.angles->kopbend();
    MiniDriver& d = f.driver(opbend_term(*f.angles));
    Eigen::VectorXd g;
    EXPECT_EQ(d.gradient(&g), 0.0);
    EXPECT_EQ(g.norm(), 0.0);
}

TEST(Eopbend, GradientAndForwardDifferenceHessianMatchCentralDifferences)
{
    for (double lift : {0.0, 0.04, 0.25}) {
        SCOPED_TRACE(lift);
        AnglesFixture f(mm3_opbend(), ketone(lift), KETONE_BONDS);
        f.angles->kopbend();
        MiniDriver& d = f.driver(opbend_term(*f.angles));
        // The Hessian rows are forward differences of step 1e-5 angstrom:
        // within 1e-4 of central differences relative to the largest entry.
        const double scale = d.hessian().cwiseAbs().maxCoeff();
        ASSERT_GT(scale, 1.0);
        expect_derivatives_match(d, 1e-6, 1e-4 * scale, 1e-4 * scale);
        expect_rigid_invariance(d);
    }
}

TEST(Eopbend, SameEnergyForARenumberedMolecule)
{
    AnglesFixture f(mm3_opbend(), ketone(0.25), KETONE_BONDS);
    f.angles->kopbend();
    const double e = f.driver(opbend_term(*f.angles)).energy();
    EXPECT_GT(e, 0.0);
    std::vector<KitAtom> atoms = ketone(0.25);
    std::vector<ModelBond> bonds = KETONE_BONDS;
    renumber_backwards(&atoms, &bonds);
    AnglesFixture r(mm3_opbend(), atoms, bonds);
    r.angles->kopbend();
    EXPECT_NEAR(r.driver(opbend_term(*r.angles)).energy(), e, 1e-10);
}

TEST(Eopbend, FourthBondPerpendicularToThePlaneStaysFinite)
{
    // The centre straight above its fourth atom: theta = 90 degrees, where
    // the cosine's radicand can round below 0 and the derivative has no value.
    for (int turn = 0; turn < 24; ++turn) {
        const Eigen::Matrix3d r =
            Eigen::AngleAxisd(0.37 * turn, Eigen::Vector3d(1, 2, 3).normalized()).toRotationMatrix();
        const Eigen::Vector3d i = r * Eigen::Vector3d(-1, 1, 0), j = r * Eigen::Vector3d(0, 0, 0.7),
                              k = r * Eigen::Vector3d(-1, -1, 0), l = r * Eigen::Vector3d(0, 0, 0);
        const OopAngle a = oop_angle(i, j, k, l, 0.01, true);
        ASSERT_TRUE(a.valid);
        EXPECT_NEAR(a.theta, 90.0, 1e-5);
        for (const Eigen::Vector3d& g : a.g)
            EXPECT_TRUE(g.allFinite());
    }
    AnglesFixture f(fixture_text("opbend_mmx.prm"),
                    {{"C", 1, 0, 0.7, 2}, {"H", -0.5, 1, 0, 5}, {"H", -0.5, -1, 0, 5}, {"O", 1, 0, 0, 7}},
                    TRIGONAL_BONDS);
    f.angles->kopbend();
    MiniDriver& d = f.driver(opbend_term(*f.angles));
    Eigen::VectorXd g;
    EXPECT_NEAR(d.gradient(&g), 8100.0, 1e-3);
    EXPECT_TRUE(g.allFinite());
    EXPECT_TRUE(d.hessian().allFinite());
}

TEST(Eopbend, UnusedAtomsAndUnmarkedAnglesContributeNothing)
{
    AnglesFixture f(fixture_text("opbend_mmx.prm"), trigonal({0, 0, 0.3}), TRIGONAL_BONDS);
    f.angles->kopbend();
    MiniDriver& d = f.driver(opbend_term(*f.angles));
    const double all = d.energy();
    for (int a = 0; a < 3; ++a)
        f.kit.atom().set_use(a, false);
    EXPECT_EQ(d.energy(), all);  // one atom in use is enough
    f.kit.atom().set_use(3, false);
    EXPECT_EQ(d.energy(), 0.0);
    Eigen::VectorXd g;
    d.gradient(&g);
    EXPECT_EQ(g.norm(), 0.0);
}

TEST(Eopbend, GradientGuardIsWiderThanTheEnergyGuard)
{
    // Centre 0.05 angstrom from its fourth atom: Q = 0.0025 lies between the
    // energy guard (0.001) and the gradient guard (0.01).
    AnglesFixture f(fixture_text("opbend_mmx.prm"), trigonal({0.97, 0.0, 0.04}), TRIGONAL_BONDS);
    f.angles->kopbend();
    MiniDriver& d = f.driver(opbend_term(*f.angles));
    EXPECT_GT(d.energy(), 0.0);
    Eigen::VectorXd g;
    EXPECT_EQ(d.gradient(&g), 0.0);
}
