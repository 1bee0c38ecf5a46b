// The MMX Buckingham term. A hydrogen (type 5 or 36) interacts from the
// point 0.915 of the way from its parent to itself, so its gradient and
// Hessian blocks are shared with the parent by the same weights. A hydrogen
// without a parent and a pair at one point (r = 0) are left as they are:
// the first sits on its own position, the second adds nothing.

#include "energy/buck_passes.h"
#include "energy/energylisting.h"
#include "energy/exp6.h"
#include "forcefield/forcefield.h"

namespace {

const double SHORT_RANGE_SWITCH = 14.0;
const double LISTING_THRESHOLD = 0.1;

Exp6 buckingham(const ForceField& ff)
{
    return Exp6(ff.aterm, ff.bterm, ff.cterm, SHORT_RANGE_SWITCH);
}

}  // namespace

// The radius, well depth and attraction flag of an MMX pair: a 1-4 pair
// has its own radius and well depth and always attracts.
PairValue Nonbond::buck_value(const Exp6& pair, double r2, int cell, bool one_four) const
{
    if (one_four)
        return pair.value(r2, vdw_types.rad14(cell),
                          vdw_types.eps14(cell) / forcefield->vdwscale, 1.0);
    return pair.value(r2, vdw_types.rad(cell), vdw_types.eps(cell),
                      double(vdw_types.attract(cell)));
}

void Nonbond::ebuck()
{
    const Exp6 pair = buckingham(*forcefield);
    const CutoffSwitch cut(vdw_cutoff);
    buck_energy(false, pair, [&](int, int, double r2, int c, bool one_four) {
        return cut.energy(buck_value(pair, r2, c, one_four).energy, r2);
    });
}

void Nonbond::ebuck1()
{
    const Exp6 pair = buckingham(*forcefield);
    const CutoffSwitch cut(vdw_cutoff);
    buck_gradient(false, pair,
                  [&](PassShare&, int, int, double r2, double, double, int c, bool one_four) {
                      return cut.apply(buck_value(pair, r2, c, one_four), r2);
                  });
}

void Nonbond::ebuck2(int a)
{
    const Exp6 pair = buckingham(*forcefield);
    buck_hessian(a, false,
                 [&](const BuckRowPair& p) { return buck_value(pair, p.r2, p.cell, p.one_four); });
}

void Nonbond::ebuck3()
{
    EnergyListing listing(logname, atom);
    if (!listing.is_open())
        return;
    listing.begin("VDW Terms - Buckingham Potential",
                  "      At1       At2         Rik     Radius  Eps        Evdw");
    const Exp6 pair = buckingham(*forcefield);
    const CutoffSwitch cut(vdw_cutoff);
    for_each_buck_pair(false, [&](int i, int j, const double*, double r2, int c, bool one_four) {
        const double e = cut.energy(buck_value(pair, r2, c, one_four).energy, r2);
        add_vdw_energy(i, j, e, one_four);
        if (e > LISTING_THRESHOLD || e < -LISTING_THRESHOLD) {
            const double radius = one_four ? vdw_types.rad14(c) : vdw_types.rad(c);
            const double eps =
                one_four ? vdw_types.eps14(c) / forcefield->vdwscale : vdw_types.eps(c);
            listing.line("VDW: ", {i, j}, {std::sqrt(r2), radius, eps}, e);
        }
    });
}
