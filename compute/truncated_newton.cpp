#include "compute/truncated_newton.h"

#include "compute/line_search.h"
#include "compute/newton_step.h"
#include "compute/preconditioner.h"
#include "compute/vector_sums.h"

#include <algorithm>
#include <cmath>

namespace {

// Structures of many weakly bound molecules need Newton steps in proportion
// to their size (each molecule settles along its own path, and a step is as
// long as the least forgiving of them allows): the cap grows with the
// variables beyond a thousand.
constexpr int MAX_ITERATIONS = 1000;
constexpr double ENERGY_CHANGE_FLOOR = 0.00001;
// The fourth failed line search in a row ends the run; a search that fails
// now and then between good steps does not.
constexpr int MAX_FAILED_SEARCHES = 3;
// Far from the minimum the stored Hessian forms the products; near it one
// gradient difference per product is cheaper and exact enough.
constexpr double STORED_PRODUCTS_ABOVE = 3.0;
constexpr double DIAGONAL_PRECONDITIONER_ABOVE = 10.0;
constexpr int SMALL_PROBLEM = 10;
constexpr int REPORT_PERIOD = 2;

}  // namespace

MinimizerResult TruncatedNewton::run(std::vector<double>& x, int n)
{
    using S = MinimizerStatus;
    using Kind = Preconditioner::Kind;
    MinimizerRun run(objective, n, 1.0, progress);
    const LineSearch line(objective);
    NewtonStep newton(objective);
    const std::size_t size = x.size();
    std::vector<double> g(size), p(size);
    // The store grows with the entries that pass the cut-off and is kept
    // for the run's later Hessians.
    SparseHessian hessian;
    hessian.hdiag.resize(size);
    hessian.hinit.resize(size);
    hessian.hstop.resize(size);
    const int max_iterations = std::max(MAX_ITERATIONS, n);
    int failures = 0;
    MinimizerResult result;

    double f = run.evaluate(x, g);
    double fold = f;
    double expected = 0.75 * norm(g, n);
    double rms = run.rms(g);
    if (rms <= options.target)
        run.settle(x, f, g, rms);
    result.energy = f;
    result.rms = rms;
    if (rms <= options.target || MinimizerRun::below_floor(f))
        return result;
    run.keep(x, f);

    for (bool done = false; !done;) {
        const int k = ++result.iterations;
        if (run.renew(x, f, g)) {
            rms = run.rms(g);
            fold = f;
        }
        NewtonStep::Options step;
        step.outer_iteration = k;
        step.products = rms > STORED_PRODUCTS_ABOVE ? NewtonStep::Products::StoredHessian
                                                    : NewtonStep::Products::GradientDifferences;
        // Far from the minimum the diagonal serves, over the whole Hessian;
        // nearer, Gauss-Seidel sweeps for a few variables, else the
        // incomplete factor over the blocks that reach its cut-off.
        double cutoff = 0.0;
        if (rms > DIAGONAL_PRECONDITIONER_ABOVE) {
            step.preconditioner = Kind::Diagonal;
        } else if (n < SMALL_PROBLEM) {
            step.preconditioner = Kind::GaussSeidel;
            cutoff = 1.0;
        } else {
            step.preconditioner = Kind::IncompleteCholesky;
            cutoff = Preconditioner::factor_cutoff(n);
        }
        objective.newton2(x, cutoff, hessian);
        newton.solve(n, x, g, hessian, step, p);
        const LineSearch::Status found = line.search(n, f, g, x, p, expected);
        failures = found != LineSearch::Status::Accepted ? failures + 1 : 0;
        expected = fold - f;
        fold = f;
        const double rms_before = rms;
        rms = run.rms(g);
        run.keep(x, f);
        // Near the minimum a Newton step lowers the energy by far less than
        // the floor while it still cuts the gradient: such a step is
        // progress, not a stall. On structures of many atoms the energy left
        // near the minimum is below the floor while a step cuts the gradient
        // by only a quarter.
        const bool progress_made = found == LineSearch::Status::Accepted && expected > 0.0
                                   && rms < rms_before;
        if (rms <= options.target)
            run.settle(x, f, g, rms);
        if (rms <= options.target || MinimizerRun::below_floor(f)) {
            result.status = S::Converged;
            done = true;
        } else if (failures > MAX_FAILED_SEARCHES) {
            result.status = S::SearchFailed;
            done = true;
        } else if (!(expected >= ENERGY_CHANGE_FLOOR) && !progress_made) {
            result.status = S::Stalled;
            done = true;
        } else {
            result.status = found == LineSearch::Status::Accepted ? S::Going : S::SearchFailed;
            done = k >= max_iterations;
        }
        if (k % REPORT_PERIOD == 0)
            run.report(k, f, rms, {}, "  ");
        if (run.stop_requested())
            done = true;
    }
    run.back_to_best(x, f, g);
    run.settle(x, f, g, rms);
    result.energy = f;
    result.rms = run.rms(g);
    return result;
}
