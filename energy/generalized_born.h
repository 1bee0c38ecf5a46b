#ifndef QUARVEX_GENERALIZED_BORN_H
#define QUARVEX_GENERALIZED_BORN_H

// The physics of the GB/SA solvation term, one interaction at a time (Still's
// analytical Born radii): the polar energy of a pair of charges screened by
// the solvent, the surface energy of one atom, and the share of one atom in
// the Born sum of another. Angstrom and kcal/mol.

#include <cmath>

namespace gbsa {

// kcal angstrom / (mol e^2)
constexpr double ELECTRIC = 332.05382372751603;
// pi and 4 pi as the parametrisation takes them.
constexpr double PI = 3.14159265;
constexpr double FOUR_PI = 12.5663706;
constexpr double PROBE_RADIUS = 1.4;

// E = q / sqrt(D) with D = r^2 + b exp(-r^2 / 4b), b = Bi Bj the product of
// the two Born radii and q the charges times the dielectric prefactor.
struct PolarValue {
    double energy;
    double dedr_r;  // dE/dr / r at fixed b
    double d2;      // (d2E/dr2 - dE/dr / r) / r^2 at fixed b
    double dedb;    // dE/db at fixed r
};

// Every value stays finite at r = 0 (the self pair, or two atoms on one spot).
inline PolarValue polar_pair(double r2, double b, double q)
{
    const double a = std::exp(-0.25 * r2 / b);
    const double d = r2 + b * a;
    const double e = q / std::sqrt(d);
    const double slope = 1.0 - 0.25 * a;  // dD / d(r^2)
    const double g = e / d;
    return {e, -g * slope, -g * (0.125 * a / b - 3.0 * slope * slope / d),
            -g * a * (0.5 + 0.125 * r2 / b)};
}

// Surface energy of an atom of radius R and Born radius B under the surface
// tension s, and its derivative by B.
struct SurfaceValue {
    double energy;
    double dedb;
};

inline SurfaceValue surface_energy(double s, double radius, double born)
{
    const double u = radius + PROBE_RADIUS;
    const double x = radius / born;
    const double x3 = x * x * x;
    const double e = s * FOUR_PI * u * u * x3 * x3;
    return {e, -6.0 * e / born};
}

// The weight w of a non-bonded pair in the Born sums at the squared distance
// r2, rsum = Ri + Rj: atom j adds w Vj to the sum of atom i and atom i adds
// w Vi to that of j. The close-contact factor switches the weight off
// smoothly as the two spheres overlap. grad is the factor g with
// dw/d(r_i) = g (r_j - r_i). Two atoms on one spot weigh nothing (the limit
// of the factor).
struct BornWeight {
    double weight;
    double grad;
};

inline BornWeight born_weight(double r2, double rsum, double p4, double p5)
{
    if (!(r2 > 0.0))
        return {0.0, 0.0};
    const double rho = r2 / (rsum * rsum);
    double phi = 1.0;
    double dphi = 0.0;  // 2 rho dphi/drho
    if (!(rho > 1.0 / p5)) {
        const double theta = rho * p5 * PI;
        const double s = 0.5 * (1.0 - std::cos(theta));
        phi = s * s;
        dphi = 2.0 * s * std::sin(theta) * (PI * p5) * rho;
    }
    const double r4 = r2 * r2;
    return {p4 * phi / r4, p4 * (4.0 * phi - dphi) / (r4 * r2)};
}

}  // namespace gbsa

#endif
