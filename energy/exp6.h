#ifndef QUARVEX_EXP6_H
#define QUARVEX_EXP6_H

// The exp-6 (Buckingham) energy of one pair from the force field's
// "a-expterm", "b-expterm" and "c-expterm": with P = R/r,
// E = eps (a exp(-b/P) - attract c P^6). From P^2 = switch2 on it is
// replaced by eps W P^12, W matching the attracting form at P = 2; the two
// forms do not meet at the switch, so the energy jumps there.

#include "energy/pair_value.h"

#include <cmath>

struct Exp6 {
    Exp6(double a, double b, double c, double switch2)
        : a(a), b(b), c(c), w((a * std::exp(-b / 2.0) - 64.0 * c) / 4096.0), switch2(switch2)
    {
    }

    PairValue value(double r2, double radius, double eps, double attract) const
    {
        const double r = std::sqrt(r2);
        const double p2 = radius * radius / r2;
        const double p6 = p2 * p2 * p2;
        if (p2 >= switch2) {
            const double e = eps * w * p6 * p6;
            return {e, -12.0 * e / r, 156.0 * e / r2};
        }
        const double rep = eps * a * std::exp(-b * r / radius);
        const double att = eps * attract * c * p6;
        const double k = b / radius;
        return {rep - att, -k * rep + 6.0 * att / r, k * k * rep - 42.0 * att / r2};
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
};

#endif
