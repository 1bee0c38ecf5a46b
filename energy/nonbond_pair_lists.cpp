// The kept pair lists of Nonbond (pair_list.h): the van der Waals, charge
// and exp-6 pairs with their marks, found again when stale.

#include "energy/nonbond.h"

#include "model/atom.h"
#include "model/coordbonds.h"

void Nonbond::forget_pairs()
{
    for (PairList* lists : {vdw_lists, charge_lists, buck_lists})
        for (int k = 0; k < 2; ++k)
            lists[k].clear();
}

const PairList* Nonbond::vdw_pair_list(bool with_metal_angles)
{
    PairList& list = vdw_lists[with_metal_angles ? 1 : 0];
    const bool kept = list.update(*atom, vdw_cutoff, marks, [&](PairMarks& m, int i) {
        mark_vdw(m, i, with_metal_angles);
    });
    return kept ? &list : nullptr;
}

const PairList* Nonbond::charge_pair_list(const ChargeRule& rule, double* reach)
{
    PairList& list = charge_lists[rule.coord_list ? 1 : 0];
    const bool split = atom->get_natom() > PairList::SMALL_ATOMS && chrg_cutoff > FAR_CHARGES_FROM;
    const double near = split ? FAR_CHARGES_FROM : chrg_cutoff;
    const bool kept = list.update(*atom, near, marks,
                                  [&](PairMarks& m, int i) { mark_charge(m, i, rule); });
    *reach = chrg_cutoff;
    if (!kept)
        return nullptr;
    if (!split)
        return &list;
    // A marked pair that may drift beyond the near reach before the list is
    // found again (a stretched bond, a long metal bond) would be taken as an
    // ordinary far pair: then the cells give every pair with its marks.
    if (!(list.farthest_marked() < near - PairList::SKIN))
        return nullptr;
    *reach = near;
    return &list;
}

// The marks of mark_buck, but for the hydrogen-bond pairs, which are left
// out as seen from the pair's lower atom, as mark_buck sees them.
const PairList* Nonbond::buck_pair_list(bool mm3, const std::vector<double>& placed)
{
    PairList& list = buck_lists[mm3 ? 1 : 0];
    const bool coord = atom->coordbonds->get_ncoord() > 0;
    const bool kept = list.update(
        placed, vdw_cutoff, marks,
        [&](PairMarks& m, int i) {
            mark_vdw(m, i, true);
            if (coord)
                mark_coord_bonds(m, i);
        },
        [&](int i, int j) { return mm3 || !is_mmx_hbond_atom(i) || !ishbond(i, j); });
    return kept ? &list : nullptr;
}
