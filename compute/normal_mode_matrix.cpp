#include "compute/normal_mode_matrix.h"

#include <cblas.h>
#include <lapacke.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <thread>

namespace {

// The order from which the solver runs on more than one thread.
const int SMALLEST_THREADED = 1200;

// The threads for a matrix of order n: one below some hundreds of atoms,
// where starting and waiting for threads costs more than they save;
// otherwise those the BLAS was given (all cores unless OPENBLAS_NUM_THREADS
// or OMP_NUM_THREADS says otherwise), but no more than the cores that the
// last minute's load leaves idle: waiting threads of the BLAS spin, and on
// a crowded machine they slow the whole job down many times.
int solver_threads(int n)
{
    const int given = openblas_get_num_threads();
    if (n < SMALLEST_THREADED || given <= 1)
        return 1;
    double load = 0.0;
    if (getloadavg(&load, 1) != 1)
        return given;
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    const int idle = static_cast<int>(std::lround(cores - load));
    return std::clamp(idle, 1, given);
}

}  // namespace

std::vector<double> mass_weighted_hessian(const std::vector<double>& h,
                                          const std::vector<int>& hinit,
                                          const std::vector<int>& hstop,
                                          const std::vector<int>& hindex,
                                          const std::vector<double>& hdiag,
                                          const std::vector<double>& mass)
{
    const std::size_t n = hdiag.size();
    std::vector<double> root(mass.size());
    for (std::size_t a = 0; a < mass.size(); ++a)
        root[a] = std::sqrt(mass[a]);
    std::vector<double> a(n * n, 0.0);
    for (std::size_t r = 0; r < n; ++r) {
        a[r + r * n] = hdiag[r] / mass[r / 3];
        for (int p = hinit[r]; p < hstop[r]; ++p) {
            const std::size_t s = hindex[p];
            a[r + s * n] = a[s + r * n] = h[p] / (root[r / 3] * root[s / 3]);
        }
    }
    return a;
}

bool eigen_descending(std::vector<double>& a, int n, std::vector<double>& values, int threads)
{
    values.assign(n, 0.0);
    if (n < 1)
        return true;
    if (!std::all_of(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(n) * n,
                     [](double x) { return std::isfinite(x); }))
        return false;
    const int given = openblas_get_num_threads();
    openblas_set_num_threads(threads > 0 ? threads : solver_threads(n));
    const int info = LAPACKE_dsyevd(LAPACK_COL_MAJOR, 'V', 'L', n, a.data(), n, values.data());
    openblas_set_num_threads(given);
    if (info != 0)
        return false;
    // Ascending from the solver; reversed, equal values put the later first.
    std::reverse(values.begin(), values.end());
    for (int j = 0; j < n / 2; ++j)
        std::swap_ranges(a.begin() + static_cast<std::ptrdiff_t>(j) * n,
                         a.begin() + static_cast<std::ptrdiff_t>(j + 1) * n,
                         a.begin() + static_cast<std::ptrdiff_t>(n - 1 - j) * n);
    return true;
}
