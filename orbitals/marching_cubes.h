#ifndef QUARVEX_MARCHING_CUBES_H
#define QUARVEX_MARCHING_CUBES_H

// Isosurfaces of a value grid by marching cubes, appended to a polygon store
// as triangle strips.
//
// The surface is built for u = sign * v at the level sign * level, the sign
// chosen by the caller so that the region enclosed by the surface is where u
// lies below its level (-1 when the enclosed values are the high ones, such
// as a positive orbital lobe or a density; +1 when they are the low ones,
// such as a negative lobe or a distance). Triangles then turn
// counter-clockwise seen from outside and every normal, the normalised
// gradient of u, points out of the enclosed region. A value equal to the
// level counts as not below it.

#include "model/surfacepolygons.h"

#include <cstddef>

// A grid read in place: the value of point (i, j, k) is
// values[i * istride + j * jstride + k]; point (i, j, k) lies at
// origin + (i * xinc, j * yinc, k * zinc) angstrom.
struct GridView {
    const double* values = nullptr;
    int nx = 0, ny = 0, nz = 0;
    std::size_t istride = 0, jstride = 0;
    double xori = 0.0, yori = 0.0, zori = 0.0;
    double xinc = 1.0, yinc = 1.0, zinc = 1.0;

    double at(int i, int j, int k) const { return values[i * istride + j * jstride + k]; }
};

// Colour codes of new vertices: 1 blue, 2 green, 4 red.
void code_color(int code, double* r, double* g, double* b);

// Appends the strips of one surface, every vertex in the colour of the code.
void march_surface(const GridView& grid, double level, int sign, int color, SurfacePolygons* out);

#endif
