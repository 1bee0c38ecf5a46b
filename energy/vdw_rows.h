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

#include <algorithm>
#include <vector>

class Atom;

// A batch of the row at hand, gathered, and what the batch gives each pair:
// the energy or dE/dr / r; and where the row's entries are that the caller
// takes one by one (1-4 pairs, and the hydrogen bonds of the exp-6 rows,
// exp6_rows.h). Arrays of a fixed size, at fixed places from one another,
// leave the gathering loop enough registers.
struct VdwRowShare {
    static constexpr int BATCH = 256;
    int count = 0;
    alignas(64) double dx[BATCH];
    alignas(64) double dy[BATCH];
    alignas(64) double dz[BATCH];
    alignas(64) double radius[BATCH];
    alignas(64) double eps[BATCH];
    alignas(64) double attract[BATCH];  // the exp-6 rows' attraction flag
    alignas(64) double value[BATCH];
    int partner[BATCH];
    int asides = 0;
    std::vector<int> aside_at;

    // Writes place p of the batch: the partner j at (ex, ey, ez), the row's
    // atom minus the partner, with the pair's radius r and well depth e.
    void put(int p, int j, double ex, double ey, double ez, double r, double e)
    {
        partner[p] = j;
        dx[p] = ex;
        dy[p] = ey;
        dz[p] = ez;
        radius[p] = r;
        eps[p] = e;
    }

    // What a gathered entry asks: to be set aside (1-4 and the like), to be
    // taken (counted into the batch).
    struct Entry {
        int aside;
        int take;
    };
    // Gathers a batch from entry `from` of a row's n entries on, without a
    // branch: entry(e, p) writes entry e at place p of the batch and says
    // what it asks. The entry after the last one read.
    template <class Write>
    int gather(const int* entries, int n, int from, Write entry)
    {
        // Each entry is written in the next place and kept by counting it. A
        // batch ends after as many pairs taken, not entries, so that a list
        // found at other positions, with other pairs in its skin, gives the
        // same batches.
        int* at = aside_at.data();
        int taken = 0;
        int set_aside = asides;
        int q = from;
        for (; q < n && taken < BATCH; ++q) {
            const Entry asks = entry(entries[q], taken);
            at[set_aside] = q;
            set_aside += asks.aside;
            taken += asks.take;
        }
        count = taken;
        asides = set_aside;
        return q;
    }

    // The places set aside cleared, with room for a row of n entries.
    void start_row(int n)
    {
        if (static_cast<int>(aside_at.size()) < n)
            aside_at.resize(std::max<size_t>(n, 2 * aside_at.size()));
        asides = 0;
    }
};

class VdwRows {
public:
    // Positions, types and use flags of every atom, read for one pass.
    void gather(const Atom& atom);

    // The row of atom k: n entries of a kept pair list (pair_list.h), their
    // partners later atoms; the row's radii and well depths by the
    // partner's type. Pairs are taken closer than cut.off with an atom in
    // use; 1-4 pairs are left to the caller, who finds their places in the
    // row in share.aside_at. The pair form Pair is Buffered147 or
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
    // Gathers the pairs of the row's entries from `from` on that take part,
    // a batch of them at most, into share, and the places of 1-4 entries;
    // the entry after the last one read.
    int gather_batch(const Row& row, int from, double cut2, VdwRowShare& share) const;

    std::vector<Column> columns;
};

#endif
