#include "energy/angle_geometry.h"

#include <Eigen/Geometry>
#include <algorithm>
#include <cmath>

namespace {

// Arms whose cross product is this small beside their lengths' product are
// collinear to rounding.
constexpr double COLLINEAR = 1e-12;
// The least sine in the second derivatives.
constexpr double LEAST_SINE = 1e-4;

// A unit vector perpendicular to the unit vector e: the part of `side`
// across e, else e crossed with the axis least along it.
Eigen::Vector3d perpendicular(const Eigen::Vector3d& e, const Eigen::Vector3d& side)
{
    const Eigen::Vector3d across = side - side.dot(e) * e;
    if (across.norm() > 1e-6 * side.norm() && across.norm() > 0.0)
        return across.normalized();
    int axis = 0;
    for (int k = 1; k < 3; ++k)
        if (std::fabs(e[k]) < std::fabs(e[axis]))
            axis = k;
    return e.cross(Eigen::Vector3d::Unit(axis)).normalized();
}

}  // namespace

bool arms_collinear(const Eigen::Vector3d& ra, const Eigen::Vector3d& rc)
{
    return ra.cross(rc).norm() <= COLLINEAR * ra.norm() * rc.norm();
}

double bond_angle(const Eigen::Vector3d& ra, const Eigen::Vector3d& rc)
{
    return DEGREES_PER_RADIAN * std::atan2(ra.cross(rc).norm(), ra.dot(rc));
}

AngleDerivatives bond_angle_derivatives(const Eigen::Vector3d& u, const Eigen::Vector3d& v,
                                        bool with_second, const Eigen::Vector3d& bend_side)
{
    AngleDerivatives out;
    const double a = u.norm();
    const double b = v.norm();
    const Eigen::Vector3d w = u.cross(v);
    const double wn = w.norm();
    const double dot = u.dot(v);
    out.theta = DEGREES_PER_RADIAN * std::atan2(wn, dot);
    // An arm without length (two atoms on one point) gives no direction.
    if (a == 0.0 || b == 0.0) {
        out.first.setZero();
        if (with_second)
            out.second.setZero();
        return out;
    }
    // pu, pv: unit vectors across each arm, in the angle's plane, toward the
    // other arm; moving an end along its own closes the angle.
    Eigen::Vector3d pu, pv;
    if (!arms_collinear(u, v)) {
        pu = w.cross(u) / (wn * a);
        pv = v.cross(w) / (wn * b);
    } else {
        pu = perpendicular(u / a, bend_side);
        pv = dot < 0.0 ? pu : Eigen::Vector3d(-pu);
    }
    const Eigen::Vector3d tu = -DEGREES_PER_RADIAN * pu / a;
    const Eigen::Vector3d tv = -DEGREES_PER_RADIAN * pv / b;
    out.first << tu, -(tu + tv), tv;
    if (!with_second)
        return out;
    const double c = dot / (a * b);
    const double s = std::max(wn / (a * b), LEAST_SINE);
    // Derivatives of the cosine by the two arms: -sin(theta) times those of theta.
    const Eigen::Vector3d cu = s * pu / a;
    const Eigen::Vector3d cv = s * pv / b;
    const Eigen::Matrix3d id = Eigen::Matrix3d::Identity();
    const Eigen::Matrix3d cuu = -v * u.transpose() / (a * a * a * b) - u * cu.transpose() / (a * a) -
                                c * id / (a * a) + 2.0 * c * u * u.transpose() / (a * a * a * a);
    const Eigen::Matrix3d cvv = -u * v.transpose() / (b * b * b * a) - v * cv.transpose() / (b * b) -
                                c * id / (b * b) + 2.0 * c * v * v.transpose() / (b * b * b * b);
    // Rows by u, columns by v.
    const Eigen::Matrix3d cuv =
        id / (a * b) - v * v.transpose() / (a * b * b * b) - u * cv.transpose() / (a * a);
    // d2 theta = -(d2 cos) / s - cos (d cos)(d cos)^T / s^3, in degrees.
    const double s3 = s * s * s;
    const Eigen::Matrix3d huu = -DEGREES_PER_RADIAN * (cuu / s + c * cu * cu.transpose() / s3);
    const Eigen::Matrix3d hvv = -DEGREES_PER_RADIAN * (cvv / s + c * cv * cv.transpose() / s3);
    const Eigen::Matrix3d huv = -DEGREES_PER_RADIAN * (cuv / s + c * cu * cv.transpose() / s3);
    // a moves u, c moves v, b moves both backwards.
    Eigen::Matrix<double, 9, 9>& h = out.second;
    h.block<3, 3>(0, 0) = huu;
    h.block<3, 3>(0, 6) = huv;
    h.block<3, 3>(6, 0) = huv.transpose();
    h.block<3, 3>(6, 6) = hvv;
    h.block<3, 3>(0, 3) = -(huu + huv);
    h.block<3, 3>(3, 0) = -(huu + huv.transpose());
    h.block<3, 3>(6, 3) = -(huv.transpose() + hvv);
    h.block<3, 3>(3, 6) = -(huv + hvv);
    h.block<3, 3>(3, 3) = huu + huv + huv.transpose() + hvv;
    return out;
}

Eigen::Matrix<double, 9, 9> cosine_second_derivatives(const Eigen::Vector3d& u, const Eigen::Vector3d& v)
{
    Eigen::Matrix<double, 9, 9> h = Eigen::Matrix<double, 9, 9>::Zero();
    const double a = u.norm();
    const double c = v.norm();
    if (a == 0.0 || c == 0.0)
        return h;
    const double p = u.dot(v);
    const Eigen::Matrix3d one = Eigen::Matrix3d::Identity();
    const double a3c = a * a * a * c;
    const double ac3 = a * c * c * c;
    // cos = p / (a c) with u = ra, v = rc.
    const Eigen::Matrix3d uu = -(v * u.transpose() + u * v.transpose()) / a3c - p * one / a3c +
                               3.0 * p * u * u.transpose() / (a3c * a * a);
    const Eigen::Matrix3d vv = -(u * v.transpose() + v * u.transpose()) / ac3 - p * one / ac3 +
                               3.0 * p * v * v.transpose() / (ac3 * c * c);
    const Eigen::Matrix3d uv = one / (a * c) - v * v.transpose() / ac3 - u * u.transpose() / a3c +
                               p * u * v.transpose() / (a3c * c * c);
    // a moves u, c moves v, the vertex b moves both the other way.
    h.block<3, 3>(0, 0) = uu;
    h.block<3, 3>(0, 6) = uv;
    h.block<3, 3>(6, 0) = uv.transpose();
    h.block<3, 3>(6, 6) = vv;
    h.block<3, 3>(0, 3) = -(uu + uv);
    h.block<3, 3>(3, 0) = h.block<3, 3>(0, 3).transpose();
    h.block<3, 3>(6, 3) = -(uv.transpose() + vv);
    h.block<3, 3>(3, 6) = h.block<3, 3>(6, 3).transpose();
    h.block<3, 3>(3, 3) = uu + uv + uv.transpose() + vv;
    return h;
}
