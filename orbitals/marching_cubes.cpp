/*
 * Walks the grid cube by cube and appends triangle strips where the values cross the level. Each
 * cube's eight corners give a configuration index, the tables turn that into strips of cube edges,
 * and vertex places one point on each named edge with an interpolated normal. Multiplying values
 * and level by the sign lets the same code enclose either high or low values. Nothing in the
 * output is cleared, so successive calls collect several surfaces in one store.
 */
#include "orbitals/marching_cubes.h"

#include "orbitals/marching_tables.h"

#include <cmath>

namespace {

// Corner numbers run around each face and so differ from the bit numbers of the configuration
// index: corner 2 at (1, 1, 0) sets bit 1 + 2 = 3, which adds 8.
constexpr int OFFSET[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                              {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};

class Marcher {
public:
    Marcher(const GridView& grid, double level, int sign, int color, SurfacePolygons* out)
        : g(grid), sign(sign < 0 ? -1.0 : 1.0), level(this->sign * level), out(out)
    {
        code_color(color, &rgb[0], &rgb[1], &rgb[2]);
        count[0] = g.nx;
        count[1] = g.ny;
        count[2] = g.nz;
        inc[0] = g.xinc;
        inc[1] = g.yinc;
        inc[2] = g.zinc;
        ori[0] = g.xori;
        ori[1] = g.yori;
        ori[2] = g.zori;
    }

    void run()
    {
        if (!g.values)
            return;
        // An axis with n points has n - 1 cubes, so fewer than two points on any axis give no
        // surface.
        for (int i = 0; i + 1 < g.nx; ++i)
            for (int j = 0; j + 1 < g.ny; ++j)
                for (int k = 0; k + 1 < g.nz; ++k)
                    cube(i, j, k);
    }

private:
    double u(int i, int j, int k) const { return sign * g.at(i, j, k); }
    double u(const int p[3]) const { return u(p[0], p[1], p[2]); }

    void cube(int i, int j, int k)
    {
        int m = 0;
        for (int c = 0; c < 8; ++c) {
            corner[c] = u(i + OFFSET[c][0], j + OFFSET[c][1], k + OFFSET[c][2]);
            if (corner[c] < level)
                m |= 1 << (OFFSET[c][0] + 2 * OFFSET[c][1] + 4 * OFFSET[c][2]);
        }
        // All corners lie on one side, so nothing crosses this cube. Returning also keeps m + 1
        // inside case_start, whose last index is 255.
        if (m == 0 || m == 255)
            return;
        const int low[3] = {i, j, k};
        int n = 0;
        // An entry of -1 closes a strip and takes one place, a vertex takes two. The last strip
        // has no -1 after it and is closed after the loop.
        for (int e = case_start[m]; e < case_start[m + 1];) {
            if (case_strips[e] < 0) {
                end_strip(n);
                n = 0;
                ++e;
                continue;
            }
            vertex(low, case_strips[e], case_strips[e + 1]);
            ++n;
            e += 2;
        }
        end_strip(n);
    }

    void end_strip(int n) { out->nvertex.push_back(n); }

    // Centred differences inside the grid, one-sided on its faces.
    void gradient(const int p[3], double grad[3]) const
    {
        for (int d = 0; d < 3; ++d) {
            int lo[3] = {p[0], p[1], p[2]};
            int hi[3] = {p[0], p[1], p[2]};
            if (p[d] > 0)
                --lo[d];
            if (p[d] + 1 < count[d])
                ++hi[d];
            // Two steps inside the grid, one on a face: with a spacing of 0.5 the difference is
            // divided by 1.0 or by 0.5.
            const int span = hi[d] - lo[d];
            grad[d] = span > 0 ? (u(hi) - u(lo)) / (span * inc[d]) : 0.0;
        }
    }

    // The vertex on edge a-b, placed and given its normal from the edge's
    // lower grid point, so that the cubes sharing the edge agree exactly.
    void vertex(const int low[3], int a, int b)
    {
        // The ends of a cube edge differ on one axis only; if that is neither x nor y, the loop
        // stops at z.
        int axis = 0;
        while (axis < 2 && OFFSET[a][axis] == OFFSET[b][axis])
            ++axis;
        const int lo_corner = OFFSET[a][axis] < OFFSET[b][axis] ? a : b;
        const int hi_corner = lo_corner == a ? b : a;
        int p[3], q[3];
        for (int d = 0; d < 3; ++d) {
            p[d] = low[d] + OFFSET[lo_corner][d];
            q[d] = low[d] + OFFSET[hi_corner][d];
        }
        const double dl = std::abs(corner[lo_corner] - level);
        const double dh = std::abs(corner[hi_corner] - level);
        // One end of a crossed edge is strictly below the level, so the sum is not zero. With
        // level -0.05 and ends -0.08 and -0.04, w = 0.03 / 0.04 = 0.75 from the lower grid point.
        const double w = dl / (dl + dh);

        double pos[3];
        for (int d = 0; d < 3; ++d)
            pos[d] = ori[d] + (d == axis ? p[d] + w : p[d]) * inc[d];

        double gp[3], gq[3], n[3];
        gradient(p, gp);
        gradient(q, gq);
        double len = 0.0;
        for (int d = 0; d < 3; ++d) {
            n[d] = (1.0 - w) * gp[d] + w * gq[d];
            len += n[d] * n[d];
        }
        len = std::sqrt(len);
        if (len > 0.0 && std::isfinite(len)) {
            for (double& c : n)
                c /= len;
        } else {
            // No slope to go by: point along the edge towards the corner at
            // or above the level.
            n[0] = n[1] = n[2] = 0.0;
            n[axis] = corner[hi_corner] < level ? -1.0 : 1.0;
        }
        // These arrays run in parallel: each vertex adds one entry to every one of them, so one
        // index serves for position, normal and colour.
        out->x.push_back(pos[0]);
        out->y.push_back(pos[1]);
        out->z.push_back(pos[2]);
        out->nx.push_back(n[0]);
        out->ny.push_back(n[1]);
        out->nz.push_back(n[2]);
        out->r.push_back(rgb[0]);
        out->g.push_back(rgb[1]);
        out->b.push_back(rgb[2]);
    }

    const GridView& g;
    // Must stay declared before level, whose initialiser uses it; members are initialised in order
    // of declaration.
    const double sign;
    const double level;
    SurfacePolygons* out;
    double rgb[3] = {0.0, 0.0, 1.0};
    int count[3];
    double inc[3];
    double ori[3];
    // Values of u for the current cube, filled by cube before vertex reads them.
    double corner[8] = {};
};

}  // namespace

// Codes are compared whole, not as bits, so 3 or 0 gives black.
void code_color(int code, double* r, double* g, double* b)
{
    *r = code == 4 ? 1.0 : 0.0;
    *g = code == 2 ? 1.0 : 0.0;
    *b = code == 1 ? 1.0 : 0.0;
}

void march_surface(const GridView& grid, double level, int sign, int color, SurfacePolygons* out)
{
    Marcher(grid, level, sign, color, out).run();
}
