#ifndef QUARVEX_OOP_ANGLE_H
#define QUARVEX_OOP_ANGLE_H

// The MMX/MM3 out-of-plane angle at a trigonal centre j: the angle between
// the bond j-l and the plane through the other three atoms i, k and l, in
// degrees (0 to 90), with its gradient by the coordinates of i, j, k and l.

#include <Eigen/Core>

struct OopAngle {
    bool valid;        // false when j-l or the plane i, k, l is degenerate
    double theta;      // degrees
    Eigen::Vector3d g[4];  // d theta / d(i, j, k, l), per radian
};

// guard: the least |j-l|^2 and |(i-l) x (k-l)|^2 measured. Without
// with_gradient the gradient rows are left unset.
OopAngle oop_angle(const Eigen::Vector3d& i, const Eigen::Vector3d& j, const Eigen::Vector3d& k,
                   const Eigen::Vector3d& l, double guard, bool with_gradient);

#endif
