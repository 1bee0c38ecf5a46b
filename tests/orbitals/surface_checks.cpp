/*
 * Splits triangle strips into separate triangles and measures the surface they form. The vertex
 * order set by strip_triangles underlies the other measures: area takes half the length of each
 * winding vector, and the sign of the volume follows that order. Both side counts go through
 * count_open, which matches corners by rounded position, so strips that repeat a vertex under
 * another index still join.
 */
#include "tests/orbitals/surface_checks.h"

#include <Eigen/Geometry>
#include <cmath>
#include <map>
#include <tuple>

std::vector<Triangle> strip_triangles(const SurfacePolygons& s)
{
    std::vector<Triangle> out;
    std::size_t first = 0;
    for (int n : s.nvertex) {
        for (int t = 0; t + 2 < n; ++t) {
            const std::size_t a = first + t, b = a + 1, c = a + 2;
            // Odd triangles swap their first two corners to keep one winding along the strip:
            // vertices 0 to 3 give {0, 1, 2} and {2, 1, 3}.
            out.push_back(t % 2 == 0 ? Triangle{a, b, c} : Triangle{b, a, c});
        }
        // Strips of fewer than three vertices give no triangle, but their vertices still have to
        // be passed over.
        first += static_cast<std::size_t>(n);
    }
    return out;
}

Eigen::Vector3d position(const SurfacePolygons& s, std::size_t v) { return {s.x[v], s.y[v], s.z[v]}; }

Eigen::Vector3d normal(const SurfacePolygons& s, std::size_t v) { return {s.nx[v], s.ny[v], s.nz[v]}; }

Eigen::Vector3d winding(const SurfacePolygons& s, const Triangle& t)
{
    return (position(s, t[1]) - position(s, t[0])).cross(position(s, t[2]) - position(s, t[0]));
}

double surface_area(const SurfacePolygons& s)
{
    double area = 0.0;
    for (const Triangle& t : strip_triangles(s))
        area += winding(s, t).norm() / 2.0;
    return area;
}

double enclosed_volume(const SurfacePolygons& s)
{
    double volume = 0.0;
    for (const Triangle& t : strip_triangles(s))
        volume += position(s, t[0]).dot(position(s, t[1]).cross(position(s, t[2]))) / 6.0;
    return volume;
}

namespace {

using Key = std::tuple<long long, long long, long long>;

Key key(const SurfacePolygons& s, std::size_t v)
{
    return {std::llround(s.x[v] * 1e9), std::llround(s.y[v] * 1e9), std::llround(s.z[v] * 1e9)};
}

int count_open(const SurfacePolygons& s, const Eigen::Vector3d* lo, const Eigen::Vector3d* hi)
{
    std::map<std::pair<Key, Key>, int> directed;
    for (const Triangle& t : strip_triangles(s)) {
        const Key k[3] = {key(s, t[0]), key(s, t[1]), key(s, t[2])};
        // A collapsed triangle would enter a side running from a point to itself.
        if (k[0] == k[1] || k[1] == k[2] || k[0] == k[2])
            continue;
        for (int e = 0; e < 3; ++e)
            ++directed[{k[e], k[(e + 1) % 3]}];
    }
    auto inside = [&](const Key& k) {
        const Eigen::Vector3d p(std::get<0>(k) * 1e-9, std::get<1>(k) * 1e-9, std::get<2>(k) * 1e-9);
        // A null lo means no box, and hi is then not read; points on a face of the box count as
        // outside.
        return !lo || ((p.array() > lo->array()).all() && (p.array() < hi->array()).all());
    };
    int open = 0;
    for (const auto& [side, count] : directed) {
        if (!inside(side.first) || !inside(side.second))
            continue;
        const auto back = directed.find({side.second, side.first});
        // With A to B used twice and B to A once, both entries fail, which adds two.
        if (count != 1 || back == directed.end() || back->second != 1)
            ++open;
    }
    return open;
}

}  // namespace

int open_sides(const SurfacePolygons& s) { return count_open(s, nullptr, nullptr); }

int open_sides_inside(const SurfacePolygons& s, const Eigen::Vector3d& lo, const Eigen::Vector3d& hi)
{
    return count_open(s, &lo, &hi);
}
