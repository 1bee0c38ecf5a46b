// The marching-cube configuration tables: each of the 254 configurations
// triangulates exactly the crossing edges, seals its faces the way the
// neighbouring cube does, and winds towards the corners at or above the level.

#include "orbitals/marching_tables.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>
#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace {

const int OFFSET[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                          {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
const std::array<std::array<int, 4>, 6> FACES = {{{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                                   {3, 2, 6, 7}, {0, 3, 7, 4}, {1, 2, 6, 5}}};

using Edge = std::pair<int, int>;  // the two corners, lower first
using Strip = std::vector<std::pair<int, int>>;

Edge edge(int a, int b) { return {std::min(a, b), std::max(a, b)}; }

bool below(int m, int c) { return (m >> (OFFSET[c][0] + 2 * OFFSET[c][1] + 4 * OFFSET[c][2])) & 1; }

Eigen::Vector3d corner(int c) { return {double(OFFSET[c][0]), double(OFFSET[c][1]), double(OFFSET[c][2])}; }

Eigen::Vector3d midpoint(const Edge& e) { return (corner(e.first) + corner(e.second)) / 2; }

bool on_face(const Edge& e, const std::array<int, 4>& face)
{
    return std::count(face.begin(), face.end(), e.first) && std::count(face.begin(), face.end(), e.second);
}

std::vector<Strip> strips_of(int m)
{
    std::vector<Strip> strips(1);
    for (int e = case_start[m]; e < case_start[m + 1];) {
        if (case_strips[e] == -1) {
            strips.emplace_back();
            ++e;
        } else {
            strips.back().emplace_back(case_strips[e], case_strips[e + 1]);
            e += 2;
        }
    }
    return strips;
}

// Triangles in OpenGL's strip order: (s0 s1 s2), (s2 s1 s3), (s2 s3 s4), ...
std::vector<std::array<Edge, 3>> triangles_of(int m)
{
    std::vector<std::array<Edge, 3>> out;
    for (const Strip& s : strips_of(m))
        for (std::size_t t = 0; t + 2 < s.size(); ++t) {
            const auto v = [&](std::size_t i) { return edge(s[i].first, s[i].second); };
            if (t % 2 == 0)
                out.push_back({v(t), v(t + 1), v(t + 2)});
            else
                out.push_back({v(t + 1), v(t), v(t + 2)});
        }
    return out;
}

TEST(MarchingTables, LayoutOfTheStartList)
{
    EXPECT_EQ(case_start[0], 0);
    EXPECT_EQ(case_start[1], 0);
    EXPECT_EQ(case_start[255], case_strips_size);
    for (int m = 1; m < 255; ++m)
        EXPECT_LT(case_start[m], case_start[m + 1]) << m;
}

TEST(MarchingTables, EveryConfigurationFollowsTheRules)
{
    for (int m = 1; m < 255; ++m) {
        SCOPED_TRACE(m);
        // Strips of 3 to 7 vertices, each naming a cube edge whose corners
        // lie on both sides of the level; every such edge is used.
        std::set<Edge> used, crossing;
        for (const Strip& s : strips_of(m)) {
            EXPECT_GE(s.size(), 3u);
            EXPECT_LE(s.size(), 7u);
            for (auto [a, b] : s) {
                ASSERT_TRUE(a >= 0 && a < 8 && b >= 0 && b < 8);
                ASSERT_EQ((corner(a) - corner(b)).squaredNorm(), 1.0);
                EXPECT_NE(below(m, a), below(m, b));
                used.insert(edge(a, b));
            }
        }
        for (int a = 0; a < 8; ++a)
            for (int b = a + 1; b < 8; ++b)
                if ((corner(a) - corner(b)).squaredNorm() == 1.0 && below(m, a) != below(m, b))
                    crossing.insert({a, b});
        EXPECT_EQ(used, crossing);

        // Sides in a face belong to one triangle, other sides to two, run
        // once each way; every triangle faces the corners at or above.
        std::map<std::pair<Edge, Edge>, int> directed;
        for (const auto& t : triangles_of(m)) {
            const Eigen::Vector3d n = (midpoint(t[1]) - midpoint(t[0])).cross(midpoint(t[2]) - midpoint(t[0]));
            double towards_above = 0.0;
            for (const Edge& v : t) {
                const int lo = below(m, v.first) ? v.first : v.second;
                towards_above += n.dot(corner(v.first + v.second - lo) - corner(lo));
            }
            EXPECT_GT(towards_above, 1e-9);
            for (int s = 0; s < 3; ++s)
                ++directed[{t[s], t[(s + 1) % 3]}];
        }
        std::map<int, std::set<std::pair<Edge, Edge>>> face_sides;
        for (const auto& [side, count] : directed) {
            EXPECT_EQ(count, 1);
            int face = -1;
            for (int f = 0; f < 6; ++f)
                if (on_face(side.first, FACES[f]) && on_face(side.second, FACES[f]))
                    face = f;
            const bool back = directed.count({side.second, side.first}) > 0;
            EXPECT_EQ(back, face < 0);
            if (face >= 0)
                face_sides[face].insert({std::min(side.first, side.second), std::max(side.first, side.second)});
        }

        // On a face with two diagonal corners below, each below corner is cut
        // off by a segment of its own; on the others one segment joins the two
        // crossing edges.
        for (int f = 0; f < 6; ++f) {
            std::set<std::pair<Edge, Edge>> expected;
            std::vector<Edge> cut;
            const auto& c = FACES[f];
            for (int s = 0; s < 4; ++s)
                if (below(m, c[s]) != below(m, c[(s + 1) % 4]))
                    cut.push_back(edge(c[s], c[(s + 1) % 4]));
            if (cut.size() == 2) {
                expected.insert({std::min(cut[0], cut[1]), std::max(cut[0], cut[1])});
            } else if (cut.size() == 4) {
                for (int s = 0; s < 4; ++s)
                    if (below(m, c[s])) {
                        const Edge p = edge(c[s], c[(s + 1) % 4]), q = edge(c[s], c[(s + 3) % 4]);
                        expected.insert({std::min(p, q), std::max(p, q)});
                    }
            }
            EXPECT_EQ(face_sides[f], expected) << "face " << f;
        }
    }
}

TEST(MarchingTables, GivenRowsEntryForEntry)
{
    const std::vector<std::pair<int, std::vector<int>>> rows = {
        {1, {0, 1, 0, 3, 0, 4}},
        {254, {0, 1, 0, 4, 0, 3}},
        {3, {0, 3, 0, 4, 1, 2, 1, 5}},
        {6, {1, 2, 1, 0, 1, 5, -1, 3, 2, 3, 7, 3, 0}},
        {7, {0, 4, 1, 5, 3, 7, 1, 2, 3, 2}},
        {15, {1, 5, 2, 6, 0, 4, 3, 7}},
        {27, {2, 6, 2, 3, 1, 5, 0, 3, 4, 7, -1, 1, 5, 4, 7, 4, 5}},
        {105, {0, 1, 0, 3, 0, 4, -1, 2, 3, 2, 1, 2, 6, -1, 5, 4, 5, 6, 5, 1, -1, 7, 6, 7, 4, 7, 3}},
    };
    for (const auto& [m, entries] : rows) {
        const std::vector<int> table(case_strips + case_start[m], case_strips + case_start[m + 1]);
        EXPECT_EQ(table, entries) << m;
    }
}

TEST(MarchingTables, EdgeOffsets)
{
    for (int a = 0; a < 8; ++a)
        for (int b = 0; b < 8; ++b) {
            const Eigen::Vector3d d = corner(b) - corner(a);
            Eigen::Vector3d expected = Eigen::Vector3d::Zero();
            if (d.squaredNorm() == 1.0)
                for (int i = 0; i < 3; ++i)
                    expected[i] = d[i] != 0.0 ? 0.5 * d[i] : corner(a)[i];
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(edge_offset[a][b][i], expected[i]) << a << " " << b;
        }
}

}  // namespace
