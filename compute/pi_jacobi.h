#ifndef QUARVEX_PI_JACOBI_H
#define QUARVEX_PI_JACOBI_H

// The threshold Jacobi eigen-solver of the pi calculations: cyclic sweeps of
// plane rotations over every off-diagonal element above a threshold, the
// threshold lowered by the order n after each converged stage, down to the
// off-diagonal norm divided by final_divisor. The eigenvalues come out in
// ascending order (equal ones in the order of their diagonal positions) and
// the eigenvectors as rows or as columns of `vectors`.

#include <vector>

using PiMatrix = std::vector<std::vector<double>>;

enum class VectorLayout { ROWS, COLUMNS };

// a is symmetric, n rows of n, and only read; vectors and values are sized
// by the caller to n by n and n. A matrix of order 1 or without off-diagonal
// elements gives its diagonal with unit vectors.
void threshold_jacobi(int n, const PiMatrix& a, double final_divisor, VectorLayout layout,
                      PiMatrix& vectors, std::vector<double>& values);

#endif
