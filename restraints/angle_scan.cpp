/*
 * Moves one bond angle through its stored range and records the measured angle and energy of each
 * minimised structure. The store supplies the range and collects the points, while ScanRun
 * prepares, minimises, writes and finishes the run.
 */
#include "restraints/angle_scan.h"

#include "compute/compute.h"
#include "model/atom.h"
#include "model/fixed.h"
#include "model/messages.h"
#include "restraints/scangrid.h"
#include "restraints/scanrun.h"

#include <sstream>

bool AngleScan::run()
{
    if (fixed->get_nscan_angle() == 0)
        return false;
    fixed->clear_scan_angle_data();
    SCAN_ANGLE s = fixed->get_scan_angle(0);
    const int steps = scan_steps(s.start, s.stop, s.step);
    if (steps < 0) {
        std::ostringstream text;
        text << "scan angle data problem - nsteps: " << steps << " start " << s.start << " stop " << s.stop << " step "
             << s.step;
        message_note(text.str());
        return false;
    }
    ScanRun run(atom, compute);
    if (!run.prepare({&s.atom1, &s.atom2, &s.atom3}, "ScanAngle"))
        return false;
    // The last value is included: start 90, step 10 and 3 steps give 90, 100, 110 and 120.
    for (int i = 0; i <= steps; ++i) {
        fixed->set_fixed_angle(s.atom1, s.atom2, s.atom3, s.start + i * s.step, 20.0);
        double energy = 0.0;
        if (!run.minimize(&energy))
            break;
        // The angle is measured after minimising, because the restraint pulls towards its target
        // and need not reach it exactly.
        const double alpha = atom->angljm(s.atom1, s.atom2, s.atom3);
        fixed->set_scan_angle_data(alpha, energy);
        std::ostringstream title;
        title << "ScanAngle " << i << ' ' << energy << ' ' << alpha;
        if (!run.write_point(title.str(), energy, i == 0))
            break;
    }
    return run.finish(fixed->get_scan_angle_npts(), true);
}
