#ifndef QUARVEX_EIGENSOLVERS_H
#define QUARVEX_EIGENSOLVERS_H

// Eigenvalues and eigenvectors of real symmetric matrices. Callers depend on
// the conventions of each routine (storage, order of the values, rows or
// columns holding the vectors), so they are kept exactly as documented here.

#include <vector>

// Complete solver for a 2 x 2 or 3 x 3 matrix (the inertia tensor). `a` holds
// the lower triangle packed by rows, (1,1), (2,1), (2,2), (3,1), (3,2), (3,3),
// and is overwritten; n is the order and m the number of vectors wanted
// (1 .. n). On return e[0 .. n-1] holds the eigenvalues in descending order
// and row k of v the normalised eigenvector of e[k], for k below m.
// Returns 1, or 0 when n or m is out of range (nothing is written), when the
// QR iteration did not converge within its sweep cap, or when a value or
// vector is not finite (an infinite or undefined entry).
int hqrii(double* a, int n, int m, double* e, double (*v)[3]);

// Householder reduction of the symmetric matrix a (n rows of at least n
// values; only the lower triangle is read) to tridiagonal form: d receives
// the diagonal, e the sub-diagonal (e[i] couples rows i-1 and i, e[0] = 0),
// and a the orthogonal matrix of the reduction. d and e hold at least n.
// An infinite or undefined entry leaves d and e undefined (NaN).
void tred2(std::vector<std::vector<double>>& a, int n, std::vector<double>& d,
           std::vector<double>& e);

// QL with implicit shifts on the output of tred2. On return d holds the
// eigenvalues in descending order (equal values: the later one first) and
// column k of z the eigenvector of d[k]; e is destroyed. Returns 1, or 0
// when one eigenvalue took 30 iterations: then it stops at once and the
// values are neither all converged nor sorted. Also 0, with nothing done, when
// d or e holds a value that is not finite.
int tqli(std::vector<double>& d, std::vector<double>& e, int n,
         std::vector<std::vector<double>>& z);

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
// vectors; one holding a value that is not a number is left unrotated.
void jacobi(const std::vector<std::vector<double>>& a, std::vector<double>& values,
            std::vector<std::vector<double>>& vectors);

#endif
