#ifndef QUARVEX_ANGLE_GEOMETRY_H
#define QUARVEX_ANGLE_GEOMETRY_H

// The bond angle between two arms ra = a - b and rc = c - b from a vertex b,
// in degrees, with its exact first and second derivatives by the
// coordinates of a, b and c (in that order, x, y, z each). Every term that
// measures an angle uses these.

#include "model/numeric.h"

#include <Eigen/Core>

// The angle in degrees, from the sine and cosine together, so that it
// stays exact near 0 and 180 degrees.
double bond_angle(const Eigen::Vector3d& ra, const Eigen::Vector3d& rc);

struct AngleDerivatives {
    double theta;                            // degrees
    Eigen::Matrix<double, 9, 1> first;       // d theta / d(a, b, c)
    Eigen::Matrix<double, 9, 9> second;      // d2 theta / d(a, b, c)^2
};

// The arms lie on one line to rounding: the angle has no plane of its own.
bool arms_collinear(const Eigen::Vector3d& ra, const Eigen::Vector3d& rc);

// The slope of the angle is taken from the two arms' cross product, which
// keeps its direction however nearly straight the angle is. Where the arms
// are collinear to rounding the angle has no direction of its own: a
// straight angle closes with both ends moving toward `bend_side` (the side
// a caller knows the angle bends to, such as away from the centre's other
// neighbours), or, where that is 0 or along the arms, toward a fixed
// perpendicular; an angle of 0 opens the same way. The second derivatives
// grow as 1 / sin(theta) toward 180 degrees, exact down to a sine of 1e-4
// and held there; they are computed only when asked for, and left unset
// otherwise: a gradient pass would spend on clearing them.
AngleDerivatives bond_angle_derivatives(const Eigen::Vector3d& ra, const Eigen::Vector3d& rc,
                                        bool with_second,
                                        const Eigen::Vector3d& bend_side = Eigen::Vector3d::Zero());

// The second derivatives of cos(theta) by the coordinates of a, b and c. They
// stay finite at 180 degrees, where those of theta do not; zero when an arm
// has no length.
Eigen::Matrix<double, 9, 9> cosine_second_derivatives(const Eigen::Vector3d& ra, const Eigen::Vector3d& rc);

#endif
