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
#include "model/pair_grid.h"
#include "energy/pair_value.h"
#include "energy/parallel_pass.h"
#include "energy/vdw_rows.h"
#include "forcefield/forcefield.h"
#include "model/atom.h"

#include <array>
#include <cmath>
#include <optional>
#include <vector>

// Entry p of atom k's row of the kept list, when it takes part.
template <class Visit>
void Nonbond::vdw_list_pair(int k, const PairList& list, int p, Visit visit) const
{
    const int j = list.partner(p);
    if (!(atom->get_use(k) || atom->get_use(j)))
        return;
    double d[3];
    const double r2 = separation(k, j, d);
    if (!(r2 < vdw_cutoff * vdw_cutoff))
        return;
    const int c = vdw_types.cell(atom->get_type(k), atom->get_type(j));
    const bool one_four = list.one_four(p);
    visit(k, j, d, r2, vdw_types.rad(c), vdw_eps(c, one_four), one_four);
}

// The well depth of the pair of type-pair cell c, 1-4 or not.
inline double Nonbond::vdw_eps(int c, bool one_four) const
{
    return one_four ? vdw_types.eps(c) / forcefield->vdwscale : vdw_types.eps(c);
}

// The pairs offered to atom k, each named from its lower atom.
template <class Visit>
void Nonbond::vdw_pairs_of(int k, const PairList* list, const PairGrid* grid,
                           bool with_metal_angles, PairMarks& m, Visit visit) const
{
    if (list) {
        for (int p = list->begin(k); p < list->end(k); ++p)
            vdw_list_pair(k, *list, p, visit);
        return;
    }
    const int excluded = atom->get_natom() + 1;
    const double cut2 = vdw_cutoff * vdw_cutoff;
    const bool use_k = atom->get_use(k);
    const double xk = atom->get_x(k), yk = atom->get_y(k), zk = atom->get_z(k);
    const int row = atom->get_type(k) * vdw_types.get_ntypes();
    mark_vdw(m, k, with_metal_angles);
    grid->for_each_partner(k, [&](int j) {
        const int mark = m.value[j];
        if (mark == excluded || !(use_k || atom->get_use(j)))
            return;
        double d[3] = {xk - atom->get_x(j), yk - atom->get_y(j), zk - atom->get_z(j)};
        const double r2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        if (!(r2 < cut2))
            return;
        const int c = row + atom->get_type(j);
        const bool one_four = mark == -excluded;
        const double eps = vdw_eps(c, one_four);
        if (j < k) {
            for (double& x : d)
                x = -x;
            visit(j, k, d, r2, vdw_types.rad(c), eps, one_four);
        } else {
            visit(k, j, d, r2, vdw_types.rad(c), eps, one_four);
        }
    });
}

// Calls visit(i, j, d, r2, radius, eps, one_four) for every pair taken once,
// lower atom first, by ascending i.
template <class Visit>
void Nonbond::for_each_vdw_pair(bool with_metal_angles, Visit visit)
{
    const PairList* list = vdw_pair_list(with_metal_angles);
    std::optional<PairGrid> grid;
    if (!list)
        grid.emplace(*atom, vdw_cutoff);
    for (int i = 0; i < atom->get_natom(); ++i)
        vdw_pairs_of(i, list, grid ? &*grid : nullptr, with_metal_angles, marks, visit);
}

// The pairs come from the kept list or the cells; the threads' energies go
// to the van der Waals sums, 1-4 pairs' to their own. A row of the kept list
// goes to row(s, row) whole (vdw_rows.h), its 1-4 pairs, a few per atom, to
// pair one by one as the cells' pairs do.
template <class Visit, class Row>
void Nonbond::vdw_pass(bool with_metal_angles, std::array<GradientArray*, 2> gradients,
                       bool atom_energy, Visit pair, Row row)
{
    const PairList* list = vdw_pair_list(with_metal_angles);
    std::optional<PairGrid> grid;
    if (list)
        vdw_rows.gather(*atom);
    else
        grid.emplace(*atom, vdw_cutoff);
    ParallelPass pass(shares, atom->get_natom(), gradients, atom_energy);
    pass.run([&](PassShare& s, int k) {
        auto one = [&](int i, int j, const double* d, double r2, double radius, double eps,
                       bool one_four) { pair(s, i, j, d, r2, radius, eps, one_four); };
        if (!list) {
            vdw_pairs_of(k, nullptr, &*grid, with_metal_angles, s.marks, one);
            return;
        }
        const int type = atom->get_type(k);
        row(s, VdwRows::Row{k, list->row_entries(k), list->end(k) - list->begin(k),
                            vdw_types.rads_of(type), vdw_types.epss_of(type)});
        const VdwRowShare& gathered = s.vdw_row;
        for (int f = 0; f < gathered.asides; ++f)
            vdw_list_pair(k, *list, list->begin(k) + gathered.aside_at[f], one);
    });
    derivs->e_vdw += pass.energy(0);
    derivs->e_vdw14 += pass.energy(1);
    pass.finish(derivs, [this](int i, double e) { atom->set_energy(i, atom->get_energy(i) + e); });
}

template <class Pair>
void Nonbond::vdw_energy(bool with_metal_angles)
{
    const CutoffSwitch cut(vdw_cutoff);
    vdw_pass(
        with_metal_angles, {nullptr, nullptr}, true,
        [&](PassShare& s, int i, int j, const double*, double r2, double radius, double eps,
            bool one_four) {
            s.add_energy(one_four ? 1 : 0, i, j, cut.energy(Pair::energy(r2, radius, eps), r2));
        },
        [&](PassShare& s, const VdwRows::Row& row) {
            const double e = vdw_rows.energy_row<Pair>(row, cut, s.vdw_row, s.atom_energy);
            s.energy[0] += e;
            s.atom_energy[row.k] += e;
        });
}

template <class Pair>
void Nonbond::vdw_gradient(bool with_metal_angles)
{
    const CutoffSwitch cut(vdw_cutoff);
    vdw_pass(
        with_metal_angles, {&derivs->g_vdw, &derivs->g_vdw14}, false,
        [&](PassShare& s, int i, int j, const double* d, double r2, double radius, double eps,
            bool one_four) {
            const double r = std::sqrt(r2);
            const PairValue v = cut.apply_first(Pair::first(r2, r, radius, eps), r2, r);
            const int which = one_four ? 1 : 0;
            s.energy[which] += v.energy;
            s.add_gradient(which, i, j, d, v.dedr / r);
        },
        [&](PassShare& s, const VdwRows::Row& row) {
            GradientArray& g = *s.gradient[0];
            const RowSums sums = vdw_rows.gradient_row<Pair>(row, cut, s.vdw_row, g);
            s.energy[0] += sums.energy;
            for (int m = 0; m < 3; ++m) {
                g[row.k][m] += sums.gradient[m];
                s.virial[m] += sums.virial[m];
            }
        });
}

template <class Pair>
void Nonbond::vdw_hessian(int a, bool with_metal_angles)
{
    PairMarks& marks = row_marks();
    const int n = atom->get_natom();
    mark_vdw(marks, a, with_metal_angles);
    marks.mark(a, n + 1);
    const double cut2 = vdw_cutoff * vdw_cutoff;
    const CutoffSwitch cut(vdw_cutoff);
    const int row = atom->get_type(a) * vdw_types.get_ntypes();
    rows.partners(a, n, rows.vdw, [&](int k) {
        if (marks.value[k] == n + 1)
            return;
        double d[3];
        const double r2 = separation(a, k, d);
        if (!(r2 < cut2))
            return;
        const int c = row + atom->get_type(k);
        const double eps = marks.value[k] == -(n + 1) ? vdw_types.eps(c) / forcefield->vdwscale
                                                      : vdw_types.eps(c);
        add_pair_hessian(a, k, d, r2, cut.apply(Pair::value(r2, vdw_types.rad(c), eps), r2));
    });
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
