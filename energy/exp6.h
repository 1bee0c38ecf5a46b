#ifndef QUARVEX_EXP6_H
#define QUARVEX_EXP6_H

// The exp-6 (Buckingham) energy of one pair from the force field's
// "a-expterm", "b-expterm" and "c-expterm": with P = R/r,
// E = eps (a exp(-b/P) - attract c P^6). From P^2 = switch2 on it is
// replaced by eps W P^12, W matching the attracting form at P = 2; the two
// forms do not meet at the switch, so the energy jumps there.

#include "energy/pair_value.h"
#include "energy/row_loops.h"
#include "energy/vector_exp.h"

#include <cmath>

struct Exp6 {
    Exp6(double a, double b, double c, double switch2)
        : a(a), b(b), c(c), w((a * std::exp(-b / 2.0) - 64.0 * c) / 4096.0), switch2(switch2)
    {
    }

    PairValue value(double r2, double radius, double eps, double attract) const
    {
        const double r = std::sqrt(r2);
        return derivatives<true, false>(r, 1.0 / r, radius, eps, attract);
    }

    // The energy and dE/dr alone, at r with its inverse (a gradient pass).
    PairValue first(double r, double inverse_r, double radius, double eps, double attract) const
    {
        return derivatives<false, false>(r, inverse_r, radius, eps, attract);
    }
    // The same in a loop that runs several pairs at a time (exp6_rows.cpp).
    ROW_INLINE PairValue row_first(double r, double inverse_r, double radius, double eps,
                                   double attract) const
    {
        return derivatives<false, true>(r, inverse_r, radius, eps, attract);
    }

    // eps c P^6, the attraction before its flag, below the switch; 0 from
    // the switch on.
    double dispersion(double r2, double radius, double eps) const
    {
        const double p2 = radius * radius / r2;
        return p2 >= switch2 ? 0.0 : eps * c * p2 * p2 * p2;
    }

    double a, b, c;
    double w;
    double switch2;

private:
    // Both forms are found and the one that holds taken, without a branch,
    // so that the rows that run several pairs at a time take the same
    // formulas as one pair alone. Their exponential is vector_exp's, which
    // the compiler runs several at once; one pair alone takes the
    // library's, quicker one at a time. The two differ by an ulp at most.
    template <bool SECOND, bool ROW>
    ROW_INLINE PairValue derivatives(double r, double inverse_r, double radius, double eps,
                                     double attract) const
    {
        // One division by r and one by the radius: the divider is what a
        // pair loop waits on.
        const double p = radius * inverse_r;
        const double p2 = p * p;
        const double p6 = p2 * p2 * p2;
        const double near = eps * w * p6 * p6;
        // A pair of two types without van der Waals parameters has radius
        // 0: every form then tends to 0, but b / 0 would turn the
        // repulsion's slope into infinity times 0.
        const bool sized = radius > 0.0;
        const double k = b / (sized ? radius : 1.0);
        const double rep =
            sized ? eps * a * (ROW ? vector_exp(-k * r) : std::exp(-k * r)) : 0.0;
        const double att = eps * attract * c * p6;
        const bool close = p2 >= switch2;
        return {close ? near : rep - att,
                close ? -12.0 * near * inverse_r : -k * rep + 6.0 * att * inverse_r,
                !SECOND  ? 0.0
                : close ? 156.0 * near * inverse_r * inverse_r
                        : k * k * rep - 42.0 * att * inverse_r * inverse_r};
    }
};

#endif
