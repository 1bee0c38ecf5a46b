#ifndef QUARVEX_STRETCH_TORSION_H
#define QUARVEX_STRETCH_TORSION_H

// The stretch-torsion coupling of one torsion a-b-c-d: the stretch of the
// central bond b-c times the threefold part of the dihedral,
// E = U K (r - r0) (1 + s cos 3phi), cos 3phi formed from cos phi.
// Derivatives by the twelve coordinates of a, b, c, d (x, y, z each).

#include "energy/dihedral_geometry.h"

#include <Eigen/Core>

struct StretchTorsionValue {
    double cosine;
    double dr;  // central bond length minus its natural length
    double f;   // 1 + s cos 3phi
    double energy;
    Eigen::Matrix<double, 12, 1> gradient;
    Eigen::Matrix<double, 12, 12> hessian;
};

// The caller has tested the dihedral's rtru; derivatives only when asked for
// (order 1: gradient, 2: gradient and Hessian).
inline StretchTorsionValue stretch_torsion(const Eigen::Vector3d& a, const Eigen::Vector3d& b,
                                           const Eigen::Vector3d& c, const Eigen::Vector3d& d,
                                           double r0, double k, double s, double unit, int order)
{
    const Dihedral g = dihedral(a, b, c, d);
    const Eigen::Vector3d cb = c - b;
    const double rcb = cb.norm();
    const double cs = g.cosine;
    const double c2 = cs * cs;
    StretchTorsionValue v;
    v.cosine = cs;
    v.dr = rcb - r0;
    v.f = 1.0 + s * (4.0 * c2 * cs - 3.0 * cs);
    const double uk = unit * k;
    v.energy = uk * v.dr * v.f;
    v.gradient.setZero();
    v.hessian.setZero();
    if (order < 1)
        return v;
    const double df = -s * g.sine * (12.0 * c2 - 3.0);
    const DihedralDerivatives phi = dihedral_derivatives(a, b, c, d, order > 1);
    const Eigen::Vector3d unit_cb = cb / rcb;
    Eigen::Matrix<double, 12, 1> dr = Eigen::Matrix<double, 12, 1>::Zero();
    dr.segment<3>(3) = -unit_cb;
    dr.segment<3>(6) = unit_cb;
    v.gradient = uk * (v.f * dr + v.dr * df * phi.first);
    if (order < 2)
        return v;
    const double d2f = -s * (36.0 * c2 * cs - 27.0 * cs);
    const Eigen::Matrix3d m = (Eigen::Matrix3d::Identity() - unit_cb * unit_cb.transpose()) / rcb;
    Eigen::Matrix<double, 12, 12> d2r = Eigen::Matrix<double, 12, 12>::Zero();
    d2r.block<3, 3>(3, 3) = m;
    d2r.block<3, 3>(6, 6) = m;
    d2r.block<3, 3>(3, 6) = -m;
    d2r.block<3, 3>(6, 3) = -m;
    v.hessian = uk * (v.f * d2r + df * (dr * phi.first.transpose() + phi.first * dr.transpose()) +
                      v.dr * (d2f * phi.first * phi.first.transpose() + df * phi.second));
    return v;
}

#endif
