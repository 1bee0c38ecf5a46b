#ifndef QUARVEX_VDW_PASSES_H
#define QUARVEX_VDW_PASSES_H

// The energy, gradient, Hessian-row and listing passes that the van der
// Waals terms of Nonbond share: pairs not bonded and not 1-3 (nor, when
// asked, in one metal angle), at least one atom in use, closer than the
// cut-off, tapered to 0 over the end of the range (cutoff_switch.h); 1-4
// pairs with the well depth divided by the force field's "vdw-14-scale" and
// their energy and gradient kept apart. Included only by the term files.

#include "energy/cutoff_switch.h"
#include "energy/derivs.h"
#include "energy/energylisting.h"
#include "energy/nonbond.h"
#include "energy/pair_grid.h"
#include "energy/pair_value.h"
#include "forcefield/forcefield.h"
#include "model/atom.h"

#include <cmath>
#include <vector>

// Calls visit(i, j, d, r2, radius, eps, one_four) for every pair taken once,
// lower atom first, by ascending i and then by the cells around i; a small
// molecule's pairs come from its list of pairs instead of the cells.
constexpr int SMALL_MOLECULE_ATOMS = 128;

template <class Visit>
void Nonbond::for_each_vdw_pair(bool with_metal_angles, Visit visit)
{
    const int n = atom->get_natom();
    const int excluded = n + 1;
    const double cut2 = vdw_cutoff * vdw_cutoff;
    const double scale14 = forcefield->vdwscale;
    if (n <= SMALL_MOLECULE_ATOMS) {
        for (const auto& [i, j, one_four] : small_vdw_pairs(with_metal_angles)) {
            if (!(atom->get_use(i) || atom->get_use(j)))
                continue;
            double d[3] = {atom->get_x(i) - atom->get_x(j), atom->get_y(i) - atom->get_y(j),
                           atom->get_z(i) - atom->get_z(j)};
            const double r2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
            if (!(r2 < cut2))
                continue;
            const int c = cell(atom->get_type(i), atom->get_type(j));
            visit(i, j, d, r2, vdw_rad[c], one_four ? vdw_eps[c] / scale14 : vdw_eps[c], one_four != 0);
        }
        return;
    }
    const PairGrid grid(*atom, vdw_cutoff);
    std::vector<int> partners;
    for (int i = 0; i < n; ++i) {
        mark_vdw(i, with_metal_angles);
        const bool use_i = atom->get_use(i);
        const double xi = atom->get_x(i), yi = atom->get_y(i), zi = atom->get_z(i);
        const int row = atom->get_type(i) * ntypes;
        grid.partners(i, &partners);
        for (int j : partners) {
            if (pair_mark[j] == excluded || !(use_i || atom->get_use(j)))
                continue;
            double d[3] = {xi - atom->get_x(j), yi - atom->get_y(j), zi - atom->get_z(j)};
            const double r2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
            if (!(r2 < cut2))
                continue;
            const int c = row + atom->get_type(j);
            const bool one_four = pair_mark[j] == -excluded;
            const double eps = one_four ? vdw_eps[c] / scale14 : vdw_eps[c];
            if (j < i) {
                // The pair from its lower atom, as every pass names it.
                for (double& x : d)
                    x = -x;
                visit(j, i, d, r2, vdw_rad[c], eps, one_four);
            } else {
                visit(i, j, d, r2, vdw_rad[c], eps, one_four);
            }
        }
    }
}

template <class Pair>
void Nonbond::vdw_energy(bool with_metal_angles)
{
    const CutoffSwitch cut(vdw_cutoff);
    for_each_vdw_pair(with_metal_angles, [&](int i, int j, const double*, double r2,
                                             double radius, double eps, bool one_four) {
        const double e = cut.energy(Pair::energy(r2, radius, eps), r2);
        add_vdw_energy(i, j, e, one_four);
    });
}

template <class Pair>
void Nonbond::vdw_gradient(bool with_metal_angles)
{
    const CutoffSwitch cut(vdw_cutoff);
    for_each_vdw_pair(with_metal_angles, [&](int i, int j, const double* d, double r2,
                                             double radius, double eps, bool one_four) {
        const PairValue v = cut.apply(Pair::value(r2, radius, eps), r2);
        const double f = v.dedr / std::sqrt(r2);
        (one_four ? derivs->e_vdw14 : derivs->e_vdw) += v.energy;
        add_pair_gradient(one_four ? derivs->g_vdw14 : derivs->g_vdw, i, j, d, f);
    });
}

template <class Pair>
void Nonbond::vdw_hessian(int a, bool with_metal_angles)
{
    const int n = atom->get_natom();
    mark_vdw(a, with_metal_angles);
    set_mark(a, n + 1);
    const double cut2 = vdw_cutoff * vdw_cutoff;
    const CutoffSwitch cut(vdw_cutoff);
    const int row = atom->get_type(a) * ntypes;
    for (int k = 0; k < n; ++k) {
        if (pair_mark[k] == n + 1)
            continue;
        double d[3];
        const double r2 = separation(a, k, d);
        if (!(r2 < cut2))
            continue;
        const int c = row + atom->get_type(k);
        const double eps = pair_mark[k] == -(n + 1) ? vdw_eps[c] / forcefield->vdwscale : vdw_eps[c];
        add_pair_hessian(a, k, d, r2, cut.apply(Pair::value(r2, vdw_rad[c], eps), r2));
    }
}

template <class Pair>
void Nonbond::vdw_listing(bool with_metal_angles, const std::string& title,
                          const std::string& header)
{
    EnergyListing listing(logname, atom);
    if (!listing.is_open())
        return;
    listing.begin(title, header);
    const CutoffSwitch cut(vdw_cutoff);
    for_each_vdw_pair(with_metal_angles, [&](int i, int j, const double*, double r2,
                                             double radius, double eps, bool one_four) {
        const double e = cut.energy(Pair::energy(r2, radius, eps), r2);
        add_vdw_energy(i, j, e, one_four);
        listing.line("VDW: ", {i, j}, {std::sqrt(r2), radius, eps}, e);
    });
}

#endif
