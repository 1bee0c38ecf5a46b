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

protected:
    ~Objective() = default;
};

#endif
