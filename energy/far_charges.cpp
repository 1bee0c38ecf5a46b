/*
 * Sums the tapered charge pairs between near and cut, one row at a time, over the charged atoms
 * only. gather packs these atoms into places, and the row functions look up the place of their
 * atom and work by place from there on. A full row runs over all later places, while a kept row
 * copies its listed partners into batches and sends them through the same gradient kernel. The row
 * atom's part comes back in RowSums and the partners' parts go into a FarShare, which must be
 * cleared to the number of charged atoms beforehand.
 */
#include "energy/far_charges.h"

#include "energy/cutoff_switch.h"
#include "energy/row_loops.h"
#include "model/atom.h"

#include <algorithm>
#include <cmath>

namespace {

// ka already holds the electric constant times the row atom's charge. The partners are begin up to
// but not including end, and near2 and cut2 are squared distances.
struct RowInput {
    double xa, ya, za, ka;
    const double *x, *y, *z, *q;
    int begin, end;
    double near2, cut2, buffer;
    CutoffSwitch cut;
};

// The row atom's separation from partner j, its length, and the pair's
// taper S and dS/dr (1 and 0 before the taper).
struct FarPair {
    double dx, dy, dz, r2, r, s, ds;
};

inline FarPair far_pair(const RowInput& in, int j)
{
    FarPair p;
    p.dx = in.xa - in.x[j];
    p.dy = in.ya - in.y[j];
    p.dz = in.za - in.z[j];
    p.r2 = p.dx * p.dx + p.dy * p.dy + p.dz * p.dz;
    p.r = std::sqrt(p.r2);
    const PairValue taper = in.cut.taper(p.r);
    p.s = taper.energy;
    p.ds = taper.dedr;
    return p;
}

ROW_CLONES
double energy_kernel(const RowInput& row, double* atom_energy)
{
    const RowInput in = row;  // as in gradient_kernel
    double sum = 0.0;
#pragma omp simd reduction(+ : sum)
    for (int j = in.begin; j < in.end; ++j) {
        const FarPair p = far_pair(in, j);
        const double e = in.ka * in.q[j] / (p.r + in.buffer) * p.s;
        // A pair outside the range is worked out too and then replaced by 0, which keeps the loop
        // free of branches. With near 10 and cut 100, a pair at exactly 10 counts and one at
        // exactly 100 does not.
        const double taken = p.r2 >= in.near2 && p.r2 < in.cut2 ? e : 0.0;
        sum += taken;
        // The partner is given the pair's whole energy, and the same amount goes into the row's
        // sum.
        atom_energy[j] += taken;
    }
    return sum;
}

ROW_CLONES
void gradient_kernel(const RowInput& row, double* gx, double* gy, double* gz, double* sums)
{
    // A copy of its own, which the stores below cannot touch, lets the
    // compiler keep the row's values in registers and load the partners'
    // coordinates whole vectors at a time: a third less time for the
    // gradient of 4,864 atoms under MMFF94.
    const RowInput in = row;
    double e_sum = 0.0, ga0 = 0.0, ga1 = 0.0, ga2 = 0.0, v0 = 0.0, v1 = 0.0, v2 = 0.0;
#pragma omp simd reduction(+ : e_sum, ga0, ga1, ga2, v0, v1, v2)
    for (int j = in.begin; j < in.end; ++j) {
        const FarPair p = far_pair(in, j);
        // One division gives both 1/u and 1/r: the divider, not the
        // arithmetic, bounds how fast a row runs.
        const double u = p.r + in.buffer;
        // With r = 4 and a buffer of 1, u is 5 and this is 0.05; times r it gives 1/u = 0.2, times
        // u it gives 1/r = 0.25.
        const double inverse_ur = 1.0 / (u * p.r);
        const double inverse_u = p.r * inverse_ur;
        const double e0 = in.ka * in.q[j] * inverse_u;
        // The product rule on e0 S: u grows as fast as r, so e0 has the slope -e0/u.
        const double dedr = -e0 * inverse_u * p.s + e0 * p.ds;
        const bool inside = p.r2 >= in.near2 && p.r2 < in.cut2;
        const double e = inside ? e0 * p.s : 0.0;
        // The slope over r, ready to be multiplied by the separation's components.
        const double f = inside ? dedr * u * inverse_ur : 0.0;
        e_sum += e;
        ga0 += f * p.dx;
        ga1 += f * p.dy;
        ga2 += f * p.dz;
        gx[j] -= f * p.dx;
        gy[j] -= f * p.dy;
        gz[j] -= f * p.dz;
        // Only the diagonal of the virial is summed: xx, yy and zz.
        v0 += p.dx * f * p.dx;
        v1 += p.dy * f * p.dy;
        v2 += p.dz * f * p.dz;
    }
    // row_sums reads these seven by position, so the two must change together.
    sums[0] = e_sum;
    sums[1] = ga0;
    sums[2] = ga1;
    sums[3] = ga2;
    sums[4] = v0;
    sums[5] = v1;
    sums[6] = v2;
}

}  // namespace

// An array that is not asked for is left empty, so an energy row needs atom_energy set and a
// gradient row needs gradient set.
void FarShare::clear(int n, bool gradient, bool atom_energy)
{
    const size_t size = gradient ? static_cast<size_t>(n) : 0;
    gx.assign(size, 0.0);
    gy.assign(size, 0.0);
    gz.assign(size, 0.0);
    energy.assign(atom_energy ? static_cast<size_t>(n) : 0, 0.0);
}

void FarCharges::gather(const Atom& atom)
{
    const int n = atom.get_natom();
    place_of.assign(n, -1);
    atom_at.clear();
    for (int i = 0; i < n; ++i)
        if (atom.get_charge(i) != 0.0) {
            // Places rise with the atom numbers, so a later place is also a later atom. Charges 0,
            // 0.5, 0 and -0.5 give place_of -1, 0, -1, 1 and atom_at 1, 3.
            place_of[i] = static_cast<int>(atom_at.size());
            atom_at.push_back(i);
        }
    const int m = charged();
    x.resize(m);
    y.resize(m);
    z.resize(m);
    charge.resize(m);
    used_charge.resize(m);
    use.resize(m);
    for (int p = 0; p < m; ++p) {
        const int i = atom_at[p];
        x[p] = atom.get_x(i);
        y[p] = atom.get_y(i);
        z[p] = atom.get_z(i);
        charge[p] = atom.get_charge(i);
        use[p] = atom.get_use(i) ? 1 : 0;
        used_charge[p] = use[p] ? charge[p] : 0.0;
    }
}

const double* FarCharges::partner_charges(int p) const
{
    // Points into the gathered vectors, so it is good only until the next gather.
    return use[p] ? charge.data() : used_charge.data();
}

namespace {

// Starting at p + 1 counts each pair once, in the row of its earlier atom; the last place gets an
// empty row. The result points into the vectors passed in and must not outlive them.
RowInput row_input(int p, const FarCharges::Range& range, const std::vector<double>& x,
                   const std::vector<double>& y, const std::vector<double>& z, const double* q,
                   double qa)
{
    return {x[p],
            y[p],
            z[p],
            range.electric * qa,
            x.data(),
            y.data(),
            z.data(),
            q,
            p + 1,
            static_cast<int>(x.size()),
            range.near * range.near,
            range.cut * range.cut,
            range.buffer,
            CutoffSwitch(range.cut)};
}

}  // namespace

RowSums FarCharges::energy_row(int a, const Range& range, FarShare& share) const
{
    RowSums row;
    const int p = place_of[a];
    if (p < 0)
        return row;
    const RowInput in = row_input(p, range, x, y, z, partner_charges(p), charge[p]);
    row.energy = energy_kernel(in, share.energy.data());
    return row;
}

namespace {

// Unpacks the energy, then three gradient and three virial components, in the order
// gradient_kernel stores them.
RowSums row_sums(const double* sums)
{
    RowSums row;
    row.energy = sums[0];
    for (int m = 0; m < 3; ++m) {
        row.gradient[m] = sums[1 + m];
        row.virial[m] = sums[4 + m];
    }
    return row;
}

}  // namespace

RowSums FarCharges::gradient_row(int a, const Range& range, FarShare& share) const
{
    RowSums row;
    const int p = place_of[a];
    if (p < 0)
        return row;
    const RowInput in = row_input(p, range, x, y, z, partner_charges(p), charge[p]);
    double sums[7];
    gradient_kernel(in, share.gx.data(), share.gy.data(), share.gz.data(), sums);
    return row_sums(sums);
}

// The points are numbered by place, not by atom, so the neighbours the grid reports can index x,
// y, z and kept directly.
PairGrid FarCharges::place_grid(double reach) const
{
    const int m = charged();
    std::vector<double> xyz(3 * static_cast<size_t>(m));
    for (int p = 0; p < m; ++p) {
        xyz[3 * p] = x[p];
        xyz[3 * p + 1] = y[p];
        xyz[3 * p + 2] = z[p];
    }
    return PairGrid(xyz, reach);
}

// Replaces the list of place p and touches no other; keep_rows must have sized kept before. The
// test q > p leaves out the atom itself and keeps each pair in one row only.
void FarCharges::keep_row(int p, double reach, const PairGrid& grid)
{
    const double reach2 = reach * reach;
    std::vector<int>& row = kept[p];
    row.clear();
    grid.for_each_neighbour(p, [&](int q) {
        const double dx = x[p] - x[q], dy = y[p] - y[q], dz = z[p] - z[q];
        if (q > p && dx * dx + dy * dy + dz * dz < reach2)
            row.push_back(q);
    });
    // Ascending, as a full row takes its partners.
    std::sort(row.begin(), row.end());
}

RowSums FarCharges::gradient_kept_row(int a, const Range& range, FarShare& share) const
{
    RowSums row;
    const int p = place_of[a];
    if (p < 0)
        return row;
    const std::vector<int>& partners = kept[p];
    const double* q = partner_charges(p);
    for (std::vector<double>* v : {&share.bx, &share.by, &share.bz, &share.bq, &share.bgx,
                                   &share.bgy, &share.bgz})
        v->resize(FarShare::BATCH);
    // Each batch of partners is gathered and read as a full row reads the
    // later atoms.
    RowInput in = row_input(p, range, x, y, z, q, charge[p]);
    // Only the partners' arrays are swapped for the batch's; the row atom's position and charge
    // stay as row_input set them. The partners' coordinates are read anew from the last gather,
    // though the list may be older.
    in.x = share.bx.data();
    in.y = share.by.data();
    in.z = share.bz.data();
    in.q = share.bq.data();
    in.begin = 0;
    // 600 partners run as batches of 256, 256 and 88.
    for (size_t from = 0; from < partners.size(); from += FarShare::BATCH) {
        const int count =
            static_cast<int>(std::min<size_t>(FarShare::BATCH, partners.size() - from));
        const int* batch = partners.data() + from;
        for (int k = 0; k < count; ++k) {
            const int j = batch[k];
            share.bx[k] = x[j];
            share.by[k] = y[j];
            share.bz[k] = z[j];
            share.bq[k] = q[j];
            // The kernel subtracts from these, so what the previous batch left must be cleared.
            share.bgx[k] = share.bgy[k] = share.bgz[k] = 0.0;
        }
        // Keeps a short last batch from reading the previous one's leftovers.
        in.end = count;
        double sums[7];
        gradient_kernel(in, share.bgx.data(), share.bgy.data(), share.bgz.data(), sums);
        row.add(row_sums(sums));
        for (int k = 0; k < count; ++k) {
            // Takes the batch's gradients from their batch slots back to the partners' own places.
            share.gx[batch[k]] += share.bgx[k];
            share.gy[batch[k]] += share.bgy[k];
            share.gz[batch[k]] += share.bgz[k];
        }
    }
    return row;
}
