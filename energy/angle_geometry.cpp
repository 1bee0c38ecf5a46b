#include "energy/angle_geometry.h"

#include <algorithm>
#include <cmath>

namespace {

double clamped_cosine(const Eigen::Vector3d& ra, const Eigen::Vector3d& rc)
{
    const double c = ra.dot(rc) / std::sqrt(ra.squaredNorm() * rc.squaredNorm());
    return std::clamp(c, -1.0, 1.0);
}

}  // namespace

double bond_angle(const Eigen::Vector3d& ra, const Eigen::Vector3d& rc)
{
    return DEGREES_PER_RADIAN * std::acos(clamped_cosine(ra, rc));
}

AngleDerivatives bond_angle_derivatives(const Eigen::Vector3d& u, const Eigen::Vector3d& v,
                                        bool with_second)
{
    AngleDerivatives out;
    const double c = clamped_cosine(u, v);
    out.theta = DEGREES_PER_RADIAN * std::acos(c);
    double c2 = c * c;
    if (c2 >= 1.0)
        c2 = 0.9999;
    const double s = std::sqrt(1.0 - c2);
    const double a = u.norm();
    const double b = v.norm();
    // Derivatives of the cosine by the two arms.
    const Eigen::Vector3d cu = v / (a * b) - c * u / (a * a);
    const Eigen::Vector3d cv = u / (a * b) - c * v / (b * b);
    // theta = acos(cos): d theta = -d cos / s, in degrees.
    const Eigen::Vector3d tu = -DEGREES_PER_RADIAN * cu / s;
    const Eigen::Vector3d tv = -DEGREES_PER_RADIAN * cv / s;
    out.first << tu, -(tu + tv), tv;
    if (!with_second)
        return out;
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
