#ifndef QUARVEX_ROW_SUMS_H
#define QUARVEX_ROW_SUMS_H

// The sums of one row of pairs that start from one atom (far_charges.h,
// vdw_rows.h): the energy, the gradient of the row's atom and the virial
// sums.
struct RowSums {
    double energy = 0.0;
    double gradient[3] = {0.0, 0.0, 0.0};
    double virial[3] = {0.0, 0.0, 0.0};
};

#endif
