#ifndef QUARVEX_OCVM_H
#define QUARVEX_OCVM_H

// An optimally conditioned variable-metric minimiser: J, a factor of the
// inverse-Hessian estimate, turns the steepest-descent direction into the
// step; a halving and doubling line search; J updated after each successful
// line search. Small and self-contained, for fits of a few variables.

#include <vector>

class OcvmObjective {
public:
    virtual ~OcvmObjective() = default;
    // The value at x; writes the gradient (x.size() entries) into g.
    virtual double evaluate(const std::vector<double>& x, std::vector<double>& g) = 0;
};

// Minimises from x until the gradient norm, divided by sqrt(n / 6), falls
// below grdmin. A non-finite value, gradient or step, or a line search of
// too many trials, ends the run. On return x holds the best accepted point
// and *fret its value; the objective's last evaluation may lie elsewhere.
void ocvm(OcvmObjective& objective, int n, std::vector<double>& x, double* fret, double grdmin);

#endif
