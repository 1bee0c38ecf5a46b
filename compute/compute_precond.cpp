// The truncated conjugate-gradient step of the Newton minimiser and its
// preconditioners over the sparse Hessian rows.

#include "compute/compute.h"
#include "compute/vector_sums.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double EXACT_TOLERANCE = 1e-10;
constexpr double NEAR_MINIMUM_RMS = 0.001;
// The length of the step of a gradient-difference product. The rounding in
// the gradient of a large structure, divided by a step of 1e-7 angstrom,
// swamped the soft curvatures of the molecules' motions against each other,
// and the Newton steps of a structure of 918 atoms stalled 65 kcal/mol above
// its minimum. Over 1e-5 the rounding counts a hundred times less, and the
// error of the difference (the third derivative times half the step) stays
// a small fraction of the stiff curvatures it meets.
constexpr double PRODUCT_STEP = 1e-5;
constexpr double SSOR_RELAXATION = 1.0;
constexpr double SMALLEST_PIVOT = 1e-7;
constexpr double FIRST_SHIFT = 0.001;
constexpr double LARGEST_SHIFT = 2.1;

// A variable along which the energy does not curve has nothing to scale
// or divide by: it is taken with unit curvature.
double curvature(double d)
{
    return d != 0.0 ? d : 1.0;
}

// The incomplete factor of the stored Hessian with its diagonal raised by
// the factor 1 + shift; false when a pivot is not positive.
bool factorise(int n, double shift, const std::vector<double>& h, const std::vector<int>& hinit,
               const std::vector<int>& hstop, const std::vector<int>& hindex,
               const std::vector<double>& hdiag, const std::vector<int>& col_first,
               const std::vector<int>& col_last, const std::vector<int>& col_row,
               const std::vector<int>& col_pos, std::vector<double>& ic_diag,
               std::vector<double>& ic_value)
{
    for (int i = 0; i < n; ++i) {
        double d = (1.0 + shift) * curvature(hdiag[i]);
        for (int c = col_first[i]; c <= col_last[i]; ++c)
            d -= ic_value[col_pos[c]] * ic_value[col_pos[c]] * ic_diag[col_row[c]];
        if (!(d > 0.0))
            return false;
        ic_diag[i] = 1.0 / std::max(d, SMALLEST_PIVOT);
        for (int e = hinit[i]; e < hstop[i]; ++e) {
            const int j = hindex[e];
            double v = h[e];
            int a = col_first[i], b = col_first[j];
            while (a <= col_last[i] && b <= col_last[j]) {
                if (col_row[a] < col_row[b]) {
                    ++a;
                } else if (col_row[b] < col_row[a]) {
                    ++b;
                } else {
                    v -= ic_value[col_pos[a]] * ic_value[col_pos[b]] * ic_diag[col_row[a]];
                    ++a;
                    ++b;
                }
            }
            ic_value[e] = v;
        }
    }
    return true;
}

}  // namespace

void Compute::solve(int mode, int code, int negtest, int n, std::vector<double>& p,
                    const std::vector<double>& x, std::vector<double>& g, std::vector<double>& h,
                    const std::vector<int>& hinit, const std::vector<int>& hstop,
                    const std::vector<int>& hindex, std::vector<double>& hdiag, int k)
{
    const std::size_t size = x.size();
    std::vector<double> c(size, 1.0), r(size), z(size), d(size), q(size), xp(size), gp(size);
    std::vector<double> ic_diag(size), ic_value(h.size());
    std::vector<int> col_row(h.size()), col_pos(h.size());

    const bool scaled = mode != 3 && code != 0;
    if (scaled) {
        for (int i = 0; i < n; ++i) {
            c[i] = 1.0 / std::sqrt(std::fabs(curvature(hdiag[i])));
            g[i] *= c[i];
            hdiag[i] *= c[i] * c[i];
        }
        for (int i = 0; i < n; ++i)
            for (int e = hinit[i]; e < hstop[i]; ++e)
                h[e] *= c[i] * c[hindex[e]];
    }
    for (int i = 0; i < n; ++i) {
        p[i] = 0.0;
        r[i] = -g[i];
    }
    const double r0 = norm(g, n);
    // At a stationary point the step is zero.
    if (r0 > 0.0) {
        precond(code, 0, n, z, r, h, hinit, hstop, hindex, hdiag, ic_diag, ic_value, col_row,
                col_pos);
        d = z;
        double rho = dot(r, z, n);
        const double root_n = std::sqrt(static_cast<double>(n));
        const double eps = mode == 1 ? EXACT_TOLERANCE : std::min(1.0 / k, r0 / root_n);
        // Near the minimum of a structure of many molecules the soft motions
        // of the molecules against each other need more products than the
        // usual cap: there the cap is the variables' count.
        const bool near_minimum = mode == 3 && r0 / root_n < NEAR_MINIMUM_RMS / std::sqrt(3.0);
        const int usual_cap = static_cast<int>(10.0 * root_n);
        const int cap = mode == 1 ? n : near_minimum ? std::max(usual_cap, n) : usual_cap;
        for (int j = 1;; ++j) {
            if (mode == 3) {
                const double delta = PRODUCT_STEP / norm(d, n);
                xp = x;
                for (int i = 0; i < n; ++i)
                    xp[i] += delta * d[i];
                objective->minimiz1(xp, gp);
                for (int i = 0; i < n; ++i)
                    q[i] = (gp[i] - g[i]) / delta;
            } else {
                for (int i = 0; i < n; ++i)
                    q[i] = hdiag[i] * d[i];
                for (int i = 0; i < n; ++i)
                    for (int e = hinit[i]; e < hstop[i]; ++e) {
                        q[i] += h[e] * d[hindex[e]];
                        q[hindex[e]] += h[e] * d[i];
                    }
            }
            const double dq = dot(d, q, n);
            // A product that is not a number (an energy undefined beside the
            // point) leaves no curvature to use either.
            if ((negtest != 0 && dq <= 0.0) || !std::isfinite(dq)) {
                if (j == 1)
                    std::copy(d.begin(), d.begin() + n, p.begin());
                break;
            }
            const double alpha = rho / dq;
            for (int i = 0; i < n; ++i) {
                p[i] += alpha * d[i];
                r[i] -= alpha * q[i];
            }
            if (norm(r, n) / r0 <= eps)
                break;
            precond(code, j, n, z, r, h, hinit, hstop, hindex, hdiag, ic_diag, ic_value,
                    col_row, col_pos);
            const double rho_next = dot(r, z, n);
            const double beta = rho_next / rho;
            rho = rho_next;
            if (std::isnan(rho_next))
                break;
            for (int i = 0; i < n; ++i)
                d[i] = z[i] + beta * d[i];
            if (j >= cap)
                break;
        }
    }
    if (scaled)
        for (int i = 0; i < n; ++i) {
            p[i] *= c[i];
            g[i] /= c[i];
        }
}

void Compute::precond(int code, int iteration, int n, std::vector<double>& z,
                      const std::vector<double>& r, const std::vector<double>& h,
                      const std::vector<int>& hinit, const std::vector<int>& hstop,
                      const std::vector<int>& hindex, std::vector<double>& hdiag,
                      std::vector<double>& ic_diag, std::vector<double>& ic_value,
                      std::vector<int>& col_row, std::vector<int>& col_pos)
{
    auto diagonal = [&]() {
        for (int i = 0; i < n; ++i)
            z[i] = r[i] / std::fabs(curvature(hdiag[i]));
    };
    switch (code) {
    case 5:
        diagonal();
        return;
    case 6: {
        std::vector<double> dcopy(n);
        for (int i = 0; i < n; ++i) {
            z[i] = (2.0 - SSOR_RELAXATION) * r[i];
            dcopy[i] = curvature(hdiag[i]) / SSOR_RELAXATION;
        }
        for (int i = 0; i < n; ++i) {
            z[i] /= dcopy[i];
            for (int e = hinit[i]; e < hstop[i]; ++e)
                z[hindex[e]] -= h[e] * z[i];
        }
        for (int i = n - 1; i >= 0; --i) {
            z[i] *= dcopy[i];
            for (int e = hinit[i]; e < hstop[i]; ++e)
                z[i] -= h[e] * z[hindex[e]];
            z[i] /= dcopy[i];
        }
        return;
    }
    case 7: {
        if (iteration == 0) {
            std::vector<int> col_first(n), col_last(n);
            column(n, hinit, hstop, hindex, col_first, col_last, col_row, col_pos);
            ic_stable = false;
            for (double shift = 0.0; shift <= LARGEST_SHIFT && !ic_stable;
                 shift = shift > 0.0 ? 2.0 * shift : FIRST_SHIFT)
                ic_stable = factorise(n, shift, h, hinit, hstop, hindex, hdiag, col_first,
                                      col_last, col_row, col_pos, ic_diag, ic_value);
        }
        if (!ic_stable) {
            for (int i = 0; i < n; ++i)
                if (hdiag[i] != 0.0 && std::fabs(hdiag[i]) < SMALLEST_PIVOT)
                    hdiag[i] = SMALLEST_PIVOT;
            diagonal();
            return;
        }
        for (int i = 0; i < n; ++i)
            z[i] = r[i];
        for (int i = 0; i < n; ++i) {
            z[i] *= ic_diag[i];
            for (int e = hinit[i]; e < hstop[i]; ++e)
                z[hindex[e]] -= ic_value[e] * z[i];
        }
        for (int i = n - 1; i >= 0; --i) {
            z[i] /= ic_diag[i];
            for (int e = hinit[i]; e < hstop[i]; ++e)
                z[i] -= ic_value[e] * z[hindex[e]];
            z[i] *= ic_diag[i];
        }
        return;
    }
    case 8:
        for (int a = 0; a + 2 < n; a += 3) {
            // The first stored entries of an atom's rows are its own couplings.
            auto entry = [&](int row, int nth, int col) {
                const int e = hinit[row] + nth;
                return e < hstop[row] && hindex[e] == col ? h[e] : 0.0;
            };
            double block[6] = {hdiag[a], entry(a, 0, a + 1), entry(a, 1, a + 2),
                               hdiag[a + 1], entry(a + 1, 0, a + 2), hdiag[a + 2]};
            double rhs[3] = {r[a], r[a + 1], r[a + 2]};
            cholesky(3, block, rhs);
            for (int b = 0; b < 3; ++b)
                z[a + b] = rhs[b];
        }
        return;
    default:
        for (int i = 0; i < n; ++i)
            z[i] = r[i];
        return;
    }
}

void Compute::column(int n, const std::vector<int>& hinit, const std::vector<int>& hstop,
                     const std::vector<int>& hindex, std::vector<int>& col_first,
                     std::vector<int>& col_last, std::vector<int>& col_row,
                     std::vector<int>& col_pos)
{
    std::vector<int> count(n, 0);
    for (int i = 0; i < n; ++i)
        for (int e = hinit[i]; e < hstop[i]; ++e)
            ++count[hindex[e]];
    std::vector<int> end(n);
    for (int j = 0, sum = 0; j < n; ++j) {
        sum += count[j];
        end[j] = sum;
    }
    for (int i = n - 1; i >= 0; --i)
        for (int e = hinit[i]; e < hstop[i]; ++e) {
            const int place = --end[hindex[e]];
            col_row[place] = i;
            col_pos[place] = e;
        }
    for (int j = 0; j < n; ++j) {
        col_first[j] = end[j];
        col_last[j] = end[j] + count[j] - 1;
    }
}

void Compute::cholesky(int order, double* a, double* b)
{
    // Entry (i, j), i <= j, of the packed upper triangle. The diagonal
    // receives the reciprocal pivots, entry (k, i) the factor's L(i, k).
    auto at = [order](int i, int j) { return i * (2 * order - i + 1) / 2 + (j - i); };
    for (int j = 0; j < order; ++j) {
        double pivot = a[at(j, j)];
        for (int k = 0; k < j; ++k)
            pivot -= a[at(k, j)] * a[at(k, j)] / a[at(k, k)];
        a[at(j, j)] = 1.0 / curvature(pivot);
        for (int i = j + 1; i < order; ++i) {
            double v = a[at(j, i)];
            for (int k = 0; k < j; ++k)
                v -= a[at(k, i)] * a[at(k, j)] / a[at(k, k)];
            a[at(j, i)] = v * a[at(j, j)];
        }
    }
    for (int i = 0; i < order; ++i)
        for (int k = 0; k < i; ++k)
            b[i] -= a[at(k, i)] * b[k];
    for (int i = 0; i < order; ++i)
        b[i] *= a[at(i, i)];
    for (int i = order - 1; i >= 0; --i)
        for (int k = i + 1; k < order; ++k)
            b[i] -= a[at(i, k)] * b[k];
}
