#ifndef QUARVEX_SCANGRID_H
#define QUARVEX_SCANGRID_H

// How many values the grids of the dihedral driver and the scans hold. The
// counts come from dialogs and from files, so every one is computed without
// overflow and answers "no grid" for a step of 0 or a step that leads away
// from the stop.

// Largest grid of two driven torsions that the plot window loads.
constexpr long long max_grid_cells = 1000000;

// Values of a driven torsion, start, start + step, ... while not past stop:
// (stop - start) / step + 1 in integer arithmetic; 0 when the step is 0 or
// its sign contradicts the direction from start to stop.
long long driver_grid_count(int start, int stop, int step);

// Steps of a scan: (stop - start) / step in double, truncated toward zero,
// so the grid holds steps + 1 values. A quotient that is not finite, is
// negative or does not fit an int gives -1.
int scan_steps(double start, double stop, double step);

// Number of point (i, j) of a two-coordinate grid whose second coordinate
// has `count2` values and runs fastest.
inline long long grid_point(long long i, long long j, long long count2)
{
    return i * count2 + j;
}

#endif
