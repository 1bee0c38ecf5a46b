/*
 * Each pass evaluates the objective once, at x minus step times the gradient. A lower value swaps
 * the trial point and its gradient into x and g together, so they stay a matching pair; otherwise
 * only the step changes.
 */
#include "model/step_descent.h"

MinimizerResult StepDescent::run(std::vector<double>& x)
{
    MinimizerResult result;
    std::vector<double> g(x.size());
    double f = objective.minimiz1(x, g);
    double step = options.first_step;
    std::vector<double> trial(x.size()), trial_g(x.size());
    int iteration = 0;
    for (; iteration < options.max_iterations && step > options.least_step; ++iteration) {
        for (size_t k = 0; k < x.size(); ++k)
            trial[k] = x[k] - step * g[k];
        const double next = objective.minimiz1(trial, trial_g);
        // A NaN value fails this test too, so the step shrinks.
        if (next < f) {
            f = next;
            x.swap(trial);
            g.swap(trial_g);
            step *= options.grow;
        } else {
            step *= options.shrink;
        }
    }
    result.status = step > options.least_step ? MinimizerStatus::Going : MinimizerStatus::Converged;
    result.iterations = iteration;
    result.energy = f;
    return result;
}
