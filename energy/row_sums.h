#ifndef QUARVEX_ROW_SUMS_H
#define QUARVEX_ROW_SUMS_H

// The sums of one row of pairs that start from one atom (far_charges.h,
// vdw_rows.h, exp6_rows.h): the energy, the gradient of the row's atom and
// the virial sums.

struct RowSums {
    double energy = 0.0;
    double gradient[3] = {0.0, 0.0, 0.0};
    double virial[3] = {0.0, 0.0, 0.0};

    void add(const RowSums& s)
    {
        energy += s.energy;
        for (int m = 0; m < 3; ++m) {
            gradient[m] += s.gradient[m];
            virial[m] += s.virial[m];
        }
    }
};

#endif
