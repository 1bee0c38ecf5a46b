#ifndef QUARVEX_EXP6_ROWS_H
#define QUARVEX_EXP6_ROWS_H

// The exp-6 pairs (MMX Buckingham, MM3) of a large model's kept pair list,
// one atom's row at a time, several pairs at once, as vdw_rows.h does for
// the other van der Waals terms. Taken one by one, with a square root, two
// divisions and an exponential each, they were a fifth of an MM3 gradient.
// A row gathers the pairs that take part a batch at a time, between the
// placed positions (a hydrogen moved towards its parent) read once per
// pass, and without a branch; one loop gives the batch's energies and
// slopes by exp6.h's formulas under the cut-off's taper. The row's 1-4
// pairs, with their own radii and well depths, follow in batches of their
// own; MM3's hydrogen bonds, whose attraction follows an angle, are left to
// the caller. A row's sums are added in another order than one pair at a
// time, which changes them only by rounding.

#include "energy/cutoff_switch.h"
#include "energy/derivs.h"
#include "energy/exp6.h"
#include "energy/row_sums.h"
#include "energy/vdw_rows.h"

#include <array>
#include <vector>

class Atom;

class Exp6Rows {
public:
    // The placed positions (x, y, z of each atom in turn), the types, use
    // flags and hydrogens of every atom, read for one pass; with each
    // atom's weight in its placed position and the atom that takes the rest
    // (itself when the weight is 1).
    void gather(const Atom& atom, const std::vector<double>& placed,
                const std::vector<double>& weight, const std::vector<int>& parent);

    // The row of atom k: n entries of a kept pair list (pair_list.h), their
    // partners later atoms; the row's radii, well depths and attraction
    // flags by the partner's type, those of 1-4 pairs, whose well depth is
    // divided by scale14 and which always attract, and 1 by the partner's
    // type where the pair is an MM3 hydrogen bond (VdwTypePairs::hbonds_of,
    // null for none). Pairs are taken closer than cut.off and apart, with an
    // atom in use; hydrogen bonds that are not 1-4 are left to the caller,
    // who finds their places in the row in share.aside_at.
    struct Row : VdwRows::Row {
        const int* attract;
        const double* radius14;
        const double* eps14;
        double scale14;
        const char* hbond;
    };
    // The sums of a row's ordinary pairs [0] and 1-4 pairs [1].
    using Sums = std::array<RowSums, 2>;
    // The row's energies; each pair's added to its partner's entry of
    // atom_energy.
    std::array<double, 2> energy_row(const Row& row, const Exp6& pair, const CutoffSwitch& cut,
                                     VdwRowShare& share, std::vector<double>& atom_energy) const;
    // The row's sums by the placed position of its atom; each pair's
    // gradient by the partner's placed position shared between the partner
    // and its parent in g[0] (ordinary pairs) or g[1] (1-4 pairs).
    Sums gradient_row(const Row& row, const Exp6& pair, const CutoffSwitch& cut,
                      VdwRowShare& share, const std::array<GradientArray*, 2>& g) const;

private:
    // The columns of one atom that the gathering reads, side by side in
    // half a cache line: a partner's are read at once.
    struct alignas(32) Column {
        double x, y, z;
        int type;
        unsigned char use, hydrogen;
    };
    // An atom's weight in its placed position and the atom that takes the
    // rest, which only the pairs taken read.
    struct Placement {
        double weight;
        int parent;
    };
    // Gathers the pairs of the row's entries from `from` on that take part,
    // a batch of them at most, into share, and the places of the entries
    // set aside (1-4 pairs and hydrogen bonds); the entry after the last one
    // read.
    int gather_batch(const Row& row, int from, double cut2, VdwRowShare& share) const;
    // The 1-4 pairs among the entries set aside, which take part, a batch at
    // a time into share, each batch then to batch(); the hydrogen bonds
    // stay set aside.
    template <class Batch>
    void one_four_batches(const Row& row, double cut2, VdwRowShare& share, Batch batch) const;
    // Adds each gathered pair's gradient by the partner's placed position
    // to g.
    void scatter(const VdwRowShare& share, GradientArray& g) const;

    std::vector<Column> columns;
    std::vector<Placement> placements;
    std::vector<char> no_hbonds;  // by type, for a row without hydrogen bonds
};

#endif
