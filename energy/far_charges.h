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
// several pairs at a time.
//
// The near pairs hand over to the far rows smoothly, over the last angstrom
// before the near reach: there a pair's energy is split between both sides
// by the taper of cutoff_switch.h, so that a pair crossing from one side to
// the other changes nothing, even while the far side is held.
//
// A minimiser may hold the far field: a gradient pass then keeps the far
// pairs' energy and gradient with the positions they had, and later passes
// take the far field as that energy plus the kept gradient times the
// displacement since, without a far row, until the minimiser asks for the
// field again. The far pairs are at least the near reach apart, so their
// gradient changes slowly with the atoms' moves; the minimiser bounds those
// moves (compute/far_field_hold.h) and takes every decision on the
// criterion from a field just computed.

#include <array>
#include <vector>

class Atom;

// The sums of one row of far pairs: the energy, the gradient of the row's
// atom and the virial sums.
struct FarRow {
    double energy = 0.0;
    double gradient[3] = {0.0, 0.0, 0.0};
    double virial[3] = {0.0, 0.0, 0.0};
};

// What a block of a pass adds to the atoms of its rows, one array per
// coordinate (and the atoms' energies), added into the store after the pass,
// and the block's sums of the far energy and virial.
struct FarShare {
    std::vector<double> gx, gy, gz, energy;
    double sum = 0.0;
    double virial[3] = {0.0, 0.0, 0.0};

    // Sized for n atoms and set to 0: gradients, energies or both.
    void clear(int n, bool gradient, bool atom_energy);
};

class FarCharges {
public:
    // The distances of a pass: pairs with blend <= r < cut are far pairs,
    // from blend to near only for the share the near side leaves them
    // (1 - S of a CutoffSwitch from blend to near); from taper_on to cut
    // they are tapered as CutoffSwitch tapers them. buffer is added to r in
    // the denominator (0 plain Coulomb, 0.05 the MMFF94 buffered form);
    // electric is the constant over the dielectric.
    struct Range {
        double blend = 0.0;
        double near = 0.0;
        double cut = 0.0;
        double taper_on = 0.0;
        double buffer = 0.0;
        double electric = 0.0;

        bool operator==(const Range& o) const
        {
            return blend == o.blend && near == o.near && cut == o.cut && taper_on == o.taper_on &&
                   buffer == o.buffer && electric == o.electric;
        }
    };

    // Positions, charges and use flags of every atom, read for one pass.
    void gather(const Atom& atom);

    // The far pairs (a, j), j > a: the row's energy and, into share, what
    // they add to the energies of the atoms j.
    FarRow energy_row(int a, const Range& range, FarShare& share) const;
    // The same with the gradient of a in the row's sums and that of the
    // atoms j into share.
    FarRow gradient_row(int a, const Range& range, FarShare& share) const;

    // Holding: a gradient pass without a kept field keeps the one it
    // computes (keep), and the passes after it take the held field
    // (held_energy, held_gradient) while it is kept for the same range and
    // atoms. Holding off, or a refresh, drops the kept field.
    void set_holding(bool on);
    bool holding() const { return hold_on; }
    void refresh() { kept = false; }
    bool has_field(const Range& range, int natom) const;
    void keep(const Range& range, const Atom& atom, double energy, const double* virial,
              const std::vector<FarShare>& shares, int blocks);
    // The held far energy at the atoms' present positions.
    double held_energy(const Atom& atom) const;
    // The held energy, with the kept gradient added to g and the kept
    // virial sums to virial.
    double held_gradient(const Atom& atom, std::vector<std::array<double, 3>>& g,
                         double* virial) const;
    // The largest distance an atom has moved since the field was kept; 0
    // without a kept field.
    double drift(const Atom& atom) const;

private:
    // The charges of the row's partners: every partner's when a is in use,
    // else only those of the partners in use (a pair of two fixed atoms
    // adds nothing to what the minimiser moves).
    const double* partner_charges(int a) const;

    std::vector<double> x, y, z;
    std::vector<double> charge;       // every atom's
    std::vector<double> used_charge;  // 0 for an atom not in use
    std::vector<char> use;

    bool hold_on = false;
    bool kept = false;
    Range kept_range;
    double kept_energy = 0.0;
    double kept_virial[3] = {0.0, 0.0, 0.0};
    std::vector<double> kept_at;        // x, y, z of each atom
    std::vector<double> kept_gradient;  // likewise
};

#endif
