#ifndef QUARVEX_EIGENSOLVERS_H
#define QUARVEX_EIGENSOLVERS_H

// Eigenvalues and eigenvectors of small real symmetric matrices: one Jacobi
// solver for all of them (the normal modes of a whole molecule go to LAPACK
// instead, compute/normal_mode_matrix.h).

#include <Eigen/Core>
#include <vector>

// The Jacobi method for a real symmetric matrix of any order, the one used
// wherever a Jacobi solution is wanted: cyclic sweeps of plane rotations
// over every off-diagonal element above a threshold, the threshold lowered
// by the order of the matrix after each stage, until it reaches rounding
// level of the whole matrix. Elements at that level are left alone:
// rotating them would only stir rounding noise, and would leave the vectors
// of a repeated eigenvalue to chance.
//
// a is read in full (n = a.size() rows of n); values and vectors are
// resized. The results follow one convention, so that they depend on the
// matrix alone and not on the course of the rotations:
// - values ascending, equal ones in the order of their diagonal positions;
// - vectors[k] the normalised eigenvector of values[k], its largest
//   component positive (the first of those equal in size to rounding).
// The vectors of a repeated eigenvalue are one orthonormal basis of its
// space; a result that must not depend on which should weigh them alike.
// A matrix without off-diagonal elements gives its diagonal with unit
// vectors. A matrix with an entry that is not finite (infinite, or not a
// number) has no eigenvalues to give: the result is false and every value
// and vector component not a number, for the caller to say so; true
// otherwise.
bool jacobi(const std::vector<std::vector<double>>& a, std::vector<double>& values,
            std::vector<std::vector<double>>& vectors);

// The same for a 3 x 3 matrix, laid out as Eigen's own solver lays it out:
// values ascending, column k of vectors the vector of values[k].
bool jacobi(const Eigen::Matrix3d& a, Eigen::Vector3d& values, Eigen::Matrix3d& vectors);

#endif
