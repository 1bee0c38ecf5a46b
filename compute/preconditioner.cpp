#include "compute/preconditioner.h"

#include "energy/energy_threads.h"
#include "energy/thread_team.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cmath>

namespace {

constexpr double SSOR_RELAXATION = 1.0;
constexpr double SMALLEST_PIVOT = 1e-7;
constexpr double FIRST_SHIFT = 0.001;
constexpr double LARGEST_SHIFT = 2.1;
// Shifts tried at once: the least that succeeds usually comes within the
// first five or six.
constexpr int MOST_ATTEMPTS_AT_ONCE = 8;
// The memory the factors tried at once may take together: 8 of the 4,864-atom
// peptide tiles' factor (11 MB each), 5 of a structure four times as large.
constexpr long long MOST_ATTEMPT_BYTES = 256LL << 20;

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

bool Preconditioner::atom_groups() const
{
    if (!sorted_rows || n % 3 != 0)
        return false;
    for (int i0 = 0; i0 < n; i0 += 3) {
        const int shared = columns.last[i0] - columns.first[i0] + 1;
        for (int a = 1; a < 3; ++a) {
            const int i = i0 + a;
            if (columns.last[i] - columns.first[i] + 1 < shared)
                return false;
            for (int p = 0; p < shared; ++p)
                if (columns.row[columns.first[i] + p] != columns.row[columns.first[i0] + p])
                    return false;
            for (int p = columns.first[i] + shared; p <= columns.last[i]; ++p)
                if (columns.row[p] < i0)
                    return false;
        }
    }
    return true;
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

void Preconditioner::prepare(Kind k, SparseHessian& s, int size, bool alone, int first_rung)
{
    kind = k;
    n = size;
    hessian = &s;
    stable = false;
    blocks.clear();
    if (kind != Kind::IncompleteCholesky)
        return;
    columns.build(s, n);
    sorted_rows = true;
    for (int i = 0; i < n && sorted_rows; ++i)
        for (int e = s.hinit[i] + 1; e < s.hstop[i]; ++e)
            sorted_rows = sorted_rows && s.hindex[e - 1] < s.hindex[e];
    group = atom_groups() ? 3 : 1;
    std::vector<double> shifts;
    for (double shift = 0.0; shift <= LARGEST_SHIFT;
         shift = shift > 0.0 ? 2.0 * shift : FIRST_SHIFT)
        shifts.push_back(shift);
    const int count = static_cast<int>(shifts.size());
    // A large factor tries several shifts at once on the thread team, each
    // in its own arrays: a failed attempt often ends only deep into the
    // rows. The least shift that succeeds is the one the attempts made one
    // after the other would have found, with the same bits; an attempt
    // stops once a lesser shift has succeeded.
    const long long bytes = static_cast<long long>(sizeof(double)) * (s.h.size() + 2 * n);
    const long long most = std::min(energy_threads(), MOST_ATTEMPTS_AT_ONCE);
    const int at_once = alone || n < SHIFTS_AT_ONCE_LEAST_VARIABLES
                            ? 1
                            : static_cast<int>(std::clamp(MOST_ATTEMPT_BYTES / bytes, 1LL, most));
    attempts.resize(at_once);
    for (int first = std::max(first_rung, 0); first < count && !stable; first += at_once) {
        const int wave = std::min(at_once, count - first);
        std::atomic<int> least{wave};  // the least attempt of the wave that succeeded
        run_blocks(wave, wave, [&](int a) {
            Factor& f = attempts[a];
            f.diag.resize(n);
            f.value.resize(s.h.size());
            const auto abandon = [&]() { return least.load(std::memory_order_relaxed) < a; };
            if (factorise(shifts[first + a], f, abandon)) {
                int seen = least.load();
                while (a < seen && !least.compare_exchange_weak(seen, a)) {
                }
            }
        });
        if (least < wave) {
            stable = true;
            used_rung = first + least;
            ic_diag.swap(attempts[least].diag);
            ic_value.swap(attempts[least].value);
            blocks.build(s, ic_value, ic_diag, n);
        }
    }
    if (!stable)
        for (int i = 0; i < n; ++i)
            if (s.hdiag[i] != 0.0 && std::fabs(s.hdiag[i]) < SMALLEST_PIVOT)
                s.hdiag[i] = SMALLEST_PIVOT;
}

// The incomplete factor of the stored Hessian with its diagonal raised by
// the factor 1 + shift, into f; false when a pivot is not positive or when
// abandon() tells a group of rows that the factor is no longer wanted.
template <class Abandon>
bool Preconditioner::factorise(double shift, Factor& f, Abandon abandon) const
{
    return group == 3 ? factorise_groups<3>(shift, f, abandon)
                      : factorise_groups<1>(shift, f, abandon);
}

template <int g, class Abandon>
bool Preconditioner::factorise_groups(double shift, Factor& f, Abandon abandon) const
{
    const SparseHessian& s = *hessian;
    const ColumnIndex& c = columns;
    std::vector<double>& ic_diag = f.diag;
    std::vector<double>& ic_value = f.value;
    f.work.resize(static_cast<std::size_t>(g) * n);
    double* work[g];
    for (int a = 0; a < g; ++a)
        work[a] = f.work.data() + static_cast<std::size_t>(a) * n;
    for (int i0 = 0; i0 < n; i0 += g) {
        if (abandon())
            return false;
        // Each entry (i, j) loses the shares of the rows k with entries in
        // both column i and column j, in increasing k: every row k of
        // column i passes its entries right of column i to a full row of
        // work, of which only row i's columns are kept. The rows of a group
        // share the earlier rows k of their columns: each such row k is read
        // once for all of them.
        double d[g], l[g];
        for (int a = 0; a < g; ++a) {
            d[a] = (1.0 + shift) * curvature(s.hdiag[i0 + a]);
            for (int e = s.hinit[i0 + a]; e < s.hstop[i0 + a]; ++e)
                work[a][s.hindex[e]] = s.h[e];
        }
        for (int p = c.first[i0]; p <= c.last[i0]; ++p) {
            const int k = c.row[p];
            const double dk = ic_diag[k];
            for (int a = 0; a < g; ++a) {
                l[a] = ic_value[c.pos[p] + a];
                d[a] -= l[a] * l[a] * dk;
            }
            // Sorted rows hold the columns right of i0 after the entry (k, i0).
            for (int b = sorted_rows ? c.pos[p] + 1 : s.hinit[k]; b < s.hstop[k]; ++b)
                for (int a = 0; a < g; ++a)
                    work[a][s.hindex[b]] -= l[a] * ic_value[b] * dk;
        }
        // Then each row of the group in turn, with the shares of the rows
        // of the group before it.
        const int shared = c.last[i0] - c.first[i0] + 1;
        for (int a = 0; a < g; ++a) {
            const int i = i0 + a;
            for (int p = c.first[i] + shared; p <= c.last[i]; ++p) {
                const int k = c.row[p];
                const double lki = ic_value[c.pos[p]];
                const double dk = ic_diag[k];
                d[a] -= lki * lki * dk;
                for (int b = c.pos[p] + 1; b < s.hstop[k]; ++b)
                    work[a][s.hindex[b]] -= lki * ic_value[b] * dk;
            }
            if (!(d[a] > 0.0))
                return false;
            ic_diag[i] = 1.0 / std::max(d[a], SMALLEST_PIVOT);
            for (int e = s.hinit[i]; e < s.hstop[i]; ++e)
                ic_value[e] = work[a][s.hindex[e]];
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
    if (blocks.ready()) {
        blocks.solve(z);
        return;
    }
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
