/*
 * Minimises by repeated Newton steps, each block of atoms solved on its own and all blocks moved
 * together. Every iteration tests the gradient, fetches the Hessian, cuts out and diagonalises
 * each block's part, and gathers the blocks' steps into one vector. That vector is capped, then
 * halved until the value does not rise. x, g and f are replaced together on acceptance, so they
 * describe the same point at the top of the loop and at its end.
 */
#include "compute/block_newton.h"

#include "compute/sparse_hessian.h"
#include "model/eigensolvers.h"

#include <algorithm>
#include <cmath>

MinimizerResult BlockNewton::run(std::vector<double>& x, int n,
                                 const std::vector<std::vector<int>>& blocks)
{
    using S = MinimizerStatus;
    MinimizerRun run(objective, n, 1.0, progress);
    const std::size_t size = x.size();
    std::vector<double> g(size), trial(size), trial_g(size), step(size, 0.0);
    MinimizerResult result;

    // The atoms that move, and the block of each of their variables with
    // its place there.
    std::vector<int> moving;
    std::vector<int> owner(n, -1), place(n, -1);
    for (std::size_t i = 0; i < blocks.size(); ++i)
        for (std::size_t k = 0; k < blocks[i].size(); ++k) {
            // The blocks must not share an atom: owner would keep only the last block, and the
            // trial point would add the atom's step twice.
            moving.push_back(blocks[i][k]);
            for (int c = 0; c < 3; ++c) {
                owner[3 * blocks[i][k] + c] = static_cast<int>(i);
                // In a block {7, 4}, atom 4 is second, so its variables 12 to 14 take places 3 to
                // 5.
                place[3 * blocks[i][k] + c] = static_cast<int>(3 * k) + c;
            }
        }
    SparseHessian hessian;
    std::vector<std::vector<double>> b, vectors;
    std::vector<double> gb, values;

    double f = run.evaluate(x, g);
    if (!std::isfinite(f))
        result.status = S::NotANumber;
    for (int iteration = 0; std::isfinite(f); ++iteration) {
        double largest = 0.0;
        for (const int a : moving)
            for (int c = 0; c < 3; ++c)
                largest = std::max(largest, std::fabs(g[3 * a + c]));
        // With no atoms to move, largest stays 0 and the run ends here at once. Testing before the
        // iteration limit lets a run that converges on its last step still count as converged.
        if (largest < options.largest_gradient) {
            result.status = iteration == 0 ? S::AtTarget : S::Converged;
            break;
        }
        if (iteration == options.max_iterations || run.stop_requested()) {
            result.status = S::Going;
            break;
        }
        hessian.hdiag.resize(size);
        hessian.hinit.resize(size);
        hessian.hstop.resize(size);
        objective.newton2(x, 0.0, hessian);
        bool finite = true;
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            const std::vector<int>& block = blocks[i];
            const int m = 3 * static_cast<int>(block.size());
            b.assign(m, std::vector<double>(m, 0.0));
            gb.resize(m);
            for (int r = 0; r < m; ++r) {
                const int row = 3 * block[r / 3] + r % 3;
                gb[r] = g[row];
                b[r][r] = hessian.hdiag[row];
                for (int p = hessian.hinit[row]; p < hessian.hstop[row]; ++p) {
                    const int column = hessian.hindex[p];
                    // Couplings to other blocks or to atoms that stay still are left out; the
                    // diagonal has already come from hdiag.
                    if (owner[column] != static_cast<int>(i) || place[column] == r)
                        continue;
                    // Both halves are filled, so it is enough for the Hessian to store a pair
                    // once.
                    b[r][place[column]] = b[place[column]][r] = hessian.h[p];
                }
            }
            if (!jacobi(b, values, vectors)) {
                finite = false;
                break;
            }
            std::vector<double> d(m, 0.0);
            for (int k = 0; k < m; ++k) {
                double along = 0.0;
                for (int r = 0; r < m; ++r)
                    along += vectors[k][r] * gb[r];
                // An eigenvalue of -4 divides by 4, so the step still runs against the gradient;
                // one of 0.01 divides by the floor, 1 by default, instead of stretching the step a
                // hundredfold.
                along /= std::max(std::fabs(values[k]), options.least_curvature);
                for (int r = 0; r < m; ++r)
                    d[r] -= vectors[k][r] * along;
            }
            for (int r = 0; r < m; ++r)
                step[3 * block[r / 3] + r % 3] = d[r];
        }
        // A block's Hessian that is not finite leaves no step to take.
        if (!finite) {
            result.status = S::NotANumber;
            break;
        }
        double longest = 0.0;
        for (const int a : moving)
            longest = std::max(longest, std::sqrt(step[3 * a] * step[3 * a] +
                                                  step[3 * a + 1] * step[3 * a + 1] +
                                                  step[3 * a + 2] * step[3 * a + 2]));
        // One factor serves all atoms, which keeps the direction: a longest move of 0.4 under a
        // cap of 0.1 gives 0.25.
        double scale = longest > options.max_atom_step ? options.max_atom_step / longest : 1.0;
        double next = f;
        for (int tries = 0; tries < options.max_halvings; ++tries, scale *= 0.5) {
            // Each try starts again from x, so rejected steps do not add up.
            trial = x;
            for (const int a : moving)
                for (int c = 0; c < 3; ++c)
                    trial[3 * a + c] += scale * step[3 * a + c];
            next = run.evaluate(trial, trial_g);
            if (next <= f)
                break;
        }
        // Written as a negation so that a NaN value also counts as a failure; x still holds the
        // last accepted point.
        if (!(next <= f)) {
            result.status = S::Stalled;
            break;
        }
        ++result.iterations;
        const bool flat = f - next < options.flat;
        // trial_g was evaluated at the accepted trial, so the next iteration needs no new
        // evaluation.
        x.swap(trial);
        g.swap(trial_g);
        f = next;
        run.report(result.iterations, f, run.rms(g));
        if (flat) {
            result.status = S::Converged;
            break;
        }
    }
    result.energy = f;
    result.rms = run.rms(g);
    return result;
}
