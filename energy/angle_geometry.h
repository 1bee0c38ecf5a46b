#ifndef QUARVEX_ANGLE_GEOMETRY_H
#define QUARVEX_ANGLE_GEOMETRY_H

// The bond angle between two arms ra = a - b and rc = c - b from a vertex b,
// in degrees, with its exact first and second derivatives by the
// coordinates of a, b and c (in that order, x, y, z each). Every term that
// measures an angle uses these.

#include "model/numeric.h"

#include <Eigen/Core>

// The angle in degrees; the cosine is clamped to [-1, 1].
double bond_angle(const Eigen::Vector3d& ra, const Eigen::Vector3d& rc);

struct AngleDerivatives {
    double theta;                            // degrees
    Eigen::Matrix<double, 9, 1> first;       // d theta / d(a, b, c)
    Eigen::Matrix<double, 9, 9> second;      // d2 theta / d(a, b, c)^2
};

// With the sine taken from 1 - cos^2, replaced by 1 - 0.9999 when the arms
// are collinear to rounding, so that the derivatives stay finite. The
// second derivatives are computed only when asked for, and left unset
// otherwise: a gradient pass would spend on clearing them.
AngleDerivatives bond_angle_derivatives(const Eigen::Vector3d& ra, const Eigen::Vector3d& rc,
                                        bool with_second);

// The second derivatives of cos(theta) by the coordinates of a, b and c. They
// stay finite at 180 degrees, where those of theta do not; zero when an arm
// has no length.
Eigen::Matrix<double, 9, 9> cosine_second_derivatives(const Eigen::Vector3d& ra, const Eigen::Vector3d& rc);

#endif
