#ifndef QUARVEX_LENNARD_JONES_H
#define QUARVEX_LENNARD_JONES_H

// The 12-6 Lennard-Jones energy of one pair written with the distance of the
// minimum, R: E = eps ((R/r)^12 - 2 (R/r)^6), -eps at r = R and 0 at
// r = R / 2^(1/6). The energy needs no square root.

#include "energy/pair_value.h"

#include <cmath>

struct LennardJones {
    static double energy(double r2, double radius, double eps)
    {
        const double q = radius * radius / r2;
        const double p6 = q * q * q;
        return eps * (p6 * p6 - 2.0 * p6);
    }

    // The energy and dE/dr alone at r = sqrt(r2), for a gradient pass.
    static PairValue first(double r2, double r, double radius, double eps)
    {
        const double q = radius * radius / r2;
        const double p6 = q * q * q;
        const double p12 = p6 * p6;
        return {eps * (p12 - 2.0 * p6), -12.0 * eps * (p12 - p6) / r, 0.0};
    }

    static PairValue value(double r2, double radius, double eps)
    {
        const double q = radius * radius / r2;
        const double p6 = q * q * q;
        const double p12 = p6 * p6;
        const double r = std::sqrt(r2);
        return {eps * (p12 - 2.0 * p6), -12.0 * eps * (p12 - p6) / r,
                12.0 * eps * (13.0 * p12 - 7.0 * p6) / r2};
    }
};

#endif
