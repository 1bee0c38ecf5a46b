#ifndef QUARVEX_PASS_SHARE_H
#define QUARVEX_PASS_SHARE_H

// What one thread of a parallel pass over the atoms (parallel_pass.h) works
// with and adds into: pair marks, energy and virial sums, gradient arrays and
// atom energies, and the van der Waals pairs of the row at hand.

#include "energy/derivs.h"
#include "energy/vdw_rows.h"

#include <vector>

// Marks of the partners of the atom a pair loop starts from; -1 is no mark.
struct PairMarks {
    std::vector<int> value;
    std::vector<int> set;  // the atoms whose mark is set

    void resize(int n)
    {
        value.assign(n, -1);
        set.clear();
    }
    // Clears only the marks set since the last reset, so that a pass over
    // every atom stays linear in the partners it marks.
    void reset()
    {
        for (int j : set)
            value[j] = -1;
        set.clear();
    }
    void mark(int j, int v)
    {
        if (value[j] == -1)
            set.push_back(j);
        value[j] = v;
    }
};

// On a cache line of its own, so that the threads' sums do not share one.
struct alignas(64) PassShare {
    PairMarks marks;
    double energy[2] = {0.0, 0.0};
    double virial[3] = {0.0, 0.0, 0.0};
    // The gradient arrays the thread adds into: the store's own for the
    // first thread, the share's below for the others.
    GradientArray* gradient[2] = {nullptr, nullptr};
    GradientArray own_gradient[2];
    std::vector<double> atom_energy;
    VdwRowShare vdw_row;

    void add_gradient(int k, int i, int j, const double* d, double f)
    {
        GradientArray& g = *gradient[k];
        for (int m = 0; m < 3; ++m) {
            g[i][m] += f * d[m];
            g[j][m] -= f * d[m];
        }
        virial[0] += d[0] * f * d[0];
        virial[1] += d[1] * f * d[1];
        virial[2] += d[2] * f * d[2];
    }
    void add_energy(int k, int i, int j, double e)
    {
        energy[k] += e;
        atom_energy[i] += e;
        atom_energy[j] += e;
    }
};

#endif
