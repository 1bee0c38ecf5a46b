#ifndef QUARVEX_BLOCK_NEWTON_H
#define QUARVEX_BLOCK_NEWTON_H

// The block-Newton minimiser: Newton steps in small blocks of atoms, each
// block with its own part of the Hessian (the couplings between blocks left
// out), so that the atoms of a block turn together, which steps of single
// atoms cannot find. In a block of Hessian B = V diag(lambda) V^T the step
// is d = -V |lambda|^-1 V^T g, each |lambda| floored at a least curvature:
// a direction of negative or flat curvature is taken downhill, not up. No
// atom moves farther than a cap in one step, and a step is halved while it
// does not lower the value. Short steps that only go down keep the atoms in
// the basin they start in, where a longer-sighted minimiser finds a far
// lower minimum across a barrier.

#include "compute/minimizer_run.h"
#include "compute/sparse_hessian.h"
#include "model/objective.h"

#include <vector>

struct BlockNewtonOptions {
    // The run ends once no gradient component of a block's atoms reaches
    // this: 1e-5 kcal/mol/angstrom leaves a lone pair's energy within far
    // less than 1e-6 kcal/mol of its least.
    double largest_gradient = 1e-5;
    double least_curvature = 1.0;  // the floor of every |eigenvalue|
    double max_atom_step = 0.1;    // in the variables' unit
    // A step that lowers the value by less than this ends the run.
    double flat = 1e-9;
    int max_iterations = 50;
    int max_halvings = 40;
};

class BlockNewton : public Minimizer<BlockNewtonOptions> {
public:
    using Options = BlockNewtonOptions;
    using Minimizer::Minimizer;

    // Moves the first n entries of x downhill, three variables per atom
    // (atom a holds x[3a] to x[3a + 2]). Each block lists its atoms; an atom
    // in no block stays where it is. x comes back at the lowest point taken;
    // the objective may have been left at a rejected trial point.
    MinimizerResult run(std::vector<double>& x, int n, const std::vector<std::vector<int>>& blocks);
};

#endif
