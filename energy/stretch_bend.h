#ifndef QUARVEX_STRETCH_BEND_H
#define QUARVEX_STRETCH_BEND_H

// One stretch-bend interaction of the angle i-j-k (centre j):
// E = U (theta - theta0) (k1 (r1 - l1) + k2 (r2 - l2)), theta in degrees,
// r1 = |i - j|, r2 = |k - j|; a bond left out contributes no stretch. With
// the exact gradient and, when asked, Hessian by the coordinates of i, j, k.

#include "energy/angle_geometry.h"

#include <Eigen/Core>

struct StretchBendArm {
    bool used;       // false: this bond's stretch is left out
    double k;        // constant
    double natural;  // natural length, angstrom
};

struct StretchBendValue {
    double theta;  // degrees
    double energy;
    Eigen::Matrix<double, 9, 1> gradient;
    Eigen::Matrix<double, 9, 9> hessian;
};

// The stretch factor k1 (r1 - l1) + k2 (r2 - l2).
inline double stretch_sum(double r1, double r2, const StretchBendArm& a1, const StretchBendArm& a2)
{
    return (a1.used ? a1.k * (r1 - a1.natural) : 0.0) + (a2.used ? a2.k * (r2 - a2.natural) : 0.0);
}

// The energy alone, as stretch_bend gives it; an energy pass needs no
// derivatives of the angle.
inline double stretch_bend_energy(const Eigen::Vector3d& u, const Eigen::Vector3d& v,
                                  double theta0, const StretchBendArm& a1,
                                  const StretchBendArm& a2, double unit)
{
    // + 0.0 turns a negative zero (no stretch, angle below natural) into 0.000 in listings.
    return unit * (bond_angle(u, v) - theta0) * stretch_sum(u.norm(), v.norm(), a1, a2) + 0.0;
}

// t: the angle's derivatives (the second ones when with_hessian).
inline StretchBendValue stretch_bend(const Eigen::Vector3d& u, const Eigen::Vector3d& v,
                                     const AngleDerivatives& t, double theta0,
                                     const StretchBendArm& a1, const StretchBendArm& a2,
                                     double unit, bool with_hessian)
{
    const double r1 = u.norm(), r2 = v.norm();
    const double dtheta = t.theta - theta0;
    const double s = stretch_sum(r1, r2, a1, a2);
    StretchBendValue out;
    out.theta = t.theta;
    out.energy = unit * dtheta * s + 0.0;
    // dS by (i, j, k): the arm lengths move with their end and the centre.
    Eigen::Matrix<double, 9, 1> ds = Eigen::Matrix<double, 9, 1>::Zero();
    const Eigen::Vector3d e1 = u / r1, e2 = v / r2;
    if (a1.used) {
        ds.segment<3>(0) += a1.k * e1;
        ds.segment<3>(3) -= a1.k * e1;
    }
    if (a2.used) {
        ds.segment<3>(6) += a2.k * e2;
        ds.segment<3>(3) -= a2.k * e2;
    }
    out.gradient = unit * (s * t.first + dtheta * ds);
    if (!with_hessian)
        return out;
    Eigen::Matrix<double, 9, 9> dds = Eigen::Matrix<double, 9, 9>::Zero();
    auto add_arm = [&dds](int end, const Eigen::Vector3d& e, double r, double k) {
        const Eigen::Matrix3d m = k * (Eigen::Matrix3d::Identity() - e * e.transpose()) / r;
        dds.block<3, 3>(end, end) += m;
        dds.block<3, 3>(3, 3) += m;
        dds.block<3, 3>(end, 3) -= m;
        dds.block<3, 3>(3, end) -= m;
    };
    if (a1.used)
        add_arm(0, e1, r1, a1.k);
    if (a2.used)
        add_arm(6, e2, r2, a2.k);
    out.hessian = unit * (s * t.second + t.first * ds.transpose() + ds * t.first.transpose() +
                          dtheta * dds);
    return out;
}

#endif
