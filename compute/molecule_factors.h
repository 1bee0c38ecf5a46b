#ifndef QUARVEX_MOLECULE_FACTORS_H
#define QUARVEX_MOLECULE_FACTORS_H

// The incomplete Cholesky factor of the sparse Hessian taken molecule by
// molecule: each molecule's own rows and columns get a factor of their own,
// all with one diagonal shift, and the couplings between molecules are left
// out. A factor of the whole Hessian is made and applied one row after
// another on one thread; the molecules' factors are made and applied on the
// energy threads at once. Each molecule's share depends on that molecule
// and the shift alone, so the result has the same bits on any number of
// threads. A single molecule takes the whole Hessian's factor.

#include "compute/preconditioner.h"
#include "compute/sparse_hessian.h"

#include <vector>

class MoleculeFactors {
public:
    // Readies the factors of the first n rows of the Hessian, which must
    // stay in place while they are applied. molecule[v] numbers the
    // molecule of variable v from 0; empty, the variables are one molecule.
    void prepare(SparseHessian& hessian, int n, const std::vector<int>& molecule);
    // z = the factors applied to r.
    void apply(const std::vector<double>& r, std::vector<double>& z) const;
    // Whether every molecule has a factor, none its diagonal in its place.
    bool factored() const;

private:
    struct Piece {
        std::vector<int> variable;  // its variables among the whole's, ascending
        SparseHessian hessian;      // its own rows and columns
        Preconditioner factor;
        mutable std::vector<double> r, z;
    };
    // f(piece) for every piece of `pieces`, on the energy threads, in the
    // order given.
    template <class Pieces, class F>
    static void each_piece(Pieces& pieces, const std::vector<int>& order, F f);

    Preconditioner whole;       // in use where there are no pieces
    std::vector<Piece> pieces;  // two molecules or more
    std::vector<int> largest_first;
};

#endif
