#ifndef QUARVEX_DIHEDRAL_GEOMETRY_H
#define QUARVEX_DIHEDRAL_GEOMETRY_H

// The dihedral angle a-b-c-d with its exact first and second derivatives by
// the coordinates of a, b, c and d (in that order, x, y, z each). The angle
// is positive when ba . (cb x dc) > 0, with ba = b - a, cb = c - b,
// dc = d - c. Every four-atom term that turns about a bond uses these.

#include <Eigen/Core>

struct Dihedral {
    double cosine;  // t.u / |t||u|, not clamped
    double sine;    // cb.(t x u) / (|cb||t||u|)
    double rtru;    // |t||u|, t = ba x cb, u = cb x dc; the terms skip small values
};

// The cosine, sine and normal product; the caller tests rtru before using
// cosine or sine.
Dihedral dihedral(const Eigen::Vector3d& a, const Eigen::Vector3d& b, const Eigen::Vector3d& c,
                  const Eigen::Vector3d& d);

struct DihedralDerivatives {
    Eigen::Matrix<double, 12, 1> first;    // d phi / d(a, b, c, d), phi in radians
    Eigen::Matrix<double, 12, 12> second;  // d2 phi / d(a, b, c, d)^2
};

// Needs rtru > 0; the second derivatives only when asked for, and left unset
// otherwise: a gradient pass would spend on clearing them.
DihedralDerivatives dihedral_derivatives(const Eigen::Vector3d& a, const Eigen::Vector3d& b,
                                         const Eigen::Vector3d& c, const Eigen::Vector3d& d,
                                         bool with_second);

#endif
