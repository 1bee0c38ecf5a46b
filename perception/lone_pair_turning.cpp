/*
 * Computes the bending energy and its gradient for a minimiser, writing the normalised directions
 * back into the caller's x.
 */
#include "perception/lone_pair_turning.h"

#include <Eigen/Geometry>
#include <algorithm>
#include <cmath>

double LonePairTurning::minimiz1(std::vector<double>& x, std::vector<double>& g)
{
    const size_t n = x.size() / 3;
    std::vector<Eigen::Vector3d> u(n);
    for (size_t k = 0; k < n; ++k) {
        u[k] = Eigen::Vector3d(x[3 * k], x[3 * k + 1], x[3 * k + 2]).normalized();
        for (int m = 0; m < 3; ++m)
            x[3 * k + m] = u[k][m];
    }
    std::vector<Eigen::Vector3d> slope(n, Eigen::Vector3d::Zero());
    double e = 0.0;
    for (const Bend& b : bends) {
        const Eigen::Vector3d& a = u[b.lone_pair];
        const Eigen::Vector3d& v = b.other >= 0 ? u[b.other] : b.fixed;
        // Rounding can push the dot product of unit vectors just past 1, where acos would give
        // NaN.
        const double c = std::max(-1.0, std::min(1.0, a.dot(v)));
        const double d = std::acos(c) - b.theta0;
        e += b.k * d * d;
        // Along the sphere: d theta = -(v - c a) . da / sin(theta).
        const double f = -2.0 * b.k * d / std::sqrt(std::max(1e-12, 1.0 - c * c));
        // The vector v - c a is perpendicular to a, so the gradient only turns the lone pair. At
        // 90 degrees with theta0 at 109.5, d is about -0.34 and f about +0.68 k: the slope points
        // towards v, and a downhill step opens the angle.
        slope[b.lone_pair] += f * (v - c * a);
        if (b.other >= 0)
            slope[b.other] += f * (a - c * v);
    }
    for (size_t k = 0; k < n; ++k)
        for (int m = 0; m < 3; ++m)
            g[3 * k + m] = slope[k][m];
    return e;
}
