#ifndef QUARVEX_REFINEMENT_H
#define QUARVEX_REFINEMENT_H

// The second stage of a minimisation, on unscaled Cartesian variables, to
// the tight target: Newton steps and limited-memory steps in turns, each
// from where the other stopped, while a round still lowers the energy or
// the gradient.
//
// Near the minimum of many weakly bound molecules the Newton steps stall:
// their products, from gradient differences, cannot tell the softest
// motions from rounding. Far from it, a Newton step whose line search fails
// ends the Newton run where the limited-memory steps still go on. The
// limited-memory steps learn the curvature from whole steps and get past
// the point; the Newton steps then converge quickly again.

#include "compute/minimizer_run.h"
#include "compute/sparse_hessian.h"
#include "model/objective.h"

#include <utility>
#include <vector>

class Refinement {
public:
    struct Options {
        double target = 0.0001;  // the RMS gradient to reach, kcal/mol/angstrom
        // Each round starts with the preconditioned limited-memory steps,
        // and Newton steps follow only where they stall. Each product of a
        // Newton step costs a full evaluation, and a structure of many
        // molecules needs hundreds of them per step; a preconditioned
        // limited-memory step costs about one.
        bool limited_memory_first = false;
    };

    Refinement(Objective& objective, MinimizerProgress progress, Options options)
        : objective(objective), progress(std::move(progress)), options(options)
    {
    }

    // Moves the first n entries of x, where the energy is f, to the target.
    MinimizerResult run(std::vector<double>& x, int n, double f);

private:
    // One round; true when it reached the target or a stop was asked for.
    bool round(std::vector<double>& x, int n);
    bool newton(std::vector<double>& x, int n);
    bool limited_memory(std::vector<double>& x, int n);
    bool finished() const;

    Objective& objective;
    MinimizerProgress progress;
    Options options;
    MinimizerResult last;   // of the latest minimiser
    int iterations = 0;
};

#endif
