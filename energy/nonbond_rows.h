#ifndef QUARVEX_NONBOND_ROWS_H
#define QUARVEX_NONBOND_ROWS_H

// The cells of the rows of a Hessian (Nonbond::begin_rows): of the atoms
// within the van der Waals and the charge rows' reach, and of the exp-6
// terms' placed positions (MMX, MM3), with those positions; and the charged
// atoms and each atom's dipoles for the charge-dipole rows.

#include "model/pair_grid.h"

#include <optional>
#include <vector>

struct NonbondRows {
    bool active = false;
    double charge_reach = 0.0;
    std::optional<PairGrid> vdw, charge, buck[2];
    std::vector<double> placed[2];
    std::vector<int> charged;
    std::vector<std::vector<int>> dipoles;

    // Calls visit(k) for the atoms that the row of atom a may meet within
    // the pass's reach: the cells' neighbours during a Hessian's rows, else
    // every atom but a (of n).
    template <class Visit>
    void partners(int a, int n, const std::optional<PairGrid>& grid, Visit visit) const
    {
        if (active && grid) {
            grid->for_each_neighbour(a, visit);
            return;
        }
        for (int k = 0; k < n; ++k)
            if (k != a)
                visit(k);
    }
};

#endif
