#ifndef QUARVEX_STEP_DESCENT_H
#define QUARVEX_STEP_DESCENT_H

// The step-descent minimiser: steps straight down the gradient, the step
// growing by a fifth after each step that lowers the value and halving
// after each that does not, which is taken back. No line search, no memory
// of earlier steps and no Hessian: for a small smooth function whose
// objective keeps its variables in shape itself (unit vectors it normalises
// at every point), such as the lone pairs of one atom turning about it,
// which it settles in the well it starts in.

#include "model/minimizer.h"

#include <vector>

struct StepDescentOptions {
    double first_step = 0.2;  // in the variables' unit per unit of gradient
    double grow = 1.2;
    double shrink = 0.5;
    double least_step = 1e-9;  // the run ends once the step is this small
    int max_iterations = 500;
};

class StepDescent : public Minimizer<StepDescentOptions> {
public:
    using Options = StepDescentOptions;
    using Minimizer::Minimizer;

    // Moves x downhill; x comes back at the lowest point taken, as the
    // objective rewrote it. Converged when the step shrank below its least,
    // Going at the iteration limit.
    MinimizerResult run(std::vector<double>& x);
};

#endif
