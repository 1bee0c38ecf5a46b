#ifndef QUARVEX_PRECONDITIONER_H
#define QUARVEX_PRECONDITIONER_H

// The preconditioners of the Newton steps over the sparse Hessian: the
// diagonal, symmetric Gauss-Seidel sweeps, or an incomplete Cholesky factor
// with the sparsity of the stored Hessian. A factor that no diagonal shift
// up to 2.048 makes stable gives way to the diagonal. A large factor tries
// its shifts several at a time on the energy threads.

#include "compute/block_solve.h"
#include "compute/sparse_hessian.h"

#include <vector>

// For every column j of the stored entries, the rows (in increasing order)
// and positions in h of its entries, at first[j] to last[j].
struct ColumnIndex {
    std::vector<int> first, last, row, pos;

    void build(const SparseHessian& hessian, int n);
};

class Preconditioner {
public:
    enum class Kind { Diagonal, GaussSeidel, IncompleteCholesky };
    // A factor of fewer variables tries one shift at a time.
    static constexpr int SHIFTS_AT_ONCE_LEAST_VARIABLES = 1536;

    // The entry a block of the sparse Hessian must reach to be kept for the
    // incomplete Cholesky factor of a problem of n variables.
    static double factor_cutoff(int n);

    // Readies the preconditioner for the first n rows of the Hessian, which
    // must stay in place while it is applied. Where no factor is stable the
    // diagonal's entries below 1e-7 in size are raised to that. The factor
    // takes the least diagonal shift that makes it stable, from the ladder
    // 0, 0.001, 0.002, ... 2.048, starting at rung `first_rung`. `alone`
    // tries one shift at a time, as a factor made within a pass of the
    // energy threads must.
    void prepare(Kind kind, SparseHessian& hessian, int n, bool alone = false,
                 int first_rung = 0);
    // z = the preconditioner applied to r. A zero diagonal element counts as 1.
    void apply(const std::vector<double>& r, std::vector<double>& z) const;
    // Whether an incomplete factor is in use (and not the diagonal in its place).
    bool factored() const { return kind == Kind::IncompleteCholesky && stable; }
    // The rung of the shift ladder whose factor is in use; -1 without one.
    int rung() const { return factored() ? used_rung : -1; }

private:
    // The reciprocal pivots and off-diagonal entries of one factor, and
    // while it is made, the rows at hand over all columns.
    struct Factor {
        std::vector<double> diag, value, work;
    };
    template <class Abandon>
    bool factorise(double shift, Factor& f, Abandon abandon) const;
    template <int g, class Abandon>
    bool factorise_groups(double shift, Factor& f, Abandon abandon) const;

    Kind kind = Kind::Diagonal;
    int n = 0;
    const SparseHessian* hessian = nullptr;
    ColumnIndex columns;
    bool sorted_rows = true;  // every row's columns ascending
    // Rows factorised together: 3 where each atom's three rows have the
    // same earlier rows in their columns (whole 3x3 blocks stored), else 1.
    int group = 1;
    bool atom_groups() const;
    // The factor: reciprocal pivots, and the off-diagonal entries at the
    // positions of the stored Hessian.
    std::vector<double> ic_diag, ic_value;
    BlockSolve blocks;  // the factor by atoms, for its solves
    std::vector<Factor> attempts;  // the factors being tried, kept for the next
    bool stable = false;
    int used_rung = -1;
};

#endif
