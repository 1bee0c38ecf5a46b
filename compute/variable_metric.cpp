#include "compute/variable_metric.h"

#include "compute/line_search.h"
#include "compute/vector_sums.h"

#include <cmath>

namespace {

constexpr int MAX_ITERATIONS = 100000;
constexpr double ENERGY_CHANGE_FLOOR = 0.000001;
constexpr double MOVE_FLOOR = 1e-16;
// The RMS gradient given after a gradient that is not a number: far above
// any target, so that no later stage builds on the run.
constexpr double RMS_AFTER_NAN = 10000000.0;
constexpr int REPORT_PERIOD = 10;

}  // namespace

MinimizerResult VariableMetric::run(std::vector<double>& x, int n)
{
    using S = MinimizerStatus;
    MinimizerRun run(objective, n, options.scale, progress);
    const LineSearch line(objective);
    const std::size_t size = x.size();
    // The previous point and gradient, the gradient, the direction, the
    // last step and the last change of gradient.
    std::vector<double> xold(size), gold(size), g(size), p(size), s(size), y(size);
    bool restart = true;
    int stalls = 0;
    MinimizerResult result;

    double f = run.evaluate(x, g);
    xold = x;
    gold = g;
    double expected = norm(g, n);
    double rms = run.rms(g);
    run.keep(x, f);
    if (rms < options.target)
        run.settle(x, f, g, rms);

    bool done = MinimizerRun::below_floor(f) || rms < options.target;
    while (!done) {
        ++result.iterations;
        if (result.iterations > MAX_ITERATIONS)
            done = true;
        if (run.renew(x, f, g)) {
            rms = run.rms(g);
            gold = g;
        }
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
            restart = false;
        } else {
            for (int i = 0; i < n; ++i)
                p[i] = -g[i] + (sg * y[i] + yg * s[i]) / sy - (1.0 + yy / sy) * (sg / sy) * s[i];
        }
        const double fold = f;
        const LineSearch::Status found = line.search(n, f, g, x, p, expected);
        result.status = found == LineSearch::Status::Accepted ? S::Going : S::SearchFailed;
        expected = fold - f;
        for (int i = 0; i < n; ++i) {
            s[i] = x[i] - xold[i];
            y[i] = g[i] - gold[i];
            xold[i] = x[i];
            gold[i] = g[i];
        }
        run.keep(x, f);
        const double move = run.move(s);
        rms = run.rms(g);
        if (std::isnan(rms)) {
            result.status = S::NotANumber;
            run.back_to_best(x, f, g);
            rms = RMS_AFTER_NAN;
            break;
        }
        // Three steps that gain nothing end the run; each restarts with
        // steepest descent till then.
        if (expected <= ENERGY_CHANGE_FLOOR) {
            result.status = S::Stalled;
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
        if (rms < options.target) {
            run.settle(x, f, g, rms);
            gold = g;
        }
        if (MinimizerRun::below_floor(f) || rms < options.target) {
            result.status = S::Converged;
            done = true;
        }
        if (run.stop_requested())
            done = true;
        if (done) {
            run.back_to_best(x, f, g);
            run.settle(x, f, g, rms);
            rms = run.rms(g);
        }
        if (done || result.iterations % REPORT_PERIOD == 0)
            run.report(result.iterations, f, rms, {expected, move});
    }
    result.energy = f;
    result.rms = rms;
    return result;
}
