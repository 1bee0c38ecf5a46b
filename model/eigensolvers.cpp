#include "model/eigensolvers.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

using Matrix = std::vector<std::vector<double>>;

// A stage converges within a few sweeps; the cap ends one whose rotations
// cannot push an element below the threshold in floating point (a tiny
// off-diagonal part beside a huge diagonal).
constexpr int MAX_SWEEPS_PER_STAGE = 100;
// Components within this fraction of the largest count as equal in size
// for the sign of a vector.
constexpr double EQUAL_COMPONENTS = 1e-9;

// Rotates the pair (m, l), m < l, of a and the columns m and l of v.
void rotate_pair(int n, int m, int l, Matrix& a, Matrix& v)
{
    const double y0 = -a[m][l];
    const double x = 0.5 * (a[m][m] - a[l][l]);
    double y = y0 / std::sqrt(y0 * y0 + x * x);
    if (x < 0.0)
        y = -y;
    const double sn = y / std::sqrt(2.0 * (1.0 + std::sqrt(std::max(0.0, 1.0 - y * y))));
    const double cs = std::sqrt(1.0 - sn * sn);
    for (int p = 0; p < n; ++p) {
        const double am = a[p][m];
        const double al = a[p][l];
        a[p][m] = am * cs - al * sn;
        a[p][l] = am * sn + al * cs;
        const double vm = v[p][m];
        const double vl = v[p][l];
        v[p][m] = vm * cs - vl * sn;
        v[p][l] = vm * sn + vl * cs;
    }
    const double all = a[l][l];
    a[m][m] = a[m][m] * cs - a[l][m] * sn;
    a[l][l] = a[l][l] * cs + a[m][l] * sn;
    a[m][l] = a[m][l] * cs - all * sn;
    a[l][m] = a[m][l];
    for (int p = 0; p < n; ++p) {
        a[m][p] = a[p][m];
        a[l][p] = a[p][l];
    }
}

void diagonalise(int n, Matrix& a, Matrix& v)
{
    double off = 0.0;
    double whole = 0.0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            whole += a[i][j] * a[i][j];
            if (i != j)
                off += a[i][j] * a[i][j];
        }
    off = std::sqrt(off);
    // Without off-diagonal elements every threshold would be 0 and every
    // sweep would rotate by a zero angle for ever.
    if (n < 2 || !(off > 0.0))
        return;
    // Rounding has already made errors of this size everywhere.
    const double negligible = std::numeric_limits<double>::epsilon() * std::sqrt(whole);
    double t = off;
    do {
        t /= n;
        bool rotated = true;
        for (int sweep = 0; rotated && sweep < MAX_SWEEPS_PER_STAGE; ++sweep) {
            rotated = false;
            for (int l = 1; l < n; ++l)
                for (int m = 0; m < l; ++m)
                    if (std::fabs(a[m][l]) >= t && std::fabs(a[m][l]) > negligible) {
                        rotate_pair(n, m, l, a, v);
                        rotated = true;
                    }
        }
    } while (t > negligible);
}

}  // namespace

bool jacobi(const std::vector<std::vector<double>>& input, std::vector<double>& values,
            std::vector<std::vector<double>>& vectors)
{
    const int n = static_cast<int>(input.size());
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            if (!std::isfinite(input[i][j])) {
                const double nan = std::numeric_limits<double>::quiet_NaN();
                values.assign(n, nan);
                vectors.assign(n, std::vector<double>(n, nan));
                return false;
            }
    Matrix a(n, std::vector<double>(n));
    Matrix v(n, std::vector<double>(n, 0.0));
    for (int i = 0; i < n; ++i) {
        std::copy_n(input[i].begin(), n, a[i].begin());
        v[i][i] = 1.0;
    }
    diagonalise(n, a, v);

    values.assign(n, 0.0);
    vectors.assign(n, std::vector<double>(n, 0.0));
    for (int p = 0; p < n; ++p) {
        // The place of eigenvalue p: the number of values below it, equal
        // values keeping the order of their diagonal positions.
        int target = 0;
        for (int k = 0; k < n; ++k)
            if (a[k][k] < a[p][p] || (a[k][k] == a[p][p] && k < p))
                ++target;
        values[target] = a[p][p];
        double largest = 0.0;
        for (int k = 0; k < n; ++k)
            largest = std::max(largest, std::fabs(v[k][p]));
        int first = 0;
        while (first < n - 1 && std::fabs(v[first][p]) < (1.0 - EQUAL_COMPONENTS) * largest)
            ++first;
        const double sign = v[first][p] < 0.0 ? -1.0 : 1.0;
        for (int k = 0; k < n; ++k)
            vectors[target][k] = sign * v[k][p];
    }
    return true;
}

bool jacobi(const Eigen::Matrix3d& a, Eigen::Vector3d& values, Eigen::Matrix3d& vectors)
{
    std::vector<std::vector<double>> rows(3, std::vector<double>(3)), v;
    std::vector<double> d;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            rows[i][j] = a(i, j);
    const bool finite = jacobi(rows, d, v);
    for (int k = 0; k < 3; ++k) {
        values[k] = d[k];
        for (int j = 0; j < 3; ++j)
            vectors(j, k) = v[k][j];
    }
    return finite;
}
