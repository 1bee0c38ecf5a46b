#ifndef QUARVEX_TORSION_ENERGY_H
#define QUARVEX_TORSION_ENERGY_H

// The energy of one torsion and of one torsion restraint with their first
// and second derivatives by the dihedral angle phi in radians.
//
// Fourier torsion: E = U [V1 (1 + s1 cos phi) + V2 (1 + s2 cos 2phi)
// + V3 (1 + s3 cos 3phi)], the multiple angles formed from cos phi.
// A twofold term measured from a pair of torsions a-b-c-d and a-b-c-d' that
// share a, b and c: E = U V2 (1 - s2 cos(phi + phi')), the twofold term of
// the bisector of d and d', whatever the fold of c-d and c-d' about b-c.
// Restraint: E = 2 U d^2 with d = phi - target in degrees, brought once
// into (-180, 180]; the target in whole degrees, taken modulo 360 above 360.

#include "energy/angle_geometry.h"

#include <algorithm>
#include <cmath>

struct TorsionValue {
    double energy;
    double dedphi;
    double d2edphi2;
};

struct FourierBarriers {
    double v1, v2, v3;
    double s1, s2, s3;
};

inline TorsionValue torsion_fourier(double c, double s, const FourierBarriers& f, double unit)
{
    const double c2 = c * c;
    return {unit * (f.v1 * (1.0 + f.s1 * c) + f.v2 * (1.0 + f.s2 * (2.0 * c2 - 1.0)) +
                    f.v3 * (1.0 + f.s3 * (4.0 * c2 * c - 3.0 * c))),
            -s * unit * (f.v1 * f.s1 + 4.0 * f.v2 * f.s2 * c + f.v3 * f.s3 * (12.0 * c2 - 3.0)),
            -unit * (f.v1 * f.s1 * c + f.v2 * f.s2 * (8.0 * c2 - 4.0) +
                     f.v3 * f.s3 * (36.0 * c2 * c - 27.0 * c))};
}

// The paired twofold term by the sum of the two angles, from their cosines
// and sines.
inline TorsionValue torsion_paired_twofold(double c, double s, double c2, double s2, double v2,
                                           double sign2, double unit)
{
    const double cos_sum = c * c2 - s * s2, sin_sum = s * c2 + c * s2;
    return {unit * v2 * (1.0 - sign2 * cos_sum), unit * v2 * sign2 * sin_sum,
            unit * v2 * sign2 * cos_sum};
}

constexpr double TORSION_RESTRAINT_CONSTANT = 2.0;

// The target a restraint pulls to, in whole degrees.
inline int restraint_target(double angle)
{
    int target = static_cast<int>(angle);
    if (target > 360)
        target %= 360;
    return target;
}

// The signed dihedral in degrees from its cosine and sine.
inline double signed_degrees(double c, double s)
{
    const double phi = DEGREES_PER_RADIAN * std::acos(std::min(1.0, std::max(-1.0, c)));
    return s < 0.0 ? -phi : phi;
}

// The offset d of a restraint in degrees.
inline double restraint_offset(double phi_degrees, double angle)
{
    double d = phi_degrees - restraint_target(angle);
    if (d > 180.0)
        d -= 360.0;
    else if (d < -180.0)
        d += 360.0;
    return d;
}

inline TorsionValue torsion_restraint(double d, double unit)
{
    const double k = unit * TORSION_RESTRAINT_CONSTANT;
    return {k * d * d, 2.0 * DEGREES_PER_RADIAN * k * d,
            2.0 * DEGREES_PER_RADIAN * DEGREES_PER_RADIAN * k};
}

#endif
