/*
 * Converts small Z-matrices to Cartesian coordinates through z2xyz_2, which takes vectors, and
 * z2xyz, which takes plain arrays. Results are compared with positions worked out by hand, or with
 * distances, angles and dihedrals measured on a model built from the coordinates. A return of 0
 * means success; otherwise it is the number of the first refused row. Rows and partners count from
 * 1 while vector indices and model atoms count from 0, so the tests shift by one between them.
 */
#include "model/zmatrix.h"

#include "model/atom.h"
#include "tests/support/message_recorder.h"
#include "tests/support/model_builder.h"

#include <Eigen/Geometry>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

namespace {
// Parallel lists with one entry per row; row i sits at index i - 1. A partner of 0 stands for
// none, as in the first three rows.
struct Zmatrix {
    std::vector<double> bond, angle, dihedral;
    std::vector<int> na, nb, nc;

    // p, q and s are the partners for the length r, the angle a and the dihedral t, in that order.
    void add(double r, double a, double t, int p, int q, int s)
    {
        bond.push_back(r);
        angle.push_back(a);
        dihedral.push_back(t);
        na.push_back(p);
        nb.push_back(q);
        nc.push_back(s);
    }
    int size() const { return static_cast<int>(bond.size()); }
    int convert(std::vector<double>& x, std::vector<double>& y, std::vector<double>& z,
                int n = -1) const
    {
        // A negative n means all rows; tests pass their own n to ask for fewer or more rows than
        // the lists hold.
        return z2xyz_2(n < 0 ? size() : n, bond, angle, dihedral, na, nb, nc, x, y, z);
    }
};

// Three atoms: 1 at the origin, 2 at 1.0, 3 at 1.2 from atom 1 or 2.
Zmatrix start(int partner3 = 2)
{
    Zmatrix zm;
    zm.add(0, 0, 0, 0, 0, 0);
    zm.add(1.0, 0, 0, 1, 0, 0);
    // Row 3 has only atoms 1 and 2 to refer to, so its bond partner settles the angle partner too.
    // That is why the 1 given here can stay even when partner3 is 1.
    zm.add(1.2, 100, 0, partner3, 1, 0);
    return zm;
}

// The three of start() and two more, each placed by a dihedral.
Zmatrix five_atoms()
{
    Zmatrix zm = start();
    zm.add(1.5, 110, 60, 3, 2, 1);
    zm.add(1.5, 110, 60, 4, 3, 2);
    return zm;
}

// The converted atoms as carbons of a model, to be measured.
std::unique_ptr<TestModel> as_model(const std::vector<double>& x, const std::vector<double>& y,
                                    const std::vector<double>& z)
{
    std::vector<ModelAtom> atoms;
    for (std::size_t i = 0; i < x.size(); ++i)
        atoms.push_back({"C", x[i], y[i], z[i]});
    return build_model(atoms);
}

// Angles near 0 and 180 degrees come from acos, where a rounding of the
// cosine moves the angle by up to about 1e-6 degree.
constexpr double DEGREE_TOLERANCE = 2e-6;

// dihdrl reads 90 when either plane's cross product is 0.1 or shorter: near
// straight angles, where the torsion is undefined, and over very short bonds.
bool torsion_measurable(const Atom& m, int i, int a, int b, int c)
{
    // Both cross products contain the central bond a-b; each is the normal of one of the two
    // planes. The limit of 0.2 keeps well clear of the 0.1 at which dihdrl gives up.
    const Eigen::Vector3d ab = m.get_coord(b) - m.get_coord(a);
    const Eigen::Vector3d ia = m.get_coord(i) - m.get_coord(a);
    const Eigen::Vector3d cb = m.get_coord(c) - m.get_coord(b);
    return ia.cross(ab).norm() > 0.2 && cb.cross(ab).norm() > 0.2;
}

double wrapped(double degrees)
{
    // Maps a difference into -180 to 180, so that equal torsions written differently compare as
    // equal: a measured -179.9999 against a wanted 180 differs by -359.9999, which becomes 0.0001.
    return std::remainder(degrees, 360.0);
}
}  // namespace

TEST(Z2xyz, PlacesTheFirstThreeAtomsInTheXyPlane)
{
    std::vector<double> x, y, z;
    Zmatrix one;
    one.add(0, 0, 0, 0, 0, 0);
    EXPECT_EQ(one.convert(x, y, z), 0);
    EXPECT_EQ(x, std::vector<double>{0.0});

    const double c = std::cos(100 * std::acos(-1.0) / 180);
    const double s = std::sin(100 * std::acos(-1.0) / 180);
    // Bonded to atom 1, atom 3 lies at 100 degrees from the x axis, so x is 1.2 cos 100, about
    // -0.21. Bonded to atom 2, the angle opens from the direction back to atom 1, so x becomes 1.0
    // + 0.21 = 1.21, with the same y.
    EXPECT_EQ(start(1).convert(x, y, z), 0);
    EXPECT_NEAR(x[2], 1.2 * c, 1e-12);
    EXPECT_NEAR(x[2], -0.21, 0.01);
    EXPECT_NEAR(y[2], 1.2 * s, 1e-12);
    EXPECT_EQ(z[2], 0.0);
    EXPECT_EQ(start(2).convert(x, y, z), 0);
    EXPECT_NEAR(x[2], 1.0 - 1.2 * c, 1e-12);
    EXPECT_NEAR(x[2], 1.21, 0.01);
    EXPECT_NEAR(y[2], 1.18, 0.01);
    EXPECT_EQ(x[1], 1.0);
    EXPECT_EQ(y[1], 0.0);

    // A count of 0 succeeds and leaves the size of the caller's list alone.
    x.assign(5, 7.0);
    EXPECT_EQ(start().convert(x, y, z, 0), 0);
    EXPECT_EQ(x.size(), 5u);
}

TEST(Z2xyz, DihedralSignAndLinearAngle)
{
    struct Case {
        double angle;
        double dihedral;
    };
    for (const Case& c : {Case{110, 60}, Case{110, -60}, Case{95, 180}, Case{120, 0}}) {
        Zmatrix zm = start();
        zm.add(1.5, c.angle, c.dihedral, 3, 2, 1);
        std::vector<double> x, y, z;
        ASSERT_EQ(zm.convert(x, y, z), 0);
        auto model = as_model(x, y, z);
        EXPECT_NEAR(model->atom.distjm(3, 2), 1.5, 1e-9);
        EXPECT_NEAR(model->atom.angljm(3, 2, 1), c.angle, DEGREE_TOLERANCE);
        // The difference is wrapped because a dihedral of 180 may be measured as -180.
        EXPECT_NEAR(wrapped(model->atom.dihdrl(3, 2, 1, 0) - c.dihedral), 0.0, DEGREE_TOLERANCE) << c.dihedral;
    }

    // A bond angle of 180 continues the line from atom 2 through atom 3.
    Zmatrix zm = start();
    // On a straight line the dihedral has no effect, so 37 is arbitrary.
    zm.add(1.5, 180, 37, 3, 2, 1);
    std::vector<double> x, y, z;
    ASSERT_EQ(zm.convert(x, y, z), 0);
    const Eigen::Vector3d a(x[2], y[2], z[2]);
    const Eigen::Vector3d b(x[1], y[1], z[1]);
    const Eigen::Vector3d expected = a + 1.5 * (a - b).normalized();
    EXPECT_NEAR(x[3], expected.x(), 1e-12);
    EXPECT_NEAR(y[3], expected.y(), 1e-12);
    EXPECT_NEAR(z[3], expected.z(), 1e-12);
}

// Random Z-matrices measured back: every row's length, angle and dihedral.
// Some put an atom on the z axis and then build along that axis (the
// exchanged frame), some hold linear angles.
TEST(Z2xyz, RandomZmatricesMeasureBackTheirInternalCoordinates)
{
    // The fixed seed makes the trials repeat from run to run.
    std::mt19937 random(20261212);
    std::uniform_real_distribution<double> length(0.9, 2.2);
    std::uniform_real_distribution<double> bend(20.0, 165.0);
    std::uniform_real_distribution<double> twist(-180.0, 180.0);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int exchanged = 0;
    int linear = 0;
    // One model serves every trial: only the coordinates of its first n atoms change.
    auto model = as_model(std::vector<double>(12), std::vector<double>(12), std::vector<double>(12));
    Atom& m = model->atom;
    for (int trial = 0; trial < 2000; ++trial) {
        // n runs from 4 to 12, which is why the shared model has 12 atoms.
        const int n = 4 + trial % 9;
        Zmatrix zm;
        zm.add(0, 0, 0, 0, 0, 0);
        zm.add(length(random), 0, 0, 1, 0, 0);
        zm.add(length(random), bend(random), 0, 1 + trial % 2, 1, 0);
        for (int i = 4; i <= n; ++i) {
            std::vector<int> earlier;
            for (int k = 1; k < i; ++k)
                earlier.push_back(k);
            // Taking the first three of the shuffled earlier rows gives partners that are distinct
            // and already placed, as the conversion demands.
            std::shuffle(earlier.begin(), earlier.end(), random);
            double a = bend(random);
            // About one row in twenty becomes linear; bend alone stays within 20 to 165 and would
            // never produce one.
            if (unit(random) < 0.05)
                a = unit(random) < 0.5 ? 180.0 : 0.0;
            zm.add(length(random), a, twist(random), earlier[0], earlier[1], earlier[2]);
        }
        if (trial % 4 == 0) {
            // Atom 4 on the z axis above atom 1; atom 5 (when there is one)
            // then works along that axis.
            zm.na[3] = 1;
            zm.nb[3] = 2;
            zm.nc[3] = 3;
            zm.angle[3] = 90;
            // Atoms 1 to 3 lie in the xy plane with atom 2 on the x axis. An angle of 90 to that
            // axis and a dihedral of 90 or -90 against atom 3 leave only the z direction, on one
            // side or the other.
            zm.dihedral[3] = trial % 8 == 0 ? 90 : -90;
            if (n >= 5) {
                zm.na[4] = trial % 3 == 0 ? 1 : 4;
                // Atoms 1 and 4 take turns as bond and angle partner, so the axis is followed both
                // up and down.
                zm.nb[4] = zm.na[4] == 1 ? 4 : 1;
                zm.nc[4] = 2 + trial % 2;
                // A fresh bend replaces a linear angle that may have been drawn for this row.
                zm.angle[4] = bend(random);
            }
        }
        std::vector<double> x, y, z;
        ASSERT_EQ(zm.convert(x, y, z), 0) << trial;
        ASSERT_EQ(static_cast<int>(x.size()), n);
        for (int i = 0; i < n; ++i)
            m.set_coord(i, Eigen::Vector3d(x[i], y[i], z[i]));
        for (int i = 4; i <= n; ++i) {
            const int me = i - 1;
            const int a = zm.na[me] - 1;
            const int b = zm.nb[me] - 1;
            const int c = zm.nc[me] - 1;
            ASSERT_NEAR(m.distjm(me, a), zm.bond[me], 1e-9) << trial << " row " << i;
            const Eigen::Vector3d u = m.get_coord(b) - m.get_coord(a);
            // The axis from bond partner to angle partner is within 0.1 of the z direction, which
            // is where the exchanged frame applies.
            if (std::hypot(u.x(), u.y()) <= 0.1)
                ++exchanged;
            const double wanted = zm.angle[me];
            // Exact comparison works because these two values were stored as literals, not
            // computed. The dihedral is skipped for them, since turning about the line does not
            // move the atom.
            if (wanted == 0.0 || wanted == 180.0) {
                ++linear;
                ASSERT_NEAR(m.angljm(me, a, b), wanted, 1e-4) << trial << " row " << i;
                continue;
            }
            ASSERT_NEAR(m.angljm(me, a, b), wanted, DEGREE_TOLERANCE) << trial << " row " << i;
            if (!torsion_measurable(m, me, a, b, c))
                continue;
            ASSERT_NEAR(wrapped(m.dihdrl(me, a, b, c) - zm.dihedral[me]), 0.0, 2 * DEGREE_TOLERANCE)
                << trial << " row " << i;
        }
    }
    // These counts prove that the special cases were really reached. Row 5 follows the z axis in
    // 444 of the 2000 trials, so 300 leaves a margin.
    EXPECT_GT(exchanged, 300);
    EXPECT_GT(linear, 100);
}

// Atom 4 lands 0.05 from atom 2 on the x axis; atom 5 then bonds to atom 4
// with atom 2 as angle partner, a u too short for the exchanged frame.
TEST(Z2xyz, ShortOrCoincidentPartnersGiveFiniteCoordinates)
{
    // With 1.0, atom 4 falls exactly on atom 2, so the direction between them has no length at
    // all; with 0.95 they are 0.05 apart.
    for (double r4 : {0.95, 1.0}) {
        Zmatrix zm = start();
        zm.add(r4, 0, 0, 1, 2, 3);
        zm.add(1.5, 110, 60, 4, 2, 3);
        zm.add(1.5, 180, 0, 4, 2, 3);
        std::vector<double> x, y, z;
        ASSERT_EQ(zm.convert(x, y, z), 0);
        for (int i = 0; i < 6; ++i) {
            EXPECT_TRUE(std::isfinite(x[i]) && std::isfinite(y[i]) && std::isfinite(z[i]))
                << r4 << " atom " << i + 1;
        }
        auto model = as_model(x, y, z);
        // The bond lengths must hold even where the partners coincide and no direction is defined.
        EXPECT_NEAR(model->atom.distjm(4, 3), 1.5, 1e-9) << r4;
        EXPECT_NEAR(model->atom.distjm(5, 3), 1.5, 1e-9) << r4;
        // The angle at atom 4 exists only while atoms 4 and 2 are apart.
        if (r4 < 1.0) {
            EXPECT_NEAR(model->atom.angljm(4, 3, 1), 110, 1e-4);
        }
    }
}

TEST(Z2xyz, BadPartnersNameTheFirstBadRowAndPlaceNothing)
{
    struct Case {
        const char* name;
        int row;        // row to spoil (1-based)
        int na, nb, nc;
        int bad;        // expected result
    };
    const Case cases[] = {
        {"row 3 bonded to itself", 3, 3, 1, 0, 3},
        {"row 3 bonded to atom 0", 3, 0, 1, 0, 3},
        {"row 3 angle partner is not read", 3, 1, 99, -5, 0},
        {"row 4 bonded to itself", 4, 4, 2, 1, 4},
        {"row 4 angle partner later", 4, 3, 5, 1, 4},
        {"row 4 negative dihedral partner", 4, 3, 2, -1, 4},
        {"row 5 bond and angle partner equal", 5, 3, 3, 1, 5},
        {"row 5 angle and dihedral partner equal", 5, 4, 2, 2, 5},
        {"row 5 bond and dihedral partner equal", 5, 4, 2, 4, 5},
        {"huge partner", 5, 1000000, 2, 1, 5},
        {"sound", 5, 4, 3, 2, 0},
    };
    for (const Case& c : cases) {
        Zmatrix zm = five_atoms();
        zm.na[c.row - 1] = c.na;
        zm.nb[c.row - 1] = c.nb;
        zm.nc[c.row - 1] = c.nc;
        // The wrong size and the value 5.0 reveal leftovers: the conversion must cut x to five
        // entries and, on a refusal, zero them all, including those of sound rows before the bad
        // one.
        std::vector<double> x(9, 5.0), y, z;
        EXPECT_EQ(zm.convert(x, y, z), c.bad) << c.name;
        EXPECT_EQ(x.size(), 5u) << c.name;
        if (c.bad != 0) {
            EXPECT_EQ(x, std::vector<double>(5, 0.0)) << c.name;
        }

        std::vector<double> ax(5, 5.0), ay(5, 5.0), az(5, 5.0);
        EXPECT_EQ(z2xyz(5, zm.bond.data(), zm.angle.data(), zm.dihedral.data(), zm.na.data(),
                        zm.nb.data(), zm.nc.data(), ax.data(), ay.data(), az.data()),
                  c.bad)
            << c.name;
        if (c.bad == 0) {
            // Exact equality: both forms must yield identical coordinates, not merely close ones.
            EXPECT_EQ(ax, x) << c.name;
        }
    }
}

TEST(Z2xyz, ShortListsNameTheFirstMissingRow)
{
    Zmatrix zm = start();
    zm.add(1.5, 110, 60, 3, 2, 1);
    // Row 4 now lacks its dihedral partner, so only three rows are complete even though the other
    // lists hold four.
    zm.nc.pop_back();
    std::vector<double> x, y, z;
    EXPECT_EQ(zm.convert(x, y, z), 4);
    // Asking for three rows succeeds because the incomplete fourth is not needed.
    EXPECT_EQ(zm.convert(x, y, z, 3), 0);
    EXPECT_EQ(zm.convert(x, y, z, 12), 4);
    zm.nb[2] = 7;  // row 3 reads no angle partner
    zm.na[2] = 9;
    // Row 3 now has a partner that comes later, and it is named ahead of the missing row 4 because
    // the lowest bad row wins.
    EXPECT_EQ(zm.convert(x, y, z, 12), 3);
}

// A count far beyond the lists is refused before anything is sized for it.
TEST(Z2xyz, CountBeyondTheListsAllocatesNothingForIt)
{
    Zmatrix zm = start();
    std::vector<double> x, y, z;
    EXPECT_EQ(zm.convert(x, y, z, std::numeric_limits<int>::max()), 4);
    // The outputs are sized by the three rows present, not by the count asked for.
    EXPECT_EQ(x, std::vector<double>(3, 0.0));
    EXPECT_EQ(y.size(), 3u);
    EXPECT_EQ(z.size(), 3u);
}

// An undefined or infinite length or angle names its row, as a bad partner
// does; values a row is not placed by are not read.
TEST(Z2xyz, NonFiniteLengthsAndAnglesNameTheirRow)
{
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    // Each case replaces all three values of its row, so those not under test are restated with
    // usable numbers.
    struct Case {
        const char* name;
        int row;
        double bond, angle, dihedral;
        int bad;
    };
    const Case cases[] = {
        {"row 2 undefined length", 2, nan, 0, 0, 2},
        {"row 2 angle is not read", 2, 1.0, nan, inf, 0},
        {"row 3 infinite length", 3, inf, 100, 0, 3},
        {"row 3 undefined angle", 3, 1.2, nan, 0, 3},
        {"row 3 dihedral is not read", 3, 1.2, 100, nan, 0},
        {"row 4 infinite dihedral", 4, 1.5, 110, -inf, 4},
        {"row 5 undefined angle", 5, 1.5, nan, 60, 5},
        {"row 1 is not read", 1, nan, inf, nan, 0},
    };
    for (const Case& c : cases) {
        Zmatrix zm = five_atoms();
        zm.bond[c.row - 1] = c.bond;
        zm.angle[c.row - 1] = c.angle;
        zm.dihedral[c.row - 1] = c.dihedral;
        std::vector<double> x, y, z;
        EXPECT_EQ(zm.convert(x, y, z), c.bad) << c.name;
        ASSERT_EQ(x.size(), 5u) << c.name;
        for (int i = 0; i < 5; ++i) {
            // Even for a refused matrix, no undefined or infinite value may reach the output.
            EXPECT_TRUE(std::isfinite(x[i]) && std::isfinite(y[i]) && std::isfinite(z[i]))
                << c.name << " atom " << i + 1;
        }
        std::vector<double> ax(5), ay(5), az(5);
        EXPECT_EQ(z2xyz(5, zm.bond.data(), zm.angle.data(), zm.dihedral.data(), zm.na.data(),
                        zm.nb.data(), zm.nc.data(), ax.data(), ay.data(), az.data()),
                  c.bad)
            << c.name;
    }
}

TEST(Z2xyz, ArraysAlwaysGetTheFirstTwoAtoms)
{
    const double bond[] = {0.0, 1.4};
    const double angle[] = {0.0, 0.0};
    const int partner[] = {0, 1};
    double x[2] = {9, 9}, y[2] = {9, 9}, z[2] = {9, 9};
    // The count is 1, yet x[1] still receives bond[1], 1.4. Callers of the array form must
    // therefore provide room and a readable second length for two atoms, however small the count.
    EXPECT_EQ(z2xyz(1, bond, angle, angle, partner, partner, partner, x, y, z), 0);
    EXPECT_EQ(x[0], 0.0);
    EXPECT_EQ(x[1], 1.4);
    EXPECT_EQ(y[1], 0.0);
    EXPECT_EQ(z[1], 0.0);
}

TEST(ZmatrixErrorMessage, NamesTheRowInAWarning)
{
    // The recorder has to exist before the call so that it can catch the message.
    MessageRecorder recorder;
    zmatrix_error_message(7);
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].kind, MSG_WARNING);
    EXPECT_EQ(recorder.messages[0].title, "Z-matrix Error");
    EXPECT_TRUE(recorder.saw_text("Row 7 of the Z-matrix"));
}
