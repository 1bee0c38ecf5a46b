#ifndef QUARVEX_VDWGRID_H
#define QUARVEX_VDWGRID_H

// The distance of grid points from the nearest van der Waals sphere of the
// molecule, sampled over its current coordinates.

#include "orbitals/marching_cubes.h"

#include <vector>

class Atom;

class VdwGrid {
public:
    // Points of the largest grid built.
    static constexpr long long MAX_POINTS = 50000000;
    // A point farther than this from every sphere keeps it.
    static constexpr double FAR = 10000.0;

    // The number of points a grid of this step would hold for the atoms and
    // a surface at the level: the atoms' box widened on every side by the
    // largest radius, the level and one step. 0 without atoms.
    static long long count_points(const Atom& atom, double step, double level);

    // Lays that grid and fills it. Only the spheres that reach within three
    // steps beyond the level are sampled at a point, which leaves every
    // value that a surface at the level reads exact; points that no sphere
    // reaches keep FAR. Without atoms, or above MAX_POINTS, the grid is empty.
    void build(const Atom& atom, double step, double level);

    GridView view() const;
    int get_nx() const { return nx; }
    int get_ny() const { return ny; }
    int get_nz() const { return nz; }
    void clear();

private:
    bool lay(const Atom& atom, double step, double level);

    std::vector<double> grid;  // k fastest
    int nx = 0, ny = 0, nz = 0;
    double lo[3] = {0.0, 0.0, 0.0};
    double step = 1.0;
};

#endif
