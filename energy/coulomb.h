#ifndef QUARVEX_COULOMB_H
#define QUARVEX_COULOMB_H

// The electrostatic energy of one pair of point charges as a function of the
// distance: plain, E = k / r, and buffered by 0.05 angstrom,
// E = k / (r + 0.05), which stays finite at short range. k holds the
// charges, the electrostatic constant, the dielectric and any 1-4 scale.

#include "energy/pair_value.h"

#include <cmath>

struct Coulomb {
    // kcal angstrom / (mol e^2)
    static constexpr double ELECTRIC = 332.05382372751603;
    static constexpr double BUFFER = 0.0;

    static PairValue value(double r2, double k)
    {
        const double r = std::sqrt(r2);
        return {k / r, -k / r2, 2.0 * k / (r2 * r)};
    }
    // The energy and dE/dr alone at r = sqrt(r2), for a gradient pass.
    static PairValue first(double r2, double r, double k)
    {
        const double e = k / r;
        return {e, -k / r2, 0.0};
    }
};

struct BufferedCoulomb {
    // The constant of the MMFF94 parametrisation.
    static constexpr double ELECTRIC = 332.0716;
    static constexpr double BUFFER = 0.05;

    static PairValue value(double r2, double k)
    {
        const double u = std::sqrt(r2) + BUFFER;
        return {k / u, -k / (u * u), 2.0 * k / (u * u * u)};
    }
    static PairValue first(double, double r, double k)
    {
        const double u = r + BUFFER;
        const double e = k / u;
        return {e, -e / u, 0.0};
    }
};

#endif
