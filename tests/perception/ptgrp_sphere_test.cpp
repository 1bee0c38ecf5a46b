#include "perception/ptgrp.h"
#include "tests/perception/symmetry_shapes.h"

#include <gtest/gtest.h>

#include <cmath>

using Coords = Ptgrp::Coords;
using Eigen::Vector3d;

namespace {

// A centre atom and ligands of one element at the given corners.
Structure centred(const std::vector<Vector3d>& corners, double ligand_mass)
{
    Structure s;
    s.xyz.push_back(Vector3d::Zero());
    s.mass.push_back(32.06);
    for (const Vector3d& c : corners) {
        s.xyz.push_back(c);
        s.mass.push_back(ligand_mass);
    }
    return s;
}

Structure tetrahedron()
{
    const double d = 1.09 / std::sqrt(3.0);
    return centred({Vector3d(d, d, d), Vector3d(-d, -d, d), Vector3d(-d, d, -d), Vector3d(d, -d, -d)},
                   1.008);
}

Structure octahedron()
{
    const double d = 1.56;
    return centred({Vector3d(d, 0, 0), Vector3d(0, d, 0), Vector3d(0, 0, d), Vector3d(-d, 0, 0),
                    Vector3d(0, -d, 0), Vector3d(0, 0, -d)},
                   18.998);
}

int axis_kind(const Structure& s, Coords* working = nullptr)
{
    Ptgrp finder(s.mass);
    Coords w = s.xyz, s1(s.xyz.size()), s2(s.xyz.size());
    std::vector<int> shell;
    int kind = -1;
    finder.sphere(w, s1, s2, shell, &kind);
    if (working)
        *working = w;
    return kind;
}

}  // namespace

TEST(PtgrpSphset, ShellsByMassAndDistanceInIndexOrder)
{
    const Structure s = octahedron();
    Structure t = s;
    t.xyz.push_back(Vector3d(0, 0, 2.5));
    t.mass.push_back(18.998);
    Ptgrp finder(t.mass);
    std::vector<Ptgrp::ShellEntry> table;
    std::vector<int> counts, shell;
    int nshell = 0;
    finder.sphset(t.xyz, table, counts, shell, &nshell);
    EXPECT_EQ(nshell, 3);
    EXPECT_EQ(counts, (std::vector<int>{1, 6, 1}));
    EXPECT_EQ(shell, (std::vector<int>{1, 2, 2, 2, 2, 2, 2, 3}));
    EXPECT_DOUBLE_EQ(table[7].distance, 2.5);
    EXPECT_EQ(table[7].index, 7);
}

TEST(PtgrpTriang, SidesAndAngles)
{
    Ptgrp finder({1.0, 1.0, 1.0});
    const Coords xyz = {Vector3d(0, 0, 0), Vector3d(3, 0, 0), Vector3d(0, 4, 0)};
    const Ptgrp::Triangle t = finder.triang(xyz, 0, 1, 2);
    EXPECT_DOUBLE_EQ(t.p, 3.0);
    EXPECT_DOUBLE_EQ(t.q, 4.0);
    EXPECT_DOUBLE_EQ(t.r, 5.0);
    EXPECT_NEAR(t.angle_a, M_PI / 2.0, 1e-12);
    EXPECT_NEAR(t.angle_b, std::atan2(4.0, 3.0), 1e-12);
    EXPECT_NEAR(t.angle_c, std::atan2(3.0, 4.0), 1e-12);
}

TEST(PtgrpSphere, TetrahedronGivesThreefoldAxesAndZOnATwofoldAxis)
{
    Coords w;
    ASSERT_EQ(axis_kind(tetrahedron(), &w), 3);
    // z runs through the midpoints of two opposite ligand edges: the four
    // ligands sit at heights +-h in two pairs, and the centre stays put.
    EXPECT_LT(w[0].norm(), 1e-12);
    for (int i = 1; i <= 4; ++i)
        EXPECT_NEAR(std::fabs(w[i].z()), 1.09 / std::sqrt(3.0), 1e-9) << i;
}

TEST(PtgrpSphere, OctahedronCubeAndFullerene)
{
    EXPECT_EQ(axis_kind(octahedron()), 4);
    const double d = 0.8;
    std::vector<Vector3d> corners;
    for (int i = 0; i < 8; ++i)
        corners.push_back(Vector3d(i & 1 ? d : -d, i & 2 ? d : -d, i & 4 ? d : -d));
    EXPECT_EQ(axis_kind(centred(corners, 1.008)), 4);
    const Structure c60 = fullerene();
    ASSERT_EQ(c60.xyz.size(), 60u);
    EXPECT_EQ(axis_kind(c60), 5);
}

TEST(PtgrpSphere, ShellsOfThreeOrFewerGiveKindZero)
{
    // Equal moments without cubic symmetry: pairs of 1, 4 and 9 amu at
    // 3, 1.5 and 1 A along x, y and z.
    const Structure s = {{Vector3d(3, 0, 0), Vector3d(-3, 0, 0), Vector3d(0, 1.5, 0),
                          Vector3d(0, -1.5, 0), Vector3d(0, 0, 1), Vector3d(0, 0, -1)},
                         {1.0, 1.0, 4.0, 4.0, 9.0, 9.0}};
    EXPECT_EQ(axis_kind(s), 0);
}

TEST(PtgrpAxisTests, FourfoldTestCases)
{
    const Structure s = octahedron();
    Ptgrp finder(s.mass);
    Coords s1(s.xyz.size()), s2(s.xyz.size());
    Vector3d p;
    // Three mutually adjacent ligands (exactly equilateral): the axis through the first.
    EXPECT_TRUE(finder.tstc4(s.xyz, s1, s2, 1, 2, 3, &p));
    EXPECT_LT((p - s.xyz[1]).norm(), 1e-12);
    // Two opposite ligands and a third: right angle at the third, centre at the origin.
    EXPECT_FALSE(finder.tstc4(s.xyz, s1, s2, 1, 4, 2, &p));
    EXPECT_LT(p.norm(), 1e-12);
    // The threefold test accepts the same triangle about its centroid.
    EXPECT_TRUE(finder.tstc3(s.xyz, s1, s2, 1, 2, 3, &p));
    EXPECT_LT((p - (s.xyz[1] + s.xyz[2] + s.xyz[3]) / 3.0).norm(), 1e-12);
    // The fivefold test finds no pentagon corner here.
    EXPECT_FALSE(finder.tstc5(s.xyz, s1, s2, 1, 2, 3, &p));
}

TEST(PtgrpAxisTests, FivefoldTestTakesThePentagonCentre)
{
    const Structure ring = orbit(group_of({turn(Vector3d::UnitZ(), 2.0 * M_PI / 5.0)}),
                                 {{Vector3d(1.2, 0.0, 0.4), 12.0}});
    Ptgrp finder(ring.mass);
    Coords s1(5), s2(5);
    Vector3d p;
    // Corners 0, 1, 2 are consecutive with the apex 1 in the middle.
    ASSERT_TRUE(finder.tstc5(ring.xyz, s1, s2, 0, 1, 2, &p));
    EXPECT_LT((p - Vector3d(0, 0, 0.4)).norm(), 1e-9);
}
