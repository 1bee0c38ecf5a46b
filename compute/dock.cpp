/*
 * Drives the walk with three sets of coordinates: the atoms' own, which hold the trial move,
 * prev_*, to which a rejected move returns, and best_*, which is put back at the end. Each step of
 * run_dock saves, moves one molecule, asks Compute for the energy and tests it against a reference
 * energy. The energies need a successful setup_calculation; end_calculation follows whether or not
 * that succeeded.
 */
#include "compute/dock.h"

#include "compute/compute.h"
#include "compute/minimdisplay.h"
#include "forcefield/forcefield.h"
#include "forcefield/parameters.h"
#include "model/atom.h"
#include "model/matrix.h"
#include "model/messages.h"

#include <cmath>
#include <cstdlib>

namespace {

// The thermal energy of the Metropolis test, cal/mol (about R T at 300 K).
constexpr double THERMAL_ENERGY = 596.1;

// Where RAND_MAX is 2147483647 both 0 and 1 can come out, and the callers have to cope with either
// end.
double uniform()
{
    return rand() / 2147483647.0;
}

// The whole part of n u, at most n - 1 (u may be exactly 1).
int pick(int n)
{
    // For n = 6, u = 0.5 gives 3, while u = 1 gives 6 and is cut back to 5.
    return std::min(static_cast<int>(n * uniform()), n - 1);
}

}  // namespace

Dock::Dock(Atom* atom_, Compute* compute_, MinimDisplay* window_)
    : atom(atom_), compute(compute_), window(window_)
{
    // Seeded once for each Dock, not for each walk: a second walk carries on in the sequence of
    // rand(), which it shares with other callers in the program.
    srand(13579);
    molecule_count = atom->get_nmolecule() + 1;
}

Dock::~Dock() = default;

bool Dock::interval_accepted(bool min_flag, int min_step)
{
    // run_dock divides by the interval to find the steps that minimise, so 0 must not pass while
    // the flag is on.
    if (!min_flag || min_step > 0)
        return true;
    message_box(MSG_WARNING, "Dock",
                "The number of steps between minimizations must be a positive whole number.");
    return false;
}

void Dock::dock_init()
{
    // Counted again for each walk, since the structure may have changed after construction.
    molecule_count = atom->get_nmolecule() + 1;
    const auto n = static_cast<std::size_t>(atom->get_natom());
    for (std::vector<double>* v : {&prev_x, &prev_y, &prev_z, &best_x, &best_y, &best_z})
        v->assign(n, 0.0);
}

// A translation always has the full length xyz_dist, only its sign is random. For a rotation, u =
// 0.75 makes the tangent about 1 and the angle about rot_angle; the constants fall just short of
// pi and pi/2, so the tangent stays finite at u = 0 and u = 1.
void Dock::move_molecule(int m, int t)
{
    if (t < 3) {
        const double d = (uniform() < 0.5 ? -1.0 : 1.0) * xyz_dist;
        const int n = atom->get_natom();
        for (int i = 0; i < n; ++i)
            if (atom->get_molecule(i) == m)
                atom->translateAtom(i, t == 0 ? d : 0.0, t == 1 ? d : 0.0, t == 2 ? d : 0.0);
        return;
    }
    // A Cauchy distribution of scale rot_angle: mostly small turns, a few large.
    const double angle = rot_angle * std::tan(3.14156 * uniform() - 1.57078);
    Matrix<double> rotation(4, 4, 0.0);
    // Move types 3, 4 and 5 become the axis numbers 1, 2 and 3.
    matrotat(rotation, t - 2, angle);
    matxform(rotation, m, atom);
}

void Dock::run_dock()
{
    if (!interval_accepted(min_flag, min_step))
        return;
    dock_init();
    atom->save_coordinates(prev_x, prev_y, prev_z);
    // The start counts as the best geometry so far. The last line restores best_* even when the
    // set-up fails, so it must hold real coordinates by then.
    atom->save_coordinates(best_x, best_y, best_z);

    ForceField* forcefield = atom->forcefield;
    const Field code = forcefield->field();
    atom->parameters->get_parameters(code);
    forcefield->set_field(code);

    if (compute->setup_calculation()) {
        // A stop request left from an earlier job would otherwise end the walk after its first
        // step.
        compute->set_stopJob(0);
        double e = compute->energy();
        best_energy = e;
        double e_ref = e;
        step_count = 0;
        do {
            atom->save_coordinates(prev_x, prev_y, prev_z);
            const int m = pick(molecule_count);
            const int t = pick(6);
            move_molecule(m, t);
            ++step_count;
            e = compute->energy();
            if (e < e_ref) {
                if (e < best_energy) {
                    atom->save_coordinates(best_x, best_y, best_z);
                    best_energy = e;
                }
                e_ref = e;
            } else if (e > e_ref) {
                // The factor 1000 turns kcal/mol into cal/mol: a rise of 0.5961 kcal/mol is
                // accepted with probability exp(-1), about 0.37. A move that leaves the energy
                // equal meets no branch and is kept.
                if (uniform() < std::exp((e_ref - e) * 1000.0 / THERMAL_ENERGY))
                    e_ref = e;
                else
                    atom->restore_coordinates(prev_x, prev_y, prev_z);
            } else if (e != e_ref) {
                // An energy that is not a number never becomes the reference.
                atom->restore_coordinates(prev_x, prev_y, prev_z);
            }
            if (min_flag && step_count % min_step == 0)
                compute->minimize();
            if (step_count % 100 != 0) {
                atom->centerMolecule();
                emit updateScreen();
                if (window)
                    window->outminstat(compute, forcefield, step_count, e, best_energy);
            }
        } while (step_count <= num_step && compute->get_stopJob() == 0);
    }
    compute->end_calculation();
    atom->restore_coordinates(best_x, best_y, best_z);
}
