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

// Cyclic Jacobi for a symmetric n x n matrix, n from 1 to 3. The diagonal and
// one triangle of `a` are read (that triangle is destroyed). d receives the
// eigenvalues and row k of v the eigenvector of d[k]. The callers' variants
// differ only in these options.
enum class JacobiTriangle { LOWER, UPPER };
struct JacobiOptions {
    int max_sweeps = 100;
    // A sweep starts only while the off-diagonal sum is at least this (and not 0).
    double stop_sum = 0.001;
    JacobiTriangle triangle = JacobiTriangle::LOWER;
    // Ascending, equal values in their first order; otherwise as the sweeps leave them.
    bool sort_ascending = true;
};
// Returns the number of rotations made, or -1 when the sweep cap was reached
// before the off-diagonal sum fell below the stop.
int jacobi(int n, double a[3][3], double d[3], double v[3][3], const JacobiOptions& options = {});

#endif
