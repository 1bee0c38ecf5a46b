#include "compute/preconditioner.h"

#include <algorithm>
#include <cmath>

namespace {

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

}  // namespace

void ColumnIndex::build(const SparseHessian& s, int n)
{
    first.resize(n);
    last.resize(n);
    row.resize(s.h.size());
    pos.resize(s.h.size());
    std::vector<int> count(n, 0);
    for (int i = 0; i < n; ++i)
        for (int e = s.hinit[i]; e < s.hstop[i]; ++e)
            ++count[s.hindex[e]];
    std::vector<int> end(n);
    for (int j = 0, sum = 0; j < n; ++j) {
        sum += count[j];
        end[j] = sum;
    }
    // Rows from the last: each column's list fills from its end, in
    // increasing row order.
    for (int i = n - 1; i >= 0; --i)
        for (int e = s.hinit[i]; e < s.hstop[i]; ++e) {
            const int place = --end[s.hindex[e]];
            row[place] = i;
            pos[place] = e;
        }
    for (int j = 0; j < n; ++j) {
        first[j] = end[j];
        last[j] = end[j] + count[j] - 1;
    }
}

double Preconditioner::factor_cutoff(int n)
{
    // The incomplete Cholesky factor is built on the Hessian blocks whose
    // largest entry reaches the cut-off. Between molecules nearly every
    // block is below 1: without them the factor knows nothing of how the
    // molecules push on each other, is far from positive, and the
    // conjugate-gradient steps need many times the products. Down to 0.1
    // most such couplings are kept for under three times the blocks.
    constexpr double LARGEST_CUTOFF = 0.1;
    return std::min(0.001 * n, LARGEST_CUTOFF);
}

void Preconditioner::prepare(Kind k, SparseHessian& s, int size)
{
    kind = k;
    n = size;
    hessian = &s;
    stable = false;
    if (kind != Kind::IncompleteCholesky)
        return;
    columns.build(s, n);
    ic_diag.resize(n);
    ic_value.resize(s.h.size());
    for (double shift = 0.0; shift <= LARGEST_SHIFT && !stable;
         shift = shift > 0.0 ? 2.0 * shift : FIRST_SHIFT)
        stable = factorise(shift);
    if (!stable)
        for (int i = 0; i < n; ++i)
            if (s.hdiag[i] != 0.0 && std::fabs(s.hdiag[i]) < SMALLEST_PIVOT)
                s.hdiag[i] = SMALLEST_PIVOT;
}

// The incomplete factor of the stored Hessian with its diagonal raised by
// the factor 1 + shift; false when a pivot is not positive.
bool Preconditioner::factorise(double shift)
{
    const SparseHessian& s = *hessian;
    const ColumnIndex& c = columns;
    for (int i = 0; i < n; ++i) {
        double d = (1.0 + shift) * curvature(s.hdiag[i]);
        for (int k = c.first[i]; k <= c.last[i]; ++k)
            d -= ic_value[c.pos[k]] * ic_value[c.pos[k]] * ic_diag[c.row[k]];
        if (!(d > 0.0))
            return false;
        ic_diag[i] = 1.0 / std::max(d, SMALLEST_PIVOT);
        for (int e = s.hinit[i]; e < s.hstop[i]; ++e) {
            const int j = s.hindex[e];
            double v = s.h[e];
            // The rows with entries in both column i and column j.
            int a = c.first[i], b = c.first[j];
            while (a <= c.last[i] && b <= c.last[j]) {
                if (c.row[a] < c.row[b]) {
                    ++a;
                } else if (c.row[b] < c.row[a]) {
                    ++b;
                } else {
                    v -= ic_value[c.pos[a]] * ic_value[c.pos[b]] * ic_diag[c.row[a]];
                    ++a;
                    ++b;
                }
            }
            ic_value[e] = v;
        }
    }
    return true;
}

void Preconditioner::apply(const std::vector<double>& r, std::vector<double>& z) const
{
    const SparseHessian& s = *hessian;
    if (kind == Kind::GaussSeidel) {
        std::vector<double> dcopy(n);
        for (int i = 0; i < n; ++i) {
            z[i] = (2.0 - SSOR_RELAXATION) * r[i];
            dcopy[i] = curvature(s.hdiag[i]) / SSOR_RELAXATION;
        }
        for (int i = 0; i < n; ++i) {
            z[i] /= dcopy[i];
            for (int e = s.hinit[i]; e < s.hstop[i]; ++e)
                z[s.hindex[e]] -= s.h[e] * z[i];
        }
        for (int i = n - 1; i >= 0; --i) {
            z[i] *= dcopy[i];
            for (int e = s.hinit[i]; e < s.hstop[i]; ++e)
                z[i] -= s.h[e] * z[s.hindex[e]];
            z[i] /= dcopy[i];
        }
        return;
    }
    if (!factored()) {
        for (int i = 0; i < n; ++i)
            z[i] = r[i] / std::fabs(curvature(s.hdiag[i]));
        return;
    }
    for (int i = 0; i < n; ++i)
        z[i] = r[i];
    for (int i = 0; i < n; ++i) {
        z[i] *= ic_diag[i];
        for (int e = s.hinit[i]; e < s.hstop[i]; ++e)
            z[s.hindex[e]] -= ic_value[e] * z[i];
    }
    for (int i = n - 1; i >= 0; --i) {
        z[i] /= ic_diag[i];
        for (int e = s.hinit[i]; e < s.hstop[i]; ++e)
            z[i] -= ic_value[e] * z[s.hindex[e]];
        z[i] *= ic_diag[i];
    }
}
