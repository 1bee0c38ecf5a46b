#ifndef QUARVEX_TESTS_SURFACE_CHECKS_H
#define QUARVEX_TESTS_SURFACE_CHECKS_H

// Measures of a polygon store of triangle strips: its triangles in OpenGL's
// strip order, area, enclosed volume and the sides that do not close.

#include "model/surfacepolygons.h"

#include <Eigen/Core>
#include <array>
#include <cstddef>
#include <vector>

using Triangle = std::array<std::size_t, 3>;

std::vector<Triangle> strip_triangles(const SurfacePolygons& s);
Eigen::Vector3d position(const SurfacePolygons& s, std::size_t v);
Eigen::Vector3d normal(const SurfacePolygons& s, std::size_t v);
// Right-hand normal of the triangle as wound, length twice its area.
Eigen::Vector3d winding(const SurfacePolygons& s, const Triangle& t);
double surface_area(const SurfacePolygons& s);
// Sum over the triangles of the signed volumes they span with the origin:
// the enclosed volume when the surface is closed and wound outwards.
double enclosed_volume(const SurfacePolygons& s);
// Vertices are matched by position to 1e-9 angstrom; a side counts as closed
// when exactly two triangles share it, running along it in opposite ways.
// Sides of triangles that have collapsed to a line are not counted.
int open_sides(const SurfacePolygons& s);
// As open_sides, for the sides that lie inside the box given.
int open_sides_inside(const SurfacePolygons& s, const Eigen::Vector3d& lo, const Eigen::Vector3d& hi);

#endif
