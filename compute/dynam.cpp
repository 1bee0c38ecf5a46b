// The dynamics run: set-up, the Beeman and velocity-Verlet steps with their
// RATTLE constraints, the Berendsen bath and the removal of overall motion.

#include "compute/dynam.h"

#include "compute/compute.h"
#include "energy/bonds.h"
#include "energy/derivs.h"
#include "forcefield/forcefield.h"
#include "forcefield/parameters.h"
#include "model/atom.h"
#include "model/eigensolvers.h"
#include "model/messages.h"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

namespace {

// Returns a copy: changing it does not reach v, so corrections go back through add_to_row.
Eigen::Vector3d row(const std::vector<std::array<double, 3>>& v, int i)
{
    return {v[i][0], v[i][1], v[i][2]};
}

void add_to_row(std::vector<std::array<double, 3>>& v, int i, const Eigen::Vector3d& d)
{
    for (int k = 0; k < 3; ++k)
        v[i][k] += d[k];
}

// Passes over the constraints that touch an atom marked in active, at most
// 20 and until one corrects nothing; correct(j) corrects constraint j when
// it is violated and says whether it was. The atoms of a corrected
// constraint are the marks of the next pass.
template <class Correct>
void constraint_passes(const std::vector<std::array<int, 2>>& pairs, int count,
                       std::vector<int>& active, std::vector<int>& next, Correct correct)
{
    // With every atom marked, the first pass tests each constraint once.
    std::fill(active.begin(), active.end(), 1);
    std::fill(next.begin(), next.end(), 0);
    for (int pass = 0; pass < 20; ++pass) {
        bool moved = false;
        for (int j = 0; j < count; ++j) {
            const int a = pairs[j][0], b = pairs[j][1];
            // A correction acts at once on the constraints later in the same pass. With two
            // hydrogens on one atom, correcting the second bond moves the shared atom, so its mark
            // brings the first bond back in the next pass.
            if ((active[a] || active[b]) && correct(j, a, b)) {
                moved = true;
                next[a] = next[b] = 1;
            }
        }
        // The marks just collected become the active ones; the old ones must be cleared or atoms
        // already at rest would be tested again.
        std::swap(active, next);
        std::fill(next.begin(), next.end(), 0);
        if (!moved)
            break;
    }
}

}  // namespace

Dynam::Dynam(Atom* atom_, Compute* compute_, MinimDisplay* window_)
    : atom(atom_), compute(compute_), window(window_)
{
}

// The order of the calls matters: shakeup needs the set-up calculation for its bonds, and
// start_velocities needs both the velocities of mdinit and the constraints of shakeup. Each later
// step relies on the accelerations left by the one before.
void Dynam::run_dynam()
{
    // The temperature counts 3N - 6 degrees of freedom at most and the overall
    // rotation needs a body to turn: one or two atoms have neither.
    if (atom->get_natom() < 3) {
        message_box(MSG_WARNING, "Molecular Dynamics",
                    "Molecular dynamics needs a structure of at least three atoms.");
        return;
    }
    // Written as a negation so that a temperature that is not a number is refused too.
    if (!(sample_temp >= 0.0)) {
        message_box(MSG_WARNING, "Molecular Dynamics",
                    "The sample temperature must not be negative.");
        return;
    }
    // The time step is given in femtoseconds and used in picoseconds: 1.0 becomes 0.001.
    dt = timestep * 0.001;
    sample_every = sample_run ? sample_time : 0;
    bath_on = 1;
    bath_tau = 0.1;
    first_sample = true;
    // The Beeman coefficients stay fixed for the run: dt = 0.001 gives 0.000125 here and
    // 0.000000125 for the squared one.
    const double dt_8 = dt / 8.0;
    const double dt2_8 = dt * dt / 8.0;

    ForceField* forcefield = compute->get_forcefield();
    const Field code = forcefield->field();
    compute->get_parameters()->get_parameters(code);
    forcefield->set_field(code);
    if (compute->setup_calculation()) {
        compute->set_stopJob(0);
        mdinit(sample_temp);
        shakeup(0);
        start_velocities(sample_temp);
        // The first step already moves atoms with the present accelerations, so they are tested
        // before the loop.
        const bool startable = forces_finite();
        if (runtime > 0 && !startable)
            message_box(MSG_WARNING, "Molecular Dynamics",
                        "Dynamics cannot start: the forces on the structure are not numbers. "
                        "Minimize the structure first.");
        for (int step = 0; startable && step < runtime; ++step) {
            beeman(step, dt, dt_8, dt2_8, sample_temp, sample_every);
            // The energy alone is not enough: it can be finite while a single force is not, and
            // that force would spoil the next step's positions.
            if (!std::isfinite(etot_last) || !forces_finite()) {
                // A trajectory that has blown up leaves the structure where
                // this step began, the last place with a finite energy.
                for (int i = 0; i < atom->get_natom(); ++i)
                    atom->set_coord(i, {x_old[i], y_old[i], z_old[i]});
                message_box(MSG_WARNING, "Molecular Dynamics",
                            "Dynamics stopped at step " + std::to_string(step) +
                                ": the energy is no longer a number. Minimize the structure "
                                "first or take a smaller time step.");
                break;
            }
            if (step % 20 != 0)
                inertia();
            // Tested after a whole step, so a stop leaves positions and velocities that belong
            // together.
            if (compute->get_stopJob() != 0)
                break;
        }
    }
    compute->end_calculation();
}

// Builds two parallel lists, so that entry j of constraint_atoms and of constraint_length describe
// the same bond. Clearing them first keeps a second run from adding its bonds to those of the
// first. Any mode other than 0 does nothing, and without bond data the list stays empty.
void Dynam::shakeup(int mode)
{
    if (mode != 0)
        return;
    const Bonds* bonds = compute->get_bonds();
    const int nbnd = bonds ? bonds->get_nbnd() : 0;
    constraint_atoms.clear();
    constraint_length.clear();
    constraint_atoms.reserve(nbnd);
    constraint_length.reserve(nbnd);
    for (int b = 0; b < nbnd; ++b) {
        const auto pair = bonds->get_i12(b);
        // Only the second atom of the pair is looked at: the bond becomes a constraint when that
        // atom is hydrogen.
        if (atom->get_atomnum(pair.b) != 1)
            continue;
        constraint_atoms.push_back({pair.a, pair.b});
        constraint_length.push_back(bonds->get_bl(b));
    }
    constraint_count = static_cast<int>(constraint_atoms.size());
}

void Dynam::start_velocities(double temperature)
{
    // Far tighter than a step needs: what is left along a bond would count
    // as temperature.
    hold_velocities(1e-9);
    // Overall motion has to go before the temperature is measured, because degrees_of_freedom does
    // not count it.
    inertia();
    const double now = 2.0 * kinetic_energy() / (degrees_of_freedom() * gas_constant);
    // Velocities that are all zero cannot be scaled to a temperature; they stay as they are
    // instead of being divided by zero.
    if (!(now > 0.0) || !std::isfinite(now))
        return;
    // Kinetic energy grows with the square of the speed, hence the root: going from 600 K to 300 K
    // multiplies the velocities by about 0.707. One common factor keeps the removed motions at
    // zero.
    const double scale = std::sqrt(temperature / now);
    for (auto& v : vel)
        for (double& c : v)
            c *= scale;
}

int Dynam::degrees_of_freedom() const
{
    // The run refuses fewer than three atoms; a direct call on such a
    // structure still gets a finite temperature.
    return std::max(3 * atom->get_natom() - 6 - constraint_count, 1);
}

// Advances positions and velocities by one step using the present and the previous accelerations.
// With a constant acceleration a the weights 5 and -1 leave 4a, so the position gains a dt^2 / 2,
// and each of the two velocity updates gives a dt / 2.
void Dynam::beeman(int step, double dt_, double dt_8, double dt2_8, double t0, int s)
{
    const int n = atom->get_natom();
    for (int i = 0; i < n; ++i) {
        // The old positions serve twice: rattle takes its correction directions from them, and
        // run_dynam returns to them when the step blows up.
        x_old[i] = atom->get_x(i);
        y_old[i] = atom->get_y(i);
        z_old[i] = atom->get_z(i);
        std::array<double, 3> term{}, d{};
        for (int k = 0; k < 3; ++k) {
            term[k] = 5.0 * accel[i][k] - accel_old[i][k];
            // Uses the velocity from before the update below; swapping the two would count the
            // acceleration twice in the position.
            d[k] = vel[i][k] * dt_ + term[k] * dt2_8;
        }
        atom->set_x(i, x_old[i] + d[0]);
        atom->set_y(i, y_old[i] + d[1]);
        atom->set_z(i, z_old[i] + d[2]);
        for (int k = 0; k < 3; ++k)
            vel[i][k] += term[k] * dt_8;
    }
    // The bond lengths are restored before the forces are computed, so the new accelerations
    // belong to the corrected positions.
    rattle(dt_, x_old, y_old, z_old);
    // The energy is already marked as not a number here, which makes run_dynam end the run.
    if (!new_accelerations())
        return;
    // new_accelerations has shifted the values: accel_old now holds the acceleration from the
    // start of this step.
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k)
            vel[i][k] += (3.0 * accel[i][k] + accel_old[i][k]) * dt_8;
    // Only now are the velocities complete, so their part along the bonds is removed here, before
    // the temperature is taken.
    rattle2(dt_);
    finish_step(step, dt_, t0, s);
}

// Takes the same path as beeman but needs only the present accelerations. The caller passes dt_2 =
// dt / 2 and dt2_2 = dt * dt / 2, for dt = 0.001 these are 0.0005 and 0.0000005.
void Dynam::verlet(int step, double dt_, double dt_2, double dt2_2, double t0, int s)
{
    const int n = atom->get_natom();
    for (int i = 0; i < n; ++i) {
        x_old[i] = atom->get_x(i);
        y_old[i] = atom->get_y(i);
        z_old[i] = atom->get_z(i);
        atom->set_x(i, x_old[i] + vel[i][0] * dt_ + accel[i][0] * dt2_2);
        atom->set_y(i, y_old[i] + vel[i][1] * dt_ + accel[i][1] * dt2_2);
        atom->set_z(i, z_old[i] + vel[i][2] * dt_ + accel[i][2] * dt2_2);
        // Half of the velocity change comes from the old acceleration here, the other half from
        // the new one after the gradient.
        for (int k = 0; k < 3; ++k)
            vel[i][k] += accel[i][k] * dt_2;
    }
    rattle(dt_, x_old, y_old, z_old);
    if (!new_accelerations())
        return;
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k)
            vel[i][k] += accel[i][k] * dt_2;
    rattle2(dt_);
    finish_step(step, dt_, t0, s);
}

bool Dynam::new_accelerations()
{
    for (int i = 0; i < atom->get_natom(); ++i)
        if (!atom->get_coord(i).allFinite()) {
            // The quiet NaN is the signal to the caller, which tests etot_last after each step.
            etot_last = std::numeric_limits<double>::quiet_NaN();
            return false;
        }
    compute->gradient();
    const auto& g = compute->get_derivs()->g_total;
    for (int i = 0; i < atom->get_natom(); ++i) {
        const double m = atom->get_atomwt(i);
        for (int k = 0; k < 3; ++k) {
            // The old value must be saved before the next line overwrites it.
            accel_old[i][k] = accel[i][k];
            // The factor 418.4 turns kcal/mol per angstrom, divided by g/mol, into angstrom per
            // square picosecond: a gradient of 1 on a mass of 12 gives about -34.9.
            accel[i][k] = -force_factor * g[i][k] / m;
        }
    }
    return true;
}

bool Dynam::forces_finite() const
{
    for (const auto& a : accel)
        if (!std::isfinite(a[0]) || !std::isfinite(a[1]) || !std::isfinite(a[2]))
            return false;
    return true;
}

double Dynam::kinetic_energy() const
{
    double sum = 0.0;
    for (int i = 0; i < atom->get_natom(); ++i)
        sum += atom->get_atomwt(i) * row(vel, i).squaredNorm();
    // Dividing by the same factor brings the sum back to kcal/mol: a mass of 12 at 10 angstrom per
    // picosecond has about 1.43.
    return 0.5 * sum / force_factor;
}

void Dynam::finish_step(int step, double dt_, double t0, int s)
{
    ekin_last = kinetic_energy();
    // From kinetic energy = degrees of freedom * R * T / 2, the same formula that start_velocities
    // scales by.
    temp_last = 2.0 * ekin_last / (degrees_of_freedom() * gas_constant);
    // The potential energy comes from the gradient call of this step, so nothing is evaluated
    // twice.
    epot_last = compute->get_derivs()->get_total_energy();
    etot_last = ekin_last + epot_last;
    // Nothing of a step that has blown up is listed or sampled.
    if (!std::isfinite(etot_last))
        return;
    // The bath gets the measured temperature and changes the velocities only; the values recorded
    // above stay those from before it.
    if (bath_on != 0)
        temper(dt_, t0, temp_last);
    mdstat(step, dt_, etot_last, epot_last, ekin_last, temp_last, 0.0, 0.0, s);
}

// Moves the two atoms of a wrong bond along its old direction, in inverse proportion to their
// masses, so the total momentum does not change. For length 1, a stretched bond of 1.1 and masses
// 12 and 1, delta is -0.21: the light atom moves back by 0.088, the heavy one by 0.007, and the
// bond becomes about 1.005. A further pass removes the rest.
void Dynam::rattle(double dt_, const std::vector<double>& xo, const std::vector<double>& yo,
                   const std::vector<double>& zo)
{
    constraint_passes(constraint_atoms, constraint_count, pos_active, pos_next,
                      [&](int j, int a, int b) {
        const Eigen::Vector3d r = atom->get_coord(b) - atom->get_coord(a);
        const double length = constraint_length[j];
        const double delta = length * length - r.squaredNorm();
        // The tolerance applies to the squared length, in square angstrom.
        if (std::fabs(delta) <= 0.001)
            return false;
        const Eigen::Vector3d r_old(xo[b] - xo[a], yo[b] - yo[a], zo[b] - zo[a]);
        const double wa = 1.0 / atom->get_atomwt(a), wb = 1.0 / atom->get_atomwt(b);
        const Eigen::Vector3d corr = delta / (2.0 * (wa + wb) * r.dot(r_old)) * r_old;
        atom->set_coord(a, atom->get_coord(a) - corr * wa);
        atom->set_coord(b, atom->get_coord(b) + corr * wb);
        // The shift is also a change of velocity over the step; without it the velocities would
        // not match the corrected path.
        add_to_row(vel, a, -corr * wa / dt_);
        add_to_row(vel, b, corr * wb / dt_);
        return true;
    });
}

// The tolerance becomes looser as the step gets shorter: 0.001 ps gives 1 per picosecond.
void Dynam::rattle2(double dt_) { hold_velocities(0.001 / dt_); }

void Dynam::hold_velocities(double tolerance)
{
    constraint_passes(constraint_atoms, constraint_count, vel_active, vel_next,
                      [&](int j, int a, int b) {
        const Eigen::Vector3d r = atom->get_coord(b) - atom->get_coord(a);
        const Eigen::Vector3d v = row(vel, b) - row(vel, a);
        const double wa = 1.0 / atom->get_atomwt(a), wb = 1.0 / atom->get_atomwt(b);
        const double length = constraint_length[j];
        // This factor cancels the relative velocity along the bond exactly when the bond has its
        // constraint length, so the positions should have been through rattle before. Otherwise
        // further passes reduce what is left.
        const double factor = -r.dot(v) / ((wa + wb) * length * length);
        if (std::fabs(factor) <= tolerance)
            return false;
        add_to_row(vel, a, -r * factor * wa);
        add_to_row(vel, b, r * factor * wb);
        return true;
    });
}

// Pulls the temperature towards t0 by the fraction dt / bath_tau. With dt = 0.001, bath_tau = 0.1,
// t0 = 300 and t = 600 the root is taken of 0.995, a factor of about 0.9975. The step must not
// exceed bath_tau, or a hot structure could make the value under the root negative.
void Dynam::temper(double dt_, double t0, double t)
{
    // Keeps t0 / t finite for a structure that is almost at rest.
    if (std::fabs(t) < 0.01)
        t = 0.1;
    const double scale = std::sqrt(1.0 + (dt_ / bath_tau) * (t0 / t - 1.0));
    for (auto& v : vel)
        for (double& c : v)
            c *= scale;
}

void Dynam::inertia()
{
    const int n = atom->get_natom();
    double mass = 0.0;
    Eigen::Vector3d momentum = Eigen::Vector3d::Zero(), centre = Eigen::Vector3d::Zero();
    for (int i = 0; i < n; ++i) {
        const double m = atom->get_atomwt(i);
        mass += m;
        momentum += m * row(vel, i);
        centre += m * atom->get_coord(i);
    }
    if (!(mass > 0.0))
        return;
    const Eigen::Vector3d v_centre = momentum / mass;
    centre /= mass;
    // The drift goes first, so the angular momentum below is summed from velocities relative to
    // the centre of mass.
    for (int i = 0; i < n; ++i)
        add_to_row(vel, i, -v_centre);

    Eigen::Vector3d angular = Eigen::Vector3d::Zero();
    double xx = 0.0, yy = 0.0, zz = 0.0, xy = 0.0, xz = 0.0, yz = 0.0;
    for (int i = 0; i < n; ++i) {
        const double m = atom->get_atomwt(i);
        const Eigen::Vector3d d = atom->get_coord(i) - centre;
        angular += m * d.cross(row(vel, i));
        xx += m * d.x() * d.x();
        yy += m * d.y() * d.y();
        zz += m * d.z() * d.z();
        xy += m * d.x() * d.y();
        xz += m * d.x() * d.z();
        yz += m * d.y() * d.z();
    }
    std::vector<std::array<double, 3>> tensor = {
        {yy + zz, -xy, -xz}, {-xy, xx + zz, -yz}, {-xz, -yz, xx + yy}};
    // A copy, because invert works in place and leaves the tensor undefined when it fails, while
    // the fallback still needs it.
    Eigen::Matrix3d t;
    for (int r = 0; r < 3; ++r)
        t.row(r) = row(tensor, r);
    Eigen::Vector3d omega = Eigen::Vector3d::Zero();
    if (invert(3, 3, tensor)) {
        // The angular velocity is the inverse inertia tensor times the angular momentum.
        for (int r = 0; r < 3; ++r)
            omega[r] = row(tensor, r).dot(angular);
    } else {
        // A linear structure cannot turn about its own axis: the rotation
        // is removed about the axes with a moment of inertia only.
        Eigen::Vector3d moments;
        Eigen::Matrix3d axes;
        // Not finite, the structure has come apart: the step's test of the
        // forces ends the run and says so.
        if (!jacobi(t, moments, axes))
            return;
        const double largest = moments.cwiseAbs().maxCoeff();
        for (int k = 0; k < 3; ++k) {
            const double moment = moments[k];
            // The limit is relative to the largest moment, so it works for light and heavy
            // structures alike. For atoms along x the moment about x is about 0 and that axis is
            // skipped, which avoids dividing by it.
            if (moment > 1e-8 * largest && moment > 0.0) {
                const Eigen::Vector3d axis = axes.col(k);
                omega += axis.dot(angular) / moment * axis;
            }
        }
    }
    // Takes off the velocity that a rigid rotation with omega gives each atom at its distance from
    // the centre.
    for (int i = 0; i < n; ++i)
        add_to_row(vel, i, -omega.cross(atom->get_coord(i) - centre));
}

// Gauss-Jordan elimination with full pivoting.
bool Dynam::invert(int n, int, std::vector<std::array<double, 3>>& a)
{
    // Marks the columns that have served as pivot; a marked row is not searched again. Each row of
    // a holds three numbers, so n must not exceed 3.
    std::vector<int> mark(n, 0);
    std::vector<std::pair<int, int>> pivots;
    for (int pass = 0; pass < n; ++pass) {
        double best = 0.0;
        int prow = -1, pcol = -1;
        for (int r = 0; r < n; ++r) {
            if (mark[r] == 1)
                continue;
            for (int c = 0; c < n; ++c) {
                if (mark[c] > 1)
                    return false;
                // Starting from 0 with >= lets even a zero entry be chosen, so a pivot column is
                // missing only when no remaining entry compares, as with values that are not
                // numbers.
                if (mark[c] == 0 && std::fabs(a[r][c]) >= best) {
                    best = std::fabs(a[r][c]);
                    prow = r;
                    pcol = c;
                }
            }
        }
        if (pcol < 0)
            return false;
        ++mark[pcol];
        // Swapping rows brings the pivot onto the diagonal; the pair is recorded so that the swap
        // can be undone at the end.
        if (prow != pcol)
            std::swap(a[prow], a[pcol]);
        pivots.emplace_back(prow, pcol);
        // An absolute limit, written as a negation so that a pivot that is not a number fails too.
        if (!(std::fabs(a[pcol][pcol]) >= 1e-5))
            return false;
        const double pivot = a[pcol][pcol];
        // Putting 1 in the pivot's place before dividing lets the inverse grow in the same
        // storage: a pivot of 4 leaves 0.25.
        a[pcol][pcol] = 1.0;
        for (int c = 0; c < n; ++c)
            a[pcol][c] /= pivot;
        for (int r = 0; r < n; ++r) {
            if (r == pcol)
                continue;
            const double f = a[r][pcol];
            // The factor is saved and the entry set to 0 first, so the subtraction leaves the
            // inverse's entry in this column.
            a[r][pcol] = 0.0;
            for (int c = 0; c < n; ++c)
                a[r][c] -= a[pcol][c] * f;
        }
    }
    // Rows swapped in the matrix mean columns swapped in its inverse, so the columns are exchanged
    // back, the last swap first.
    for (int p = n - 1; p >= 0; --p)
        if (pivots[p].first != pivots[p].second)
            for (int r = 0; r < n; ++r)
                std::swap(a[r][pivots[p].first], a[r][pivots[p].second]);
    return true;
}
