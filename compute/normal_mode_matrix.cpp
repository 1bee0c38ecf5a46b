#include "compute/normal_mode_matrix.h"

#include "model/eigensolvers.h"

#include <Eigen/Dense>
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

std::vector<double> mass_weighted_hessian(const SparseHessian& hessian,
                                          const std::vector<double>& mass)
{
    const std::vector<double>& h = hessian.h;
    const std::vector<int>& hindex = hessian.hindex;
    const std::vector<double>& hdiag = hessian.hdiag;
    const std::size_t n = hdiag.size();
    std::vector<double> root(mass.size());
    for (std::size_t a = 0; a < mass.size(); ++a)
        root[a] = std::sqrt(mass[a]);
    std::vector<double> a(n * n, 0.0);
    for (std::size_t r = 0; r < n; ++r) {
        a[r + r * n] = hdiag[r] / mass[r / 3];
        for (int p = hessian.hinit[r]; p < hessian.hstop[r]; ++p) {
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

std::vector<Eigen::VectorXd> rigid_motions(const std::vector<Eigen::Vector3d>& xyz,
                                           const std::vector<double>& mass)
{
    const int natom = static_cast<int>(xyz.size());
    Eigen::Vector3d centre = Eigen::Vector3d::Zero();
    double total = 0.0;
    for (int a = 0; a < natom; ++a) {
        centre += mass[a] * xyz[a];
        total += mass[a];
    }
    if (natom == 0 || total <= 0.0)
        return {};
    centre /= total;
    Eigen::Matrix3d inertia = Eigen::Matrix3d::Zero();
    for (int a = 0; a < natom; ++a) {
        const Eigen::Vector3d r = xyz[a] - centre;
        inertia += mass[a] * (r.squaredNorm() * Eigen::Matrix3d::Identity() - r * r.transpose());
    }
    Eigen::Vector3d moments;
    Eigen::Matrix3d axes;
    // Coordinates that are not finite have no rotations to hold apart.
    if (!jacobi(inertia, moments, axes))
        return {};
    // A moment this small beside the largest belongs to no rotation.
    const double smallest = 1e-8 * std::max(moments.maxCoeff(), 1e-30);
    std::vector<Eigen::VectorXd> motions;
    for (int rotation = 0; rotation < 2; ++rotation)
        for (int k = 0; k < 3; ++k) {
            if (rotation && moments[k] <= smallest)
                continue;
            const Eigen::Vector3d axis = axes.col(k);
            Eigen::VectorXd v(3 * natom);
            for (int a = 0; a < natom; ++a)
                v.segment<3>(3 * a) = std::sqrt(mass[a]) * (rotation ? axis.cross(xyz[a] - centre) : axis);
            motions.push_back(v.normalized());
        }
    return motions;
}

bool eigen_without_rigid_motions(std::vector<double>& a, int n,
                                 const std::vector<Eigen::VectorXd>& motions,
                                 std::vector<double>& values)
{
    const int k = static_cast<int>(motions.size());
    if (k == 0 || k > n)
        return eigen_descending(a, n, values);
    if (!std::all_of(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(n) * n,
                     [](double x) { return std::isfinite(x); }))
        return false;
    Eigen::MatrixXd t(n, k);
    for (int j = 0; j < k; ++j)
        t.col(j) = motions[j];
    // The reflections of a QR of the motions carry them onto the first k
    // axes; the rest of the space is the vibrations'.
    const Eigen::HouseholderQR<Eigen::MatrixXd> qr(t);
    const Eigen::Map<Eigen::MatrixXd> hessian(a.data(), n, n);
    Eigen::MatrixXd turned = qr.householderQ().adjoint() * hessian;
    turned = turned * qr.householderQ();
    const int m = n - k;
    std::vector<double> inner(static_cast<std::size_t>(m) * m);
    Eigen::Map<Eigen::MatrixXd>(inner.data(), m, m) = turned.bottomRightCorner(m, m);
    turned.resize(0, 0);
    std::vector<double> inner_values;
    if (!eigen_descending(inner, m, inner_values))
        return false;
    Eigen::MatrixXd vectors = Eigen::MatrixXd::Zero(n, n);
    vectors.topLeftCorner(n, m).bottomRows(m) = Eigen::Map<const Eigen::MatrixXd>(inner.data(), m, m);
    vectors.leftCols(m) = qr.householderQ() * vectors.leftCols(m);
    for (int j = 0; j < k; ++j)
        vectors.col(m + j) = motions[j];
    Eigen::Map<Eigen::MatrixXd>(a.data(), n, n) = vectors;
    values = inner_values;
    values.resize(n, 0.0);
    return true;
}
