#ifndef QUARVEX_WILSON_ANGLE_H
#define QUARVEX_WILSON_ANGLE_H

// The Wilson out-of-plane angle at a centre j: the angle chi between the
// bond j-l and the plane through j, i and k, positive on the side into which
// (i - j) x (k - j) points. Given as its sine s with the exact first and
// second derivatives of s by the coordinates of i, j, k and l (in that
// order, x, y, z each).
//
// Near a straight angle i-j-k the plane turns with every small bend of the
// angle and chi means nothing: the term's weight falls smoothly from 1, at
// a sine of that angle of 0.1 (about 174.3 degrees) and beyond, to 0 at a
// sine of 0.05 (about 177.1 degrees), so that its energy neither jumps nor
// swings as the angle straightens or bends back.

#include <Eigen/Core>

struct WilsonAngle {
    bool skipped;    // an arm j-i or j-k too short: the term does not count
    double s;        // 0 where the plane or j-l is degenerate
    Eigen::Matrix<double, 12, 1> first;
    Eigen::Matrix<double, 12, 12> second;
    // The term's weight with its derivatives (0 where it is 0 or 1).
    double weight;
    Eigen::Matrix<double, 12, 1> weight_first;
    Eigen::Matrix<double, 12, 12> weight_second;
};

// Derivatives are given only when asked for (first with_first, second as
// well with_second), and are 0 where s is 0 by the guard.
WilsonAngle wilson_angle(const Eigen::Vector3d& i, const Eigen::Vector3d& j,
                         const Eigen::Vector3d& k, const Eigen::Vector3d& l, bool with_first,
                         bool with_second);

// chi in degrees from s; s is limited to [-1, 1] first, since rounding can
// carry it just past when j-l is perpendicular to the plane.
double wilson_chi(double s);
// d chi / d s in radians, kept finite at s = +-1.
double wilson_dchi(double s);

#endif
