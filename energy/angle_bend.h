#ifndef QUARVEX_ANGLE_BEND_H
#define QUARVEX_ANGLE_BEND_H

// The bending energy of one angle as a sextic polynomial in the deviation
// d from its natural angle, in degrees:
// E = U k d^2 (1 + C3 d + C4 d^2 + C5 d^3 + C6 d^4), with its first and
// second derivatives by d. Restraints use the harmonic form (C3 to C6 = 0).

#include "model/numeric.h"

#include <cmath>

struct BendForm {
    double unit;
    double c3, c4, c5, c6;
};

struct BendValue {
    double energy;
    double dedd;
    double d2edd2;
};

inline BendValue angle_bend(double d, double k, const BendForm& f)
{
    const double uk = f.unit * k;
    const double d2 = d * d;
    return {uk * d2 * (1.0 + f.c3 * d + f.c4 * d2 + f.c5 * d2 * d + f.c6 * d2 * d2),
            uk * d * (2.0 + 3.0 * f.c3 * d + 4.0 * f.c4 * d2 + 5.0 * f.c5 * d2 * d + 6.0 * f.c6 * d2 * d2),
            uk * (2.0 + 6.0 * f.c3 * d + 12.0 * f.c4 * d2 + 20.0 * f.c5 * d2 * d + 30.0 * f.c6 * d2 * d2)};
}

// MMFF94 at a linear centre: E = U k (1 + cos theta), theta in degrees, with
// its first and second derivatives by theta.
inline BendValue linear_bend(double theta, double k, double unit)
{
    const double t = theta * RADIANS_PER_DEGREE;
    const double uk = unit * k;
    return {uk * (1.0 + std::cos(t)), -uk * std::sin(t) * RADIANS_PER_DEGREE,
            -uk * std::cos(t) * RADIANS_PER_DEGREE * RADIANS_PER_DEGREE};
}

#endif
