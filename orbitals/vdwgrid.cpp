/*
 * Samples, on a regular grid around a molecule, the signed distance to the nearest van der Waals
 * sphere. The box is sized from the atoms, the step and the level, then filled with FAR, and each
 * atom in turn lowers the points within its reach. A view then lends the values with their strides
 * and origin, so it holds only until the grid is next built or cleared.
 */
#include "orbitals/vdwgrid.h"

#include "model/atom.h"
#include "model/elements.h"

#include <algorithm>
#include <cmath>

namespace {

struct Box {
    double lo[3];
    int n[3];
};

bool box_of(const Atom& atom, double step, double level, Box* box)
{
    const int natom = atom.get_natom();
    if (natom < 1 || !(step > 0.0))
        return false;
    double lo[3] = {atom.get_x(0), atom.get_y(0), atom.get_z(0)};
    double hi[3] = {lo[0], lo[1], lo[2]};
    double radius = 0.0;
    for (int a = 0; a < natom; ++a) {
        const double p[3] = {atom.get_x(a), atom.get_y(a), atom.get_z(a)};
        for (int d = 0; d < 3; ++d) {
            lo[d] = std::min(lo[d], p[d]);
            hi[d] = std::max(hi[d], p[d]);
        }
        radius = std::max(radius, get_element_vdwradius(atom.get_atomnum(a)));
    }
    // The extra step keeps grid points beyond the surface on every side. One atom of radius 1.5 at
    // level 0 and step 0.5 gets margin 2.0, so 4.0 / 0.5 + 1 = 9 points per axis.
    const double margin = radius + std::abs(level) + step;
    for (int d = 0; d < 3; ++d) {
        box->lo[d] = lo[d] - margin;
        const double points = std::ceil((hi[d] - lo[d] + 2 * margin) / step) + 1;
        // Written as a negation so that NaN coordinates fail too, before the cast to int.
        if (!(points < 1e9))
            return false;
        box->n[d] = static_cast<int>(points);
    }
    return true;
}

}  // namespace

long long VdwGrid::count_points(const Atom& atom, double step, double level)
{
    Box box;
    if (!box_of(atom, step, level, &box))
        return 0;
    return static_cast<long long>(box.n[0]) * box.n[1] * box.n[2];
}

void VdwGrid::clear()
{
    grid.clear();
    grid.shrink_to_fit();
    nx = ny = nz = 0;
}

bool VdwGrid::lay(const Atom& atom, double s, double level)
{
    clear();
    Box box;
    if (!box_of(atom, s, level, &box))
        return false;
    if (static_cast<long long>(box.n[0]) * box.n[1] * box.n[2] > MAX_POINTS)
        return false;
    nx = box.n[0];
    ny = box.n[1];
    nz = box.n[2];
    std::copy(box.lo, box.lo + 3, lo);
    step = s;
    grid.assign(static_cast<std::size_t>(nx) * ny * nz, FAR);
    return true;
}

void VdwGrid::build(const Atom& atom, double s, double level)
{
    if (!lay(atom, s, level))
        return;
    // A sphere skipped at a point lies farther from it than this, so it could not lower a value
    // already within the limit.
    const double reach_beyond = std::abs(level) + 3 * s;
    const int count[3] = {nx, ny, nz};
    std::vector<double> d2[3];
    for (int a = 0; a < atom.get_natom(); ++a) {
        const double p[3] = {atom.get_x(a), atom.get_y(a), atom.get_z(a)};
        const double r = get_element_vdwradius(atom.get_atomnum(a));
        const double reach = r + reach_beyond;
        int first[3], last[3];
        for (int d = 0; d < 3; ++d) {
            // An atom's reach can pass the box's margin by two steps or more, so the index range
            // is clamped to the grid.
            first[d] = std::max(0, static_cast<int>(std::ceil((p[d] - reach - lo[d]) / step)));
            last[d] = std::min(count[d] - 1, static_cast<int>(std::floor((p[d] + reach - lo[d]) / step)));
            d2[d].clear();
            for (int i = first[d]; i <= last[d]; ++i) {
                const double delta = lo[d] + i * step - p[d];
                d2[d].push_back(delta * delta);
            }
        }
        const double reach2 = reach * reach;
        for (int i = first[0]; i <= last[0]; ++i)
            for (int j = first[1]; j <= last[1]; ++j) {
                const double xy = d2[0][i - first[0]] + d2[1][j - first[1]];
                // The x and y offsets alone exceed the reach, so no k in this row can qualify.
                if (xy > reach2)
                    continue;
                double* row = &grid[(static_cast<std::size_t>(i) * ny + j) * nz];
                for (int k = first[2]; k <= last[2]; ++k) {
                    const double r2 = xy + d2[2][k - first[2]];
                    if (r2 > reach2)
                        continue;
                    // Negative inside a sphere; where spheres overlap, the smallest value wins,
                    // whatever the order of atoms.
                    row[k] = std::min(row[k], std::sqrt(r2) - r);
                }
            }
    }
}

GridView VdwGrid::view() const
{
    GridView g;
    g.values = grid.empty() ? nullptr : grid.data();
    g.nx = nx;
    g.ny = ny;
    g.nz = nz;
    // The strides must match the index (i * ny + j) * nz + k that build writes by.
    g.jstride = static_cast<std::size_t>(nz);
    g.istride = static_cast<std::size_t>(ny) * nz;
    g.xori = lo[0];
    g.yori = lo[1];
    g.zori = lo[2];
    g.xinc = g.yinc = g.zinc = step;
    return g;
}
