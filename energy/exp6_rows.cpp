/*
 * Sums the exp-6 pairs of one atom's row at a time, in batches held in a VdwRowShare. gather must
 * run first in each pass, since the rows read its tables and leave them unchanged. For each batch,
 * pairs are written into the share, a kernel fills share.value from them, and the result goes to
 * atom_energy or through scatter to the gradients. The ordinary pairs come first, because walking
 * them also collects the places that the 1-4 pass then reads.
 */
#include "energy/exp6_rows.h"

#include "energy/pair_list.h"
#include "energy/parallel_pass.h"
#include "energy/row_batch.h"
#include "model/atom.h"

#include <algorithm>
#include <cmath>

namespace {

// A gathered batch's arrays as plain pointers, copied by each loop so that
// the stores cannot touch them (vdw_rows.cpp).
struct RowArrays {
    const double *dx, *dy, *dz, *radius, *eps, *attract;
    // Written by the kernels: a pair's energy from energy_kernel, its slope divided by r from
    // gradient_kernel.
    double* value;
    int count;
    Exp6 pair;
    CutoffSwitch cut;
};

// The count is copied along with the pointers, so this has to be called again after each batch is
// gathered.
RowArrays row_arrays(VdwRowShare& share, const Exp6& pair, const CutoffSwitch& cut)
{
    return {share.dx,      share.dy,    share.dz,    share.radius, share.eps,
            share.attract, share.value, share.count, pair,         cut};
}

// Every pair is tapered: the taper is 1 before its start, which leaves a
// pair's values as they were.
ROW_CLONES
double energy_kernel(const RowArrays& row)
{
    const RowArrays in = row;
    return batch_energy(in.count, in.value, [&](int p) ROW_INLINE_LAMBDA {
        const double r = std::sqrt(in.dx[p] * in.dx[p] + in.dy[p] * in.dy[p] + in.dz[p] * in.dz[p]);
        return in.pair.row_first(r, 1.0 / r, in.radius[p], in.eps[p], in.attract[p]).energy *
               in.cut.taper(r).energy;
    });
}

ROW_CLONES
RowSums gradient_kernel(const RowArrays& row)
{
    const RowArrays in = row;
    return batch_gradient(in.count, in.dx, in.dy, in.dz, in.value, [&](int p) ROW_INLINE_LAMBDA {
        const double r = std::sqrt(in.dx[p] * in.dx[p] + in.dy[p] * in.dy[p] + in.dz[p] * in.dz[p]);
        // The gathering turns away pairs with r2 of 0, so this division has a length to work with.
        const double inverse_r = 1.0 / r;
        const PairValue v =
            in.pair.row_first(r, inverse_r, in.radius[p], in.eps[p], in.attract[p]);
        const PairValue s = CutoffSwitch::switch_first(v, in.cut.taper(r));
        // Dividing the slope by r here lets it be multiplied by dx, dy and dz directly: a dE/dr of
        // 6 at r = 3 gives 2, and dx = 1.5 then gives an x gradient of 3.
        return PairSlope{s.energy, s.dedr * inverse_r};
    });
}

}  // namespace

void Exp6Rows::gather(const Atom& atom, const std::vector<double>& placed,
                      const std::vector<double>& weight, const std::vector<int>& parent)
{
    const int n = atom.get_natom();
    columns.resize(n);
    placements.resize(n);
    for_each_atom(
        n,
        [&](int i) {
            const unsigned char use = atom.get_use(i) ? 1 : 0;
            const unsigned char hydrogen = atom.get_atomnum(i) == 1 ? 1 : 0;
            columns[i] = {placed[3 * i], placed[3 * i + 1], placed[3 * i + 2], atom.get_type(i),
                          use, hydrogen};
            // Kept apart from the columns because only scatter reads it, for pairs already taken.
            placements[i] = {weight[i], parent[i]};
        },
        PARALLEL_LEAST_SUM_ATOMS);
    // The table needs a place for the highest type itself: types 1, 5 and 2 give six zeros,
    // indexed 0 to 5.
    int types = 0;
    for (int i = 0; i < n; ++i)
        types = std::max(types, columns[i].type + 1);
    no_hbonds.assign(types, 0);
}

int Exp6Rows::gather_batch(const Row& row, int from, double cut2, VdwRowShare& share) const
{
    const Column* atoms = columns.data();
    const Column a = atoms[row.k];
    // A row without hydrogen bonds reads the table of zeros, which spares a null test for each
    // pair.
    const char* hbond = row.hbond ? row.hbond : no_hbonds.data();
    return share.gather(row.entries, row.n, from, [&](int e, int p) {
        const int j = PairList::entry_partner(e);
        const Column& b = atoms[j];
        // The type flag counts only if one of the two atoms is a hydrogen: flag 1 with hydrogens 0
        // and 1 gives 1, with two heavier atoms 0.
        const int aside =
            PairList::entry_one_four(e) | (hbond[b.type] & (a.hydrogen | b.hydrogen));
        const double ex = a.x - b.x, ey = a.y - b.y, ez = a.z - b.z;
        const double r2 = ex * ex + ey * ey + ez * ez;
        // Written before it is known whether the pair takes part, so that no branch is needed.
        share.put(p, j, ex, ey, ez, row.radius[b.type], row.eps[b.type]);
        share.attract[p] = row.attract[b.type];
        // An entry is set aside whatever its distance or use flags, so whoever takes it up later
        // must test those again. The single & evaluates all the tests without jumping.
        return VdwRowShare::Entry{aside,
                                  ((a.use | b.use) != 0) & (r2 < cut2) & (r2 != 0.0) & !aside};
    });
}

template <class Batch>
void Exp6Rows::one_four_batches(const Row& row, double cut2, VdwRowShare& share,
                                Batch batch) const
{
    const Column a = columns[row.k];
    // A row has a few 1-4 pairs, and its hydrogen bonds are kept at the
    // front of the places set aside as they pass.
    const int asides = share.asides;
    int kept = 0;
    for (int next = 0; next < asides;) {
        int count = 0;
        for (; next < asides && count < VdwRowShare::BATCH; ++next) {
            const int q = share.aside_at[next];
            const int e = row.entries[q];
            if (!PairList::entry_one_four(e)) {
                // kept never passes next, so no unread place is overwritten. With places 4, 7 and
                // 9 set aside and 7 a 1-4 pair, 4 and 9 stay and asides ends as 2. An entry that
                // is both 1-4 and a hydrogen bond counts as 1-4.
                share.aside_at[kept++] = q;
                continue;
            }
            const int j = PairList::entry_partner(e);
            const Column& b = columns[j];
            const double ex = a.x - b.x, ey = a.y - b.y, ez = a.z - b.z;
            const double r2 = ex * ex + ey * ey + ez * ez;
            share.put(count, j, ex, ey, ez, row.radius14[b.type],
                      row.eps14[b.type] / row.scale14);
            share.attract[count] = 1.0;
            // A pair that fails leaves count as it was, and the next one overwrites its place.
            count += ((a.use | b.use) != 0) & (r2 < cut2) & (r2 != 0.0);
        }
        // The count can be 0 here, when the remaining entries were hydrogen bonds or out of reach.
        share.count = count;
        batch();
    }
    share.asides = kept;
}

void Exp6Rows::scatter(const VdwRowShare& share, GradientArray& g) const
{
    // The partner's placed position moves with the partner by its weight
    // and with its parent by the rest. The pairs of placed hydrogens are
    // noted as they pass and their parents' shares added after, so that the
    // other pairs neither wait on a branch nor add 0 to their atom.
    int placed[VdwRowShare::BATCH];
    int hydrogens = 0;
    for (int p = 0; p < share.count; ++p) {
        const int j = share.partner[p];
        // The separation runs from partner to row atom, hence the minus signs below. With weight
        // 0.9, value 2 and dx 1 the partner gets -1.8 and its parent -0.2, together the full -2.
        const double w = placements[j].weight * share.value[p];
        std::array<double, 3>& gj = g[j];
        gj[0] -= w * share.dx[p];
        gj[1] -= w * share.dy[p];
        gj[2] -= w * share.dz[p];
        // Stored for every pair, but the place is kept only if the weight differs from 1.
        placed[hydrogens] = p;
        hydrogens += placements[j].weight != 1.0;
    }
    for (int h = 0; h < hydrogens; ++h) {
        const int p = placed[h];
        const Placement& b = placements[share.partner[p]];
        const double w = (1.0 - b.weight) * share.value[p];
        std::array<double, 3>& gp = g[b.parent];
        gp[0] -= w * share.dx[p];
        gp[1] -= w * share.dy[p];
        gp[2] -= w * share.dz[p];
    }
}

std::array<double, 2> Exp6Rows::energy_row(const Row& row, const Exp6& pair,
                                           const CutoffSwitch& cut, VdwRowShare& share,
                                           std::vector<double>& atom_energy) const
{
    const double cut2 = cut.off * cut.off;
    std::array<double, 2> sums;
    sums[0] = batch_energy_row(
        share, row.n, atom_energy, [&](int from) { return gather_batch(row, from, cut2, share); },
        [&] { return energy_kernel(row_arrays(share, pair, cut)); });
    sums[1] = 0.0;
    // Must follow the ordinary pairs, whose gathering fills the list of set-aside places.
    one_four_batches(row, cut2, share, [&] {
        sums[1] += energy_kernel(row_arrays(share, pair, cut));
        for (int p = 0; p < share.count; ++p)
            atom_energy[share.partner[p]] += share.value[p];
    });
    return sums;
}

Exp6Rows::Sums Exp6Rows::gradient_row(const Row& row, const Exp6& pair, const CutoffSwitch& cut,
                                      VdwRowShare& share,
                                      const std::array<GradientArray*, 2>& g) const
{
    const double cut2 = cut.off * cut.off;
    share.start_row(row.n);
    Sums sums;
    for (int from = 0; from < row.n;) {
        from = gather_batch(row, from, cut2, share);
        sums[0].add(gradient_kernel(row_arrays(share, pair, cut)));
        // Has to run before the next gather_batch, which reuses the same arrays. The row atom's
        // own gradient is not added here but returned in the sums.
        scatter(share, *g[0]);
    }
    one_four_batches(row, cut2, share, [&] {
        sums[1].add(gradient_kernel(row_arrays(share, pair, cut)));
        scatter(share, *g[1]);
    });
    return sums;
}
