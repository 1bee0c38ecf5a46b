#include "energy/dihedral_geometry.h"

#include <Eigen/Geometry>
#include <cmath>

namespace {

Eigen::Matrix3d skew(const Eigen::Vector3d& v)
{
    Eigen::Matrix3d m;
    m << 0.0, -v.z(), v.y(), v.z(), 0.0, -v.x(), -v.y(), v.x(), 0.0;
    return m;
}

// The Jacobian of w / |w|^2 by w.
Eigen::Matrix3d inverse_square_jacobian(const Eigen::Vector3d& w)
{
    const double w2 = w.squaredNorm();
    return Eigen::Matrix3d::Identity() / w2 - 2.0 * w * w.transpose() / (w2 * w2);
}

}  // namespace

Dihedral dihedral(const Eigen::Vector3d& a, const Eigen::Vector3d& b, const Eigen::Vector3d& c,
                  const Eigen::Vector3d& d)
{
    const Eigen::Vector3d ba = b - a, cb = c - b, dc = d - c;
    const Eigen::Vector3d t = ba.cross(cb);
    const Eigen::Vector3d u = cb.cross(dc);
    const double rtru = std::sqrt(t.squaredNorm() * u.squaredNorm());
    if (rtru == 0.0)
        return {1.0, 0.0, 0.0};
    return {t.dot(u) / rtru, cb.dot(t.cross(u)) / (cb.norm() * rtru), rtru};
}

// phi depends on the bond vectors f = ba, g = cb and h = dc only; its
// derivatives by them are carried to the atoms through a = -f, b = f - g,
// c = g - h, d = h.
DihedralDerivatives dihedral_derivatives(const Eigen::Vector3d& a, const Eigen::Vector3d& b,
                                         const Eigen::Vector3d& c, const Eigen::Vector3d& d,
                                         bool with_second)
{
    const Eigen::Vector3d f = b - a, g = c - b, h = d - c;
    const Eigen::Vector3d t = f.cross(g);
    const Eigen::Vector3d u = g.cross(h);
    const double t2 = t.squaredNorm();
    const double u2 = u.squaredNorm();
    const double rg = g.norm();
    const double alpha = f.dot(g) / rg;
    const double beta = h.dot(g) / rg;
    const Eigen::Vector3d tn = t / t2;
    const Eigen::Vector3d un = u / u2;
    Eigen::Matrix<double, 9, 1> dx;
    dx << rg * tn, -alpha * tn - beta * un, rg * un;
    // The bond vectors f, g, h from the atoms: f = b - a, g = c - b, h = d - c.
    DihedralDerivatives out;
    out.first << -dx.segment<3>(0), dx.segment<3>(0) - dx.segment<3>(3),
        dx.segment<3>(3) - dx.segment<3>(6), dx.segment<3>(6);
    if (!with_second)
        return out;
    Eigen::Matrix<double, 12, 9> to_atoms = Eigen::Matrix<double, 12, 9>::Zero();
    const Eigen::Matrix3d id = Eigen::Matrix3d::Identity();
    to_atoms.block<3, 3>(0, 0) = -id;
    to_atoms.block<3, 3>(3, 0) = id;
    to_atoms.block<3, 3>(3, 3) = -id;
    to_atoms.block<3, 3>(6, 3) = id;
    to_atoms.block<3, 3>(6, 6) = -id;
    to_atoms.block<3, 3>(9, 6) = id;
    const Eigen::Matrix3d pt = inverse_square_jacobian(t);
    const Eigen::Matrix3d pu = inverse_square_jacobian(u);
    const Eigen::RowVector3d ghat = g.transpose() / rg;
    // d t = -[g] df + [f] dg; d u = -[h] dg + [g] dh.
    const Eigen::Matrix3d hff = -rg * pt * skew(g);
    const Eigen::Matrix3d hfg = tn * ghat + rg * pt * skew(f);
    const Eigen::Matrix3d hhh = rg * pu * skew(g);
    const Eigen::Matrix3d hhg = un * ghat - rg * pu * skew(h);
    const Eigen::RowVector3d dalpha = f.transpose() / rg - alpha * ghat / rg;
    const Eigen::RowVector3d dbeta = h.transpose() / rg - beta * ghat / rg;
    const Eigen::Matrix3d hgg =
        -tn * dalpha - alpha * pt * skew(f) - un * dbeta + beta * pu * skew(h);
    Eigen::Matrix<double, 9, 9> hx = Eigen::Matrix<double, 9, 9>::Zero();
    hx.block<3, 3>(0, 0) = hff;
    hx.block<3, 3>(0, 3) = hfg;
    hx.block<3, 3>(3, 0) = hfg.transpose();
    hx.block<3, 3>(3, 3) = 0.5 * (hgg + hgg.transpose());
    hx.block<3, 3>(6, 3) = hhg;
    hx.block<3, 3>(3, 6) = hhg.transpose();
    hx.block<3, 3>(6, 6) = hhh;
    out.second = to_atoms * hx * to_atoms.transpose();
    return out;
}
