/*
 * Stores an incomplete factor as 3x3 blocks per atom and applies its inverse to a vector in place.
 * build walks the scalar rows three at a time and gathers each atom's entries into inner, for
 * pairs within the atom, and block, for pairs with later atoms. solve then sweeps the atoms
 * upwards and back down over the same lists. Both sweeps rely on every partner having a higher
 * number than its atom, which build enforces.
 */
#include "compute/block_solve.h"

#include <cstddef>

namespace {

// Blocks fewer than this share of whose entries are stored are not worth
// filling with zeros.
constexpr double LEAST_FILL = 0.75;

}  // namespace

bool BlockSolve::build(const SparseHessian& s, const std::vector<double>& value,
                       const std::vector<double>& diag, int n)
{
    // Cleared first and set again only at the end, so a build that fails part way leaves ready()
    // false.
    atoms = 0;
    if (n <= 0 || n % 3 != 0)
        return false;
    const int count = n / 3;
    pivot.assign(diag.begin(), diag.begin() + n);
    inner.assign(3 * static_cast<std::size_t>(count), 0.0);
    first.assign(1, 0);
    partner.clear();
    block.clear();
    std::vector<int> slot(count, -1);
    long long stored = 0;
    for (int a = 0; a < count; ++a) {
        const int begin = static_cast<int>(partner.size());
        for (int k = 0; k < 3; ++k) {
            const int i = 3 * a + k;
            for (int e = s.hinit[i]; e < s.hstop[i]; ++e) {
                const int j = s.hindex[e];
                const int b = j / 3;
                if (b == a) {
                    // (0,1), (0,2), (1,2) at 0, 1, 2.
                    inner[3 * a + k + j % 3 - 1] = value[e];
                    continue;
                }
                // An entry left of the diagonal block would break the order the sweeps need, so
                // the whole build is refused.
                if (b < a)
                    return false;
                // slot gives the position of b's block in the current atom's run, or -1 before its
                // first entry. New blocks start as zeros, so entries the factor lacks have no
                // effect in solve.
                if (slot[b] < 0) {
                    slot[b] = static_cast<int>(partner.size());
                    partner.push_back(b);
                    block.resize(block.size() + 9, 0.0);
                }
                block[9 * static_cast<std::size_t>(slot[b]) + 3 * k + j % 3] = value[e];
                ++stored;
            }
        }
        // Only the slots this atom used are reset, which spares a pass over all atoms.
        for (std::size_t p = begin; p < partner.size(); ++p)
            slot[partner[p]] = -1;
        first.push_back(static_cast<int>(partner.size()));
    }
    // Ten blocks hold 90 values, so 68 stored entries pass and 67 do not. With no blocks at all
    // the test is 0 < 0 and the build succeeds on the inner entries alone.
    if (stored < LEAST_FILL * static_cast<double>(block.size()))
        return false;
    atoms = count;
    return true;
}

void BlockSolve::solve(std::vector<double>& z) const
{
    // Forward: each atom's three rows in turn, then what they give the
    // later atoms.
    for (int a = 0; a < atoms; ++a) {
        const double* u = &inner[3 * a];
        const double* d = &pivot[3 * a];
        double* za = &z[3 * a];
        const double z0 = za[0] * d[0];
        const double z1 = (za[1] - u[0] * z0) * d[1];
        const double z2 = (za[2] - u[1] * z0 - u[2] * z1) * d[2];
        za[0] = z0;
        za[1] = z1;
        za[2] = z2;
        for (int p = first[a]; p < first[a + 1]; ++p) {
            const double* v = &block[9 * static_cast<std::size_t>(p)];
            double* zb = &z[3 * partner[p]];
            // The block is used transposed here: its first column, v[0], v[3] and v[6], feeds the
            // later atom's first variable.
            zb[0] -= v[0] * z0 + v[3] * z1 + v[6] * z2;
            zb[1] -= v[1] * z0 + v[4] * z1 + v[7] * z2;
            zb[2] -= v[2] * z0 + v[5] * z1 + v[8] * z2;
        }
    }
    // Back: each atom's sums over the later atoms, then its three rows from
    // the last.
    for (int a = atoms - 1; a >= 0; --a) {
        // Going down, the later atoms' entries of z are already final when they are read.
        double s0 = 0.0, s1 = 0.0, s2 = 0.0;
        for (int p = first[a]; p < first[a + 1]; ++p) {
            const double* v = &block[9 * static_cast<std::size_t>(p)];
            const double* zb = &z[3 * partner[p]];
            s0 += v[0] * zb[0] + v[1] * zb[1] + v[2] * zb[2];
            s1 += v[3] * zb[0] + v[4] * zb[1] + v[5] * zb[2];
            s2 += v[6] * zb[0] + v[7] * zb[1] + v[8] * zb[2];
        }
        const double* u = &inner[3 * a];
        const double* d = &pivot[3 * a];
        double* za = &z[3 * a];
        // Dividing by the reciprocal pivot undoes the forward scaling before the sum is taken off:
        // with d 0.5, za 3 and s 2 this gives (6 - 2) * 0.5 = 2. No pivot entry may be zero.
        const double z2 = (za[2] / d[2] - s2) * d[2];
        const double z1 = (za[1] / d[1] - s1 - u[2] * z2) * d[1];
        const double z0 = (za[0] / d[0] - s0 - u[0] * z1 - u[1] * z2) * d[0];
        za[0] = z0;
        za[1] = z1;
        za[2] = z2;
    }
}
