#include "compute/limited_memory.h"

#include "compute/line_search.h"
#include "compute/molecule_factors.h"
#include "compute/preconditioner.h"
#include "compute/variable_blocks.h"
#include "compute/vector_sums.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr int MEMORY = 16;
constexpr int MAX_ITERATIONS = 5000;
// A trial point is taken once the slope has eased to this fraction of its
// start (and the energy fell): the limited-memory direction has its own
// length, and a search closer to the line's minimum only costs evaluations.
constexpr double ACCEPT_SLOPE = 0.9;
// No atom moves farther than this (angstrom) in one step: a trial structure
// fresh from a random move is strained, and a long step would throw it into
// another part of the landscape.
constexpr double MAX_ATOM_STEP = 0.3;
constexpr double SMALLEST_CURVATURE = 1e-12;
constexpr int REPORT_PERIOD = 10;
// Preconditioned, the sparse Hessian and its factor are rebuilt after this
// many iterations: the atoms of a large soft structure move far enough in
// that time for the old couplings to mislead.
constexpr int HESSIAN_PERIOD = 50;
// ... but only once some atom has moved this far (angstrom) since the last
// build, or where a molecule got no factor: a rebuild costs as much as a
// dozen or more evaluations, and near a minimum, where the atoms creep by
// thousandths of an angstrom over thousands of iterations, it gave back the
// factor it replaced. A strained structure's Hessian may have no stable
// factor at all, and a few steps on, with the atoms hardly moved, it has.
constexpr double REBUILD_MOVE = 0.3;

// The largest length of one atom's three entries, entry(i) giving the
// entries that run over the atoms three at a time.
template <class Entry>
double largest_atom_length(int n, Entry entry)
{
    double largest = 0.0;
    for (int i = 0; i + 2 < n; i += 3) {
        const double a = entry(i), b = entry(i + 1), c = entry(i + 2);
        largest = std::max(largest, a * a + b * b + c * c);
    }
    return std::sqrt(largest);
}

}  // namespace

MinimizerResult LimitedMemory::run(std::vector<double>& x, int n)
{
    using S = MinimizerStatus;
    MinimizerRun run(objective, n, options.scale, progress);
    const std::size_t size = x.size();
    std::vector<double> g(size), d(size), xold(size), gold(size);
    // The remembered steps and gradient changes, newest at newest.
    std::vector<std::vector<double>> s(MEMORY, std::vector<double>(size));
    std::vector<std::vector<double>> y(MEMORY, std::vector<double>(size));
    std::vector<double> rho(MEMORY), alpha(MEMORY);
    // The newest step and gradient change, swapped into the history when
    // they are kept.
    std::vector<double> s_new(size), y_new(size);
    VariableBlocks blocks(n);
    int stored = 0, newest = -1;
    const double max_step = MAX_ATOM_STEP * options.scale;
    MinimizerResult result;

    // The sparse Hessian at a point and its incomplete factors by molecules;
    // building them leaves the atoms at x and the model's energy and
    // gradient as they were.
    SparseHessian hessian;
    MoleculeFactors factor;
    const std::vector<int> molecules =
        options.preconditioned ? objective.molecules() : std::vector<int>();
    int age = 0;                   // iterations since the build
    std::vector<double> built_at;  // the point of the build
    auto build = [&]() {
        built_at.assign(x.begin(), x.begin() + n);
        hessian.hdiag.resize(size);
        hessian.hinit.resize(size);
        hessian.hstop.resize(size);
        objective.newton2(x, Preconditioner::factor_cutoff(n), hessian);
        factor.prepare(hessian, n, molecules);
        age = 0;
    };

    double f = run.evaluate(x, g);
    double rms = run.rms(g);
    run.keep(x, f);
    if (rms < options.target)
        run.settle(x, f, g, rms);
    int flat_steps = 0;
    bool done = !std::isfinite(f) || MinimizerRun::below_floor(f) || rms < options.target;
    if (done)
        result.status = std::isfinite(f) ? S::AtTarget : S::NotANumber;
    else if (options.preconditioned)
        build();
    while (!done) {
        ++result.iterations;
        if (run.renew(x, f, g))
            rms = run.rms(g);
        if (options.preconditioned && ++age > HESSIAN_PERIOD &&
            (!factor.factored() ||
             largest_atom_length(n, [&](int i) { return x[i] - built_at[i]; }) >=
                 REBUILD_MOVE * options.scale))
            build();
        // The direction: the two-loop product of the inverse Hessian
        // estimate with the gradient, steepest descent without a history.
        // Each pass over the blocks adds the last pair's part and takes the
        // product with the next pair, so that a loop meets the threads once
        // a pair.
        int last = -1;  // the pair whose part is still to be added
        for (int k = 0; k <= stored; ++k) {
            const int j = k < stored ? (newest - k + MEMORY) % MEMORY : -1;
            const double product = blocks.sum([&](int first, int end) {
                if (last < 0)
                    std::copy(g.begin() + first, g.begin() + end, d.begin() + first);
                else
                    for (int i = first; i < end; ++i)
                        d[i] -= alpha[last] * y[last][i];
                return j < 0 ? 0.0 : dot(&s[j][first], &d[first], end - first);
            });
            if (j >= 0)
                alpha[j] = rho[j] * product;
            last = j;
        }
        double gamma = 1.0;
        if (options.preconditioned)
            factor.apply(d, xold);
        else if (stored > 0)
            gamma = dot(s[newest], y[newest], n) / dot(y[newest], y[newest], n);
        bool started = false;
        double change = 0.0;  // alpha - beta of the pair still to be added
        double slope = 0.0;   // of the step along the gradient
        for (int k = stored - 1; k >= -1; --k) {
            const int j = k >= 0 ? (newest - k + MEMORY) % MEMORY : -1;
            const double product = blocks.sum([&](int first, int end) {
                if (!started) {
                    if (options.preconditioned)
                        std::copy(xold.begin() + first, xold.begin() + end, d.begin() + first);
                    else
                        for (int i = first; i < end; ++i)
                            d[i] *= gamma;
                } else {
                    for (int i = first; i < end; ++i)
                        d[i] += change * s[last][i];
                }
                if (j < 0) {
                    // The last pass turns the product into a step downhill.
                    for (int i = first; i < end; ++i)
                        d[i] = -d[i];
                    return dot(&d[first], &g[first], end - first);
                }
                return dot(&y[j][first], &d[first], end - first);
            });
            if (j >= 0)
                change = alpha[j] - rho[j] * product;
            else
                slope = product;
            started = true;
            last = j;
        }
        bool shaped = options.preconditioned;  // the factor gave the step its length
        if (!(slope < 0.0)) {
            shaped = false;
            stored = 0;
            for (int i = 0; i < n; ++i)
                d[i] = -g[i];
        }
        const double longest = largest_atom_length(n, [&](int i) { return d[i]; });
        // Without a history the gradient has no length scale: the first
        // step moves the atom of the largest force by a tenth of the cap.
        const double cap = stored == 0 && !shaped ? 0.1 * max_step : max_step;
        if (longest > cap)
            for (int i = 0; i < n; ++i)
                d[i] *= cap / longest;

        std::copy(x.begin(), x.begin() + n, xold.begin());
        std::copy(g.begin(), g.begin() + n, gold.begin());
        const double fold = f;
        // The whole step first, and no step longer than it.
        LineSearch::Options along;
        along.accept_slope = ACCEPT_SLOPE;
        along.largest_step = norm(d, n);
        const LineSearch::Status found = LineSearch(objective, along).search(
            n, f, g, x, d, std::numeric_limits<double>::infinity());
        if (found != LineSearch::Status::Accepted) {
            // A failed search along a remembered direction starts the
            // history afresh; along steepest descent there is no way down.
            result.status = S::Stalled;
            if (stored == 0)
                break;
            stored = 0;
            continue;
        }
        // A step without positive curvature along it would spoil the
        // estimate: it is not remembered.
        const double sy = blocks.sum([&](int first, int end) {
            for (int i = first; i < end; ++i) {
                s_new[i] = x[i] - xold[i];
                y_new[i] = g[i] - gold[i];
            }
            return dot(&s_new[first], &y_new[first], end - first);
        });
        if (sy > SMALLEST_CURVATURE) {
            newest = (newest + 1) % MEMORY;
            s[newest].swap(s_new);
            y[newest].swap(y_new);
            rho[newest] = 1.0 / sy;
            stored = std::min(stored + 1, MEMORY);
        }
        run.keep(x, f);
        const double rms_before = rms;
        rms = run.rms(g);
        // No variables (every atom fixed) give no RMS gradient: nothing to do.
        if (std::isnan(rms)) {
            result.status = S::NotANumber;
            break;
        }
        // Near a minimum a step may lower the energy by almost nothing while
        // it still cuts the gradient: only steps that do neither count.
        flat_steps = fold - f < options.flat_floor && rms >= rms_before ? flat_steps + 1 : 0;
        result.status = S::Going;
        if (rms < options.target)
            run.settle(x, f, g, rms);
        if (rms < options.target || MinimizerRun::below_floor(f)) {
            result.status = S::Converged;
            done = true;
        } else if (flat_steps >= 3) {
            result.status = S::Stalled;
            done = true;
        }
        if (result.iterations >= MAX_ITERATIONS || run.stop_requested())
            done = true;
        if (done || result.iterations % REPORT_PERIOD == 0)
            run.report(result.iterations, f, rms);
    }
    run.back_to_best(x, f, g);
    run.settle(x, f, g, rms);
    result.energy = f;
    result.rms = run.rms(g);
    return result;
}
