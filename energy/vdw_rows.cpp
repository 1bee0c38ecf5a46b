/*
 * Computes van der Waals energies and gradients for one atom's row of neighbours at a time, in
 * batches. Atom data is first copied into columns; each batch then goes from a row's entries into
 * the share's arrays, through a kernel compiled for the pair form, and back out as row sums and
 * partner contributions. The columns are only read while rows run, so threads can work on
 * different rows at once if each has its own share and output arrays. The columns must be gathered
 * anew after atoms move.
 */
#include "energy/vdw_rows.h"

#include "energy/buffered_14_7.h"
#include "energy/lennard_jones.h"
#include "energy/pair_list.h"
#include "energy/row_batch.h"
#include "model/atom.h"

#include <algorithm>
#include <cmath>

namespace {

// A gathered batch's arrays as plain pointers, copied by each loop so that
// the stores cannot touch them: the compiler then keeps them in registers.
struct RowArrays {
    // Inputs of the batch; dx, dy, dz are the row's atom minus the partner.
    const double *dx, *dy, *dz, *radius, *eps;
    double* value;
    int count;
    CutoffSwitch cut;
};

// The braces follow the member order of RowArrays. The count is copied, so this must be called
// again after each gathering.
RowArrays row_arrays(VdwRowShare& share, const CutoffSwitch& cut)
{
    return {share.dx, share.dy, share.dz, share.radius, share.eps, share.value, share.count, cut};
}

// Every pair is tapered: the taper is 1 before its start, which leaves a
// pair's values as they were.
template <class Pair>
ROW_INLINE double energy_loop(const RowArrays& row)
{
    const RowArrays in = row;
    return batch_energy(in.count, in.value, [&](int p) ROW_INLINE_LAMBDA {
        const double r2 = in.dx[p] * in.dx[p] + in.dy[p] * in.dy[p] + in.dz[p] * in.dz[p];
        return Pair::energy(r2, in.radius[p], in.eps[p]) * in.cut.taper(std::sqrt(r2)).energy;
    });
}

template <class Pair>
ROW_INLINE RowSums gradient_loop(const RowArrays& row)
{
    const RowArrays in = row;
    return batch_gradient(in.count, in.dx, in.dy, in.dz, in.value, [&](int p) ROW_INLINE_LAMBDA {
        const double r2 = in.dx[p] * in.dx[p] + in.dy[p] * in.dy[p] + in.dz[p] * in.dz[p];
        const double r = std::sqrt(r2);
        const PairValue v = CutoffSwitch::switch_first(Pair::first(r2, r, in.radius[p], in.eps[p]),
                                                       in.cut.taper(r));
        // Dividing by r here lets a plain product with dx, dy or dz give the Cartesian component.
        return PairSlope{v.energy, v.dedr / r};
    });
}

// One set of clones for each pair form.
ROW_CLONES
double energy_kernel(Buffered147, const RowArrays& in) { return energy_loop<Buffered147>(in); }

ROW_CLONES
double energy_kernel(LennardJones, const RowArrays& in) { return energy_loop<LennardJones>(in); }

ROW_CLONES
RowSums gradient_kernel(Buffered147, const RowArrays& in)
{
    return gradient_loop<Buffered147>(in);
}

ROW_CLONES
RowSums gradient_kernel(LennardJones, const RowArrays& in)
{
    return gradient_loop<LennardJones>(in);
}

}  // namespace

// The use flag is stored as exactly 1 or 0 so that two of them can be combined with a bitwise or.
void VdwRows::gather(const Atom& atom)
{
    const int n = atom.get_natom();
    columns.resize(n);
    for (int i = 0; i < n; ++i)
        columns[i] = {atom.get_x(i), atom.get_y(i), atom.get_z(i), atom.get_type(i),
                      atom.get_use(i) ? 1 : 0};
}

int VdwRows::gather_batch(const Row& row, int from, double cut2, VdwRowShare& share) const
{
    const Column* atoms = columns.data();
    const Column a = atoms[row.k];
    return share.gather(row.entries, row.n, from, [&](int e, int p) {
        const int one_four = PairList::entry_one_four(e);
        const int j = PairList::entry_partner(e);
        const Column& b = atoms[j];
        const double ex = a.x - b.x, ey = a.y - b.y, ez = a.z - b.z;
        const double r2 = ex * ex + ey * ey + ez * ez;
        share.put(p, j, ex, ey, ez, row.radius[b.type], row.eps[b.type]);
        // The bitwise operators evaluate every condition, which avoids branches. With a cut-off of
        // 10, a pair at (6, 8, 0) has r2 = 100 and is not taken, as the test is strict; the next
        // entry then overwrites place p.
        return VdwRowShare::Entry{one_four, ((a.use | b.use) != 0) & (r2 < cut2) & !one_four};
    });
}

template <class Pair>
double VdwRows::energy_row(const Row& row, const CutoffSwitch& cut, VdwRowShare& share,
                           std::vector<double>& atom_energy) const
{
    return batch_energy_row(
        share, row.n, atom_energy,
        [&](int from) { return gather_batch(row, from, cut.off * cut.off, share); },
        [&] { return energy_kernel(Pair{}, row_arrays(share, cut)); });
}

template <class Pair>
RowSums VdwRows::gradient_row(const Row& row, const CutoffSwitch& cut, VdwRowShare& share,
                              GradientArray& g) const
{
    // Set-aside places accumulate over all batches of a row, so they are cleared once here and not
    // inside the loop.
    share.start_row(row.n);
    RowSums sums;
    for (int from = 0; from < row.n;) {
        from = gather_batch(row, from, cut.off * cut.off, share);
        sums.add(gradient_kernel(Pair{}, row_arrays(share, cut)));
        // The partners' share must be added before the next gathering overwrites the batch. The
        // sign is negative because the differences point from partner to row atom: slope 4 at dx =
        // 2, r = 2 gives f = 2 and takes 4 from gj[0]. The row atom's own part is left to the
        // caller through the returned sums.
        for (int p = 0; p < share.count; ++p) {
            std::array<double, 3>& gj = g[share.partner[p]];
            const double f = share.value[p];
            gj[0] -= f * share.dx[p];
            gj[1] -= f * share.dy[p];
            gj[2] -= f * share.dz[p];
        }
    }
    return sums;
}

// The template bodies are visible only here, so another pair form needs its own kernel overloads
// and instantiations.
template double VdwRows::energy_row<Buffered147>(const Row&, const CutoffSwitch&, VdwRowShare&,
                                                 std::vector<double>&) const;
template double VdwRows::energy_row<LennardJones>(const Row&, const CutoffSwitch&, VdwRowShare&,
                                                  std::vector<double>&) const;
template RowSums VdwRows::gradient_row<Buffered147>(const Row&, const CutoffSwitch&, VdwRowShare&,
                                                    GradientArray&) const;
template RowSums VdwRows::gradient_row<LennardJones>(const Row&, const CutoffSwitch&,
                                                     VdwRowShare&, GradientArray&) const;
