#ifndef QUARVEX_NUMERIC_H
#define QUARVEX_NUMERIC_H

// Small numeric helpers shared by the energy terms, the builders and the
// eigen-solvers, and the one pair of degree factors every angle conversion
// uses. The names are wrapped in parentheses where declared so that a MIN or
// MAX macro from a system header cannot rewrite them.

#include <cmath>

// Exact to double precision: a torsion set to 180 degrees lands on 180, and
// +180 and -180 give one geometry.
constexpr double RADIANS_PER_DEGREE = M_PI / 180.0;
constexpr double DEGREES_PER_RADIAN = 180.0 / M_PI;

// |a| with the sign of b; b = -0.0 and a NaN b count as positive.
inline double SIGN(double a, double b)
{
    return b < 0.0 ? -std::fabs(a) : std::fabs(a);
}

// Equal values (and a NaN b) give a.
inline double (MIN)(const double& a, const double& b)
{
    return b < a ? b : a;
}

inline double (MAX)(const double& a, const double& b)
{
    return b > a ? b : a;
}

#endif
