#include "energy/wilson_angle.h"

#include "energy/angle_geometry.h"

#include <Eigen/Geometry>
#include <algorithm>
#include <cmath>

namespace {

constexpr double MIN_ARM2 = 0.1;
constexpr double MIN_OUT = 0.1;
constexpr double MIN_SINE = 0.05;   // no weight at or below
constexpr double FULL_SINE = 0.1;   // the whole weight from
constexpr double MIN_COS2_GAP = 1e-12;  // floor of 1 - s^2 in the derivatives

Eigen::Matrix3d skew(const Eigen::Vector3d& w)
{
    Eigen::Matrix3d m;
    m << 0, -w.z(), w.y(), w.z(), 0, -w.x(), -w.y(), w.x(), 0;
    return m;
}

}  // namespace

WilsonAngle wilson_angle(const Eigen::Vector3d& i, const Eigen::Vector3d& j,
                         const Eigen::Vector3d& k, const Eigen::Vector3d& l, bool with_first,
                         bool with_second)
{
    WilsonAngle w;
    w.skipped = false;
    w.s = 0.0;
    w.weight = 0.0;
    if (with_first) {
        w.first.setZero();
        w.weight_first.setZero();
    }
    if (with_second) {
        w.second.setZero();
        w.weight_second.setZero();
    }
    const Eigen::Vector3d r1 = i - j, r3 = k - j, r4 = l - j;
    const double A = r1.squaredNorm(), B = r3.squaredNorm(), C = r4.squaredNorm();
    if (A <= MIN_ARM2 || B <= MIN_ARM2) {
        w.skipped = true;
        return w;
    }
    const double cosine = std::clamp(r1.dot(r3) / std::sqrt(A * B), -1.0, 1.0);
    const double sine = std::sqrt(1.0 - cosine * cosine);
    if (std::sqrt(C) <= MIN_OUT || sine <= MIN_SINE)
        return w;
    const Eigen::Vector3d n = r1.cross(r3);
    const double v = r4.dot(n);
    const double h = std::sqrt(A * B * C) * sine;
    w.s = v / h;
    w.weight = 1.0;
    // The smooth step t^3 (10 - 15 t + 6 t^2) in the sine of angle i-j-k,
    // whose first and second derivatives vanish at both ends.
    double dweight = 0.0, d2weight = 0.0;
    if (sine < FULL_SINE) {
        const double width = FULL_SINE - MIN_SINE;
        const double t = (sine - MIN_SINE) / width;
        w.weight = t * t * t * (10.0 - 15.0 * t + 6.0 * t * t);
        dweight = 30.0 * t * t * (1.0 - t) * (1.0 - t) / width;
        d2weight = 60.0 * t * (1.0 - t) * (1.0 - 2.0 * t) / (width * width);
    }
    if (!with_first)
        return w;
    if (w.weight < 1.0) {
        // sin(theta) by the coordinates: cos(theta) d theta, and its second
        // derivatives -sin(theta) d theta d theta^T + cos(theta) d2 theta.
        const AngleDerivatives t = bond_angle_derivatives(r1, r3, with_second);
        const Eigen::Matrix<double, 9, 1> dtheta = t.first / DEGREES_PER_RADIAN;
        const Eigen::Matrix<double, 9, 1> dsine = cosine * dtheta;
        Eigen::Matrix<double, 12, 1> weight_first = Eigen::Matrix<double, 12, 1>::Zero();
        weight_first.head<9>() = dweight * dsine;
        w.weight_first = weight_first;
        if (with_second) {
            const Eigen::Matrix<double, 9, 9> d2sine =
                -sine * dtheta * dtheta.transpose() + cosine * t.second / DEGREES_PER_RADIAN;
            w.weight_second.topLeftCorner<9, 9>() =
                d2weight * dsine * dsine.transpose() + dweight * d2sine;
        }
    }

    // In the nine components of r1, r3, r4: h = |r4| |r1 x r3|, so
    // P = ln h = ln|r4| + ln G / 2 with G = A B - D^2, D = r1.r3.
    const double D = r1.dot(r3);
    const double G = A * B - D * D;
    Eigen::Matrix<double, 9, 1> vx, Px;
    vx << r3.cross(r4), r4.cross(r1), n;
    const Eigen::Vector3d G1 = 2.0 * (B * r1 - D * r3);
    const Eigen::Vector3d G3 = 2.0 * (A * r3 - D * r1);
    Px << G1 / (2.0 * G), G3 / (2.0 * G), r4 / C;
    const Eigen::Matrix<double, 9, 1> sx = (vx - v * Px) / h;

    // Bond vectors from atoms: i moves r1, k r3, l r4; j moves all three back.
    w.first << sx.segment<3>(0), -(sx.segment<3>(0) + sx.segment<3>(3) + sx.segment<3>(6)),
        sx.segment<3>(3), sx.segment<3>(6);
    if (!with_second)
        return w;
    Eigen::Matrix<double, 9, 12> J = Eigen::Matrix<double, 9, 12>::Zero();
    const Eigen::Matrix3d I3 = Eigen::Matrix3d::Identity();
    J.block<3, 3>(0, 0) = I3;
    J.block<3, 3>(3, 6) = I3;
    J.block<3, 3>(6, 9) = I3;
    for (int b = 0; b < 3; ++b)
        J.block<3, 3>(3 * b, 3) = -I3;

    Eigen::Matrix<double, 9, 9> vxx = Eigen::Matrix<double, 9, 9>::Zero();
    vxx.block<3, 3>(0, 3) = -skew(r4);
    vxx.block<3, 3>(0, 6) = skew(r3);
    vxx.block<3, 3>(3, 6) = -skew(r1);
    vxx.block<3, 3>(3, 0) = vxx.block<3, 3>(0, 3).transpose();
    vxx.block<3, 3>(6, 0) = vxx.block<3, 3>(0, 6).transpose();
    vxx.block<3, 3>(6, 3) = vxx.block<3, 3>(3, 6).transpose();

    Eigen::Matrix<double, 6, 6> Gxx;
    Gxx.block<3, 3>(0, 0) = 2.0 * (B * I3 - r3 * r3.transpose());
    Gxx.block<3, 3>(3, 3) = 2.0 * (A * I3 - r1 * r1.transpose());
    Gxx.block<3, 3>(0, 3) = 4.0 * r1 * r3.transpose() - 2.0 * r3 * r1.transpose() - 2.0 * D * I3;
    Gxx.block<3, 3>(3, 0) = Gxx.block<3, 3>(0, 3).transpose();
    Eigen::Matrix<double, 6, 1> Gx;
    Gx << G1, G3;
    Eigen::Matrix<double, 9, 9> Pxx = Eigen::Matrix<double, 9, 9>::Zero();
    Pxx.block<6, 6>(0, 0) = Gxx / (2.0 * G) - Gx * Gx.transpose() / (2.0 * G * G);
    Pxx.block<3, 3>(6, 6) = I3 / C - 2.0 * r4 * r4.transpose() / (C * C);

    const Eigen::Matrix<double, 9, 9> sxx =
        (vxx - vx * Px.transpose() - Px * vx.transpose() - v * Pxx + v * Px * Px.transpose()) / h;
    w.second = J.transpose() * sxx * J;
    return w;
}

double wilson_chi(double s)
{
    return DEGREES_PER_RADIAN * std::asin(std::clamp(s, -1.0, 1.0));
}

double wilson_dchi(double s)
{
    return 1.0 / std::sqrt(std::max(1.0 - s * s, MIN_COS2_GAP));
}
