#include "energy/oop_angle.h"

#include "energy/angle_geometry.h"

#include <Eigen/Geometry>
#include <algorithm>
#include <cmath>

OopAngle oop_angle(const Eigen::Vector3d& i, const Eigen::Vector3d& j, const Eigen::Vector3d& k,
                   const Eigen::Vector3d& l, double guard, bool with_gradient)
{
    OopAngle r{false, 0.0, {}};
    const Eigen::Vector3d q = l - j;
    const Eigen::Vector3d a = i - l, b = k - l;
    const Eigen::Vector3d e = i - j, f = k - j;
    const double Q = q.squaredNorm();
    const double ab = a.dot(b);
    const double R = a.squaredNorm() * b.squaredNorm() - ab * ab;
    if (Q <= guard || R <= guard)
        return r;
    const double T = q.dot(e.cross(f));
    // Q - T^2/R is the squared in-plane part of j-l; rounding can make it
    // slightly negative when j-l stands perpendicular to the plane.
    const double inplane2 = std::max(0.0, Q - T * T / R);
    const double c = std::min(1.0, std::sqrt(inplane2 / Q));
    r.valid = true;
    r.theta = std::acos(c) * DEGREES_PER_RADIAN;
    if (!with_gradient)
        return r;
    for (Eigen::Vector3d& g : r.g)
        g.setZero();
    // theta = asin(|T| / sqrt(Q R)) has no derivative where j-l is
    // perpendicular to the plane (theta = 90): leave the gradient 0 there.
    const double denominator = std::sqrt(R * inplane2);
    if (denominator <= 1e-12 * std::sqrt(Q * R))
        return r;
    const double s = T < 0.0 ? -1.0 : 1.0;
    const Eigen::Vector3d dT[3] = {f.cross(q), q.cross(e), e.cross(f)};  // by i, k, l
    const Eigen::Vector3d dRa = 2.0 * (b.squaredNorm() * a - ab * b);
    const Eigen::Vector3d dRb = 2.0 * (a.squaredNorm() * b - ab * a);
    const Eigen::Vector3d dR[3] = {dRa, dRb, -(dRa + dRb)};
    const Eigen::Vector3d dQ[3] = {Eigen::Vector3d::Zero(), Eigen::Vector3d::Zero(), 2.0 * q};
    const int slot[3] = {0, 2, 3};
    for (int m = 0; m < 3; ++m) {
        r.g[slot[m]] = s * (dT[m] - T * (dQ[m] / (2.0 * Q) + dR[m] / (2.0 * R))) / denominator;
        r.g[1] -= r.g[slot[m]];
    }
    return r;
}
