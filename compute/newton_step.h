#ifndef QUARVEX_NEWTON_STEP_H
#define QUARVEX_NEWTON_STEP_H

// The step of one truncated-Newton iteration: an approximate solution p of
// H p = -g by preconditioned linear conjugate gradients. It stops once the
// residual has fallen by a factor that tightens with the outer iterations,
// after about 10 sqrt(n) products, or at a direction of non-positive
// curvature. The products H d come from the stored sparse Hessian (after a
// diagonal scaling of the system) or from a difference of gradients along d.

#include "compute/preconditioner.h"
#include "compute/sparse_hessian.h"
#include "model/objective.h"

#include <vector>

class NewtonStep {
public:
    enum class Products { StoredHessian, GradientDifferences };

    struct Options {
        Products products = Products::StoredHessian;
        Preconditioner::Kind preconditioner = Preconditioner::Kind::Diagonal;
        // The count of the outer iteration, from 1: the residual must fall
        // below the smaller of 1/k and the RMS gradient.
        int outer_iteration = 1;
    };

    explicit NewtonStep(Objective& objective) : objective(objective) {}

    // The step p at x (first n entries), where the gradient is g. With the
    // stored products the Hessian is left scaled and g comes back up to
    // rounding; gradient differences move the atoms.
    void solve(int n, const std::vector<double>& x, std::vector<double>& g,
               SparseHessian& hessian, const Options& options, std::vector<double>& p);

private:
    Objective& objective;
    Preconditioner preconditioner;
    // Work vectors, kept for the next step.
    std::vector<double> c, r, z, d, q, xp, gp;
};

#endif
