#ifndef QUARVEX_BUFFERED_14_7_H
#define QUARVEX_BUFFERED_14_7_H

// The buffered 14-7 van der Waals energy of one pair at distance r with pair
// radius R and well depth eps:
//   E = eps (1.07 R / (r + 0.07 R))^7 (1.12 R^7 / (r^7 + 0.12 R^7) - 2),
// which is -eps at r = R and tends to 0 at large r.

#include "energy/pair_value.h"

#include <cmath>

struct Buffered147 {
    static constexpr double DELTA = 1.07 - 1.0;
    static constexpr double GAMMA = 1.12 - 1.0;

    static double k7()
    {
        const double k = 1.07;
        const double k2 = k * k;
        return k2 * k2 * k2 * k;
    }

    static double energy(double r2, double radius, double eps)
    {
        const double r = std::sqrt(r2);
        const double r7 = r2 * r2 * r2 * r;
        const double rad2 = radius * radius;
        const double rad7 = rad2 * rad2 * rad2 * radius;
        const double rho = r + DELTA * radius;
        const double rho2 = rho * rho;
        const double rho7 = rho2 * rho2 * rho2 * rho;
        return eps * k7() * (rad7 / rho7) * (1.12 * rad7 / (r7 + GAMMA * rad7) - 2.0);
    }

    // The energy and dE/dr alone at r = sqrt(r2), for a gradient pass.
    static PairValue first(double r2, double r, double radius, double eps)
    {
        const double r6 = r2 * r2 * r2;
        const double r7 = r6 * r;
        const double rad2 = radius * radius;
        const double rad7 = rad2 * rad2 * rad2 * radius;
        const double rho = r + DELTA * radius;
        const double rho2 = rho * rho;
        const double rho7 = rho2 * rho2 * rho2 * rho;
        const double d = r7 + GAMMA * rad7;
        const double t = 1.12 * rad7 / d;
        const double g = t - 2.0;
        const double a = eps * k7() * rad7 / rho7;
        return {a * g, -7.0 * a * (g / rho + t * r6 / d), 0.0};
    }

    static PairValue value(double r2, double radius, double eps)
    {
        const double r = std::sqrt(r2);
        const double r5 = r2 * r2 * r;
        const double r6 = r5 * r;
        const double r7 = r6 * r;
        const double rad2 = radius * radius;
        const double rad7 = rad2 * rad2 * rad2 * radius;
        const double rho = r + DELTA * radius;
        const double rho2 = rho * rho;
        const double rho7 = rho2 * rho2 * rho2 * rho;
        const double d = r7 + GAMMA * rad7;
        const double g = 1.12 * rad7 / d - 2.0;
        const double ek = eps * k7();
        const double a = ek * rad7 / rho7;            // eps K R^7 / rho^7
        const double b = 1.12 * ek * rad7 * rad7 / (d * d * rho7);  // 1.12 eps K R^14 / (D^2 rho^7)
        const double dedr = -7.0 * a * g / rho - 7.0 * b * r6;
        const double d2edr2 = 56.0 * a * g / rho2 + 98.0 * b * r6 / rho +
                              98.0 * b * r6 * r6 / d - 42.0 * b * r5;
        return {a * g, dedr, d2edr2};
    }
};

#endif
