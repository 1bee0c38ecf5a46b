#ifndef QUARVEX_ROW_BATCH_H
#define QUARVEX_ROW_BATCH_H

// The loops that sum a gathered batch of a row several pairs at a time
// (vdw_rows.cpp, exp6_rows.cpp, built with -fopenmp-simd), from what one
// pair gives, and a row's energy batch by batch.

#include "energy/row_loops.h"
#include "energy/row_sums.h"
#include "energy/vdw_rows.h"

#include <vector>

// A pair's energy and dE/dr / r.
struct PairSlope {
    double energy;
    double slope;
};

// The energies pair(p) of pairs 0 to count - 1, each kept in value[p].
template <class Pair>
ROW_INLINE double batch_energy(int count, double* value, Pair pair)
{
    double sum = 0.0;
#pragma omp simd reduction(+ : sum)
    for (int p = 0; p < count; ++p) {
        const double e = pair(p);
        value[p] = e;
        sum += e;
    }
    return sum;
}

// The sums of pairs 0 to count - 1 at d = (dx, dy, dz), the row's atom
// minus the partner, from pair(p), a PairSlope; each slope kept in value[p].
template <class Pair>
ROW_INLINE RowSums batch_gradient(int count, const double* dx, const double* dy,
                                  const double* dz, double* value, Pair pair)
{
    double e_sum = 0.0, ga0 = 0.0, ga1 = 0.0, ga2 = 0.0, v0 = 0.0, v1 = 0.0, v2 = 0.0;
#pragma omp simd reduction(+ : e_sum, ga0, ga1, ga2, v0, v1, v2)
    for (int p = 0; p < count; ++p) {
        const PairSlope s = pair(p);
        const double f = s.slope;
        value[p] = f;
        e_sum += s.energy;
        ga0 += f * dx[p];
        ga1 += f * dy[p];
        ga2 += f * dz[p];
        v0 += dx[p] * f * dx[p];
        v1 += dy[p] * f * dy[p];
        v2 += dz[p] * f * dz[p];
    }
    RowSums sums;
    sums.energy = e_sum;
    sums.gradient[0] = ga0;
    sums.gradient[1] = ga1;
    sums.gradient[2] = ga2;
    sums.virial[0] = v0;
    sums.virial[1] = v1;
    sums.virial[2] = v2;
    return sums;
}

// The energy of a row of n entries a batch at a time: gather(from) gathers
// the batch from entry `from` on into share and gives the entry after it,
// kernel() the batch's energy with each pair's in share.value, which is
// added to its partner's entry of atom_energy.
template <class Gather, class Kernel>
double batch_energy_row(VdwRowShare& share, int n, std::vector<double>& atom_energy,
                        Gather gather, Kernel kernel)
{
    share.start_row(n);
    double sum = 0.0;
    for (int from = 0; from < n;) {
        from = gather(from);
        sum += kernel();
        for (int p = 0; p < share.count; ++p)
            atom_energy[share.partner[p]] += share.value[p];
    }
    return sum;
}

#endif
