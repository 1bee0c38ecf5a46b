#include "model/atom.h"
#include "model/matrix.h"
#include "tests/support/model_builder.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

// Two tetrahedral carbons b (atom 0, at the origin) and c (atom 1, on +x)
// with three substituents each, placed by azimuth about the b-c axis: atoms
// 2-4 on b, 5-7 on c. Seen from b towards c, the torsion from a substituent
// of b at azimuth s to one of c at azimuth t is t - s.
struct Sub {
    std::string symbol;
    int mmx;
    double azimuth;
};

std::unique_ptr<TestModel> two_centres(int mmx_b, int mmx_c, const std::array<Sub, 3>& on_b,
                                       const std::array<Sub, 3>& on_c)
{
    const double cc = 1.54, len = 1.1, side = std::sqrt(8.0) / 3.0;
    std::vector<ModelAtom> atoms = {{"C", 0, 0, 0, mmx_b}, {"C", cc, 0, 0, mmx_c}};
    std::vector<ModelBond> bonds = {{0, 1}};
    auto place = [&](const Sub& s, double x0, double dir, int centre) {
        const double t = s.azimuth * M_PI / 180.0;
        atoms.push_back({s.symbol, x0 + dir * len / 3.0, len * side * std::cos(t), len * side * std::sin(t), s.mmx});
        bonds.push_back({centre, static_cast<int>(atoms.size()) - 1});
    };
    for (const Sub& s : on_b)
        place(s, 0.0, -1.0, 0);
    for (const Sub& s : on_c)
        place(s, cc, 1.0, 1);
    return build_model(atoms, bonds, Field::MMX);
}

const Sub H0{"H", 5, 0}, H120{"H", 5, 120}, H240{"H", 5, 240};

// Butane with the carbons C0-C1-C2-C3 as atoms 2-0-1-5 and a gauche start.
std::unique_ptr<TestModel> butane()
{
    auto model = two_centres(1, 1, {Sub{"C", 1, 0}, H120, H240},
                             {Sub{"C", 1, 60}, Sub{"H", 5, 180}, Sub{"H", 5, 300}});
    Atom& m = model->atom;
    // One hydrogen on each end carbon, to be carried along (or not) by rotb.
    m.make_typed_atom(5, Field::MMX, -0.9, 0.2, -0.9, "H");
    m.make_bond(2, 8, 1);
    m.make_typed_atom(5, Field::MMX, 2.4, 1.8, 1.3, "H");
    m.make_bond(5, 9, 1);
    return model;
}

}

TEST(InternalCoordinates, DistanceAndAngle)
{
    auto model = build_model({{"C", 0, 0, 0}, {"C", 3, 4, 0}, {"C", 0, 0, 2}});
    const Atom& m = model->atom;
    EXPECT_DOUBLE_EQ(m.distjm(0, 1), 5.0);
    EXPECT_DOUBLE_EQ(m.distjm(1, 1), 0.0);
    EXPECT_NEAR(m.angljm(1, 0, 2), 90.0, 1e-4);
    EXPECT_NEAR(m.angljm(2, 0, 2), 0.0, 1e-4);
}

TEST(InternalCoordinates, AngleWithVanishingArmGivesZero)
{
    auto model = build_model({{"C", 1, 1, 1}, {"C", 1, 1, 1}, {"C", 2, 1, 1}});
    EXPECT_EQ(model->atom.angljm(0, 1, 2), 0.0);
}

TEST(InternalCoordinates, TorsionSignTable)
{
    struct Case {
        double dx, dy, dz, want;
    };
    const Case cases[] = {
        {0, 1, 1, 90}, {0, -1, 1, -90}, {1, 0, 1, 0}, {-1, 0, 1, 180},
    };
    for (const Case& c : cases) {
        auto model = build_model({{"C", 1, 0, 0}, {"C", 0, 0, 0}, {"C", 0, 0, 1}, {"C", c.dx, c.dy, c.dz}});
        EXPECT_NEAR(model->atom.dihdrl(0, 1, 2, 3), c.want, 1e-4) << c.dx << " " << c.dy;
    }
}

TEST(InternalCoordinates, TorsionOverStraightAngleIsNinetyAndOutsideAtomsZero)
{
    auto model = build_model({{"C", 0, 0, -1}, {"C", 0, 0, 0}, {"C", 0, 0, 1}, {"C", 0, 1, 1}});
    const Atom& m = model->atom;
    EXPECT_NEAR(std::fabs(m.dihdrl(0, 1, 2, 3)), 90.0, 1e-4);
    EXPECT_EQ(m.dihdrl(0, 1, 2, 4), 0.0);
    EXPECT_EQ(m.dihdrl(-1, 1, 2, 3), 0.0);
}

TEST(InternalCoordinates, ChainOnARingMarksAllButTheFarEnd)
{
    // Cyclobutane 0-1-2-3 with a substituent 4 on atom 2 and a separate atom 5.
    auto model = build_model({{"C", 0, 0, 0}, {"C", 1.5, 0, 0}, {"C", 1.5, 1.5, 0}, {"C", 0, 1.5, 0},
                              {"C", 2.5, 2.5, 0}, {"C", 9, 9, 9}},
                             {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {2, 4}});
    Atom& m = model->atom;
    m.set_flags(5, MOVE_MARK);
    m.chain(0, 1, 26);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ((m.get_flags(i) & MOVE_MARK) != 0, i != 1 && i != 5) << i;
}

TEST(InternalCoordinates, RotbSetsTheTorsionAndMovesOnlyTheFirstSide)
{
    auto model = butane();
    Atom& m = model->atom;
    const int a = 2, b = 0, c = 1, d = 5;
    const int n = m.get_natom();
    ASSERT_NEAR(m.dihdrl(a, b, c, d), 60.0, 1e-6);
    std::vector<Eigen::Vector3d> before;
    for (int i = 0; i < n; ++i)
        before.push_back(m.get_coord(i));

    for (double target : {-75.0, 180.0, 0.0}) {
        const double start = m.dihdrl(a, b, c, d);
        const double h_start = m.dihdrl(3, b, c, 6);
        m.rotb(a, b, c, d, target);
        const double got = m.dihdrl(a, b, c, d);
        EXPECT_NEAR(std::remainder(got - target, 360.0), 0.0, 1e-9) << target;
        // Any other pair across b-c turns by the same amount.
        EXPECT_NEAR(std::remainder((m.dihdrl(3, b, c, 6) - h_start) - (got - start), 360.0), 0.0, 1e-6);
    }
    for (int i : {0, 1, 5, 6, 7, 9})
        EXPECT_LT((m.get_coord(i) - before[i]).norm(), 1e-9) << i;
    // The b side keeps its shape.
    EXPECT_NEAR(m.distjm(2, 8), (before[2] - before[8]).norm(), 1e-9);
    EXPECT_NEAR(m.distjm(3, 1), (before[3] - before[1]).norm(), 1e-9);
    EXPECT_TRUE(m.get_flags(8) & MOVE_MARK);
    EXPECT_FALSE(m.get_flags(9) & MOVE_MARK);
}

TEST(InternalCoordinates, CornerFlapTurnsTheCornerAboutAnXLine)
{
    // Cyclobutane with the corner 2 carrying atom 4; ring neighbours 1 and 3.
    auto model = build_model({{"C", 0, 0, 0}, {"C", 1.5, 0, 0}, {"C", 1.5, 1.5, 0}, {"C", 0, 1.5, 0},
                              {"C", 2.5, 2.5, 0}},
                             {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {2, 4}});
    Atom& m = model->atom;
    const Eigen::Vector3d p3(0, 1.5, 0), unused(7, 7, 7);
    m.corner_flap(unused, unused, p3, unused, 1, 2, 3, 90);
    // A turn by minus 90 degrees about the line through p3 parallel to x.
    EXPECT_LT((m.get_coord(2) - Eigen::Vector3d(1.5, 1.5, 0)).norm(), 1e-9);
    EXPECT_LT((m.get_coord(4) - Eigen::Vector3d(2.5, 1.5, -1.0)).norm(), 1e-4);
    for (int i : {0, 1, 3})
        EXPECT_FALSE(m.get_flags(i) & MOVE_MARK) << i;
}

TEST(InternalCoordinates, MatxformPicksMoleculeAndMatxbondrotPicksFlag)
{
    auto model = build_model({{"C", 1, 0, 0}, {"C", 2, 0, 0}, {"C", 3, 0, 0}});
    Atom& m = model->atom;
    m.molecule[1] = 1;
    Matrix<double> t(4, 4, 0.0);
    mattrans(t, 0, 1, 0);
    matxform(t, 1, &m);
    EXPECT_EQ(m.get_y(0), 0.0);
    EXPECT_EQ(m.get_y(1), 1.0);
    matxform(t, -1, &m);
    EXPECT_EQ(m.get_y(0), 1.0);
    EXPECT_EQ(m.get_y(1), 2.0);
    EXPECT_EQ(m.get_y(2), 1.0);
    m.set_flags(2, EPIMER_MARK);
    matrotsc(t, 3, 1, 0);
    matxbondrot(t, 11, &m);
    EXPECT_LT((m.get_coord(2) - Eigen::Vector3d(-1, 3, 0)).norm(), 1e-12);
    EXPECT_LT((m.get_coord(0) - Eigen::Vector3d(1, 1, 0)).norm(), 1e-12);
}

TEST(AtomCouple, CodesAndSp3Sp2Values)
{
    struct Case {
        const char* what;
        int mmx_b, mmx_c;
        std::array<Sub, 3> on_b, on_c;
        double phi_d;  // azimuth of the coupled hydrogen on c
        double want;
    };
    const Sub Cl{"Cl", 12, 120};
    const Case cases[] = {
        {"ethane", 1, 1, {H0, H120, H240}, {H0, H120, H240}, 60, -999.99},
        {"chloroethane", 1, 1, {H0, Cl, H240}, {H0, H120, H240}, 60, 7.0},
        {"both sp2", 2, 2, {H0, H120, H240}, {H0, H120, H240}, 60, -999.9},
        {"b neither sp3 nor sp2", 6, 1, {H0, H120, H240}, {H0, H120, H240}, 60, -999.9},
        {"metal substituent", 1, 1, {H0, Sub{"Fe", 300, 120}, H240}, {H0, H120, H240}, 60, -999.0},
        {"sp3-sp2 at 0", 1, 2, {H0, H120, H240}, {H0, H120, H240}, 0, 6.6},
        {"sp2-sp3 at 180", 2, 1, {H0, H120, H240}, {H0, H120, H240}, 180, 11.6},
        {"sp3-sp2 at 90", 57, 2, {H0, H120, H240}, {H0, H120, H240}, 90, 2.6},
    };
    for (const Case& c : cases) {
        std::array<Sub, 3> on_c = c.on_c;
        on_c[0].azimuth = c.phi_d;
        auto model = two_centres(c.mmx_b, c.mmx_c, c.on_b, on_c);
        EXPECT_NEAR(model->atom.couple(2, 0, 1, 5), c.want, 1e-4) << c.what;
    }
}

TEST(AtomCouple, MissingSubstituentGivesNotCovered)
{
    // A trigonal b with only one substituent besides its hydrogen and c.
    auto model = two_centres(22, 1, {H0, Sub{"C", 1, 180}, H240}, {Sub{"H", 5, 60}, H120, H240});
    Atom& m = model->atom;
    m.delete_bond(0, 4);
    EXPECT_EQ(m.couple(2, 0, 1, 5), -999.9);
}

TEST(AtomCouple, GeneralisedKarplusByHand)
{
    // H-C(H)(Cl)-C(H)(OCH3)-H at phi = +60, Cl at +120 about b (xi = +1),
    // O at 180 about c, i.e. on the far side of c's hydrogen seen from c (xi = -1).
    // n = 2 (Cl, O): P = 13.70, -0.73, 0, 0.56, -2.47, 16.9, 0.14.
    // dchi(Cl) = 3.15 - 2.20 = 0.95
    // dchi(O)  = 3.50 - 2.20 - 0.14 (2.60 - 2.20) = 1.244   (its methyl carbon)
    // 13.70 cos^2 60 - 0.73 cos 60 = 3.06
    // Cl: 0.95  (0.56 - 2.47 cos^2( 60 + 16.9 * 0.95 ))  = 0.95  (0.56 - 2.47 * 0.05808) =  0.3957
    // O:  1.244 (0.56 - 2.47 cos^2(-60 + 16.9 * 1.244))  = 1.244 (0.56 - 2.47 * 0.60435) = -1.1603
    // J = 3.06 + 0.3957 - 1.1603 = 2.2954
    auto model = two_centres(1, 1, {H0, Sub{"Cl", 12, 120}, H240},
                             {Sub{"H", 5, 60}, Sub{"O", 6, 180}, Sub{"H", 5, 300}});
    Atom& m = model->atom;
    m.make_typed_atom(1, Field::MMX, 2.5, -2.0, 0.0, "C");
    m.make_bond(6, 8, 1);
    ASSERT_NEAR(m.dihdrl(2, 0, 1, 5), 60.0, 1e-6);
    EXPECT_NEAR(m.couple(2, 0, 1, 5), 2.2954, 2e-4);
}
