#ifndef QUARVEX_NORMAL_MODE_MATRIX_H
#define QUARVEX_NORMAL_MODE_MATRIX_H

// The dense matrix of the normal-mode analysis and its eigen-decomposition.
// Matrices are held by columns in one block: element (r, s) of an n x n
// matrix is a[r + s * n].

#include "compute/sparse_hessian.h"

#include <Eigen/Core>
#include <vector>

// The mass-weighted Hessian from the sparse upper-triangle rows that
// Compute::hessian returns: (r, s) is the second derivative over coordinates
// r and s divided by the square roots of the masses of atoms r / 3 and
// s / 3. Both triangles are filled; coordinates without stored values keep
// zeros.
std::vector<double> mass_weighted_hessian(const SparseHessian& hessian,
                                          const std::vector<double>& mass);

// Eigenvalues and eigenvectors of the symmetric n x n matrix a (its lower
// triangle is read) by LAPACK's divide and conquer on OpenBLAS. On return
// values holds the eigenvalues from the largest to the smallest (of equal
// values the later one in the solver's ascending order comes first) and
// column k of a the unit eigenvector of values[k]. False when an entry is
// not finite or the solver fails; a and values are then undefined.
// The solver runs on the given number of threads; with 0 on one thread for
// a small matrix and otherwise on the BLAS's threads, as many as are idle.
bool eigen_descending(std::vector<double>& a, int n, std::vector<double>& values,
                      int threads = 0);

// The rigid motions of the structure as orthonormal vectors of mass-weighted
// coordinates (n = 3 atoms long): the translations along the principal axes
// of inertia and the rotations about them through the centre of mass, each
// in ascending order of the moments. A rotation that moves no atom (about
// the axis of a linear structure, or any of a single atom) is left out.
std::vector<Eigen::VectorXd> rigid_motions(const std::vector<Eigen::Vector3d>& xyz,
                                           const std::vector<double>& mass);

// eigen_descending with the rigid motions held apart: a (n x n, both
// triangles filled) is diagonalised in the space orthogonal to the motions,
// so that no vibration mixes with a translation or a rotation. The
// vibrations come first, from the largest eigenvalue to the smallest; the
// motions follow them in their given order with eigenvalue 0.
bool eigen_without_rigid_motions(std::vector<double>& a, int n,
                                 const std::vector<Eigen::VectorXd>& motions,
                                 std::vector<double>& values);

#endif
