#ifndef QUARVEX_BLOCK_SOLVE_H
#define QUARVEX_BLOCK_SOLVE_H

// The two triangular solves of an incomplete factor taken three variables
// (one atom) at a time. The Hessian keeps or drops whole 3x3 blocks of two
// atoms, so a row's columns come in runs of three: held as blocks, the
// solves read one column number per nine values and each atom's three
// entries of z together, where the plain loops fetch a number and a distant
// entry of z for every value. On the 4,864-atom peptide tiles the two solves
// take about half the time.

#include "compute/sparse_hessian.h"

#include <vector>

class BlockSolve {
public:
    // Takes the factor of the first n rows of s: reciprocal pivots diag and
    // off-diagonal values at the positions of s. False, and nothing held,
    // where n is not a whole number of atoms or the blocks would be mostly
    // zeros (then the plain loops are faster).
    bool build(const SparseHessian& s, const std::vector<double>& value,
               const std::vector<double>& diag, int n);
    bool ready() const { return atoms > 0; }
    void clear() { atoms = 0; }

    // z = (L D L^T)^-1 z, L the unit upper factor, as the plain loops give
    // it up to rounding.
    void solve(std::vector<double>& z) const;

private:
    int atoms = 0;
    // Per atom: its reciprocal pivots, and its entries (0,1), (0,2), (1,2).
    std::vector<double> pivot, inner;
    // Per atom, its blocks with later atoms from first[a] to first[a + 1]:
    // the later atom, and the 9 values by row of a then column of it.
    std::vector<int> first, partner;
    std::vector<double> block;
};

#endif
