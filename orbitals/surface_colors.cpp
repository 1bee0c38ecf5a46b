/*
 * Colours surface vertices by a number given for each. map_band_colors stretches the values over 0
 * to 1 and band_color runs them from red through yellow, green and cyan to blue. map_charge_colors
 * supplies such values from the atoms' charges.
 */
#include "orbitals/surface_colors.h"

#include "model/atom.h"

#include <cmath>

// For t = 0.125 the result is (1, 0.5, 0), for 0.875 it is (r0, 0.5, 1).
void band_color(double t, double r0, double* r, double* g, double* b)
{
    if (t < 0.25) {
        *r = 1.0;
        *g = 4.0 * t;
        *b = 0.0;
    } else if (t < 0.5) {
        *r = 4.0 * (0.5 - t);
        *g = 1.0;
        *b = 0.0;
    } else if (t < 0.75) {
        *r = r0;
        *g = 1.0;
        *b = 4.0 * t - 2.0;
    } else {
        *r = r0;
        *g = 4.0 * (1.0 - t);
        *b = 1.0;
    }
}

void map_band_colors(const std::vector<double>& values, double r0, SurfacePolygons* s)
{
    double lo = 1000000.0, hi = -1000000.0;
    for (double v : values) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    // An empty or nearly flat set leaves the colours as they are and avoids dividing by almost
    // nothing.
    if (!(hi - lo >= 1e-4))
        return;
    const std::size_t n = std::min(values.size(), s->complete_vertices());
    for (std::size_t v = 0; v < n; ++v)
        band_color((values[v] - lo) / (hi - lo), r0, &s->r[v], &s->g[v], &s->b[v]);
}

double charge_potential(const Atom& atom, double x, double y, double z)
{
    double sum = 0.0;
    for (int n = 0; n < atom.get_natom(); ++n) {
        const double dx = x - atom.get_x(n), dy = y - atom.get_y(n), dz = z - atom.get_z(n);
        const double r = std::sqrt(dx * dx + dy * dy + dz * dz);
        // Skips an atom practically at the point, where the quotient would blow up.
        if (r > 0.001)
            sum += atom.get_charge(n) / r;
    }
    // The minus sign puts surroundings of positive charge at the red end: +0.4 at distance 2 gives
    // -0.2.
    return -sum;
}

void map_charge_colors(const Atom& atom, SurfacePolygons* s, std::vector<double>* values)
{
    values->clear();
    const std::size_t n = s->complete_vertices();
    values->reserve(n);
    for (std::size_t v = 0; v < n; ++v)
        values->push_back(charge_potential(atom, s->x[v], s->y[v], s->z[v]));
    map_band_colors(*values, 0.0, s);
}
