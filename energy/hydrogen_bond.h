#ifndef QUARVEX_HYDROGEN_BOND_H
#define QUARVEX_HYDROGEN_BOND_H

// The MMX hydrogen-bond energy of one polar-hydrogen/lone-pair pair from the
// hydrogen-lone pair distance r and the distance L of their parents, with
// its first and second derivatives by r and L. With F = R^2/r^2 and
// d = L - r: E = eps (a exp(-b r/R) - M F), M = 0.25 d^3 (lpd + ihtyp);
// from F = 3 on E = eps W F^2, which does not meet the other form (the
// energy jumps there). M/d and M/d^2 are formed as powers of d, so d = 0
// stays finite.

#include <cmath>

struct HBondValue {
    double energy;
    double er, el;          // dE/dr, dE/dL
    double err, erl, ell;   // second derivatives
};

struct HydrogenBond {
    HydrogenBond(double a, double b, double c)
        : a(a), b(b), w((a * std::exp(-b / 2.0) - 64.0 * c) / 4096.0)
    {
    }

    HBondValue value(double r, double l, double radius, double eps, double donor) const
    {
        const double f = radius * radius / (r * r);
        if (f >= 3.0) {
            const double e = eps * w * f * f;
            return {e, -4.0 * e / r, 0.0, 20.0 * e / (r * r), 0.0, 0.0};
        }
        const double d = l - r;
        const double m_dd = 0.25 * d * donor;  // M / d^2
        const double m_d = m_dd * d;            // M / d
        const double m = m_d * d;
        const double rep = eps * a * std::exp(-b * r / radius);
        const double k = b / radius;
        const double ef = eps * f;
        return {rep - ef * m,
                -k * rep + ef * (2.0 * m / r + 3.0 * m_d),
                -3.0 * ef * m_d,
                k * k * rep - ef * (6.0 * m_dd + 12.0 * m_d / r + 6.0 * m / (r * r)),
                ef * (6.0 * m_dd + 6.0 * m_d / r),
                -6.0 * ef * m_dd};
    }

    double a, b;
    double w;
};

#endif
