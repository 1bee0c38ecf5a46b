#ifndef QUARVEX_COORD_BOND_H
#define QUARVEX_COORD_BOND_H

// The energy of one coordination bond from the metal-ligand distance r and,
// for a ligand that binds through a lone pair, the metal-lone pair distance
// s, with its first and second derivatives by r and s. With F = R^2/r^2:
// E = eps (15 a exp(-b r/R) - n F) for a direct ligand and
// E = eps (15 a exp(-b r/R) - (2 r/s) n F) through a lone pair; from F = 14
// on both are replaced by eps W F^6, W matching an exp-6 form at R/r = 2;
// the forms do not meet there, so the energy jumps. A bond without radius
// or well depth (OPLS), or with an atom on the metal (r or s = 0), adds
// nothing.

#include <cmath>

struct CoordBondValue {
    double energy = 0.0;
    double er = 0.0, es = 0.0;               // dE/dr, dE/ds
    double err = 0.0, ers = 0.0, ess = 0.0;  // second derivatives
};

struct CoordBond {
    CoordBond(double a, double b, double c)
        : a(a), b(b), w((a * std::exp(-b / 2.0) - 64.0 * c) / 4096.0)
    {
    }

    // s is used only when lone_pair is true.
    CoordBondValue value(double r, double s, bool lone_pair, double radius, double eps,
                         double attract) const
    {
        CoordBondValue v;
        if (eps == 0.0 || radius == 0.0 || r == 0.0)
            return v;
        const double f2 = radius * radius / (r * r);
        if (f2 >= SHORT_RANGE_SWITCH) {
            const double f6 = f2 * f2 * f2;
            v.energy = eps * w * f6 * f6;
            v.er = -12.0 * v.energy / r;
            v.err = 156.0 * v.energy / (r * r);
            return v;
        }
        if (lone_pair && s == 0.0)
            return v;
        const double g = -b / radius;
        const double rep = eps * 15.0 * a * std::exp(g * r);
        if (!lone_pair) {
            const double att = eps * attract * f2;
            v.energy = rep - att;
            v.er = g * rep + 2.0 * att / r;
            v.err = g * g * rep - 6.0 * att / (r * r);
            return v;
        }
        const double p = eps * 2.0 * attract * radius * radius / (r * s);
        v.energy = rep - p;
        v.er = g * rep + p / r;
        v.es = p / s;
        v.err = g * g * rep - 2.0 * p / (r * r);
        v.ers = -p / (r * s);
        v.ess = -2.0 * p / (s * s);
        return v;
    }

    static constexpr double SHORT_RANGE_SWITCH = 14.0;
    double a, b;
    double w;
};

#endif
