#include "model/eigensolvers.h"

#include "model/numeric.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

// hqrii works in the 1-based notation of the packed lower triangle; this
// holds its arrays and gives them 1-based accessors.
class Hqrii {
public:
    Hqrii(double* a, int n, int m, double* e, double (*v)[3]) : a(a), n(n), m(m), e(e), v(v)
    {
        std::copy(a, a + n * (n + 1) / 2, input);
    }

    bool run()
    {
        householder();
        tridiagonal();
        bool converged = true;
        if (std::fabs(del) >= 1e-30) {
            converged = qr_iteration();
            sort_descending();
        }
        double r = 0.0;
        int cluster = 1;
        for (int i = 1; i <= m; ++i)
            eigenvector(i, &r, &cluster);
        return converged;
    }

private:
    // The iteration settles within a few sweeps (never more than six in our
    // trials); the cap makes sure that no input can keep it going for ever.
    static constexpr int max_qr_sweeps = 100;

    double* a;
    int n;
    int m;
    double* e;
    double (*v)[3];
    double w[3][5] = {};
    double input[6] = {};  // the matrix as given, to complete degenerate vectors
    double del = 0.0;

    double& A(int i, int j) { return a[i * (i - 1) / 2 + j - 1]; }
    double& W(int i, int c) { return w[i - 1][c - 1]; }
    double& E(int i) { return e[i - 1]; }
    double& V(int j, int i) { return v[i - 1][j - 1]; }  // component j of vector i

    // Tiny pivots are replaced by DEL; a zero matrix has DEL = 0, so it gets
    // the threshold itself instead of a division by zero.
    double pivot_floor() const { return del >= 1e-30 ? del : 1e-30; }

    void householder()
    {
        for (int k = 1; k <= n - 2; ++k) {
            W(k, 2) = A(k, k);
            double sum = 0.0;
            for (int j = k + 1; j <= n; ++j) {
                W(j, 2) = A(j, k);
                sum += W(j, 2) * W(j, 2);
            }
            const double s = SIGN(std::sqrt(sum), W(k + 1, 2));
            W(k, 1) = -s;
            W(k + 1, 2) += s;
            A(k + 1, k) = W(k + 1, 2);
            const double h = W(k + 1, 2) * s;
            if (std::fabs(h) >= 1e-30) {
                double t = 0.0;
                for (int j = k + 1; j <= n; ++j) {
                    double p = 0.0;
                    for (int l = k + 1; l <= j; ++l)
                        p += A(j, l) * W(l, 2);
                    for (int l = j + 1; l <= n; ++l)
                        p += A(l, j) * W(l, 2);
                    p /= h;
                    W(j, 1) = p;
                    t += p * W(j, 2);
                }
                for (int j = k + 1; j <= n; ++j) {
                    W(j, 1) = W(j, 2) * t / (2.0 * h) - W(j, 1);
                    for (int l = k + 1; l <= j; ++l)
                        A(j, l) += W(l, 1) * W(j, 2) + W(j, 1) * W(l, 2);
                }
            }
            A(k, k) = h;
        }
    }

    // Diagonal W(.,2), off-diagonal W(.,1); DEL from the largest row sum.
    // The diagonal is kept in vector m for the inverse iteration.
    void tridiagonal()
    {
        W(n - 1, 2) = A(n - 1, n - 1);
        W(n, 2) = A(n, n);
        W(n - 1, 1) = A(n, n - 1);
        W(n, 1) = 0.0;
        double largest = std::fabs(W(1, 2)) + std::fabs(W(1, 1));
        for (int i = 1; i <= n - 1; ++i)
            largest = MAX(largest,
                            std::fabs(W(i + 1, 2)) + std::fabs(W(i, 1)) + std::fabs(W(i + 1, 1)));
        del = 1e-8 * largest;
        for (int i = 1; i <= n; ++i) {
            W(i, 3) = W(i, 1);
            E(i) = W(i, 2);
            V(i, m) = E(i);
        }
    }

    // QR with origin shift on the tridiagonal matrix; false when the sweep
    // cap was reached.
    bool qr_iteration()
    {
        int sweeps = 0;
        int k = n;
        while (k > 1) {
            int l = k;
            while (l > 1 && std::fabs(W(l - 1, 3)) >= del)
                --l;
            if (l == k) {
                --k;
                continue;
            }
            if (++sweeps > max_qr_sweeps)
                return false;
            double ww = (E(k - 1) + E(k)) / 2.0;
            double r = E(k) - ww;
            const double z = SIGN(std::sqrt(W(k - 1, 3) * W(k - 1, 3) + r * r), r) + ww;
            double ee = E(l) - z;
            E(l) = ee;
            double ff = W(l, 3);
            r = std::sqrt(ee * ee + ff * ff);
            double c = 0.0;
            double s = 0.0;
            for (int j = l;; ++j) {
                c = E(j) / r;
                s = W(j, 3) / r;
                ww = E(j + 1) - z;
                E(j) = (ff * c + ww * s) * s + ee + z;
                E(j + 1) = c * ww - s * ff;
                if (j + 1 == k)
                    break;
                r = std::sqrt(E(j + 1) * E(j + 1) + W(j + 1, 3) * W(j + 1, 3));
                W(j, 3) = s * r;
                ee = E(j + 1) * c;
                ff = W(j + 1, 3) * c;
            }
            W(k - 1, 3) = E(k) * s;
            E(k) = E(k) * c + z;
        }
        return true;
    }

    // Exchanges the last inversion found in each scan until none is left.
    void sort_descending()
    {
        int last = n;
        while (last >= 2) {
            int low = 1;
            int hi_index = 0;
            int lo_index = 0;
            for (int i = 2; i <= last; ++i) {
                if (E(i) > E(low)) {
                    hi_index = i;
                    lo_index = low;
                } else {
                    low = i;
                }
            }
            if (hi_index == 0)
                break;
            std::swap(E(hi_index), E(lo_index));
            last = hi_index - 1;
        }
    }

    // Inverse iteration for eigenvector i, back-transformed, made orthogonal
    // to the earlier vectors of its cluster of close eigenvalues, normalised.
    void eigenvector(int i, double* r, int* cluster)
    {
        factorise_shifted(i, r);
        iterate(i);
        back_transform(i);

        while (std::fabs(E(*cluster) - E(i)) >= 0.05)
            ++(*cluster);
        const double before = norm(i);
        for (int q = *cluster; q < i; ++q)
            subtract_projection(v[i - 1], [&](int j) { return V(j, q); });
        if (norm(i) < 1e-3 * before)
            complete(i);

        const double length = std::sqrt(1e-24 + norm(i) * norm(i));
        for (int j = 1; j <= n; ++j)
            V(j, i) /= length;
    }

    // Start vector of small pseudo-random values, and the shifted
    // tridiagonal matrix factorised with row interchanges.
    void factorise_shifted(int i, double* r)
    {
        for (int j = 1; j <= n; ++j) {
            W(j, 3) = 0.0;
            W(j, 4) = W(j, 1);
            W(j, 5) = V(j, m) - E(i);
            *r += 0.6180339887485e-8;
            if (*r >= 1e-8)
                *r -= 1e-8;
            V(j, i) = *r;
        }
        const double floor = pivot_floor();
        for (int j = 1; j <= n - 1; ++j) {
            if (std::fabs(W(j, 5)) < std::fabs(W(j, 1))) {
                W(j, 2) = -W(j, 5) / W(j, 1);
                W(j, 5) = W(j, 1);
                std::swap(W(j + 1, 5), W(j, 4));
                W(j, 3) = W(j + 1, 4);
                if (std::fabs(W(j, 3)) < 1e-30)
                    W(j, 3) = floor;
                W(j + 1, 4) = 0.0;
            } else {
                if (std::fabs(W(j, 5)) < 1e-30)
                    W(j, 5) = floor;
                W(j, 2) = -W(j, 1) / W(j, 5);
            }
            W(j + 1, 4) += W(j, 3) * W(j, 2);
            W(j + 1, 5) += W(j, 4) * W(j, 2);
        }
        if (std::fabs(W(n, 5)) < 1e-30)
            W(n, 5) = floor;
    }

    void iterate(int i)
    {
        for (int pass = 1; pass <= 5; ++pass) {
            if (pass > 1) {
                for (int j = 1; j <= n - 1; ++j) {
                    if (std::fabs(W(j, 3)) >= 1e-30)
                        std::swap(V(j, i), V(j + 1, i));
                    V(j + 1, i) += V(j, i) * W(j, 2);
                }
            }
            V(n, i) /= W(n, 5);
            V(n - 1, i) = (V(n - 1, i) - V(n, i) * W(n - 1, 4)) / W(n - 1, 5);
            double vn = MAX(std::fabs(V(n, i)), 1e-20);
            vn = MAX(vn, std::fabs(V(n - 1, i)));
            for (int k = n - 2; k >= 1; --k) {
                V(k, i) = (V(k, i) - V(k + 1, i) * W(k, 4) - V(k + 2, i) * W(k, 3)) / W(k, 5);
                vn = MAX(vn, 1e-20);
                vn = MAX(vn, std::fabs(V(k, i)));
            }
            for (int j = 1; j <= n; ++j)
                V(j, i) *= 1e-5 / vn;
            if (pass > 1 && vn > 1.0)
                break;
        }
    }

    void back_transform(int i)
    {
        for (int k = n - 2; k >= 1; --k) {
            const double h = A(k, k);
            if (std::fabs(h) <= 1e-30)
                continue;
            double s = 0.0;
            for (int j = k + 1; j <= n; ++j)
                s += A(j, k) * V(j, i);
            s /= h;
            for (int j = n; j >= k + 1; --j)
                V(j, i) -= s * A(j, k);
        }
    }

    double norm(int i)
    {
        double sum = 0.0;
        for (int j = 1; j <= n; ++j)
            sum += V(j, i) * V(j, i);
        return std::sqrt(sum);
    }

    // A repeated eigenvalue whose tridiagonal form splits into blocks can
    // bring the inverse iteration to an earlier vector's direction, leaving
    // nothing after the orthogonalisation. The vector is then taken from the
    // space orthogonal to all earlier vectors: that space itself when it has
    // one dimension, else the eigenvector of the matrix within it whose value
    // lies closest to e(i).
    void complete(int i)
    {
        double basis[2][3] = {};
        int found = 0;
        const int wanted = n - i + 1;
        while (found < wanted && found < 2) {
            double best[3] = {};
            double best_length = -1.0;
            for (int unit = 1; unit <= n; ++unit) {
                double x[3] = {};
                x[unit - 1] = 1.0;
                for (int q = 1; q < i; ++q)
                    subtract_projection(x, [&](int j) { return V(j, q); });
                for (int b = 0; b < found; ++b)
                    subtract_projection(x, [&](int j) { return basis[b][j - 1]; });
                const double length = std::sqrt(dot(x, x));
                if (length > best_length) {
                    best_length = length;
                    std::copy(x, x + 3, best);
                }
            }
            for (int j = 0; j < n; ++j)
                basis[found][j] = best[j] / best_length;
            ++found;
        }
        double x[3] = {};
        if (found == 1) {
            std::copy(basis[0], basis[0] + 3, x);
        } else {
            double ap[3], aq[3];
            times_input(basis[0], ap);
            times_input(basis[1], aq);
            const double alpha = dot(basis[0], ap);
            const double beta = dot(basis[0], aq);
            const double gamma = dot(basis[1], aq);
            const double theta = 0.5 * std::atan2(2.0 * beta, alpha - gamma);
            double c = std::cos(theta);
            double s = std::sin(theta);
            const double upper = alpha * c * c + 2.0 * beta * s * c + gamma * s * s;
            const double lower = alpha + gamma - upper;
            if (std::fabs(lower - E(i)) < std::fabs(upper - E(i))) {
                std::swap(c, s);
                c = -c;
            }
            for (int j = 0; j < n; ++j)
                x[j] = c * basis[0][j] + s * basis[1][j];
        }
        for (int j = 1; j <= n; ++j)
            V(j, i) = x[j - 1];
    }

    // x minus its projection on the unit vector u (u(j), 1-based).
    template <class Unit>
    void subtract_projection(double* x, Unit u)
    {
        double p = 0.0;
        for (int j = 1; j <= n; ++j)
            p += u(j) * x[j - 1];
        for (int j = 1; j <= n; ++j)
            x[j - 1] -= p * u(j);
    }

    double dot(const double* x, const double* y) const
    {
        double sum = 0.0;
        for (int j = 0; j < n; ++j)
            sum += x[j] * y[j];
        return sum;
    }

    void times_input(const double* x, double* y) const
    {
        for (int i = 1; i <= n; ++i) {
            y[i - 1] = 0.0;
            for (int j = 1; j <= n; ++j) {
                const int hi = std::max(i, j);
                const int lo = std::min(i, j);
                y[i - 1] += input[hi * (hi - 1) / 2 + lo - 1] * x[j - 1];
            }
        }
    }
};

}  // namespace

int hqrii(double* a, int n, int m, double* e, double (*v)[3])
{
    if (n < 2 || n > 3 || m < 1 || m > n)
        return 0;
    Hqrii solver(a, n, m, e, v);
    bool usable = solver.run();
    for (int k = 0; k < n; ++k)
        usable = usable && std::isfinite(e[k]);
    for (int k = 0; k < m; ++k)
        for (int j = 0; j < n; ++j)
            usable = usable && std::isfinite(v[k][j]);
    return usable ? 1 : 0;
}

void tred2(std::vector<std::vector<double>>& a, int n, std::vector<double>& d,
           std::vector<double>& e)
{
    if (n < 1)
        return;
    // A row whose entries are all at rounding level of the whole matrix is
    // already reduced. The threshold is relative so that matrices of small
    // magnitude are reduced like any other.
    // An infinite or undefined entry would become the scale and hide itself;
    // it leaves d and e undefined instead, so that tqli reports the failure.
    double largest = 0.0;
    for (int i = 0; i < n; ++i) {
        for (int k = 0; k <= i; ++k) {
            if (!std::isfinite(a[i][k])) {
                std::fill(d.begin(), d.begin() + n, std::numeric_limits<double>::quiet_NaN());
                std::fill(e.begin(), e.begin() + n, std::numeric_limits<double>::quiet_NaN());
                return;
            }
            largest = MAX(largest, std::fabs(a[i][k]));
        }
    }
    const double negligible = std::numeric_limits<double>::epsilon() * largest;

    for (int i = n - 1; i > 0; --i) {
        const int l = i - 1;
        double h = 0.0;
        double scale = 0.0;
        if (l > 0) {
            for (int k = 0; k <= l; ++k)
                scale += std::fabs(a[i][k]);
        }
        if (l == 0 || scale <= negligible) {
            e[i] = a[i][l];
        } else {
            for (int k = 0; k <= l; ++k) {
                a[i][k] /= scale;
                h += a[i][k] * a[i][k];
            }
            double f = a[i][l];
            double g = f > 0.0 ? -std::sqrt(h) : std::sqrt(h);
            e[i] = scale * g;
            h -= f * g;
            a[i][l] = f - g;
            f = 0.0;
            for (int j = 0; j <= l; ++j) {
                a[j][i] = a[i][j] / h;
                g = 0.0;
                for (int k = 0; k <= j; ++k)
                    g += a[j][k] * a[i][k];
                for (int k = j + 1; k <= l; ++k)
                    g += a[k][j] * a[i][k];
                e[j] = g / h;
                f += e[j] * a[i][j];
            }
            const double hh = f / (h + h);
            for (int j = 0; j <= l; ++j) {
                f = a[i][j];
                e[j] = g = e[j] - hh * f;
                for (int k = 0; k <= j; ++k)
                    a[j][k] -= f * e[k] + g * a[i][k];
            }
        }
        d[i] = h;
    }

    d[0] = 0.0;
    e[0] = 0.0;
    for (int i = 0; i < n; ++i) {
        if (d[i] != 0.0) {
            for (int j = 0; j < i; ++j) {
                double g = 0.0;
                for (int k = 0; k < i; ++k)
                    g += a[i][k] * a[k][j];
                for (int k = 0; k < i; ++k)
                    a[k][j] -= g * a[k][i];
            }
        }
        d[i] = a[i][i];
        a[i][i] = 1.0;
        for (int j = 0; j < i; ++j)
            a[j][i] = a[i][j] = 0.0;
    }
}

namespace {

// Selection sort of the values d[0 .. n-1]: each place takes the value that
// `first` prefers over every other one left; `exchange(i, k)` moves the
// vectors along.
template <class First, class Exchange>
void selection_sort(double* d, int n, First first, Exchange exchange)
{
    for (int i = 0; i < n - 1; ++i) {
        int k = i;
        for (int j = i + 1; j < n; ++j)
            if (first(d[j], d[k]))
                k = j;
        if (k == i)
            continue;
        std::swap(d[i], d[k]);
        exchange(i, k);
    }
}

bool all_finite(const std::vector<double>& v, int n)
{
    return std::all_of(v.begin(), v.begin() + n, [](double x) { return std::isfinite(x); });
}

}  // namespace

int tqli(std::vector<double>& d, std::vector<double>& e, int n,
         std::vector<std::vector<double>>& z)
{
    if (n < 1)
        return 1;
    if (!all_finite(d, n) || !all_finite(e, n))
        return 0;
    for (int i = 1; i < n; ++i)
        e[i - 1] = e[i];
    e[n - 1] = 0.0;

    for (int l = 0; l < n; ++l) {
        int iterations = 0;
        int m;
        do {
            for (m = l; m < n - 1; ++m) {
                const double dd = std::fabs(d[m]) + std::fabs(d[m + 1]);
                if (std::fabs(e[m]) + dd == dd)
                    break;
            }
            if (m == l)
                break;
            if (iterations == 30)
                return 0;
            ++iterations;
            double g = (d[l + 1] - d[l]) / (2.0 * e[l]);
            double r = std::sqrt(g * g + 1.0);
            g = d[m] - d[l] + e[l] / (g + SIGN(r, g));
            double s = 1.0;
            double c = 1.0;
            double p = 0.0;
            for (int i = m - 1; i >= l; --i) {
                double f = s * e[i];
                const double b = c * e[i];
                if (std::fabs(f) >= std::fabs(g)) {
                    c = g / f;
                    r = std::sqrt(c * c + 1.0);
                    e[i + 1] = f * r;
                    s = 1.0 / r;
                    c *= s;
                } else {
                    s = f / g;
                    r = std::sqrt(s * s + 1.0);
                    e[i + 1] = g * r;
                    c = 1.0 / r;
                    s *= c;
                }
                g = d[i + 1] - p;
                r = (d[i] - g) * s + 2.0 * c * b;
                p = s * r;
                d[i + 1] = g + p;
                g = c * r - b;
                for (int k = 0; k < n; ++k) {
                    f = z[k][i + 1];
                    z[k][i + 1] = s * z[k][i] + c * f;
                    z[k][i] = c * z[k][i] - s * f;
                }
            }
            d[l] -= p;
            e[l] = g;
            e[m] = 0.0;
        } while (m != l);
    }
    // Descending; among equal values the later one comes first.
    selection_sort(d.data(), n, [](double x, double y) { return x >= y; },
                   [&](int i, int k) {
                       for (int row = 0; row < n; ++row)
                           std::swap(z[row][i], z[row][k]);
                   });
    return 1;
}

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

void jacobi(const std::vector<std::vector<double>>& input, std::vector<double>& values,
            std::vector<std::vector<double>>& vectors)
{
    const int n = static_cast<int>(input.size());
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
}
