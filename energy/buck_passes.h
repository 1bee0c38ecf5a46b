#ifndef QUARVEX_BUCK_PASSES_H
#define QUARVEX_BUCK_PASSES_H

// The pair loops that the MMX Buckingham and the MM3 exp-6 terms of Nonbond
// share: pairs between placed positions (a hydrogen moved towards its
// parent), picked by the marks of Nonbond::mark_buck, at least one atom in
// use, closer than the cut-off; and the Hessian rows of one atom, which
// come from its own pairs and those of its hydrogens. Two atoms at one
// placed point (r = 0) are left out. The terms taper their pairs to 0 over
// the end of the range (cutoff_switch.h); the Hessian rows here apply the
// taper to the radial value. Included only by the term files.

#include "energy/cutoff_switch.h"
#include "energy/derivs.h"
#include "energy/exp6_rows.h"
#include "energy/nonbond.h"
#include "energy/pair_value.h"
#include "energy/parallel_pass.h"
#include "forcefield/forcefield.h"
#include "model/atom.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

// One pair seen from the Hessian rows of atom a: the atoms whose positions
// place i and j (i, the parent of i, j, the parent of j; -1 when the atom
// sits on its own position), the derivative of r by each of them along
// d / r, and which of them is a.
struct BuckRowPair {
    int i, j;
    double d[3];  // placed i minus placed j
    double r2;
    int cell;
    bool one_four;
    int atoms[4];
    double weight[4];
    int row;
};

// Entry p of atom i's row of the kept list, when it takes part.
template <class Visit>
void Nonbond::buck_list_pair(int i, const PairList& list, int p,
                             const std::vector<double>& placed, Visit visit) const
{
    const int j = list.partner(p);
    if (!(atom->get_use(i) || atom->get_use(j)))
        return;
    const double* pi = &placed[3 * i];
    const double* pj = &placed[3 * j];
    const double d[3] = {pi[0] - pj[0], pi[1] - pj[1], pi[2] - pj[2]};
    const double r2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    if (!(r2 < vdw_cutoff * vdw_cutoff) || r2 == 0.0)
        return;
    visit(i, j, d, r2, vdw_types.cell(atom->get_type(i), atom->get_type(j)), list.one_four(p));
}

// The pairs (i, j > i) of atom i: from the list when there is one, else
// from the marks of mark_buck, which only one thread may use.
template <class Visit>
void Nonbond::buck_pairs_of(int i, const PairList* list, const std::vector<double>& placed,
                            bool mm3, Visit visit)
{
    if (list) {
        for (int p = list->begin(i); p < list->end(i); ++p)
            buck_list_pair(i, *list, p, placed, visit);
        return;
    }
    const int n = atom->get_natom();
    const int excluded = n + 1;
    const double cut2 = vdw_cutoff * vdw_cutoff;
    const bool use_i = atom->get_use(i);
    const double* pi = &placed[3 * i];
    const int row = atom->get_type(i) * vdw_types.get_ntypes();
    mark_buck(marks, i, false, mm3);
    for (int j = i + 1; j < n; ++j) {
        if (marks.value[j] == excluded || !(use_i || atom->get_use(j)))
            continue;
        const double* pj = &placed[3 * j];
        const double d[3] = {pi[0] - pj[0], pi[1] - pj[1], pi[2] - pj[2]};
        const double r2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        if (!(r2 < cut2) || r2 == 0.0)
            continue;
        visit(i, j, d, r2, row + atom->get_type(j), marks.value[j] == -excluded);
    }
}

// The row of atom i of the kept list for the exp-6 rows: the hydrogen bonds
// that MM3 sets aside by the types of the pair.
inline Exp6Rows::Row Nonbond::exp6_row(int i, const PairList& list, bool mm3) const
{
    const int t = atom->get_type(i);
    return {{i, list.row_entries(i), list.end(i) - list.begin(i), vdw_types.rads_of(t),
             vdw_types.epss_of(t)},
            vdw_types.attracts_of(t),
            vdw_types.rad14s_of(t),
            vdw_types.eps14s_of(t),
            forcefield->vdwscale,
            mm3 ? vdw_types.hbonds_of(t, atom->get_atomnum(i) == 1) : nullptr};
}

template <class Visit>
void Nonbond::for_each_buck_pair(bool mm3, Visit visit)
{
    std::vector<double> placed;
    buck_positions(mm3, placed);
    const PairList* list = buck_pair_list(mm3, placed);
    for (int i = 0; i < atom->get_natom(); ++i)
        buck_pairs_of(i, list, placed, mm3, visit);
}

// A row of the kept list goes to the exp-6 rows (exp6_rows.h) whole, the
// hydrogen bonds it sets aside to pair one by one as the pairs without a
// list.
template <class Pair>
void Nonbond::buck_energy(bool mm3, const Exp6& exp6, Pair pair)
{
    std::vector<double> placed;
    buck_positions(mm3, placed);
    const PairList* list = buck_pair_list(mm3, placed);
    const CutoffSwitch cut(vdw_cutoff);
    if (list) {
        std::vector<double> weight;
        std::vector<int> parent;
        buck_weights(mm3, weight, parent);
        exp6_rows.gather(*atom, placed, weight, parent);
    }
    ParallelPass pass(shares, atom->get_natom(), {nullptr, nullptr}, true, !list);
    pass.run([&](PassShare& s, int i) {
        auto one = [&](int, int j, const double*, double r2, int c, bool one_four) {
            s.add_energy(one_four ? 1 : 0, i, j, pair(i, j, r2, c, one_four));
        };
        if (!list) {
            buck_pairs_of(i, nullptr, placed, mm3, one);
            return;
        }
        const std::array<double, 2> e =
            exp6_rows.energy_row(exp6_row(i, *list, mm3), exp6, cut, s.vdw_row, s.atom_energy);
        s.energy[0] += e[0];
        s.energy[1] += e[1];
        s.atom_energy[i] += e[0] + e[1];
        for (int f = 0; f < s.vdw_row.asides; ++f)
            buck_list_pair(i, *list, list->begin(i) + s.vdw_row.aside_at[f], placed, one);
    });
    derivs->e_vdw += pass.energy(0);
    derivs->e_vdw14 += pass.energy(1);
    pass.finish(derivs, [this](int i, double e) { atom->set_energy(i, atom->get_energy(i) + e); });
}

template <class Pair>
void Nonbond::buck_gradient(bool mm3, const Exp6& exp6, Pair pair)
{
    std::vector<double> placed;
    buck_positions(mm3, placed);
    const PairList* list = buck_pair_list(mm3, placed);
    const int n = atom->get_natom();
    const CutoffSwitch cut(vdw_cutoff);
    // Found once rather than for every pair.
    std::vector<double> weight;
    std::vector<int> parent;
    buck_weights(mm3, weight, parent);
    if (list)
        exp6_rows.gather(*atom, placed, weight, parent);
    ParallelPass pass(shares, n, {&derivs->g_vdw, &derivs->g_vdw14}, false, !list);
    pass.run([&](PassShare& s, int i) {
        // Every pair of the row starts from i: its share is summed apart and
        // added once.
        double own[2][3] = {};
        auto one = [&](int, int j, const double* d, double r2, int c, bool one_four) {
            const double r = std::sqrt(r2);
            const double inverse_r = 1.0 / r;
            const PairValue v = pair(s, i, j, r2, r, inverse_r, c, one_four);
            const int which = one_four ? 1 : 0;
            s.energy[which] += v.energy;
            const double t = v.dedr * inverse_r;
            const double fj = weight[j];
            std::array<double, 3>& gj = (*s.gradient[which])[j];
            std::array<double, 3>& gp = (*s.gradient[which])[parent[j]];
            for (int m = 0; m < 3; ++m) {
                const double gm = t * d[m];
                own[which][m] += gm;
                gj[m] -= fj * gm;
                gp[m] -= (1.0 - fj) * gm;
                s.virial[m] += d[m] * gm;
            }
        };
        if (list) {
            const Exp6Rows::Sums rows = exp6_rows.gradient_row(
                exp6_row(i, *list, mm3), exp6, cut, s.vdw_row, {s.gradient[0], s.gradient[1]});
            for (int which = 0; which < 2; ++which) {
                s.energy[which] += rows[which].energy;
                for (int m = 0; m < 3; ++m) {
                    own[which][m] += rows[which].gradient[m];
                    s.virial[m] += rows[which].virial[m];
                }
            }
            for (int f = 0; f < s.vdw_row.asides; ++f)
                buck_list_pair(i, *list, list->begin(i) + s.vdw_row.aside_at[f], placed, one);
        } else {
            buck_pairs_of(i, nullptr, placed, mm3, one);
        }
        for (int which = 0; which < 2; ++which) {
            GradientArray& g = *s.gradient[which];
            for (int m = 0; m < 3; ++m) {
                g[i][m] += weight[i] * own[which][m];
                g[parent[i]][m] += (1.0 - weight[i]) * own[which][m];
            }
        }
    });
    derivs->e_vdw += pass.energy(0);
    derivs->e_vdw14 += pass.energy(1);
    pass.finish(derivs, [](int, double) {});
}

template <class Pair>
void Nonbond::buck_hessian(int a, bool mm3, Pair pair)
{
    PairMarks& marks = row_marks();
    const int n = atom->get_natom();
    const double cut2 = vdw_cutoff * vdw_cutoff;
    const CutoffSwitch cut(vdw_cutoff);
    // During a Hessian's rows the placed positions and their cells are
    // found once.
    std::vector<double> own;
    std::vector<double>& placed = rows.active ? rows.placed[mm3 ? 1 : 0] : own;
    std::optional<PairGrid>& grid = rows.buck[mm3 ? 1 : 0];
    if (placed.empty())
        buck_positions(mm3, placed);
    if (rows.active && !grid)
        grid.emplace(placed, vdw_cutoff);
    // The row's atom and the hydrogens it carries, whose placed positions
    // move with it, in ascending order.
    std::vector<int> heads = {a};
    for (const Partner q : atom->partners(a))
        if (buck_weight(q.atom, mm3) != 1.0 && atom->get_iat(q.atom, 0) == a)
            heads.push_back(q.atom);
    std::sort(heads.begin(), heads.end());
    heads.erase(std::unique(heads.begin(), heads.end()), heads.end());
    for (const int i : heads) {
        const double fi = buck_weight(i, mm3);
        const int parent_i = fi != 1.0 ? atom->get_iat(i, 0) : -1;
        if (i != a && parent_i != a)
            continue;
        mark_buck(marks, i, true, mm3);
        const double* pi = &placed[3 * i];
        BuckRowPair p;
        p.i = i;
        p.row = i == a ? 0 : 1;
        const int row = atom->get_type(i) * vdw_types.get_ntypes();
        rows.partners(i, n, grid, [&](int j) {
            if (marks.value[j] == n + 1)
                return;
            for (int k = 0; k < 3; ++k)
                p.d[k] = pi[k] - placed[3 * j + k];
            p.r2 = p.d[0] * p.d[0] + p.d[1] * p.d[1] + p.d[2] * p.d[2];
            if (!(p.r2 < cut2) || p.r2 == 0.0)
                return;
            p.j = j;
            p.cell = row + atom->get_type(j);
            p.one_four = marks.value[j] == -(n + 1);
            const double fj = buck_weight(j, mm3);
            p.atoms[0] = i;
            p.atoms[1] = parent_i;
            p.atoms[2] = j;
            p.atoms[3] = fj != 1.0 ? atom->get_iat(j, 0) : -1;
            p.weight[0] = fi;
            p.weight[1] = 1.0 - fi;
            p.weight[2] = -fj;
            p.weight[3] = -(1.0 - fj);
            const PairValue v = cut.apply(pair(p), p.r2);
            // The radial block of r by placed i, taken to the placed atoms.
            const double d1 = v.dedr / std::sqrt(p.r2);
            const Eigen::Vector3d d(p.d[0], p.d[1], p.d[2]);
            const Eigen::Matrix3d block = ((v.d2edr2 - d1) / p.r2) * d * d.transpose() +
                                          d1 * Eigen::Matrix3d::Identity();
            for (int t = 0; t < 4; ++t)
                if (p.atoms[t] >= 0)
                    add_row_block(p.atoms[t], block, p.weight[p.row] * p.weight[t]);
        });
    }
}

#endif
