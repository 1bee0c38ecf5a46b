#ifndef QUARVEX_FORWARD_DIFFERENCE_H
#define QUARVEX_FORWARD_DIFFERENCE_H

// Hessian rows of atom i as one-sided differences of one interaction's
// gradient: `single()` sets the gradient rows of the interaction's atoms in
// `scratch`; each coordinate of i is moved by h and put back exactly.

#include "energy/derivs.h"
#include "model/atom.h"

#include <array>

template <class Single>
void add_forward_difference_rows(Atom& atom, Derivs& derivs, int i, const int* atoms, int count,
                                 GradientArray& scratch, double h, Single single)
{
    constexpr int MAX_ATOMS = 5;
    std::array<std::array<double, 3>, MAX_ATOMS> saved;
    single();
    for (int k = 0; k < count; ++k)
        saved[k] = scratch[atoms[k]];
    HessianRows* rows[3] = {&derivs.hess_x, &derivs.hess_y, &derivs.hess_z};
    for (int axis = 0; axis < 3; ++axis) {
        Eigen::Vector3d x = atom.get_coord(i);
        const double kept = x[axis];
        x[axis] = kept + h;
        atom.set_coord(i, x);
        single();
        x[axis] = kept;
        atom.set_coord(i, x);
        for (int k = 0; k < count; ++k)
            for (int c = 0; c < 3; ++c)
                (*rows[axis])[atoms[k]][c] += (scratch[atoms[k]][c] - saved[k][c]) / h;
    }
}

#endif
