#ifndef QUARVEX_VDW_ROWS_H
#define QUARVEX_VDW_ROWS_H

// The van der Waals pairs of a large model's kept pair list, one atom's row
// at a time, several pairs at once. Taken one by one, with a square root and
// four divisions each, the pairs were a seventh of a large MMFF94
// minimisation. A row gathers the pairs that take part a batch at a time,
// with the atoms' positions, types and use flags read once per pass and
// without a branch (a quarter of a row lies in the list's skin, past the
// cut-off, and would send a branch the wrong way); one loop then gives the
// batch's energies and slopes. 1-4 pairs are left to the caller. The pair
// formulas are the force fields' own (buffered_14_7.h, lennard_jones.h)
// under the cut-off's taper (cutoff_switch.h); a row's sums are added in
// another order than one pair at a time, which changes them only by
// rounding.

#include "energy/cutoff_switch.h"
#include "energy/derivs.h"
#include "energy/row_sums.h"

#include <vector>

class Atom;

// A batch of the row at hand, gathered, and what the batch gives each pair:
// the energy or dE/dr / r; and where the row's 1-4 entries are. Arrays of
// a fixed size, at fixed places from one another, leave the gathering loop
// enough registers.
struct VdwRowShare {
    static constexpr int BATCH = 256;
    int count = 0;
    alignas(64) double dx[BATCH];
    alignas(64) double dy[BATCH];
    alignas(64) double dz[BATCH];
    alignas(64) double radius[BATCH];
    alignas(64) double eps[BATCH];
    alignas(64) double value[BATCH];
    int partner[BATCH];
    int fours = 0;
    std::vector<int> four_at;
};

class VdwRows {
public:
    // Positions, types and use flags of every atom, read for one pass.
    void gather(const Atom& atom);

    // The row of atom k: n entries of a kept pair list (pair_list.h), their
    // partners later atoms; the row's radii and well depths by the
    // partner's type. Pairs are taken closer than cut.off with an atom in
    // use; 1-4 pairs are left to the caller, who finds their places in the
    // row in share.four_at. The pair form Pair is Buffered147 or
    // LennardJones.
    struct Row {
        int k;
        const int* entries;
        int n;
        const double* radius;
        const double* eps;
    };
    // The row's energy; each pair's added to its partner's entry of
    // atom_energy.
    template <class Pair>
    double energy_row(const Row& row, const CutoffSwitch& cut, VdwRowShare& share,
                      std::vector<double>& atom_energy) const;
    // The row's sums; each pair's gradient by the partner's position added
    // to the partner's entry of g.
    template <class Pair>
    RowSums gradient_row(const Row& row, const CutoffSwitch& cut, VdwRowShare& share,
                            GradientArray& g) const;

private:
    // The columns of one atom, side by side: a partner's are read at once.
    struct Column {
        double x, y, z;
        int type, use;
    };
    // The 1-4 places of the row cleared, with room for all of them.
    static void start_row(const Row& row, VdwRowShare& share);
    // Gathers the pairs of the row's entries from `from` on that take part,
    // a batch of them at most, into share, and the places of 1-4 entries;
    // the entry after the last one read.
    int gather_batch(const Row& row, int from, double cut2, VdwRowShare& share) const;

    std::vector<Column> columns;
};

#endif
