#ifndef QUARVEX_FAR_CHARGES_H
#define QUARVEX_FAR_CHARGES_H

// The charge pairs of a large model that lie beyond the reach of the kept
// pair list. Under the default charge cut-off of 100 angstrom nearly every
// pair of a structure of a few thousand atoms is within reach; walking them
// through the cells, with their marks and per-pair look-ups, was nine tenths
// of a minimisation's time. Pairs that far apart are never bonded, 1-3, 1-4
// or excluded otherwise (the caller checks that once per pair list), so they
// need no marks: a row of them is a plain loop over the later atoms'
// positions and charges, gathered once per pass, which the processor runs
// several pairs at a time. Only the charged atoms are gathered: an atom
// without a charge has no far pairs, and under MMFF94 more than a third of a
// protein's atoms (the hydrogens and carbons of its alkyl groups) carry
// none.

#include "model/pair_grid.h"
#include "energy/row_sums.h"

#include <vector>

class Atom;

// What a block of a pass adds to the later atoms of its rows, one array per
// coordinate (and the atoms' energies), by the charged atoms' places (see
// FarCharges::place), added into the store after the pass.
struct FarShare {
    std::vector<double> gx, gy, gz, energy;
    // A kept row's partners gathered a batch at a time, and what the batch
    // gives them.
    static constexpr int BATCH = 256;
    std::vector<double> bx, by, bz, bq, bgx, bgy, bgz;

    // Sized for n charged atoms and set to 0: gradients, energies or both.
    void clear(int n, bool gradient, bool atom_energy);
};

class FarCharges {
public:
    // The distances of a pass: pairs with near <= r < cut are far pairs,
    // tapered as CutoffSwitch(cut) tapers them. buffer is added to r in the
    // denominator (0 plain Coulomb, 0.05 the MMFF94 buffered form);
    // electric is the constant over the dielectric.
    struct Range {
        double near = 0.0;
        double cut = 0.0;
        double buffer = 0.0;
        double electric = 0.0;
    };

    // Positions, charges and use flags of the charged atoms, read for one
    // pass.
    void gather(const Atom& atom);
    // The number of charged atoms, and the place of an atom among them (-1
    // for an atom without a charge).
    int charged() const { return static_cast<int>(atom_at.size()); }
    int place(int atom) const { return place_of[atom]; }

    // The far pairs (a, j), j > a: the row's energy and, into share, what
    // they add to the energies of the atoms j (nothing for an atom a
    // without a charge).
    RowSums energy_row(int a, const Range& range, FarShare& share) const;
    // The same with the gradient of a in the row's sums and that of the
    // atoms j into share.
    RowSums gradient_row(int a, const Range& range, FarShare& share) const;

    // A minimiser may hold the farthest pairs (far_hold.h) and sum only the
    // rest each time: keep_row keeps, for the row of the charged atom at
    // place p, the later charged atoms closer than reach at the gathered
    // positions, found through a grid of the places (place_grid) made with
    // that reach, and gradient_kept_row sums only those of the row's pairs
    // that lie within the range now. The kept rows stay while the charged
    // atoms do (kept_for).
    void keep_rows(int charged) { kept.assign(charged, {}); }
    PairGrid place_grid(double reach) const;
    void keep_row(int p, double reach, const PairGrid& grid);
    bool kept_for(int charged) const { return static_cast<int>(kept.size()) == charged; }
    void forget_kept() { kept.clear(); }
    RowSums gradient_kept_row(int a, const Range& range, FarShare& share) const;

private:
    // The charges of the row's partners, by the place p of the row's atom:
    // every partner's when it is in use, else only those of the partners in
    // use (a pair of two fixed atoms adds nothing to what the minimiser
    // moves).
    const double* partner_charges(int p) const;

    // By place among the charged atoms.
    std::vector<double> x, y, z;
    std::vector<double> charge;
    std::vector<double> used_charge;  // 0 for an atom not in use
    std::vector<char> use;
    std::vector<int> atom_at;   // the atom at each place
    std::vector<int> place_of;  // by atom
    std::vector<std::vector<int>> kept;  // by place, the places kept
};

#endif
