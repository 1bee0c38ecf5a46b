/*
 * Stores an energy and gradient with the positions they belong to, then extends them linearly to
 * wherever the atoms are now.
 */
#include "energy/far_hold.h"

#include "model/pair_grid.h"
#include "model/atom.h"

#include <utility>

void FarHold::take(const Atom& atom, double e, GradientArray gradient, std::size_t tag)
{
    at = PairGrid::positions_of(atom);
    energy = e;
    slope = std::move(gradient);
    held_tag = tag;
    taken = true;
}

double FarHold::add(const Atom& atom, GradientArray& g) const
{
    double e = energy;
    const int n = static_cast<int>(slope.size());
    for (int i = 0; i < n; ++i) {
        const double d[3] = {atom.get_x(i) - at[3 * i], atom.get_y(i) - at[3 * i + 1],
                             atom.get_z(i) - at[3 * i + 2]};
        for (int m = 0; m < 3; ++m) {
            e += slope[i][m] * d[m];
            // The gradient of a linear function is constant, so it is added whole, however far the
            // atom moved.
            g[i][m] += slope[i][m];
        }
    }
    return e;
}
