#ifndef QUARVEX_DISPLST_H
#define QUARVEX_DISPLST_H

// The isosurfaces of the orbital grid held by OrbData: the two surfaces of
// an orbital (red at +isovalue, blue at -isovalue) or the green surface of a
// density, as triangle strips in one polygon store that the view draws, and
// their recolouring by the orbital's square or by the atomic charges.

#include "model/surfacepolygons.h"

#include <vector>

class Atom;
class OrbData;

class DispLst : public IsosurfaceSource {
public:
    DispLst(Atom* atom, OrbData* orbdata);

    // Takes the grid origin from OrbData and the counts given, and empties
    // the store.
    void init_dispLst(int nx, int ny, int nz);
    // Appends the surfaces at the isovalue in OrbData's density mode.
    void do_draw(double isovalue);
    void calc_surf(double isovalue, bool density);
    // Appends one surface of the grid; sign as for march_surface.
    void marching_cube(double level, int sign);

    void map_orbital_colors();
    void map_charge_colors();

    void set_color(int c) { color = c; }
    int get_color() const { return color; }
    void set_contour_display(bool v) { contour_display = v; }
    bool get_contour_display() const { return contour_display; }
    void set_surface_display(bool v) { surface_display = v; }
    bool get_surface_display() const override { return surface_display; }
    const SurfacePolygons& surface_polygons() const override { return polygons; }
    // The per-vertex values of the last colour map.
    const std::vector<double>& get_values() const { return value; }

private:
    double orbital_value(double x, double y, double z);

    SurfacePolygons polygons;
    std::vector<double> value;
    Atom* atom;        // not owned
    OrbData* orbdata;  // not owned
    double xori = 0.0, yori = 0.0, zori = 0.0;
    bool contour_display = false;
    bool surface_display = false;
    int nx = 0, ny = 0, nz = 0;
    int color = 1;
};

#endif
