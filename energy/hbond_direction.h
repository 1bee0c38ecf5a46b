#ifndef QUARVEX_HBOND_DIRECTION_H
#define QUARVEX_HBOND_DIRECTION_H

// The directional factor of an MM3 hydrogen bond, which multiplies the
// attraction of the pair: f = cos(theta) |u| / r0 = u.v / (|v| r0), with u
// from the hydrogen's parent to the hydrogen, v from the parent to the
// acceptor, theta the angle between them and r0 the natural length of the
// hydrogen's bond. f is negative beyond 90 degrees, where the attraction
// turns into a repulsion. |v|^2 is kept at 0.01 or more, so an acceptor on
// the parent stays finite. Written without |u| in a denominator, f and its
// derivatives stay finite when the hydrogen sits on its parent or the three
// atoms lie on one line.

#include <Eigen/Core>
#include <cmath>

struct HBondDirection {
    double f;
    Eigen::Vector3d du, dv;    // df/du, df/dv
    Eigen::Matrix3d duv, dvv;  // d2f/du dv (symmetric), d2f/dv2; f is linear in u
};

inline HBondDirection hbond_direction(const Eigen::Vector3d& u, const Eigen::Vector3d& v,
                                      double r0)
{
    const double v2 = v.squaredNorm();
    const bool floored = v2 < 0.01;
    const double lv2 = floored ? 0.01 : v2;
    const double lv = std::sqrt(lv2);
    const double q = 1.0 / (lv * r0);
    const double uv = u.dot(v);
    const Eigen::Matrix3d unit = Eigen::Matrix3d::Identity();
    HBondDirection h;
    h.f = uv * q;
    h.du = v * q;
    if (floored) {
        h.dv = u * q;
        h.duv = unit * q;
        h.dvv.setZero();
        return h;
    }
    h.dv = (u - v * (uv / lv2)) * q;
    h.duv = (unit - v * v.transpose() / lv2) * q;
    h.dvv = (-u * v.transpose() - v * u.transpose() - uv * unit +
             (3.0 * uv / lv2) * v * v.transpose()) *
            (q / lv2);
    return h;
}

#endif
