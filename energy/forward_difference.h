#ifndef QUARVEX_FORWARD_DIFFERENCE_H
#define QUARVEX_FORWARD_DIFFERENCE_H

// Hessian rows of atom i as one-sided differences of one interaction's
// gradient: `single(at, g)` sets the gradient rows of the interaction's
// atoms in g with atom i placed at `at`; each coordinate of i is moved by h.
// The model's atoms stay where they are, so that rows of other atoms can be
// built at the same time.

#include "energy/derivs.h"
#include "model/atom.h"

#include <array>

template <class Single>
void add_forward_difference_rows(const Atom& atom, Derivs& derivs, int i, const int* atoms,
                                 int count, double h, Single single)
{
    constexpr int MAX_ATOMS = 5;
    std::array<std::array<double, 3>, MAX_ATOMS> saved;
    GradientArray& scratch = derivs.differences();
    const Eigen::Vector3d x = atom.get_coord(i);
    single(x, scratch);
    for (int k = 0; k < count; ++k)
        saved[k] = scratch[atoms[k]];
    const std::array<HessianRows*, 3> rows = derivs.rows();
    for (int axis = 0; axis < 3; ++axis) {
        Eigen::Vector3d moved = x;
        moved[axis] = x[axis] + h;
        single(moved, scratch);
        for (int k = 0; k < count; ++k)
            for (int c = 0; c < 3; ++c)
                (*rows[axis])[atoms[k]][c] += (scratch[atoms[k]][c] - saved[k][c]) / h;
    }
}

#endif
