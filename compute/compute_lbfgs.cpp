// Limited-memory BFGS minimiser, the first stage of a conformer search's
// trials: the last few steps and gradient changes shape the direction, and a
// backtracking search takes the first point that is low enough, so that most
// iterations cost one evaluation.

#include "compute/compute.h"
#include "compute/vector_sums.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace {

constexpr int MEMORY = 16;
constexpr int MAX_ITERATIONS = 5000;
constexpr double SUFFICIENT_DECREASE = 1e-4;
// No atom moves farther than this (angstrom) in one step: a trial structure
// fresh from a random move is strained, and a long step would throw it into
// another part of the landscape.
constexpr double MAX_ATOM_STEP = 0.3;
constexpr int MAX_BACKTRACKS = 30;
constexpr double SMALLEST_CURVATURE = 1e-12;
constexpr double ENERGY_FLOOR = -1.0e8;
constexpr int REPORT_PERIOD = 10;
// Preconditioned, the sparse Hessian and its factor are rebuilt after this
// many iterations: the atoms of a large soft structure move far enough in
// that time for the old couplings to mislead, and a rebuild costs a few
// evaluations.
constexpr int HESSIAN_PERIOD = 50;

// The largest displacement of one atom along d, whose entries run over the
// atoms three at a time.
double largest_atom_step(const std::vector<double>& d, int n)
{
    double largest = 0.0;
    for (int i = 0; i + 2 < n; i += 3)
        largest = std::max(largest, d[i] * d[i] + d[i + 1] * d[i + 1] + d[i + 2] * d[i + 2]);
    return std::sqrt(largest);
}

// The sparse Hessian at a point and its incomplete Cholesky factor.
struct Factor {
    std::vector<double> h, hdiag, ic_diag, ic_value;
    std::vector<int> hinit, hstop, hindex, col_row, col_pos;
    int age = 0;  // iterations since the build

    explicit Factor(std::size_t size) : hdiag(size), ic_diag(size), hinit(size), hstop(size) {}
};

}  // namespace

void Compute::lbfgs(int n, int& iterations, std::vector<double>& x, double& f, double& target,
                    double flat_floor, bool preconditioned)
{
    std::ofstream log;
    open_progress_log(log);
    const std::size_t size = x.size();
    std::vector<double> g(size), d(size), xt(size), gt(size);
    std::vector<std::vector<double>> s(MEMORY, std::vector<double>(size)), y(MEMORY, std::vector<double>(size));
    std::vector<double> rho(MEMORY), alpha(MEMORY);
    int stored = 0, newest = -1;
    const double r = std::sqrt(static_cast<double>(n)) / std::sqrt(3.0);
    const double max_step = MAX_ATOM_STEP * coord_scale;
    iterations = 0;
    min_status = 5;

    Factor factor(preconditioned ? size : 0);
    // Builds the factor at x; the Hessian leaves the atoms at x and the
    // model's energy and gradient as they were.
    auto build = [&]() {
        hess_cutoff = stored_hessian_cutoff(n);
        objective->newton2(1, x, factor.h, factor.hinit, factor.hstop, factor.hindex, factor.hdiag);
        factor.ic_value.assign(factor.h.size(), 0.0);
        factor.col_row.assign(factor.h.size(), 0);
        factor.col_pos.assign(factor.h.size(), 0);
        precond(7, 0, n, xt, g, factor.h, factor.hinit, factor.hstop, factor.hindex, factor.hdiag,
                factor.ic_diag, factor.ic_value, factor.col_row, factor.col_pos);
        factor.age = 0;
    };

    f = objective->minimiz1(x, g);
    double rms = norm(g, n) * coord_scale / r;
    bool at_x = true;  // the atoms hold x
    int flat_steps = 0;
    bool done = !std::isfinite(f) || f < ENERGY_FLOOR || rms < target;
    if (done)
        min_status = std::isfinite(f) ? 0 : 6;
    else if (preconditioned)
        build();
    while (!done) {
        ++iterations;
        if (preconditioned && ++factor.age > HESSIAN_PERIOD)
            build();
        // The direction: the two-loop product of the inverse Hessian
        // estimate with the gradient, steepest descent without a history.
        d.assign(g.begin(), g.end());
        for (int k = 0; k < stored; ++k) {
            const int j = (newest - k + MEMORY) % MEMORY;
            alpha[j] = rho[j] * dot(s[j], d, n);
            for (int i = 0; i < n; ++i)
                d[i] -= alpha[j] * y[j][i];
        }
        if (preconditioned) {
            precond(7, 1, n, xt, d, factor.h, factor.hinit, factor.hstop, factor.hindex,
                    factor.hdiag, factor.ic_diag, factor.ic_value, factor.col_row, factor.col_pos);
            std::copy(xt.begin(), xt.begin() + n, d.begin());
        } else if (stored > 0) {
            const double gamma = dot(s[newest], y[newest], n) / dot(y[newest], y[newest], n);
            for (int i = 0; i < n; ++i)
                d[i] *= gamma;
        }
        for (int k = stored - 1; k >= 0; --k) {
            const int j = (newest - k + MEMORY) % MEMORY;
            const double beta = rho[j] * dot(y[j], d, n);
            for (int i = 0; i < n; ++i)
                d[i] += (alpha[j] - beta) * s[j][i];
        }
        for (int i = 0; i < n; ++i)
            d[i] = -d[i];
        double slope = dot(d, g, n);
        bool shaped = preconditioned;  // the factor gave the step its length
        if (!(slope < 0.0)) {
            shaped = false;
            stored = 0;
            for (int i = 0; i < n; ++i)
                d[i] = -g[i];
            slope = dot(d, g, n);
        }
        const double longest = largest_atom_step(d, n);
        // Without a history the gradient has no length scale: the first
        // step moves the atom of the largest force by a tenth of the cap.
        const double cap = stored == 0 && !shaped ? 0.1 * max_step : max_step;
        if (longest > cap) {
            const double shrink = cap / longest;
            for (int i = 0; i < n; ++i)
                d[i] *= shrink;
            slope *= shrink;
        }

        double step = 1.0, ft = f;
        bool accepted = false;
        for (int b = 0; b < MAX_BACKTRACKS && !accepted; ++b) {
            for (int i = 0; i < n; ++i)
                xt[i] = x[i] + step * d[i];
            ft = objective->minimiz1(xt, gt);
            at_x = false;
            if (std::isfinite(ft) && ft <= f + SUFFICIENT_DECREASE * step * slope) {
                accepted = true;
            } else {
                // The minimum of the parabola through f, the slope and ft,
                // kept between a tenth and a half of the step.
                double next = 0.5 * step;
                if (std::isfinite(ft)) {
                    const double curvature = ft - f - slope * step;
                    if (curvature > 0.0)
                        next = std::clamp(-slope * step * step / (2.0 * curvature), 0.1 * step, 0.5 * step);
                }
                step = next;
            }
        }
        if (!accepted) {
            // A failed search along a remembered direction starts the
            // history afresh; along steepest descent there is no way down.
            min_status = 6;
            if (stored == 0)
                break;
            stored = 0;
            continue;
        }
        at_x = true;
        const double fold = f;
        // A step without positive curvature along it would spoil the
        // estimate: it is not remembered.
        double sy = 0.0;
        for (int i = 0; i < n; ++i)
            sy += (xt[i] - x[i]) * (gt[i] - g[i]);
        if (sy > SMALLEST_CURVATURE) {
            newest = (newest + 1) % MEMORY;
            for (int i = 0; i < n; ++i) {
                s[newest][i] = xt[i] - x[i];
                y[newest][i] = gt[i] - g[i];
            }
            rho[newest] = 1.0 / sy;
            stored = std::min(stored + 1, MEMORY);
        }
        x.swap(xt);
        g.swap(gt);
        f = ft;
        const double rms_before = rms;
        rms = norm(g, n) * coord_scale / r;
        // No variables (every atom fixed) give no RMS gradient: nothing to do.
        if (std::isnan(rms)) {
            min_status = 6;
            break;
        }
        // Near a minimum a step may lower the energy by almost nothing while
        // it still cuts the gradient: only steps that do neither count.
        flat_steps = fold - f < flat_floor && rms >= rms_before ? flat_steps + 1 : 0;
        min_status = 5;
        if (rms < target || f < ENERGY_FLOOR) {
            min_status = 0;
            done = true;
        } else if (flat_steps >= 3) {
            min_status = 6;
            done = true;
        }
        if (iterations >= MAX_ITERATIONS || get_stopJob() == 1)
            done = true;
        if ((done || iterations % REPORT_PERIOD == 0) && do_output()) {
            report_progress(iterations, rms, f);
            if (log)
                log << iterations << " " << f << " " << rms << std::endl;
        }
    }
    if (!at_x)
        f = objective->minimiz1(x, g);
    rms = norm(g, n) * coord_scale / r;
    target = rms;
    stage_rms = rms;
}
