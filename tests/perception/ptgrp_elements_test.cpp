#include "perception/ptgrp.h"
#include "tests/perception/symmetry_shapes.h"

#include <gtest/gtest.h>

#include <cmath>

using Coords = Ptgrp::Coords;
using Eigen::Vector3d;

namespace {

void expect_near(const Vector3d& got, const Vector3d& want)
{
    EXPECT_LT((got - want).norm(), 1e-12) << got.transpose() << " vs " << want.transpose();
}

// A regular polygon of n atoms of one mass in the xy plane at height z.
Structure polygon(int n, double radius, double z, double mass)
{
    return orbit(group_of({turn(Vector3d::UnitZ(), 2.0 * M_PI / n)}),
                 {{Vector3d(radius, 0.0, z), mass}});
}

// The order findcn reports; the axis it found and the turned set go out.
int proper_axis(const Structure& s, Vector3d* b, Coords* working)
{
    Ptgrp finder(s.mass);
    *working = s.xyz;
    Coords scratch(s.xyz.size());
    // The centre is written only when an axis is found.
    const Vector3d untouched(7.0, 7.0, 7.0);
    Vector3d a = untouched;
    int n = 0;
    const bool found = finder.findcn(*working, scratch, &a, b, &n);
    EXPECT_EQ(found, n > 1);
    EXPECT_EQ(a, found ? Vector3d::Zero() : untouched);
    return n;
}

// findc2 (twofold) or findv (mirror) on s turned about z by 0.7 rad, so that
// no element lies on an axis to begin with; the set they leave goes out.
bool vertical_element(const Structure& s, bool twofold, Coords* working)
{
    Ptgrp finder(s.mass);
    working->clear();
    for (const Vector3d& p : s.xyz)
        working->push_back(turn(Vector3d::UnitZ(), 0.7) * p);
    Coords s1(s.xyz.size()), s2(s.xyz.size());
    std::vector<int> circle;
    return twofold ? finder.findc2(*working, s1, s2, circle) : finder.findv(*working, s1, s2, circle);
}

}  // namespace

TEST(PtgrpTransforms, RotatesFollowsTheCyclicConvention)
{
    Ptgrp finder({1.0});
    const Coords in = {Vector3d(1.0, 2.0, 3.0)};
    Coords out(1);
    const double t = M_PI / 2.0;
    finder.rotates(in, out, 3, t);  // x' = x c + y s, y' = -x s + y c
    expect_near(out[0], Vector3d(2.0, -1.0, 3.0));
    finder.rotates(in, out, 1, t);  // y' = y c + z s, z' = -y s + z c
    expect_near(out[0], Vector3d(1.0, 3.0, -2.0));
    finder.rotates(in, out, 2, t);  // z' = z c + x s, x' = -z s + x c
    expect_near(out[0], Vector3d(-3.0, 2.0, 1.0));
}

TEST(PtgrpTransforms, OrientsTurnsAxesOntoZ)
{
    Ptgrp finder({1.0});
    const Coords in = {Vector3d(1.0, 2.0, 3.0)};
    Coords out(1);
    finder.orients(in, out, Vector3d::Zero(), Vector3d::UnitX(), 3, 1);
    expect_near(out[0], Vector3d(-3.0, 2.0, 1.0));  // x' = -z, y' = y, z' = x
    finder.orients(in, out, Vector3d::Zero(), Vector3d::UnitY(), 3, 1);
    expect_near(out[0], Vector3d(1.0, -3.0, 2.0));  // x' = x, y' = -z, z' = y

    // A general direction lands on +z with lengths kept.
    const Vector3d d(0.3, -1.2, 0.7);
    const Coords dir = {d};
    finder.orients(dir, out, Vector3d::Zero(), d, 3, 1);
    expect_near(out[0], Vector3d(0.0, 0.0, d.norm()));
}

TEST(PtgrpTransforms, OrientsMirrorsTowardsMinusZAndSkipsAShortDirection)
{
    Ptgrp finder({1.0});
    const Coords in = {Vector3d(1.0, 2.0, 3.0)};
    Coords out = {Vector3d(7.0, 7.0, 7.0)};
    finder.orients(in, out, Vector3d::Zero(), Vector3d(0.0, 0.0, -2.0), 3, 1);
    expect_near(out[0], Vector3d(1.0, 2.0, -3.0));

    out[0] = Vector3d(7.0, 7.0, 7.0);
    finder.orients(in, out, Vector3d::Zero(), Vector3d(0.005, 0.0, 0.0), 3, 1);
    expect_near(out[0], Vector3d(7.0, 7.0, 7.0));
}

TEST(PtgrpTransforms, ReflectInvertCopyAndZero)
{
    Ptgrp finder({1.0, 1.0});
    const Coords in = {Vector3d(1.0, 2.0, 3.0), Vector3d(-4.0, 5.0, -6.0)};
    Coords out(2);
    finder.reflect(in, out, 2);
    expect_near(out[1], Vector3d(-4.0, -5.0, -6.0));
    finder.sym_invert(in, out);
    expect_near(out[0], Vector3d(-1.0, -2.0, -3.0));
    finder.tcopy(in, out, 1);
    expect_near(out[0], in[0]);
    expect_near(out[1], Vector3d(4.0, -5.0, 6.0));  // row 1 not copied
    finder.zero_array(out, 2);
    expect_near(out[1], Vector3d::Zero());
}

TEST(PtgrpTcomp, MatchesByMassAndPlaceWithinTolerance)
{
    // The tolerance is on the squared distance: 0.002 A^2, about 0.045 A.
    Ptgrp finder({12.000, 12.0015, 13.0});
    const Coords a = {Vector3d(0, 0, 0), Vector3d(1, 0, 0), Vector3d(0, 1, 0)};
    Coords b = {Vector3d(1, 0, 0), Vector3d(0, 0, 0.04), Vector3d(0, 1, 0)};
    // Atoms 0 and 1 differ by less than 0.002 amu: they count as the same.
    EXPECT_TRUE(finder.tcomp(a, b));
    b[1] = Vector3d(0, 0, 0.05);
    EXPECT_FALSE(finder.tcomp(a, b));

    // An isotope: same place, mass off by more than the tolerance.
    Ptgrp isotope({1.008, 2.014});
    const Coords pair = {Vector3d(-0.4, 0, 0), Vector3d(0.4, 0, 0)};
    Coords swapped = {pair[1], pair[0]};
    EXPECT_FALSE(isotope.tcomp(pair, swapped));
    EXPECT_TRUE(isotope.tcomp(pair, pair));

    Ptgrp empty({});
    EXPECT_TRUE(empty.tcomp({}, {}));
}

TEST(PtgrpCircles, NumbersCirclesInIndexOrderWithTheAxisAsZero)
{
    Ptgrp finder({1.0, 12.0, 1.0, 1.0, 1.00001, 1.0});
    const Coords xyz = {Vector3d(1, 0, 0.5), Vector3d(0, 0, 1.0), Vector3d(0, 2, 0.5),
                        Vector3d(-1, 0, 0.5), Vector3d(0, -1, 0.5), Vector3d(0, 1, -0.5)};
    std::vector<Ptgrp::CircleEntry> table;
    std::vector<int> circle;
    int count = 0;
    finder.circset(xyz, table, 3, circle, &count);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(circle, (std::vector<int>{1, 0, 2, 1, 1, 3}));
    EXPECT_DOUBLE_EQ(table[2].distance, 2.0);
    EXPECT_DOUBLE_EQ(table[5].height, -0.5);
    EXPECT_DOUBLE_EQ(table[1].mass, 12.0);
}

TEST(PtgrpFindcn, SixfoldAxisWinsOverItsSubaxes)
{
    Structure s = polygon(6, 1.4, 0.0, 12.011);
    s.xyz.push_back(Vector3d(0, 0, 1.0));
    s.mass.push_back(1.008);
    Vector3d b;
    Coords working;
    EXPECT_EQ(proper_axis(s, &b, &working), 6);
    expect_near(b, Vector3d::UnitZ());
}

TEST(PtgrpFindcn, TwofoldAlongXWinsAndEndsOnZ)
{
    // D2: twofold axes along x, y and z.
    const Structure s = orbit(group_of({turn(Vector3d::UnitZ(), M_PI), turn(Vector3d::UnitX(), M_PI)}),
                              {{Vector3d(1.1, 0.4, 0.7), 12.0}});
    Vector3d b;
    Coords working;
    EXPECT_EQ(proper_axis(s, &b, &working), 2);
    expect_near(b, Vector3d::UnitX());
    // The former x axis is z now: the z coordinates are the old x ones.
    for (const Vector3d& p : working)
        EXPECT_NEAR(std::fabs(p.z()), 1.1, 1e-12);
}

TEST(PtgrpFindcn, NoAxisLeavesTheCoordinatesAndReportsOne)
{
    const Structure s = {{Vector3d(0.1, 0.2, 0.3), Vector3d(-1.0, 0.5, 0.2), Vector3d(0.7, -0.9, 1.1)},
                         {1.0, 2.0, 3.0}};
    Vector3d b;
    Coords working;
    EXPECT_EQ(proper_axis(s, &b, &working), 1);
    EXPECT_EQ(working, s.xyz);
}

TEST(PtgrpElementTests, MirrorInversionAndImproperAxes)
{
    // Staggered ethane-like: S6 about z, centre of inversion, no horizontal mirror.
    const Structure s = orbit(group_of({improper(Vector3d::UnitZ(), M_PI / 3.0)}),
                              {{Vector3d(1.0, 0.0, 1.2), 1.008}, {Vector3d(0, 0, 0.77), 12.011}});
    Ptgrp finder(s.mass);
    const Coords xyz = s.xyz;
    Coords s1(xyz.size()), s2(xyz.size());
    EXPECT_TRUE(finder.findsn(xyz, s1, s2, 3));
    EXPECT_FALSE(finder.findsn(xyz, s1, s2, 2));
    EXPECT_TRUE(finder.findi(xyz, s1));
    EXPECT_EQ(finder.findsn(xyz, s1, s2, 1), finder.findi(xyz, s1));
    EXPECT_FALSE(finder.findh(xyz, s1, 3));
    EXPECT_EQ(xyz, s.xyz);

    // A water-like bent triatomic in the yz plane: mirrors normal to x and y.
    Ptgrp water({15.999, 1.008, 1.008});
    const Coords w = {Vector3d(0, 0, 0.07), Vector3d(0, 0.76, -0.52), Vector3d(0, -0.76, -0.52)};
    Coords ws(3);
    EXPECT_TRUE(water.findh(w, ws, 1));
    EXPECT_TRUE(water.findh(w, ws, 2));
    EXPECT_FALSE(water.findh(w, ws, 3));
    EXPECT_FALSE(water.findi(w, ws));
}

TEST(PtgrpFindv, FindsAVerticalPlaneAndTurnsItOntoYz)
{
    const Structure s =
        orbit(group_of({turn(Vector3d::UnitZ(), 2.0 * M_PI / 3.0), mirror(Vector3d::UnitY())}),
              {{Vector3d(0.94, 0.0, -0.38), 1.008}, {Vector3d(0, 0, 0.1), 14.007}});
    Coords working;
    ASSERT_TRUE(vertical_element(s, false, &working));
    Ptgrp finder(s.mass);
    Coords scratch(s.xyz.size());
    EXPECT_TRUE(finder.findh(working, scratch, 1));
}

TEST(PtgrpFindv, SingleAtomCircleHasNoPlaneToTry)
{
    Ptgrp finder({1.0, 2.0});
    Coords working = {Vector3d(1.0, 0.0, 0.0), Vector3d(0.0, 0.0, 1.0)};
    Coords s1(2), s2(2);
    std::vector<int> circle;
    EXPECT_FALSE(finder.findv(working, s1, s2, circle));
}

TEST(PtgrpFindc2, FindsPerpendicularTwofoldAxesInPlaneAndAcrossHeights)
{
    // D3 with atoms only above and below the plane (second stage), and with
    // a triangle in the plane (first stage).
    const auto d3 = group_of({turn(Vector3d::UnitZ(), 2.0 * M_PI / 3.0), turn(Vector3d::UnitX(), M_PI)});
    for (const Seed& seed : {Seed{Vector3d(1.0, 0.3, 0.8), 12.0}, Seed{Vector3d(1.2, 0.0, 0.0), 12.0}}) {
        const Structure s = orbit(d3, {seed, {Vector3d(0.5, -0.6, 1.1), 1.0}});
        Coords working;
        ASSERT_TRUE(vertical_element(s, true, &working));
        // The twofold axis is now y.
        Ptgrp finder(s.mass);
        Coords turned(s.xyz.size());
        finder.rotates(working, turned, 2, M_PI);
        EXPECT_TRUE(finder.tcomp(working, turned));
    }

    // C3 alone has no such axis, and the set stays as it was.
    const Structure c3 = orbit(group_of({turn(Vector3d::UnitZ(), 2.0 * M_PI / 3.0)}),
                               {{Vector3d(1.0, 0.3, 0.8), 12.0}, {Vector3d(0.5, -0.6, -1.1), 12.0}});
    Coords working;
    EXPECT_FALSE(vertical_element(c3, true, &working));
    for (size_t i = 0; i < c3.xyz.size(); ++i)
        EXPECT_EQ(working[i], turn(Vector3d::UnitZ(), 0.7) * c3.xyz[i]);
}
