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

    // q = H d over the first n rows and columns.
    void multiply(const std::vector<double>& d, std::vector<double>& q, int n) const
    {
        for (int i = 0; i < n; ++i)
            q[i] = hdiag[i] * d[i];
        for (int i = 0; i < n; ++i)
            for (int e = hinit[i]; e < hstop[i]; ++e) {
                q[i] += h[e] * d[hindex[e]];
                q[hindex[e]] += h[e] * d[i];
            }
    }
};

#endif
