#ifndef QUARVEX_SURFACEPOLYGONS_H
#define QUARVEX_SURFACEPOLYGONS_H

// The polygons of a computed surface as the view draws them: the vertex
// count of each polygon in drawing order, then per vertex (polygon after
// polygon) its position in angstrom, its normal and its colour as fractions.
// Orbital isosurfaces and van der Waals surfaces hand the view such a store
// through the two small interfaces below; the view never computes one.

#include "model/structure_stamp.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

struct SurfacePolygons {
    std::vector<int> nvertex;
    std::vector<double> x, y, z;
    std::vector<double> nx, ny, nz;
    std::vector<double> r, g, b;
    // The structure the surface was computed for: the view draws it only
    // while the model holds that structure in the same place. A store
    // without one is drawn with any structure.
    std::optional<StructureStamp> made_for;

    // The number of vertices that every per-vertex list holds.
    std::size_t complete_vertices() const
    {
        return std::min({x.size(), y.size(), z.size(), nx.size(), ny.size(), nz.size(), r.size(),
                         g.size(), b.size()});
    }
};

// The isosurface of an orbital or density.
class IsosurfaceSource {
public:
    virtual ~IsosurfaceSource() = default;
    virtual const SurfacePolygons& surface_polygons() const = 0;
    // True to show a shaded surface, false to show contours.
    virtual bool get_surface_display() const = 0;
};

// The van der Waals surface of the surface panel.
class VdwSurfaceSource {
public:
    virtual ~VdwSurfaceSource() = default;
    virtual const SurfacePolygons& surface_polygons() const = 0;
    // 0 for "Mesh", 1 for "Solid Surface".
    virtual int get_surface_type() const = 0;
};

#endif
