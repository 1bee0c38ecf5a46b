#include "compute/sparse_hessian.h"

#include "energy/energy_threads.h"
#include "energy/thread_team.h"

#include <algorithm>

namespace {

// Fewer variables take the plain loop: a product of them costs less than
// the threads' meeting.
constexpr int PARALLEL_LEAST_VARIABLES = 6144;
// The blocks of rows of a larger matrix, on any number of threads.
constexpr int PRODUCT_BLOCKS = 16;

}  // namespace

void SparseHessian::multiply(const std::vector<double>& d, std::vector<double>& q, int n) const
{
    if (n < PARALLEL_LEAST_VARIABLES) {
        for (int i = 0; i < n; ++i)
            q[i] = hdiag[i] * d[i];
        for (int i = 0; i < n; ++i)
            for (int e = hinit[i]; e < hstop[i]; ++e) {
                q[i] += h[e] * d[hindex[e]];
                q[hindex[e]] += h[e] * d[i];
            }
        return;
    }
    // Rows cut where the stored entries reach each block's even share, so
    // that the blocks cost alike.
    long long entries = 0;
    for (int i = 0; i < n; ++i)
        entries += hstop[i] - hinit[i];
    std::vector<int> first(PRODUCT_BLOCKS + 1, n);
    first[0] = 0;
    long long before = 0;
    for (int i = 0, b = 1; i < n; ++i) {
        while (b < PRODUCT_BLOCKS && before >= entries * b / PRODUCT_BLOCKS)
            first[b++] = i;
        before += hstop[i] - hinit[i];
    }
    block_columns.resize(PRODUCT_BLOCKS);
    run_blocks(PRODUCT_BLOCKS, std::min(PRODUCT_BLOCKS, energy_threads()), [&](int b) {
        std::vector<double>& later = block_columns[b];
        later.assign(n, 0.0);
        for (int i = first[b]; i < first[b + 1]; ++i) {
            double sum = hdiag[i] * d[i];
            for (int e = hinit[i]; e < hstop[i]; ++e) {
                sum += h[e] * d[hindex[e]];
                later[hindex[e]] += h[e] * d[i];
            }
            q[i] = sum;
        }
    });
    // Each column takes the blocks of earlier rows, in block order.
    run_blocks(PRODUCT_BLOCKS, std::min(PRODUCT_BLOCKS, energy_threads()), [&](int c) {
        for (int j = first[c]; j < first[c + 1]; ++j)
            for (int b = 0; b <= c; ++b)
                q[j] += block_columns[b][j];
    });
}
