// Isosurfaces of the orbital grid: closed, wound and lit from outside, at the
// levels and in the colours of the orbital and density displays.

#include "orbitals/displst.h"
#include "orbitals/surface_colors.h"

#include "model/orbdata.h"
#include "tests/orbitals/surface_checks.h"
#include "tests/support/model_builder.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>
#include <cmath>
#include <functional>
#include <random>

namespace {

const double PI = 3.14159265358979;

// A grid of n points a side from origin o in steps h, filled from f.
struct Grid {
    Grid(int n, double o, double h, const std::function<double(double, double, double)>& f)
        : model(build_model({{"C", 0.0, 0.0, 0.0}})), orb(&model->atom), lists(&model->atom, &orb)
    {
        orb.set_limits(n, n, n);
        orb.set_xori(o);
        orb.set_yori(o);
        orb.set_zori(o);
        orb.set_xinc(h);
        orb.set_yinc(h);
        orb.set_zinc(h);
        orb.allocate_array();
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                for (int k = 0; k < n; ++k)
                    orb.set_array(i, j, k, f(o + i * h, o + j * h, o + k * h));
        lists.init_dispLst(n, n, n);
    }
    std::unique_ptr<TestModel> model;
    OrbData orb;
    DispLst lists;
};

// Two grid points a side: value v at corner 0 (grid point 0, 0, 0), w at
// corner 1 (1, 0, 0), 0 elsewhere.
std::unique_ptr<Grid> corner_grid(double v, double w = 0.0, double at3 = 0.0)
{
    return std::make_unique<Grid>(2, 0.0, 1.0, [=](double x, double y, double z) {
        if (z > 0.5)
            return 0.0;
        if (x < 0.5 && y < 0.5)
            return v;
        if (x > 0.5 && y < 0.5)
            return w;
        if (x < 0.5 && y > 0.5)
            return at3;
        return 0.0;
    });
}

std::size_t vertices(const SurfacePolygons& s) { return s.x.size(); }

void expect_color(const SurfacePolygons& s, std::size_t from, std::size_t to, double r, double g, double b)
{
    for (std::size_t v = from; v < to; ++v) {
        ASSERT_EQ(s.r[v], r) << v;
        ASSERT_EQ(s.g[v], g) << v;
        ASSERT_EQ(s.b[v], b) << v;
    }
}

// A sphere of 2 angstrom as the level set of a Gaussian on a 0.05 angstrom
// grid: red, blue and green surfaces closed, outward and of the right area.
struct SphereCase {
    const char* name;
    double sign;     // of the orbital values
    bool density;
    double r, g, b;  // colour of the surface
};

class SphereSurface : public testing::TestWithParam<SphereCase> {};

TEST_P(SphereSurface, ClosedOutwardAndOfTheRightArea)
{
    const SphereCase& c = GetParam();
    const double R = 2.0, iso = 0.05;
    const double at_r = c.density ? iso * iso : iso;
    Grid grid(105, -2.6, 0.05, [&](double x, double y, double z) {
        return c.sign * at_r * std::exp((R * R - (x * x + y * y + z * z)) / 2.0);
    });
    grid.orb.set_Density(c.density);
    grid.lists.do_draw(iso);
    const SurfacePolygons& s = grid.lists.surface_polygons();
    ASSERT_GT(vertices(s), 1000u);
    expect_color(s, 0, vertices(s), c.r, c.g, c.b);

    EXPECT_NEAR(surface_area(s), 4 * PI * R * R, 0.01 * 4 * PI * R * R);
    EXPECT_EQ(open_sides(s), 0);
    // Grid points that lie exactly on the sphere collapse some triangles.
    for (const Triangle& t : strip_triangles(s)) {
        const Eigen::Vector3d centre = (position(s, t[0]) + position(s, t[1]) + position(s, t[2])) / 3.0;
        if (winding(s, t).norm() > 1e-12) {
            ASSERT_GT(winding(s, t).normalized().dot(centre.normalized()), 0.9);
        }
    }
    for (std::size_t v = 0; v < vertices(s); ++v) {
        ASSERT_NEAR(normal(s, v).norm(), 1.0, 1e-12);
        ASSERT_GT(normal(s, v).dot(position(s, v).normalized()), 0.999) << v;
        ASSERT_NEAR(position(s, v).norm(), R, 0.01);
    }
    EXPECT_NEAR(enclosed_volume(s), 4 * PI * R * R * R / 3, 0.01 * 4 * PI * R * R * R / 3);
}

INSTANTIATE_TEST_SUITE_P(Colours, SphereSurface,
                         testing::Values(SphereCase{"red", 1.0, false, 1, 0, 0},
                                         SphereCase{"blue", -1.0, false, 0, 0, 1},
                                         SphereCase{"green", 1.0, true, 0, 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OrbitalSurfaces, RandomGaussiansOfBothSignsGiveClosedOutwardSurfaces)
{
    std::mt19937 random(17);
    std::uniform_real_distribution<double> centre(-1.5, 1.5), width(0.5, 0.8), height(0.5, 1.0);
    for (int trial = 0; trial < 4; ++trial) {
        SCOPED_TRACE(trial);
        struct Bump {
            Eigen::Vector3d c;
            double a, s;
        };
        std::vector<Bump> bumps;
        for (int b = 0; b < 6; ++b)
            bumps.push_back({{centre(random), centre(random), centre(random)},
                             (b % 2 ? -1.0 : 1.0) * height(random), width(random)});
        auto f = [&](double x, double y, double z) {
            double v = 0.0;
            for (const Bump& b : bumps)
                v += b.a * std::exp(-(Eigen::Vector3d(x, y, z) - b.c).squaredNorm() / (2 * b.s * b.s));
            return v;
        };
        const double h = 0.1, o = -4.0, iso = 0.05;
        Grid grid(81, o, h, f);
        grid.lists.do_draw(iso);
        const SurfacePolygons& s = grid.lists.surface_polygons();
        ASSERT_GT(vertices(s), 0u);
        EXPECT_EQ(open_sides(s), 0);

        // Each surface encloses its lobes: its signed volume is the volume of
        // the grid cells whose value lies beyond its level.
        SurfacePolygons red, blue;
        std::size_t v = 0;
        for (int n : s.nvertex) {
            SurfacePolygons& part = s.r[v] == 1.0 ? red : blue;
            part.nvertex.push_back(n);
            for (int k = 0; k < n; ++k, ++v) {
                part.x.push_back(s.x[v]);
                part.y.push_back(s.y[v]);
                part.z.push_back(s.z[v]);
            }
        }
        double above = 0.0, below = 0.0;
        for (int i = 0; i < 81; ++i)
            for (int j = 0; j < 81; ++j)
                for (int k = 0; k < 81; ++k) {
                    const double val = grid.orb.get_array(i, j, k);
                    above += val > iso ? h * h * h : 0.0;
                    below += val < -iso ? h * h * h : 0.0;
                }
        EXPECT_EQ(open_sides(red), 0);
        EXPECT_EQ(open_sides(blue), 0);
        EXPECT_NEAR(enclosed_volume(red), above, 0.03 * above + 0.01);
        EXPECT_NEAR(enclosed_volume(blue), below, 0.03 * below + 0.01);
    }
}

TEST(OrbitalSurfaces, AmbiguousFacesAreCutAlikeFromBothSides)
{
    // Two lobes of one sign touching at a saddle, sampled so that many
    // faces have two diagonal corners on each side of the level.
    auto f = [](double x, double y, double z) {
        return std::cos(3.0 * x) * std::cos(3.0 * y) * std::cos(3.0 * z) *
               std::exp(-(x * x + y * y + z * z) / 4.0);
    };
    Grid grid(41, -2.0, 0.1, f);
    grid.lists.do_draw(0.05);
    const SurfacePolygons& s = grid.lists.surface_polygons();
    ASSERT_GT(vertices(s), 0u);
    EXPECT_EQ(open_sides_inside(s, Eigen::Vector3d::Constant(-1.95), Eigen::Vector3d::Constant(1.95)), 0);
}

TEST(OrbitalSurfaces, OneCornerBelowTheLevelGivesOneTriangle)
{
    // Blue at -0.05: only corner 0 (-1) lies below.
    auto g = corner_grid(-1.0);
    g->lists.do_draw(0.05);
    const SurfacePolygons& s = g->lists.surface_polygons();
    ASSERT_EQ(s.nvertex, std::vector<int>{3});
    // The normal blends the slopes at the edge's two grid points: (1, 1, 1)
    // at corner 0, one-sided, and the edge's own direction at the far one.
    const double w = 0.95;
    const std::vector<Eigen::Vector3d> expected = {{w, 0, 0}, {0, w, 0}, {0, 0, w}};
    for (std::size_t v = 0; v < 3; ++v) {
        EXPECT_NEAR((position(s, v) - expected[v]).norm(), 0.0, 1e-12) << v;
        const Eigen::Vector3d n = ((1 - w) * Eigen::Vector3d(1, 1, 1) + expected[v]).normalized();
        EXPECT_NEAR((normal(s, v) - n).norm(), 0.0, 1e-12) << v;
    }
    expect_color(s, 0, 3, 0, 0, 1);
}

struct CornerCase {
    const char* name;
    double v0, v1, v3;
    double isovalue;
    std::vector<int> polygons;
};

class CornerLevels : public testing::TestWithParam<CornerCase> {};

TEST_P(CornerLevels, Polygons)
{
    const CornerCase& c = GetParam();
    auto g = corner_grid(c.v0, c.v1, c.v3);
    g->lists.do_draw(c.isovalue);
    EXPECT_EQ(g->lists.surface_polygons().nvertex, c.polygons);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CornerLevels,
    testing::Values(CornerCase{"AllOnOneSide", 0.01, 0.02, -0.01, 0.05, {}},
                    CornerCase{"EqualToThePositiveLevelIsOutside", 0.05, 0.0, 0.0, 0.05, {}},
                    CornerCase{"EqualToTheNegativeLevelIsOutside", -0.05, 0.0, 0.0, 0.05, {}},
                    CornerCase{"CornersOneAndThreeApart", 0.0, 1.0, 1.0, 0.05, {3, 3}},
                    CornerCase{"RedThenBlue", 1.0, -1.0, 0.0, 0.05, {3, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OrbitalSurfaces, RedStripsComeBeforeBlueOnes)
{
    auto g = corner_grid(1.0, -1.0);
    g->lists.do_draw(0.05);
    const SurfacePolygons& s = g->lists.surface_polygons();
    ASSERT_EQ(vertices(s), 6u);
    expect_color(s, 0, 3, 1, 0, 0);
    expect_color(s, 3, 6, 0, 0, 1);
}

TEST(OrbitalSurfaces, FarCornerAtTheLevelHoldsTheVertex)
{
    // Corner 0 at +1 (red), corner 1 exactly at the level: w = 1.
    auto g = corner_grid(1.0, 0.05);
    g->lists.do_draw(0.05);
    const SurfacePolygons& s = g->lists.surface_polygons();
    ASSERT_EQ(s.nvertex, std::vector<int>{3});
    bool found = false;
    for (std::size_t v = 0; v < 3; ++v)
        found = found || (position(s, v) - Eigen::Vector3d(1, 0, 0)).norm() < 1e-12;
    EXPECT_TRUE(found);
}

TEST(OrbitalSurfaces, DensityLevelIsTheSquareOfTheIsovalue)
{
    // Density falling linearly along x from 0.01 to 0: the surface at
    // 0.05^2 = 0.0025 lies three quarters of the way.
    Grid grid(5, 0.0, 1.0, [](double x, double, double) { return 0.01 * (1.0 - x / 4.0); });
    grid.orb.set_Density(true);
    grid.lists.do_draw(0.05);
    const SurfacePolygons& s = grid.lists.surface_polygons();
    ASSERT_GT(vertices(s), 0u);
    expect_color(s, 0, vertices(s), 0, 1, 0);
    for (std::size_t v = 0; v < vertices(s); ++v) {
        EXPECT_NEAR(s.x[v], 3.0, 1e-12);
        EXPECT_EQ(normal(s, v), Eigen::Vector3d(1, 0, 0));
    }
    // At 0 a density has no surface.
    grid.lists.init_dispLst(5, 5, 5);
    grid.lists.do_draw(0.0);
    EXPECT_EQ(vertices(grid.lists.surface_polygons()), 0u);
}

TEST(OrbitalSurfaces, NormalsOnTheLastGridPlaneFollowTheGrid)
{
    // A ramp along y crossing the level between the last two planes: the
    // normals there are exact, not bent by values outside the grid.
    Grid grid(4, 0.0, 0.5, [](double, double y, double) { return -0.2 + 0.2 * y; });
    grid.lists.do_draw(0.05);
    const SurfacePolygons& s = grid.lists.surface_polygons();
    ASSERT_GT(vertices(s), 0u);
    for (std::size_t v = 0; v < vertices(s); ++v) {
        EXPECT_NEAR(s.y[v], s.r[v] == 1.0 ? 1.25 : 0.75, 1e-12);
        EXPECT_NEAR((normal(s, v) - Eigen::Vector3d(0, s.r[v] == 1.0 ? -1 : 1, 0)).norm(), 0.0, 1e-12);
    }
}

TEST(OrbitalSurfaces, DrawingTwiceWithoutResetDoublesTheStrips)
{
    auto g = corner_grid(-1.0);
    g->lists.do_draw(0.05);
    g->lists.do_draw(0.05);
    EXPECT_EQ(g->lists.surface_polygons().nvertex, (std::vector<int>{3, 3}));
    g->lists.init_dispLst(2, 2, 2);
    EXPECT_TRUE(g->lists.surface_polygons().nvertex.empty());
}

TEST(SurfaceColors, BandsOfTheScale)
{
    struct Row {
        double t, r, g, b;
    };
    const double r0 = 0.01;
    for (const Row& row : {Row{0, 1, 0, 0}, Row{0.125, 1, 0.5, 0}, Row{0.25, 1, 1, 0}, Row{0.375, 0.5, 1, 0},
                           Row{0.5, r0, 1, 0}, Row{0.625, r0, 1, 0.5}, Row{0.75, r0, 1, 1}, Row{0.875, r0, 0.5, 1},
                           Row{1, r0, 0, 1}}) {
        double r, g, b;
        band_color(row.t, r0, &r, &g, &b);
        EXPECT_DOUBLE_EQ(r, row.r) << row.t;
        EXPECT_DOUBLE_EQ(g, row.g) << row.t;
        EXPECT_DOUBLE_EQ(b, row.b) << row.t;
    }
}

TEST(SurfaceColors, ChargeMapSpreadsThePotentialAndSkipsAFlatOne)
{
    // A positive charge at the origin: near vertices lowest (red), far ones
    // highest (blue).
    auto model = build_model({{"Na", 0.0, 0.0, 0.0}});
    model->atom.set_charge(0, 1.0);
    SurfacePolygons s;
    s.nvertex = {3};
    s.x = {1.0, 2.0, 4.0};
    s.y = s.z = {0.0, 0.0, 0.0};
    s.nx = s.ny = s.nz = {0.0, 0.0, 0.0};
    s.r = s.g = s.b = {0.5, 0.5, 0.5};
    std::vector<double> values;
    map_charge_colors(model->atom, &s, &values);
    EXPECT_EQ(values, (std::vector<double>{-1.0, -0.5, -0.25}));
    EXPECT_EQ(std::vector<double>({s.r[0], s.g[0], s.b[0]}), std::vector<double>({1, 0, 0}));
    EXPECT_EQ(std::vector<double>({s.r[2], s.g[2], s.b[2]}), std::vector<double>({0, 0, 1}));

    // No charge: the values do not spread and the colours stay.
    model->atom.set_charge(0, 0.0);
    s.r = s.g = s.b = {0.5, 0.5, 0.5};
    map_charge_colors(model->atom, &s, &values);
    EXPECT_EQ(s.r, (std::vector<double>{0.5, 0.5, 0.5}));
}

}  // namespace
