/*
 * Walks a grid of one or two torsion angles, the second running fastest, and sets, minimises,
 * measures and records the structure at each point. A ScanRun holds the calculation open for the
 * whole walk, while results gather in the Fixed store, whose point count decides the return value.
 */
#include "restraints/torsion_drive.h"

#include "compute/compute.h"
#include "model/atom.h"
#include "model/fixed.h"
#include "restraints/scangrid.h"
#include "restraints/scanrun.h"

#include <algorithm>
#include <sstream>
#include <vector>

bool TorsionDrive::run(const DrivenTorsions& d)
{
    const int ntor = fixed->get_nfix_dihed();
    if (ntor < 1 || ntor > 2)
        return false;
    fixed->clear_ddrive_data();

    // prepare may renumber atoms, so it gets pointers into this copy and the caller's numbers stay
    // unchanged.
    int t[2][4];
    std::copy(&d.atoms[0][0], &d.atoms[0][0] + 8, &t[0][0]);
    std::vector<int*> watched;
    for (int k = 0; k < ntor; ++k)
        for (int n = 0; n < 4; ++n)
            watched.push_back(&t[k][n]);
    ScanRun run(atom, compute);
    if (!run.prepare(watched, "Dihedral Driver"))
        return false;
    // Saved only after prepare, which may have deleted atoms; earlier coordinates might not match
    // the structure.
    std::vector<double> vx, vy, vz;
    if (d.from_original)
        atom->save_coordinates(vx, vy, vz);

    // A single torsion gets an inner loop of one pass; a count of 0 skips the grid, and the run
    // ends without points.
    const long long n1 = driver_grid_count(d.start[0], d.stop[0], d.step[0]);
    const long long n2 = ntor == 2 ? driver_grid_count(d.start[1], d.stop[1], d.step[1]) : 1;
    bool stopped = false;
    for (long long i = 0; i < n1 && !stopped; ++i) {
        const int angle1 = static_cast<int>(d.start[0] + i * d.step[0]);
        fixed->set_current_ang1(angle1);
        atom->rotb(t[0][0], t[0][1], t[0][2], t[0][3], angle1);
        for (long long j = 0; j < n2 && !stopped; ++j) {
            const int angle2 = static_cast<int>(d.start[1] + j * d.step[1]);
            if (ntor == 2) {
                fixed->set_current_ang2(angle2);
                // The first torsion is set again because the previous point's minimisation or
                // restore has moved it.
                atom->rotb(t[0][0], t[0][1], t[0][2], t[0][3], angle1);
                atom->rotb(t[1][0], t[1][1], t[1][2], t[1][3], angle2);
            }
            double energy = 0.0;
            stopped = !run.minimize(&energy);
            if (!stopped) {
                const double phi1 = atom->dihdrl(t[0][0], t[0][1], t[0][2], t[0][3]);
                const double phi2 = ntor == 2 ? atom->dihdrl(t[1][0], t[1][1], t[1][2], t[1][3]) : 0.0;
                // The store gets measured angles cut toward zero, 59.97 becoming 59; the title
                // keeps the decimals.
                fixed->set_ddrive_data(static_cast<int>(phi1), static_cast<int>(phi2), energy);
                std::ostringstream title;
                if (ntor == 2) {
                    // With 12 inner values, i = 2 and j = 3 give number 27.
                    title << "dihed " << grid_point(i, j, n2) << ' ' << energy << ' ' << phi1 << ' ' << phi2;
                } else {
                    title << "dihed " << i << ' ' << energy << ' ' << phi1 << " 0";
                }
                stopped = !run.write_point(title.str(), energy, i == 0 && j == 0);
            }
            // This also runs after a stop, so the structure goes back then too.
            if (d.from_original)
                atom->restore_coordinates(vx, vy, vz);
        }
    }
    // A stopped run that recorded points still counts as a success.
    return run.finish(fixed->get_ddrive_npts(), false);
}
