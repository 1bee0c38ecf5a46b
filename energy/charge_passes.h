#ifndef QUARVEX_CHARGE_PASSES_H
#define QUARVEX_CHARGE_PASSES_H

// The energy, gradient, Hessian-row and listing passes that the charge terms
// of Nonbond share. Bonded, 1-3 and metal-angle partners are kept apart;
// ChargeRule says how small a charge is left out, how coordination bonds
// exclude and how 1-4 pairs are scaled. Every pass takes the same pairs, so
// the gradient and the Hessian are the derivatives of the energy at any
// distance and for any charge: only an atom without charge is passed over.
// Pairs are tapered to 0 over the end of the range (cutoff_switch.h).
// Included only by the term files.

#include "energy/cutoff_switch.h"
#include "energy/derivs.h"
#include "energy/energylisting.h"
#include "energy/nonbond.h"
#include "energy/pair_grid.h"
#include "energy/pair_value.h"
#include "model/atom.h"

#include <cmath>
#include <vector>

// Calls visit(i, j, d, r2, k) for every pair taken once, lower atom
// first, by ascending i and then by the cells around i; k is the numerator
// of the pair's energy.
template <class Visit>
void Nonbond::for_each_charge_pair(const ChargeRule& rule, Visit visit)
{
    const int n = atom->get_natom();
    const int excluded = n + 1;
    const double cut2 = chrg_cutoff * chrg_cutoff;
    const PairGrid grid(*atom, chrg_cutoff);
    std::vector<int> partners;
    for (int i = 0; i < n; ++i) {
        const double qi = atom->get_charge(i);
        mark_reset();
        if (qi == 0.0)
            continue;
        mark_charge(i, rule);
        const bool use_i = atom->get_use(i);
        grid.partners(i, &partners);
        for (int j : partners) {
            const double qj = atom->get_charge(j);
            if (pair_mark[j] == excluded || qj == 0.0 ||
                !(use_i || atom->get_use(j)))
                continue;
            double d[3];
            const double r2 = separation(i, j, d);
            if (!(r2 < cut2))
                continue;
            const double k = rule.electric * qi * qj * (pair_mark[j] == -excluded ? rule.scale14 : 1.0);
            if (j < i) {
                // The pair from its lower atom, as every pass names it.
                for (double& x : d)
                    x = -x;
                visit(j, i, d, r2, k);
            } else {
                visit(i, j, d, r2, k);
            }
        }
    }
}

template <class Pair>
void Nonbond::charge_energy(const ChargeRule& rule)
{
    const CutoffSwitch cut(chrg_cutoff);
    for_each_charge_pair(rule, [&](int i, int j, const double*, double r2, double k) {
        add_charge_energy(i, j, cut.energy(Pair::value(r2, k).energy, r2));
    });
}

template <class Pair>
void Nonbond::charge_gradient(const ChargeRule& rule)
{
    const CutoffSwitch cut(chrg_cutoff);
    for_each_charge_pair(rule, [&](int i, int j, const double* d, double r2, double k) {
        const PairValue v = cut.apply(Pair::value(r2, k), r2);
        derivs->e_elec += v.energy;
        add_pair_gradient(derivs->g_elec, i, j, d, v.dedr / std::sqrt(r2));
    });
}

template <class Pair>
void Nonbond::charge_hessian(int a, const ChargeRule& rule)
{
    const double qa = atom->get_charge(a);
    if (qa == 0.0)
        return;
    const int n = atom->get_natom();
    mark_reset();
    mark_charge(a, rule);
    if (rule.coord_list)
        for (int k = 0; k < a; ++k)
            if (iscoord_bond(a, k))
                set_mark(k, n + 1);
    set_mark(a, n + 1);
    const double cut2 = chrg_cutoff * chrg_cutoff;
    const CutoffSwitch cut(chrg_cutoff);
    for (int k = 0; k < n; ++k) {
        const double qk = atom->get_charge(k);
        if (pair_mark[k] == n + 1 || qk == 0.0)
            continue;
        double d[3];
        const double r2 = separation(a, k, d);
        if (!(r2 < cut2))
            continue;
        const double c = rule.electric * qa * qk * (pair_mark[k] == -(n + 1) ? rule.scale14 : 1.0);
        add_pair_hessian(a, k, d, r2, cut.apply(Pair::value(r2, c), r2));
    }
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
