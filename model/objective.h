#ifndef QUARVEX_OBJECTIVE_H
#define QUARVEX_OBJECTIVE_H

// A function of n variables that the minimisers move downhill: its value
// with the gradient, and its sparse Hessian (compute/sparse_hessian.h). The
// calculation driver is the steric energy of the molecule's active atoms;
// any other function can be handed to the minimisers in its place.

#include <vector>

struct SparseHessian;

class Objective {
public:
    // The value at x, with the gradient in g. x may be rewritten with the
    // point actually taken.
    virtual double minimiz1(std::vector<double>& x, std::vector<double>& g) = 0;
    // The Hessian at x over the n variables, with the off-diagonal blocks
    // of two atoms whose largest entry is below the cut-off left out. A
    // function without second derivatives (the turning of an atom's lone
    // pairs) leaves the Hessian as it is, and goes only to the minimisers
    // that take none: the step descent and the variable metric.
    virtual void newton2(std::vector<double>& /*x*/, double /*cutoff*/, SparseHessian& /*hessian*/) {}
    // The molecule of each variable, numbered from 0, for the minimisers
    // that take molecules apart; empty where the variables are one whole.
    virtual std::vector<int> molecules() { return {}; }
    // A value may hold parts of itself fixed from an earlier point (the far
    // pairs of a large structure, far_hold.h). Between steps the minimisers
    // ask for them to be worked out again at x: when they are due, or, with
    // `now`, whenever x is not the point they were taken at. Then f and g
    // are the value and gradient at x, and the call returns true.
    virtual bool renew(std::vector<double>& /*x*/, double& /*f*/, std::vector<double>& /*g*/,
                       bool /*now*/)
    {
        return false;
    }

protected:
    ~Objective() = default;
};

#endif
