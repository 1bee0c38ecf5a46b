#ifndef QUARVEX_VARIABLE_METRIC_H
#define QUARVEX_VARIABLE_METRIC_H

// The variable-metric minimiser of the first stage: each direction comes
// from the last step and gradient change by the memoryless BFGS update (the
// update applied to the identity), steepest descent at the start and
// whenever progress stalls, and goes to the line search.

#include "compute/minimizer_run.h"
#include "compute/sparse_hessian.h"
#include "model/objective.h"

#include <vector>

struct VariableMetricOptions {
    double target = 0.1;  // the RMS gradient to reach, kcal/mol/angstrom
    double scale = 1.0;   // variables to the angstrom
};

class VariableMetric : public Minimizer<VariableMetricOptions> {
public:
    using Options = VariableMetricOptions;
    using Minimizer::Minimizer;

    // Moves the first n entries of x downhill; reports every tenth
    // iteration and the last.
    MinimizerResult run(std::vector<double>& x, int n);
};

#endif
