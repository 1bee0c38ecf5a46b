#ifndef QUARVEX_VARIABLE_METRIC_H
#define QUARVEX_VARIABLE_METRIC_H

// The variable-metric minimiser of the first stage: each direction comes
// from the last step and gradient change by the memoryless BFGS update (the
// update applied to the identity), steepest descent at the start and
// whenever progress stalls, and goes to the line search.

#include "compute/minimizer_run.h"
#include "compute/objective.h"

#include <utility>
#include <vector>

class VariableMetric {
public:
    struct Options {
        double target = 0.1;  // the RMS gradient to reach, kcal/mol/angstrom
        double scale = 1.0;   // variables to the angstrom
    };

    VariableMetric(Objective& objective, MinimizerProgress progress, Options options)
        : objective(objective), progress(std::move(progress)), options(options)
    {
    }

    // Moves the first n entries of x downhill; reports every tenth
    // iteration and the last.
    MinimizerResult run(std::vector<double>& x, int n);

private:
    Objective& objective;
    MinimizerProgress progress;
    Options options;
};

#endif
