#ifndef QUARVEX_CHARGE_PASSES_H
#define QUARVEX_CHARGE_PASSES_H

// The energy, gradient, Hessian-row and listing passes that the charge terms
// of Nonbond share. Bonded, 1-3 and metal-angle partners are kept apart;
// ChargeRule says how small a charge is left out, how coordination bonds
// exclude and how 1-4 pairs are scaled. Every pass takes the same pairs, so
// the gradient and the Hessian are the derivatives of the energy at any
// distance and for any charge: only an atom without charge is passed over.
// Pairs are tapered to 0 over the end of the range (cutoff_switch.h). In a
// large model the pairs beyond the kept list's reach are far rows
// (far_charges.h).
// Included only by the term files.

#include "energy/cutoff_switch.h"
#include "energy/derivs.h"
#include "energy/energylisting.h"
#include "energy/nonbond.h"
#include "model/pair_grid.h"
#include "energy/pair_value.h"
#include "energy/parallel_pass.h"
#include "model/atom.h"

#include <cmath>
#include <optional>
#include <vector>

// The pairs offered to atom a closer than reach, each named from its lower
// atom; k is the numerator of the pair's energy.
template <class Visit>
void Nonbond::charge_pairs_of(int a, const PairList* list, const PairGrid* grid,
                              const ChargeRule& rule, double reach, PairMarks& m,
                              Visit visit) const
{
    const int excluded = atom->get_natom() + 1;
    const double cut2 = reach * reach;
    const double qa = atom->get_charge(a);
    if (qa == 0.0)
        return;
    const bool use_a = atom->get_use(a);
    const double xa = atom->get_x(a), ya = atom->get_y(a), za = atom->get_z(a);
    if (list) {
        const double ka = rule.electric * qa;
        for (int p = list->begin(a); p < list->end(a); ++p) {
            const int j = list->partner(p);
            const double qj = atom->get_charge(j);
            if (qj == 0.0 || !(use_a || atom->get_use(j)))
                continue;
            double d[3] = {xa - atom->get_x(j), ya - atom->get_y(j), za - atom->get_z(j)};
            const double r2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
            if (!(r2 < cut2))
                continue;
            visit(a, j, d, r2, ka * qj * (list->one_four(p) ? rule.scale14 : 1.0));
        }
        return;
    }
    m.reset();
    mark_charge(m, a, rule);
    grid->for_each_partner(a, [&](int j) {
        const double qj = atom->get_charge(j);
        const int mark = m.value[j];
        if (mark == excluded || qj == 0.0 || !(use_a || atom->get_use(j)))
            return;
        double d[3] = {xa - atom->get_x(j), ya - atom->get_y(j), za - atom->get_z(j)};
        const double r2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        if (!(r2 < cut2))
            return;
        const double k = rule.electric * qa * qj * (mark == -excluded ? rule.scale14 : 1.0);
        if (j < a) {
            for (double& x : d)
                x = -x;
            visit(j, a, d, r2, k);
        } else {
            visit(a, j, d, r2, k);
        }
    });
}

// Calls visit(i, j, d, r2, k) for every pair taken once, lower atom first,
// by ascending i: from the cells when the kept list stops short of the
// cut-off.
template <class Visit>
void Nonbond::for_each_charge_pair(const ChargeRule& rule, Visit visit)
{
    double reach = chrg_cutoff;
    const PairList* list = charge_pair_list(rule, &reach);
    if (reach < chrg_cutoff)
        list = nullptr;
    std::optional<PairGrid> grid;
    if (!list)
        grid.emplace(*atom, chrg_cutoff);
    for (int i = 0; i < atom->get_natom(); ++i)
        charge_pairs_of(i, list, grid ? &*grid : nullptr, rule, chrg_cutoff, marks, visit);
}

template <class Pair>
FarCharges::Range Nonbond::far_range(const ChargeRule& rule, double near) const
{
    FarCharges::Range range;
    range.near = near;
    range.cut = chrg_cutoff;
    range.buffer = Pair::BUFFER;
    range.electric = rule.electric;
    return range;
}

// The near pairs come from the kept list or the cells; in a large model the
// pairs beyond the list's reach are far rows. The threads' energies go to
// the electrostatic sum.
template <class Pair, class Near, class Far>
void Nonbond::charge_pass(const ChargeRule& rule, GradientArray* g, bool atom_energy, Near near,
                          Far far_row)
{
    double reach = chrg_cutoff;
    const PairList* list = charge_pair_list(rule, &reach);
    std::optional<PairGrid> grid;
    if (!list)
        grid.emplace(*atom, chrg_cutoff);
    const bool far = reach < chrg_cutoff;
    const FarCharges::Range range = far_range<Pair>(rule, reach);
    ParallelPass pass(shares, atom->get_natom(), {g, nullptr}, atom_energy);
    if (far)
        begin_far(pass.blocks(), g != nullptr, atom_energy);
    pass.run([&](PassShare& s, int a) {
        charge_pairs_of(a, list, grid ? &*grid : nullptr, rule, reach, s.marks,
                        [&](int i, int j, const double* d, double r2, double k) {
                            near(s, i, j, d, r2, k);
                        });
        if (far)
            far_row(s, a, range, far_shares[&s - shares.data()]);
    });
    derivs->e_elec += pass.energy(0);
    pass.finish(derivs, [this](int i, double e) { atom->set_energy(i, atom->get_energy(i) + e); });
    if (far)
        finish_far(pass.blocks(), g, atom_energy);
}

template <class Pair>
void Nonbond::charge_energy(const ChargeRule& rule)
{
    const CutoffSwitch cut(chrg_cutoff);
    charge_pass<Pair>(
        rule, nullptr, true,
        [&](PassShare& s, int i, int j, const double*, double r2, double k) {
            s.add_energy(0, i, j, cut.energy(Pair::value(r2, k).energy, r2));
        },
        [&](PassShare& s, int a, const FarCharges::Range& range, FarShare& share) {
            const RowSums row = far_charges.energy_row(a, range, share);
            s.energy[0] += row.energy;
            s.atom_energy[a] += row.energy;
        });
}

// A far row's sums added to the block's.
inline void add_far_row(PassShare& s, int a, const RowSums& row)
{
    s.energy[0] += row.energy;
    for (int m = 0; m < 3; ++m) {
        (*s.gradient[0])[a][m] += row.gradient[m];
        s.virial[m] += row.virial[m];
    }
}

template <class Pair>
void Nonbond::charge_gradient(const ChargeRule& rule)
{
    const CutoffSwitch cut(chrg_cutoff);
    const ChargeHold hold = charge_hold_for(rule);
    charge_pass<Pair>(
        rule, &derivs->g_elec, false,
        [&](PassShare& s, int i, int j, const double* d, double r2, double k) {
            const double r = std::sqrt(r2);
            const PairValue v = cut.apply_first(Pair::first(r2, r, k), r2, r);
            s.energy[0] += v.energy;
            s.add_gradient(0, i, j, d, v.dedr / r);
        },
        [&](PassShare& s, int a, const FarCharges::Range& range, FarShare& share) {
            add_far_row(s, a,
                        hold == ChargeHold::Full ? far_charges.gradient_row(a, range, share)
                                                 : far_charges.gradient_kept_row(a, range, share));
        });
    if (hold == ChargeHold::Full)
        return;
    if (hold == ChargeHold::Take) {
        GradientArray held(atom->get_natom(), {0.0, 0.0, 0.0});
        const double e = held_charge_pass<Pair>(rule, held);
        charge_hold.take(*atom, e, std::move(held), far_charges.charged());
    }
    derivs->e_elec += charge_hold.add(*atom, derivs->g_elec);
}

template <class Pair>
double Nonbond::held_charge_pass(const ChargeRule& rule, GradientArray& g)
{
    const FarCharges::Range range = far_range<Pair>(rule, HELD_CHARGES_FROM);
    ParallelPass pass(shares, atom->get_natom(), {&g, nullptr}, false);
    begin_far(pass.blocks(), true, false);
    pass.run([&](PassShare& s, int a) {
        add_far_row(s, a, far_charges.gradient_row(a, range, far_shares[&s - shares.data()]));
    });
    const double e = pass.energy(0);
    pass.finish(derivs, [](int, double) {});
    finish_far(pass.blocks(), &g, false);
    return e;
}

template <class Pair>
void Nonbond::charge_hessian(int a, const ChargeRule& rule)
{
    const double qa = atom->get_charge(a);
    if (qa == 0.0)
        return;
    PairMarks& marks = row_marks();
    const int n = atom->get_natom();
    marks.reset();
    // The marks hold the coordination partners on both sides of a already.
    mark_charge(marks, a, rule);
    marks.mark(a, n + 1);
    const double reach = rows.active ? rows.charge_reach : chrg_cutoff;
    const double cut2 = reach * reach;
    const CutoffSwitch cut(chrg_cutoff);
    rows.partners(a, n, rows.charge, [&](int k) {
        const double qk = atom->get_charge(k);
        if (marks.value[k] == n + 1 || qk == 0.0)
            return;
        double d[3];
        const double r2 = separation(a, k, d);
        if (!(r2 < cut2))
            return;
        const double c = rule.electric * qa * qk * (marks.value[k] == -(n + 1) ? rule.scale14 : 1.0);
        add_pair_hessian(a, k, d, r2, cut.apply(Pair::value(r2, c), r2));
    });
}

template <class Pair>
void Nonbond::charge_listing(const ChargeRule& rule, const std::string& title,
                             const std::string& header)
{
    EnergyListing listing(logname, atom);
    if (!listing.is_open())
        return;
    listing.begin(title, header);
    const CutoffSwitch cut(chrg_cutoff);
    for_each_charge_pair(rule, [&](int i, int j, const double*, double r2, double k) {
        const double e = cut.energy(Pair::value(r2, k).energy, r2);
        add_charge_energy(i, j, e);
        listing.line("QQ: ", {i, j}, {atom->get_charge(i), atom->get_charge(j), std::sqrt(r2)}, e);
    });
}

#endif
