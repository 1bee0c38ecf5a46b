#include "energy/vdw_rows.h"

#include "energy/buffered_14_7.h"
#include "energy/lennard_jones.h"
#include "energy/pair_list.h"
#include "energy/row_loops.h"
#include "model/atom.h"

#include <algorithm>
#include <cmath>

namespace {

// A gathered batch's arrays as plain pointers, copied by each loop so that
// the stores cannot touch them: the compiler then keeps them in registers.
struct RowArrays {
    const double *dx, *dy, *dz, *radius, *eps;
    double* value;
    int count;
    CutoffSwitch cut;
};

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
    double sum = 0.0;
#pragma omp simd reduction(+ : sum)
    for (int p = 0; p < in.count; ++p) {
        const double r2 = in.dx[p] * in.dx[p] + in.dy[p] * in.dy[p] + in.dz[p] * in.dz[p];
        const double e =
            Pair::energy(r2, in.radius[p], in.eps[p]) * in.cut.taper(std::sqrt(r2)).energy;
        in.value[p] = e;
        sum += e;
    }
    return sum;
}

template <class Pair>
ROW_INLINE RowSums gradient_loop(const RowArrays& row)
{
    const RowArrays in = row;
    double e_sum = 0.0, ga0 = 0.0, ga1 = 0.0, ga2 = 0.0, v0 = 0.0, v1 = 0.0, v2 = 0.0;
#pragma omp simd reduction(+ : e_sum, ga0, ga1, ga2, v0, v1, v2)
    for (int p = 0; p < in.count; ++p) {
        const double r2 = in.dx[p] * in.dx[p] + in.dy[p] * in.dy[p] + in.dz[p] * in.dz[p];
        const double r = std::sqrt(r2);
        const PairValue v = CutoffSwitch::switch_first(Pair::first(r2, r, in.radius[p], in.eps[p]),
                                                       in.cut.taper(r));
        const double f = v.dedr / r;
        in.value[p] = f;
        e_sum += v.energy;
        ga0 += f * in.dx[p];
        ga1 += f * in.dy[p];
        ga2 += f * in.dz[p];
        v0 += in.dx[p] * f * in.dx[p];
        v1 += in.dy[p] * f * in.dy[p];
        v2 += in.dz[p] * f * in.dz[p];
    }
    RowSums sums;
    sums.energy = e_sum;
    sums.gradient[0] = ga0;
    sums.gradient[1] = ga1;
    sums.gradient[2] = ga2;
    sums.virial[0] = v0;
    sums.virial[1] = v1;
    sums.virial[2] = v2;
    return sums;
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

void VdwRows::gather(const Atom& atom)
{
    const int n = atom.get_natom();
    columns.resize(n);
    for (int i = 0; i < n; ++i)
        columns[i] = {atom.get_x(i), atom.get_y(i), atom.get_z(i), atom.get_type(i),
                      atom.get_use(i) ? 1 : 0};
}

void VdwRows::start_row(const Row& row, VdwRowShare& share)
{
    if (static_cast<int>(share.four_at.size()) < row.n)
        share.four_at.resize(std::max<size_t>(row.n, 2 * share.four_at.size()));
    share.fours = 0;
}

int VdwRows::gather_batch(const Row& row, int from, double cut2, VdwRowShare& share) const
{
    const Column* atoms = columns.data();
    const Column a = atoms[row.k];
    int* four_at = share.four_at.data();
    // Each entry is written in the next place and kept by counting it. A
    // batch ends after as many pairs taken, not entries, so that a list
    // found at other positions, with other pairs in its skin, gives the same
    // batches.
    int count = 0;
    int fours = share.fours;
    int q = from;
    for (; q < row.n && count < VdwRowShare::BATCH; ++q) {
        const int e = row.entries[q];
        const bool one_four = PairList::entry_one_four(e);
        four_at[fours] = q;
        fours += one_four;
        const int j = PairList::entry_partner(e);
        const Column& b = atoms[j];
        const double ex = a.x - b.x, ey = a.y - b.y, ez = a.z - b.z;
        const double r2 = ex * ex + ey * ey + ez * ez;
        share.partner[count] = j;
        share.dx[count] = ex;
        share.dy[count] = ey;
        share.dz[count] = ez;
        share.radius[count] = row.radius[b.type];
        share.eps[count] = row.eps[b.type];
        count += ((a.use | b.use) != 0) & (r2 < cut2) & !one_four;
    }
    share.count = count;
    share.fours = fours;
    return q;
}

template <class Pair>
double VdwRows::energy_row(const Row& row, const CutoffSwitch& cut, VdwRowShare& share,
                           std::vector<double>& atom_energy) const
{
    start_row(row, share);
    double sum = 0.0;
    for (int from = 0; from < row.n;) {
        from = gather_batch(row, from, cut.off * cut.off, share);
        sum += energy_kernel(Pair{}, row_arrays(share, cut));
        for (int p = 0; p < share.count; ++p)
            atom_energy[share.partner[p]] += share.value[p];
    }
    return sum;
}

template <class Pair>
RowSums VdwRows::gradient_row(const Row& row, const CutoffSwitch& cut, VdwRowShare& share,
                              GradientArray& g) const
{
    start_row(row, share);
    RowSums sums;
    for (int from = 0; from < row.n;) {
        from = gather_batch(row, from, cut.off * cut.off, share);
        const RowSums batch = gradient_kernel(Pair{}, row_arrays(share, cut));
        sums.energy += batch.energy;
        for (int m = 0; m < 3; ++m) {
            sums.gradient[m] += batch.gradient[m];
            sums.virial[m] += batch.virial[m];
        }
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

template double VdwRows::energy_row<Buffered147>(const Row&, const CutoffSwitch&, VdwRowShare&,
                                                 std::vector<double>&) const;
template double VdwRows::energy_row<LennardJones>(const Row&, const CutoffSwitch&, VdwRowShare&,
                                                  std::vector<double>&) const;
template RowSums VdwRows::gradient_row<Buffered147>(const Row&, const CutoffSwitch&, VdwRowShare&,
                                                    GradientArray&) const;
template RowSums VdwRows::gradient_row<LennardJones>(const Row&, const CutoffSwitch&,
                                                     VdwRowShare&, GradientArray&) const;
