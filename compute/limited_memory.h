#ifndef QUARVEX_LIMITED_MEMORY_H
#define QUARVEX_LIMITED_MEMORY_H

// The limited-memory BFGS minimiser: the last steps and gradient changes shape
// each direction, and the line search takes the first point along it that
// is low enough and where the slope has eased, so that most iterations cost
// one evaluation. No atom moves farther than 0.3 angstrom in a step.
// Preconditioned, its starting estimate of the inverse Hessian is the
// incomplete Cholesky factor of the sparse Hessian, taken molecule by
// molecule and rebuilt as the atoms move (after 50 iterations, once an atom
// has moved 0.3 angstrom or where a molecule had none), instead of a scaled
// identity.

#include "compute/minimizer_run.h"
#include "compute/sparse_hessian.h"
#include "model/objective.h"

#include <vector>

struct LimitedMemoryOptions {
    double target = 0.1;  // the RMS gradient to reach, kcal/mol/angstrom
    double scale = 1.0;   // variables to the angstrom
    // Three steps in a row that lower the energy by less than this, and
    // the RMS gradient not at all, end the run.
    double flat_floor = 1e-7;
    bool preconditioned = false;
};

class LimitedMemory : public Minimizer<LimitedMemoryOptions> {
public:
    using Options = LimitedMemoryOptions;
    using Minimizer::Minimizer;

    // Moves the first n entries of x downhill; reports every tenth
    // iteration and the last.
    MinimizerResult run(std::vector<double>& x, int n);
};

#endif
