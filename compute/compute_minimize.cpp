// The minimisation driver and its objective: the steric energy of the
// active atoms over their scaled Cartesian coordinates.

#include "compute/compute.h"

#include "compute/minimdisplay.h"
#include "compute/picalc.h"
#include "compute/picalcmm3.h"
#include "energy/derivs.h"
#include "energy/nonbond.h"
#include "forcefield/forcefield.h"
#include "io/finfo.h"
#include "model/atom.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>

namespace {

constexpr double FIRST_STAGE_SCALE = 12.0;
constexpr double FIRST_STAGE_TARGET = 0.1;
constexpr double SECOND_STAGE_TARGET = 0.0001;
// A first stage that ends above this RMS gradient is not refined further.
constexpr double SECOND_STAGE_LIMIT = 1.0;
// Passes of a stage with the pi system: at least two, and more while a pass
// still takes many iterations, up to the last allowed one.
constexpr int PI_PASS_ITERATIONS = 10;
constexpr int MAX_PI_PASSES = 11;
// Rounds of Newton and limited-memory steps in the second stage, and the
// energy a round must gain (or lower the gradient) to earn the next one.
constexpr int MAX_REFINE_ROUNDS = 20;
constexpr double ROUND_ENERGY_FLOOR = 0.00001;
// From this many active atoms on, a round starts with the limited-memory
// steps, preconditioned by the sparse Hessian. Each product of a Newton
// step costs a full evaluation, and a structure of many molecules needs
// hundreds of them per step; a preconditioned limited-memory step costs
// about one. On copies of a 304-atom peptide (912 atoms) this halves the
// time under MM3 and cuts it to a third under MMFF94.
constexpr int LIMITED_MEMORY_FIRST_ATOMS = 500;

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
    gradient();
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

void Compute::newton2(int build, std::vector<double>& x, std::vector<double>& h,
                      std::vector<int>& hinit, std::vector<int>& hstop, std::vector<int>& hindex,
                      std::vector<double>& hdiag)
{
    if (build == 0)
        return;
    store_variables(x);
    // The Newton steps need the Hessian only to steer them: the weak
    // couplings of far charge and bond-dipole pairs are left out, which
    // keeps a large structure's rows short.
    hessian(h, hinit, hstop, hindex, hdiag, Nonbond::FAR_CHARGES_FROM);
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
            hinit[j] = hinit[full[j]];
            hstop[j] = hstop[full[j]];
            hdiag[j] = hdiag[full[j]];
            for (int p = hinit[j]; p < hstop[j]; ++p)
                hindex[p] = variable[hindex[p]];
        }
    }
    if (coord_scale != 1.0) {
        const double s2 = coord_scale * coord_scale;
        for (int j = 0; j < n; ++j) {
            hdiag[j] /= s2;
            for (int p = hinit[j]; p < hstop[j]; ++p)
                h[p] /= s2;
        }
    }
    fill_variables(x);
}

void Compute::piseq()
{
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

void Compute::open_progress_log(std::ofstream& log) const
{
    if (!do_output())
        return;
    log.open(outname(), std::ios::app);
    if (log)
        log << "Minimize " << std::endl;
}

void Compute::report_progress(int iteration, double rms, double f)
{
    emit updateScreen();
    if (minimwindow)
        minimwindow->outminstat(this, forcefield, iteration, rms, f);
    write_backup();
}

template <class Pass>
void Compute::pi_passes(Pass pass, bool until_stall)
{
    if (!forcefield->get_use_picalc()) {
        pass();
        return;
    }
    for (int passes = 1;; ++passes) {
        piseq();
        const int iterations = pass();
        const bool again = iterations >= PI_PASS_ITERATIONS || passes < 2;
        if (!again || passes == MAX_PI_PASSES || (until_stall && min_status == 6))
            return;
    }
}

void Compute::minimize()
{
    stage_rms = 0.0;
    min_iterations = 0;
    run_stages();
    bool anything = false;
    for (int i = 0; i < atom->get_natom() && !anything; ++i)
        anything = atom->get_use(i);
    const bool newton = min_method >= 2 && min_method <= 4;
    min_target = newton ? SECOND_STAGE_TARGET : FIRST_STAGE_TARGET;
    min_rms = stage_rms;
    min_converged = !anything || min_rms <= min_target;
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

void Compute::refine(int n, int& iterations, std::vector<double>& x, double& f, double target)
{
    coord_scale = 1.0;
    // Near the minimum of many weakly bound molecules the Newton steps stall:
    // their products, from gradient differences, cannot tell the softest
    // motions from rounding. Far from it, a Newton step whose line search
    // fails ends the Newton stage where the limited-memory steps still go
    // on. So the stages take turns, each from where the other stopped: the
    // limited-memory steps learn the curvature from whole steps and get past
    // the point, the Newton steps then converge quickly again. Only a round
    // that lowers neither the energy nor the gradient counts as a stall.
    const int status = min_status;
    const bool large = n >= 3 * LIMITED_MEMORY_FIRST_ATOMS;
    iterations = 0;
    double rms = std::numeric_limits<double>::infinity();
    auto limited_memory = [&]() {
        int more = 0;
        double reached = target;
        lbfgs(n, more, x, f, reached, 0.0, large);
        iterations += more;
        return stage_rms <= target || get_stopJob() == 1;
    };
    auto newton = [&]() {
        int more = 0;
        tncg(n, more, x, f, target);
        iterations += more;
        return stage_rms <= target || get_stopJob() == 1;
    };
    for (int round = 0; round < MAX_REFINE_ROUNDS; ++round) {
        const double f_before = f, rms_before = rms;
        // Limited-memory steps that used up their iterations still gaining
        // go on in the next round; Newton steps take over where they stall.
        const bool done = large ? limited_memory() || (min_status == 6 && newton())
                                : newton() || limited_memory();
        if (done)
            break;
        rms = stage_rms;
        if (!(f_before - f > ROUND_ENERGY_FLOOR) && !(rms < rms_before))
            break;
    }
    min_status = status;
}

void Compute::run_stages()
{
    std::vector<double> x(3 * atom->get_natom(), 0.0);
    double target = FIRST_STAGE_TARGET;
    double f = 0.0;
    coord_scale = FIRST_STAGE_SCALE;
    if (min_method == 1 || min_method == 3 || min_method == 4) {
        const int n = fill_variables(x);
        pi_passes([&]() {
            int iterations = 0;
            if (limited_memory_start)
                lbfgs(n, iterations, x, f, target);
            else
                mqn(n, 1, iterations, x, f, target);
            min_iterations += iterations;
            return iterations;
        }, true);
    }
    if (target > SECOND_STAGE_LIMIT || min_status == 6 || f > refine_ceiling)
        return;
    if (min_method < 2 || min_method > 4)
        return;
    write_backup();
    coord_scale = 1.0;
    const int n = fill_variables(x);
    pi_passes([&]() {
        int iterations = 0;
        refine(n, iterations, x, f, SECOND_STAGE_TARGET);
        min_iterations += iterations;
        return iterations;
    }, false);
    store_variables(x);
}
