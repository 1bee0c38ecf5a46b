#ifndef QUARVEX_TRUNCATED_NEWTON_H
#define QUARVEX_TRUNCATED_NEWTON_H

// The truncated-Newton minimiser, on unscaled Cartesian variables: at every
// point the sparse Hessian, an approximate Newton step from the truncated
// conjugate gradients, and the line search along it. How the products are
// formed, which preconditioner serves and which Hessian blocks are stored
// follow the RMS gradient and the size of the problem.

#include "compute/minimizer_run.h"
#include "compute/sparse_hessian.h"
#include "model/objective.h"

#include <vector>

struct TruncatedNewtonOptions {
    double target = 0.0001;  // the RMS gradient to reach, kcal/mol/angstrom
};

class TruncatedNewton : public Minimizer<TruncatedNewtonOptions> {
public:
    using Options = TruncatedNewtonOptions;
    using Minimizer::Minimizer;

    // Moves the first n entries of x downhill; reports every second iteration.
    MinimizerResult run(std::vector<double>& x, int n);
};

#endif
