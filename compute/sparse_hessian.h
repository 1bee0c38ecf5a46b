#ifndef QUARVEX_SPARSE_HESSIAN_H
#define QUARVEX_SPARSE_HESSIAN_H

// The upper triangle of a symmetric matrix, the Hessian, in sparse rows:
// row i has its diagonal in hdiag[i] and its entries right of the diagonal
// at positions hinit[i] up to, not including, hstop[i] of h (the values)
// and hindex (their columns). h and hindex may have room beyond the last
// row's end.

#include <vector>

struct SparseHessian {
    std::vector<double> h;
    std::vector<int> hindex;
    std::vector<int> hinit;
    std::vector<int> hstop;
    std::vector<double> hdiag;

    // q = H d over the first n rows and columns. A large matrix is cut into
    // a fixed number of blocks of rows on the thread team, each adding what
    // its entries give the later columns into an array of its own; those
    // are added in block order, so q has the same bits on any number of
    // threads.
    void multiply(const std::vector<double>& d, std::vector<double>& q, int n) const;

private:
    // The blocks' sums for the later columns, kept for the next product.
    mutable std::vector<std::vector<double>> block_columns;
};

#endif
