#include "compute/pi_jacobi.h"

#include <algorithm>
#include <cmath>

namespace {

// A stage converges within a few sweeps; the cap ends one whose rotations
// cannot push an element below the threshold in floating point (a tiny
// off-diagonal part beside a huge diagonal) or that meets a value that is
// not a number.
constexpr int MAX_SWEEPS_PER_STAGE = 100;

// Rotates the pair (m, l), m < l, of a and the columns m and l of v.
void rotate_pair(int n, int m, int l, PiMatrix& a, PiMatrix& v)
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

void diagonalise(int n, PiMatrix& a, PiMatrix& v, double final_divisor)
{
    double s = 0.0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            if (i != j)
                s += a[i][j] * a[i][j];
    s = std::sqrt(s);
    // Without off-diagonal elements every threshold would be 0 and every
    // sweep would rotate by a zero angle for ever.
    if (n < 2 || !(s > 0.0))
        return;
    const double final_threshold = s / final_divisor;
    double t = s;
    do {
        t /= n;
        bool rotated = true;
        for (int sweep = 0; rotated && sweep < MAX_SWEEPS_PER_STAGE; ++sweep) {
            rotated = false;
            for (int l = 1; l < n; ++l)
                for (int m = 0; m < l; ++m)
                    if (std::fabs(a[m][l]) >= t) {
                        rotate_pair(n, m, l, a, v);
                        rotated = true;
                    }
        }
    } while (t > final_threshold);
}

}  // namespace

void threshold_jacobi(int n, const PiMatrix& input, double final_divisor, VectorLayout layout,
                      PiMatrix& vectors, std::vector<double>& values)
{
    if (n <= 0)
        return;
    PiMatrix a(n, std::vector<double>(n));
    PiMatrix v(n, std::vector<double>(n, 0.0));
    for (int i = 0; i < n; ++i) {
        std::copy_n(input[i].begin(), n, a[i].begin());
        v[i][i] = 1.0;
    }
    diagonalise(n, a, v, final_divisor);

    // Position of eigenvalue p: the number of values below it, equal values
    // keeping the order of their diagonal positions.
    for (int p = 0; p < n; ++p) {
        int target = 0;
        for (int k = 0; k < n; ++k)
            if (a[k][k] < a[p][p] || (a[k][k] == a[p][p] && k < p))
                ++target;
        values[target] = a[p][p];
        for (int k = 0; k < n; ++k) {
            if (layout == VectorLayout::ROWS)
                vectors[target][k] = v[k][p];
            else
                vectors[k][target] = v[k][p];
        }
    }
}
