/*
 * Moves one or two distances through their stored ranges, minimising at each point and recording
 * the distances reached with the energy. One pair of nested loops serves the single, synchronous
 * and grid scans; the inner loop runs once unless there is a grid. ScanRun must be prepared before
 * the first restraint is set, and finishes the run even when a point stopped it.
 */
#include "restraints/distance_scan.h"

#include "compute/compute.h"
#include "model/atom.h"
#include "model/fixed.h"
#include "model/messages.h"
#include "restraints/scangrid.h"
#include "restraints/scanrun.h"

#include <sstream>
#include <vector>

bool DistanceScan::run(bool sync)
{
    const int n = fixed->get_nscan_dist();
    // Cleared before the early returns, so grid() does not repeat the answer of an earlier run.
    was_grid = false;
    if (n == 0)
        return false;
    fixed->clear_scan_dist_data();
    // The second element is a placeholder when one distance is stored; its atoms are used only
    // where n is 2.
    SCAN_DIST d[2] = {fixed->get_scan_dist(0), n == 2 ? fixed->get_scan_dist(1) : SCAN_DIST{-1, -1, 0, 0, 0}};
    const int steps1 = scan_steps(d[0].start, d[0].stop, d[0].step);
    if (steps1 < 0) {
        std::ostringstream text;
        text << "scan dist data problem - nsteps: " << steps1 << " start " << d[0].start << " stop " << d[0].stop
             << " step " << d[0].step;
        message_note(text.str());
        return false;
    }
    const int steps2 = n == 2 ? scan_steps(d[1].start, d[1].stop, d[1].step) : 0;
    if (steps2 < 0) {
        std::ostringstream text;
        text << "scan dist data problem 2- nsteps: " << steps2 << " start " << d[1].start << " stop " << d[1].stop
             << " step " << d[1].step;
        message_note(text.str());
        return false;
    }

    ScanRun run(atom, compute);
    // prepare() gets pointers to the atom numbers in d, so the loops below read whatever numbers
    // it leaves there.
    std::vector<int*> watched = {&d[0].atom1, &d[0].atom2};
    if (n == 2)
        watched.insert(watched.end(), {&d[1].atom1, &d[1].atom2});
    if (!run.prepare(watched, "ScanDistance"))
        return false;
    // In sync, i moves both distances and the first one's step count sets the number of points.
    const bool in_sync = n == 2 && sync;
    const bool grid = n == 2 && !in_sync;
    was_grid = grid;
    bool stopped = false;
    for (int i = 0; i <= steps1 && !stopped; ++i) {
        fixed->set_fixed_dist(d[0].atom1, d[0].atom2, d[0].start + i * d[0].step, 20.0);
        if (in_sync)
            fixed->set_fixed_dist(d[1].atom1, d[1].atom2, d[1].start + i * d[1].step, 20.0);
        // With steps1 = 2 and steps2 = 3, a grid has 3 x 4 = 12 points; the other scans have 3.
        for (int j = 0; j <= (grid ? steps2 : 0) && !stopped; ++j) {
            if (grid)
                fixed->set_fixed_dist(d[1].atom1, d[1].atom2, d[1].start + j * d[1].step, 20.0);
            double energy = 0.0;
            // The flag ends both loops, where a break alone would leave just the inner one.
            stopped = !run.minimize(&energy);
            if (stopped)
                break;
            const double r1 = atom->distjm(d[0].atom1, d[0].atom2);
            const double r2 = n == 2 ? atom->distjm(d[1].atom1, d[1].atom2) : 0.0;
            std::ostringstream title;
            if (grid) {
                fixed->set_scan_dist_data(r1, r2, energy);
                title << "ScanDist " << grid_point(i, j, steps2 + 1) << ' ' << energy << ' ' << r1 << ' ' << r2;
            } else {
                fixed->set_scan_dist_data(r1, 0.0, energy);
                title << "ScanDist " << i << ' ' << energy << ' ' << r1 << "  " << (in_sync ? r2 : 0.0);
            }
            stopped = !run.write_point(title.str(), energy, i == 0 && j == 0);
        }
    }
    return run.finish(fixed->get_scan_dist_npts(), true);
}
