// The minimisation driver and its objective: the steric energy of the
// active atoms over their scaled Cartesian coordinates.

#include "compute/compute.h"

#include "compute/limited_memory.h"
#include "compute/minimdisplay.h"
#include "compute/picalc.h"
#include "compute/picalcmm3.h"
#include "compute/refinement.h"
#include "compute/variable_metric.h"
#include "energy/derivs.h"
#include "energy/nonbond.h"
#include "model/pair_grid.h"
#include "forcefield/forcefield.h"
#include "io/finfo.h"
#include "model/atom.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

namespace {

// The first stage works on coordinates times 12, the second on plain ones.
constexpr double FIRST_STAGE_SCALE = 12.0;
constexpr double FIRST_STAGE_TARGET = 0.1;
constexpr double SECOND_STAGE_TARGET = 0.0001;
// A first stage that ends above this RMS gradient is not refined further.
constexpr double SECOND_STAGE_LIMIT = 1.0;
// Passes of a stage with the pi system: at least two, and more while a pass
// still takes many iterations, up to the last allowed one.
constexpr int PI_PASS_ITERATIONS = 10;
constexpr int MAX_PI_PASSES = 11;
// From this many active atoms on, the second stage starts its rounds with
// the limited-memory steps. On copies of a 304-atom peptide (912 atoms) this
// halves the time under MM3 and cuts it to a third under MMFF94.
constexpr int LIMITED_MEMORY_FIRST_ATOMS = 500;
// From this many atoms on, a minimisation holds the far bond-dipole pairs
// between takes (far_hold.h) as far_hold_schedule.h says.
constexpr int HOLD_FAR_ATOMS = 500;
// The far charge pairs are held only from this many atoms on. On 20,064
// atoms of peptide under MMFF94 they were nearly half of a minimisation's
// time, and held, the run took 870 s instead of 1,450 and ended 0.7 % lower.
// On 4,864 atoms they are a smaller part: held, three starts ran an eighth
// faster but settled 3 to 20 % higher.
constexpr int HOLD_FAR_CHARGES_ATOMS = 10000;
// The Hessian that steers the Newton and limited-memory steps counts the
// bond-dipole pairs whose midpoints are closer than this (angstrom). Their
// second derivatives fall off as the fifth power of the distance, yet from
// 7 to 10 angstrom the pairs were a quarter of the rows' time on 4,864 atoms
// of peptide under MM3: the rows took 41 ms instead of 56 on 8 threads, and
// three starts minimised in 78 s on average instead of 87, to minima 33
// kcal/mol lower on average.
constexpr double STEERING_DIPOLE_REACH = 7.0;

}  // namespace

int Compute::fill_variables(std::vector<double>& x) const
{
    int k = 0;
    for (int i = 0; i < atom->get_natom(); ++i) {
        if (!atom->get_use(i))
            continue;
        x[k++] = atom->get_x(i) * coord_scale;
        x[k++] = atom->get_y(i) * coord_scale;
        x[k++] = atom->get_z(i) * coord_scale;
    }
    return k;
}

void Compute::store_variables(const std::vector<double>& x)
{
    int k = 0;
    for (int i = 0; i < atom->get_natom(); ++i) {
        if (!atom->get_use(i))
            continue;
        atom->set_x(i, x[k++] / coord_scale);
        atom->set_y(i, x[k++] / coord_scale);
        atom->set_z(i, x[k++] / coord_scale);
    }
}

double Compute::minimiz1(std::vector<double>& x, std::vector<double>& g)
{
    store_variables(x);
    const bool take = derivs->far_pairs == FarPairs::Take;
    gradient();
    if (take) {
        held_at = PairGrid::positions_of(*atom);
        derivs->far_pairs = FarPairs::Held;
    }
    const double e = derivs->get_total_energy();
    int k = 0;
    for (int i = 0; i < atom->get_natom(); ++i) {
        if (!atom->get_use(i))
            continue;
        const std::array<double, 3>& gi = derivs->g_total[i];
        const double c[3] = {atom->get_x(i), atom->get_y(i), atom->get_z(i)};
        for (int a = 0; a < 3; ++a) {
            x[k] = c[a] * coord_scale;
            g[k++] = gi[a] / coord_scale;
        }
    }
    return e;
}

double Compute::held_move(const std::vector<double>& x) const
{
    double largest = 0.0;
    int k = 0;
    for (int i = 0; i < atom->get_natom(); ++i) {
        if (!atom->get_use(i))
            continue;
        double d2 = 0.0;
        for (int m = 0; m < 3; ++m) {
            const double d = x[k++] / coord_scale - held_at[3 * i + m];
            d2 += d * d;
        }
        largest = std::max(largest, d2);
    }
    return std::sqrt(largest);
}

double Compute::rms_gradient(const std::vector<double>& g, const std::vector<double>* minus) const
{
    double sum = 0.0;
    int k = 0;
    for (int i = 0; i < atom->get_natom(); ++i) {
        if (!atom->get_use(i))
            continue;
        for (int m = 0; m < 3; ++m, ++k) {
            const double d = g[k] - (minus ? (*minus)[k] : 0.0);
            sum += d * d;
        }
    }
    return k == 0 ? 0.0 : coord_scale * std::sqrt(3.0 * sum / k);
}

bool Compute::renew_due(const std::vector<double>& x, const std::vector<double>& g,
                        bool now) const
{
    const FarPairs mode = derivs->far_pairs;
    if (!hold_far || mode == FarPairs::Take)
        return false;
    return far_schedule.due(mode, mode == FarPairs::Held ? held_move(x) : 0.0, rms_gradient(g), now);
}

bool Compute::renew(std::vector<double>& x, double& f, std::vector<double>& g, bool now)
{
    if (!renew_due(x, g, now))
        return false;
    // Summed in full, the gradient is the take's already: the take only
    // starts the holding again, and there is no held error to measure.
    if (derivs->far_pairs == FarPairs::Exact) {
        derivs->far_pairs = FarPairs::Take;
        f = minimiz1(x, g);
        return true;
    }
    const double moved = held_move(x);
    const std::vector<double> held_g = g;
    derivs->far_pairs = FarPairs::Take;
    f = minimiz1(x, g);
    derivs->far_pairs = far_schedule.after_take(moved, rms_gradient(g, &held_g), rms_gradient(g));
    return true;
}

void Compute::newton2(std::vector<double>& x, double cutoff, SparseHessian& s)
{
    store_variables(x);
    // The Newton steps need the Hessian only to steer them: the weak
    // couplings of far charge and bond-dipole pairs are left out, which
    // keeps a large structure's rows short.
    hessian(s, cutoff, Nonbond::FAR_CHARGES_FROM, STEERING_DIPOLE_REACH);
    const int ncoord = 3 * atom->get_natom();
    std::vector<int> full;  // the coordinate of each variable
    std::vector<int> variable(ncoord, 0);
    for (int i = 0; i < atom->get_natom(); ++i)
        if (atom->get_use(i))
            for (int a = 0; a < 3; ++a) {
                variable[3 * i + a] = static_cast<int>(full.size());
                full.push_back(3 * i + a);
            }
    const int n = static_cast<int>(full.size());
    if (n < ncoord) {
        for (int j = 0; j < n; ++j) {
            s.hinit[j] = s.hinit[full[j]];
            s.hstop[j] = s.hstop[full[j]];
            s.hdiag[j] = s.hdiag[full[j]];
            for (int p = s.hinit[j]; p < s.hstop[j]; ++p)
                s.hindex[p] = variable[s.hindex[p]];
        }
    }
    if (coord_scale != 1.0) {
        const double s2 = coord_scale * coord_scale;
        for (int j = 0; j < n; ++j) {
            s.hdiag[j] /= s2;
            for (int p = s.hinit[j]; p < s.hstop[j]; ++p)
                s.h[p] /= s2;
        }
    }
    fill_variables(x);
}

std::vector<int> Compute::molecules()
{
    const int natom = atom->get_natom();
    // Joined sets of atoms, each pointing on to its first atom.
    std::vector<int> root(natom);
    for (int i = 0; i < natom; ++i)
        root[i] = i;
    const auto find = [&](int i) {
        while (root[i] != i)
            i = root[i] = root[root[i]];
        return i;
    };
    for (int i = 0; i < natom; ++i)
        for (int k = 0; k < MAXBOND; ++k) {
            const int j = atom->get_iat(i, k);
            if (j >= 0 && j < natom) {
                const int a = find(i), b = find(j);
                root[std::max(a, b)] = std::min(a, b);
            }
        }
    std::vector<int> number(natom, -1), molecule;
    int count = 0;
    for (int i = 0; i < natom; ++i) {
        if (!atom->get_use(i))
            continue;
        int& m = number[find(i)];
        if (m < 0)
            m = count++;
        molecule.insert(molecule.end(), 3, m);
    }
    return molecule;
}

void Compute::piseq()
{
    // The pi system changes charges and moments: the far pairs are taken
    // again at the next evaluation.
    if (hold_far && derivs->far_pairs == FarPairs::Held)
        derivs->far_pairs = FarPairs::Take;
    if (picalc)
        picalc->piseq();
    if (picalcmm3)
        picalcmm3->piseq();
}

void Compute::write_backup()
{
    if (finfo && backup_writes)
        finfo->write_backup(finfo->get_qvxBakname());
}

MinimizerProgress Compute::minimizer_progress()
{
    MinimizerProgress progress;
    progress.stop_requested = [this]() { return get_stopJob() == 1; };
    if (!do_output())
        return progress;
    progress.report = [this](int iteration, double rms, double f) {
        emit updateScreen();
        if (minimwindow)
            minimwindow->outminstat(this, forcefield, iteration, rms, f);
        write_backup();
    };
    progress.log_path = outname();
    return progress;
}

MinimizerResult Compute::pi_passes(const std::function<MinimizerResult()>& pass, bool until_stall)
{
    MinimizerResult result;
    for (int passes = 1;; ++passes) {
        if (forcefield->get_use_picalc())
            piseq();
        result = pass();
        min_iterations += result.iterations;
        if (!forcefield->get_use_picalc())
            return result;
        const bool again = result.iterations >= PI_PASS_ITERATIONS || passes < 2;
        if (!again || passes == MAX_PI_PASSES || (until_stall && stalled(result.status)))
            return result;
    }
}

void Compute::minimize()
{
    min_iterations = 0;
    const bool charges = forcefield->get_use_charge() || forcefield->get_use_bufcharge();
    const bool far_charges = charges && atom->get_natom() >= HOLD_FAR_CHARGES_ATOMS &&
                             nonbond && nonbond->holds_far_charges();
    hold_far = atom->get_natom() >= HOLD_FAR_ATOMS && (forcefield->get_use_dipole() || far_charges);
    if (nonbond)
        nonbond->set_hold_charges(far_charges);
    far_schedule = FarHoldSchedule();
    derivs->far_pairs = hold_far ? FarPairs::Take : FarPairs::Exact;
    run_stages();
    hold_far = false;
    if (nonbond)
        nonbond->set_hold_charges(false);
    derivs->far_pairs = FarPairs::Exact;
    bool anything = false;
    for (int i = 0; i < atom->get_natom() && !anything; ++i)
        anything = atom->get_use(i);
    min_target = SECOND_STAGE_TARGET;
    min_converged = !anything || min_rms <= min_target;
}

MinimizerResult Compute::relax(double target)
{
    coord_scale = 1.0;
    std::vector<double> x(3 * atom->get_natom(), 0.0);
    const int n = fill_variables(x);
    const MinimizerResult r = LimitedMemory(*objective, MinimizerProgress(), {target, coord_scale}).run(x, n);
    store_variables(x);
    return r;
}

std::string Compute::min_shortfall() const
{
    if (min_converged)
        return "";
    char text[160];
    std::snprintf(text, sizeof text,
                  "Not converged: minimization stopped at RMS gradient %.4g, above its "
                  "criterion of %g%s",
                  min_rms, min_target, stop_job == 1 ? " (stopped by the user)" : "");
    return text;
}

void Compute::run_stages()
{
    std::vector<double> x(3 * atom->get_natom(), 0.0);

    // 1. To a loose target, in variables of a twelfth of an angstrom. Each
    //    pass of the pi loop aims below the gradient the last one reached.
    coord_scale = FIRST_STAGE_SCALE;
    int n = fill_variables(x);
    double target = FIRST_STAGE_TARGET;
    const MinimizerResult first = pi_passes([&]() {
        MinimizerResult r;
        if (limited_memory_start)
            r = LimitedMemory(*objective, minimizer_progress(), {target, coord_scale}).run(x, n);
        else
            r = VariableMetric(*objective, minimizer_progress(), {target, coord_scale}).run(x, n);
        target = r.rms;
        return r;
    }, true);
    min_status = first.status;
    min_rms = first.rms;

    // 2. Only a first stage that ended near a minimum, without a stall and
    //    low enough for the caller, is refined.
    if (first.rms > SECOND_STAGE_LIMIT || stalled(first.status) || first.energy > refine_ceiling)
        return;
    write_backup();

    // 3. To the tight target, on plain Cartesian coordinates from the last
    //    point evaluated.
    coord_scale = 1.0;
    n = fill_variables(x);
    Refinement::Options options;
    options.target = SECOND_STAGE_TARGET;
    options.limited_memory_first = n >= 3 * LIMITED_MEMORY_FIRST_ATOMS;
    double f = first.energy;
    const MinimizerResult second = pi_passes([&]() {
        const MinimizerResult r = Refinement(*objective, minimizer_progress(), options).run(x, n, f);
        f = r.energy;
        return r;
    }, false);
    min_rms = second.rms;
    store_variables(x);
}
