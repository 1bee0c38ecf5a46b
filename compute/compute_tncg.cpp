// Truncated-Newton minimiser: the sparse Hessian at every point, an
// approximate Newton step from the truncated conjugate-gradient solver, and
// the line search along it.

#include "compute/compute.h"
#include "compute/vector_sums.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>

namespace {

// Structures of many weakly bound molecules need Newton steps in proportion
// to their size (each molecule settles along its own path, and a step is as
// long as the least forgiving of them allows): the cap grows with the
// variables beyond a thousand.
constexpr int MAX_ITERATIONS = 1000;
constexpr double ENERGY_FLOOR = -1000000.0;
constexpr double ENERGY_CHANGE_FLOOR = 0.00001;
// Near the minimum a Newton step lowers the energy by far less than the
// floor while it still cuts the gradient: such a step is progress, not a
// stall. Any step that lowers the RMS gradient counts: on structures of many
// atoms the energy left near the minimum is below the floor while a step
// cuts the gradient by only a quarter.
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

double Compute::stored_hessian_cutoff(int n)
{
    // The incomplete Cholesky factor is built on the Hessian blocks whose
    // largest entry reaches the cut-off. Between molecules nearly every
    // block is below 1: without them the factor knows nothing of how the
    // molecules push on each other, is far from positive, and the
    // conjugate-gradient steps need many times the products. Down to 0.1
    // most such couplings are kept for under three times the blocks.
    constexpr double LARGEST_HESSIAN_CUTOFF = 0.1;
    return std::min(0.001 * n, LARGEST_HESSIAN_CUTOFF);
}

void Compute::tncg(int n, int& iterations, std::vector<double>& x, double& f, double target)
{
    std::ofstream log;
    open_progress_log(log);
    const std::size_t size = x.size();
    std::vector<double> g(size), p(size), hdiag(size);
    std::vector<int> hinit(size), hstop(size);
    // The store grows with the entries that pass the cut-off and is kept
    // for the run's later Hessians.
    std::vector<double> h;
    std::vector<int> hindex;
    const double r = std::sqrt(static_cast<double>(n)) / std::sqrt(3.0);
    hess_cutoff = 0.0;
    const int max_iterations = std::max(MAX_ITERATIONS, n);
    int count = 0, failures = 0, status = 0;

    f = objective->minimiz1(x, g);
    double fold = f;
    double expected = 0.75 * norm(g, n);
    double rms = norm(g, n) / r;
    stage_rms = rms;
    if (rms <= target || f <= ENERGY_FLOOR)
        return;
    // The lowest point seen: a run never ends above it.
    double fbest = f;
    std::vector<double> xbest = x;

    for (bool done = false; !done;) {
        ++count;
        const int mode = rms > STORED_PRODUCTS_ABOVE ? 2 : 3;
        int code = 7;
        hess_cutoff = 0.0;
        if (rms > DIAGONAL_PRECONDITIONER_ABOVE) {
            code = 5;
        } else if (n < SMALL_PROBLEM) {
            code = 6;
            hess_cutoff = 1.0;
        } else {
            hess_cutoff = stored_hessian_cutoff(n);
        }
        objective->newton2(1, x, h, hinit, hstop, hindex, hdiag);
        solve(mode, code, 1, n, p, x, g, h, hinit, hstop, hindex, hdiag, count);
        search(n, f, g, x, p, expected, status);
        failures = status != 0 ? failures + 1 : 0;
        if (failures > MAX_FAILED_SEARCHES) {
            char message[80];
            std::snprintf(message, sizeof message, "Error in tncg :: bad search : %f \n", f);
            std::cout << message << std::flush;
            done = true;
        }
        expected = fold - f;
        fold = f;
        const double rms_before = rms;
        rms = norm(g, n) / r;
        const bool progress = status == 0 && expected > 0.0 && rms < rms_before;
        if (f < fbest || (std::isnan(fbest) && !std::isnan(f))) {
            fbest = f;
            xbest = x;
        }
        if (count >= max_iterations || rms <= target || f <= ENERGY_FLOOR
            || (!(expected >= ENERGY_CHANGE_FLOOR) && !progress))
            done = true;
        if (count % REPORT_PERIOD == 0 && do_output()) {
            report_progress(count, rms, f);
            if (log)
                log << count << "  " << f << "  " << rms << std::endl;
        }
        if (get_stopJob() == 1)
            done = true;
    }
    if (f > fbest || (std::isnan(f) && !std::isnan(fbest))) {
        x = xbest;
        f = objective->minimiz1(x, g);
    }
    stage_rms = norm(g, n) / r;
    iterations = count;
}
