/*
 * Turns the value grid held by OrbData into coloured triangle strips and can then recolour their
 * vertices. init_dispLst must run first: it takes the grid's origin and counts and empties the
 * polygon store, to which later surfaces are appended. do_draw then adds one density surface or
 * two orbital lobes. The colour maps work on the vertices this leaves, so they come last.
 */
#include "orbitals/displst.h"

#include "model/atom.h"
#include "model/orbdata.h"
#include "orbitals/marching_cubes.h"
#include "orbitals/surface_colors.h"

#include <algorithm>

DispLst::DispLst(Atom* atom, OrbData* orbdata) : atom(atom), orbdata(orbdata) {}

void DispLst::init_dispLst(int x, int y, int z)
{
    xori = orbdata->get_xori();
    yori = orbdata->get_yori();
    zori = orbdata->get_zori();
    nx = x;
    ny = y;
    nz = z;
    polygons = SurfacePolygons();
    if (atom)
        polygons.made_for = StructureStamp(*atom);
    value.clear();
}

void DispLst::do_draw(double isovalue) { calc_surf(isovalue, orbdata->get_Density()); }

void DispLst::calc_surf(double isovalue, bool density)
{
    if (density) {
        // A density is nowhere below 0: at level 0 there is no surface.
        const double level = isovalue * isovalue;
        color = 2;
        if (level > 0.0)
            marching_cube(level, -1);
        return;
    }
    // At isovalue 0.05 the first pass encloses the values above 0.05 and the second those below
    // -0.05; the sign tells march_surface which side is inside.
    color = 4;
    marching_cube(isovalue, -1);
    color = 1;
    marching_cube(-isovalue, 1);
}

void DispLst::marching_cube(double level, int sign)
{
    int ax = 0, ay = 0, az = 0;
    GridView grid;
    grid.values = orbdata->get_array_values(&ax, &ay, &az);
    grid.nx = std::min(nx, ax);
    grid.ny = std::min(ny, ay);
    grid.nz = std::min(nz, az);
    // The strides follow the full array, not the clamped counts, so a smaller nx, ny or nz still
    // addresses the right points: with ay = 60 and az = 80, one step in i skips 4800 values.
    grid.jstride = static_cast<std::size_t>(az);
    grid.istride = static_cast<std::size_t>(ay) * az;
    grid.xori = xori;
    grid.yori = yori;
    grid.zori = zori;
    grid.xinc = orbdata->get_xinc();
    grid.yinc = orbdata->get_yinc();
    grid.zinc = orbdata->get_zinc();
    march_surface(grid, level, sign, color, &polygons);
}

double DispLst::orbital_value(double x, double y, double z)
{
    if (orbdata->get_abinitio())
        return orbdata->compute_gauss_value(x, y, z);
    if (orbdata->get_nslater() < 1)
        return orbdata->mosemi_value(x, y, z);
    return orbdata->compute_slater_value(x, y, z);
}

void DispLst::map_orbital_colors()
{
    value.clear();
    const std::size_t n = polygons.complete_vertices();
    for (std::size_t v = 0; v < n; ++v) {
        const double psi = orbital_value(polygons.x[v], polygons.y[v], polygons.z[v]);
        value.push_back(psi * psi);
    }
    map_band_colors(value, 0.01, &polygons);
}

// The leading :: reaches the free function; the bare name would find this method again.
void DispLst::map_charge_colors() { ::map_charge_colors(*atom, &polygons, &value); }
