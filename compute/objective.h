#ifndef QUARVEX_OBJECTIVE_H
#define QUARVEX_OBJECTIVE_H

// A function of n variables that the minimisers move downhill: its value
// with the gradient, and its sparse Hessian. The calculation driver is the
// steric energy of the molecule's active atoms; any other function can be
// handed to the minimisers in its place.

#include <vector>

class Objective {
public:
    // The value at x, with the gradient in g. x may be rewritten with the
    // point actually taken.
    virtual double minimiz1(std::vector<double>& x, std::vector<double>& g) = 0;
    // The upper triangle of the Hessian at x in sparse rows over the n
    // variables (the layout of Compute::hessian); a build flag of 0 does nothing.
    virtual void newton2(int build, std::vector<double>& x, std::vector<double>& h,
                         std::vector<int>& hinit, std::vector<int>& hstop,
                         std::vector<int>& hindex, std::vector<double>& hdiag) = 0;
    // From steer(true) to steer(false) minimiz1 gives the value and
    // gradient of a smooth function close to this one, for the Newton
    // steps' products: it may leave out couplings too weak to steer a step
    // and too many to pay for in every product, and it stays the same
    // function until steer(false). True when it is not the value's own;
    // by default it is.
    virtual bool steer(bool on)
    {
        (void)on;
        return false;
    }

protected:
    ~Objective() = default;
};

#endif
