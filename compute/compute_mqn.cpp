// Variable-metric minimiser: memoryless BFGS directions, restarted with
// steepest descent when progress stalls, along the line search.

#include "compute/compute.h"
#include "compute/vector_sums.h"

#include <cmath>
#include <fstream>

namespace {

constexpr int MAX_ITERATIONS = 100000;
constexpr double ENERGY_FLOOR = -1.0e8;
constexpr double ENERGY_CHANGE_FLOOR = 0.000001;
constexpr double MOVE_FLOOR = 1e-16;
// Reported in place of a NaN, which would compare false against every limit.
constexpr double RMS_AFTER_NAN = 10000000.0;
constexpr int REPORT_PERIOD = 10;

}  // namespace

// On entry target is the RMS gradient to reach, on return the one reached. Only the first n
// entries of x are variables; the vector may be longer.
void Compute::mqn(int n, int method, int& iterations, std::vector<double>& x, double& f,
                  double& target)
{
    (void)method;  // the memoryless BFGS update is the only one
    std::ofstream log;
    open_progress_log(log);
    const std::size_t size = x.size();
    std::vector<double> xold(size), gold(size), g(size), p(size), s(size), y(size);
    // The root of the atom count, as each atom has three variables: n = 12 gives 2. Multiplying by
    // coord_scale turns a gradient over scaled coordinates back into one per angstrom.
    const double r = std::sqrt(static_cast<double>(n)) / std::sqrt(3.0);
    bool restart = true;
    int stalls = 0;
    iterations = 0;
    min_status = 5;

    f = objective->minimiz1(x, g);
    xold = x;
    gold = g;
    // With no earlier step to judge by, the gradient's norm serves as the first expected decrease;
    // later it is the last step's actual one.
    double expected = norm(g, n);
    double rms = norm(g, n) * coord_scale / r;
    // The lowest point seen: a run never ends above it.
    double fbest = f;
    std::vector<double> xbest = x;
    auto back_to_best = [&]() {
        // A NaN f fails this comparison and so goes back too. The new evaluation makes the
        // gradient and the atoms match the restored x.
        if (f <= fbest || std::isnan(fbest))
            return;
        x = xbest;
        f = objective->minimiz1(x, g);
    };

    bool done = f < ENERGY_FLOOR || rms < target;
    while (!done) {
        ++iterations;
        // Clears the 6 left by a stall that only led to a restart.
        min_status = 5;
        if (iterations > MAX_ITERATIONS)
            done = true;
        double sg = 0.0, yg = 0.0, yy = 0.0, sy = 0.0;
        if (!restart) {
            for (int i = 0; i < n; ++i) {
                sg += s[i] * g[i];
                yg += y[i] * g[i];
                yy += y[i] * y[i];
                sy += s[i] * y[i];
            }
        }
        // Without a change of gradient along the step (a flat direction)
        // the update has no curvature to use: steepest descent instead.
        if (restart || sy == 0.0) {
            for (int i = 0; i < n; ++i)
                p[i] = -g[i];
            // Steepest descent lasts one step: s and y are still recorded below, so the next
            // direction can use them.
            restart = false;
        } else {
            for (int i = 0; i < n; ++i)
                p[i] = -g[i] + (sg * y[i] + yg * s[i]) / sy - (1.0 + yy / sy) * (sg / sy) * s[i];
        }
        const double fold = f;
        search(n, f, g, x, p, expected, min_status);
        expected = fold - f;
        for (int i = 0; i < n; ++i) {
            s[i] = x[i] - xold[i];
            y[i] = g[i] - gold[i];
            xold[i] = x[i];
            gold[i] = g[i];
        }
        // After a NaN start, the first real energy becomes the best.
        if (f < fbest || (std::isnan(fbest) && !std::isnan(f))) {
            fbest = f;
            xbest = x;
        }
        const double move = norm(s, n) / (coord_scale * r);
        const double gnorm = norm(g, n);
        rms = gnorm * coord_scale / r;
        // With n = 0 the RMS is 0/0, so a run without variables also leaves here.
        if (std::isnan(gnorm) || std::isnan(rms)) {
            min_status = 6;
            back_to_best();
            rms = RMS_AFTER_NAN;
            break;
        }
        // Also true when the energy rose. The count is never set back, so stalls add up over the
        // whole run, and one step can count both here and in the move test.
        if (expected <= ENERGY_CHANGE_FLOOR) {
            min_status = 6;
            if (++stalls == 3)
                done = true;
            else
                restart = true;
        }
        if (move < MOVE_FLOOR) {
            if (++stalls > 3)
                done = true;
            else
                restart = true;
        }
        // Tested after the stalls, so that reaching the target overrides their status 6.
        if (f < ENERGY_FLOOR || rms < target) {
            min_status = 0;
            done = true;
        }
        if (get_stopJob() == 1)
            done = true;
        if (done) {
            back_to_best();
            // Going back may have changed g.
            rms = norm(g, n) * coord_scale / r;
        }
        if ((done || iterations % REPORT_PERIOD == 0) && do_output()) {
            report_progress(iterations, rms, f);
            if (log)
                log << iterations << " " << f << " " << rms << " " << expected << " " << move
                    << std::endl;
        }
    }
    target = rms;
    stage_rms = rms;
}
