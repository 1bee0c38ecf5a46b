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

    // The powers and sums of a pair at r = sqrt(r2) that the derivatives share.
    struct Parts {
        double r6, rad7, rho, rho7, d;  // d = r^7 + GAMMA R^7
    };
    static Parts parts(double r2, double r, double radius)
    {
        Parts p;
        p.r6 = r2 * r2 * r2;
        const double rad2 = radius * radius;
        p.rad7 = rad2 * rad2 * rad2 * radius;
        p.rho = r + DELTA * radius;
        const double rho2 = p.rho * p.rho;
        p.rho7 = rho2 * rho2 * rho2 * p.rho;
        p.d = p.r6 * r + GAMMA * p.rad7;
        return p;
    }

    // The energy and dE/dr alone at r = sqrt(r2), for a gradient pass.
    static PairValue first(double r2, double r, double radius, double eps)
    {
        const Parts p = parts(r2, r, radius);
        // One division gives both 1/D and 1/rho: the divider, not the
        // arithmetic, bounds how fast a row of pairs runs (vdw_rows.cpp).
        const double inverse_d_rho = 1.0 / (p.d * p.rho);
        const double inverse_d = p.rho * inverse_d_rho;
        const double inverse_rho = p.d * inverse_d_rho;
        const double t = 1.12 * p.rad7 * inverse_d;
        const double g = t - 2.0;
        const double inverse_rho2 = inverse_rho * inverse_rho;
        const double inverse_rho7 = inverse_rho2 * inverse_rho2 * inverse_rho2 * inverse_rho;
        const double a = eps * k7() * p.rad7 * inverse_rho7;
        return {a * g, -7.0 * a * (g * inverse_rho + t * p.r6 * inverse_d), 0.0};
    }

    static PairValue value(double r2, double radius, double eps)
    {
        const double r = std::sqrt(r2);
        const Parts p = parts(r2, r, radius);
        const double r5 = r2 * r2 * r;
        const double g = 1.12 * p.rad7 / p.d - 2.0;
        const double ek = eps * k7();
        const double a = ek * p.rad7 / p.rho7;  // eps K R^7 / rho^7
        // 1.12 eps K R^14 / (D^2 rho^7)
        const double b = 1.12 * ek * p.rad7 * p.rad7 / (p.d * p.d * p.rho7);
        const double dedr = -7.0 * a * g / p.rho - 7.0 * b * p.r6;
        const double d2edr2 = 56.0 * a * g / (p.rho * p.rho) + 98.0 * b * p.r6 / p.rho +
                              98.0 * b * p.r6 * p.r6 / p.d - 42.0 * b * r5;
        return {a * g, dedr, d2edr2};
    }
};

#endif
