#include "energy/far_charges.h"

#include "energy/row_loops.h"
#include "model/atom.h"

#include <algorithm>
#include <cmath>

namespace {

struct RowInput {
    double xa, ya, za, ka;
    const double *x, *y, *z, *q;
    int begin, end;
    double blend2, cut2, on, inverse_width, blend, inverse_blend_width, buffer;
};

// The quintic step of CutoffSwitch at t clamped to [0, 1], falling from 1 to
// 0, and its slope by t.
ROW_INLINE void step(double t, double* s, double* ds)
{
    t = t < 0.0 ? 0.0 : t;
    t = t > 1.0 ? 1.0 : t;
    const double t2 = t * t;
    *s = 1.0 - t2 * t * (10.0 - 15.0 * t + 6.0 * t2);
    *ds = -30.0 * t2 * (1.0 - t) * (1.0 - t);
}

// The row atom's separation from partner j, its length, and the pair's
// weight s with ds/dr: the far share of the blend, 1 - S from blend to
// near, times the taper S at the cut-off.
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
    double taper, dtaper, near, dnear;
    step((p.r - in.on) * in.inverse_width, &taper, &dtaper);
    step((p.r - in.blend) * in.inverse_blend_width, &near, &dnear);
    const double share = 1.0 - near;
    p.s = share * taper;
    p.ds = share * dtaper * in.inverse_width - dnear * in.inverse_blend_width * taper;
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
        const double taken = p.r2 >= in.blend2 && p.r2 < in.cut2 ? e : 0.0;
        sum += taken;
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
        const double u = p.r + in.buffer;
        const double e0 = in.ka * in.q[j] / u;
        const double dedr = -e0 / u * p.s + e0 * p.ds;
        const bool inside = p.r2 >= in.blend2 && p.r2 < in.cut2;
        const double e = inside ? e0 * p.s : 0.0;
        const double f = inside ? dedr / p.r : 0.0;
        e_sum += e;
        ga0 += f * p.dx;
        ga1 += f * p.dy;
        ga2 += f * p.dz;
        gx[j] -= f * p.dx;
        gy[j] -= f * p.dy;
        gz[j] -= f * p.dz;
        v0 += p.dx * f * p.dx;
        v1 += p.dy * f * p.dy;
        v2 += p.dz * f * p.dz;
    }
    sums[0] = e_sum;
    sums[1] = ga0;
    sums[2] = ga1;
    sums[3] = ga2;
    sums[4] = v0;
    sums[5] = v1;
    sums[6] = v2;
}

}  // namespace

void FarShare::clear(int n, bool gradient, bool atom_energy)
{
    const size_t size = gradient ? static_cast<size_t>(n) : 0;
    gx.assign(size, 0.0);
    gy.assign(size, 0.0);
    gz.assign(size, 0.0);
    energy.assign(atom_energy ? static_cast<size_t>(n) : 0, 0.0);
    sum = 0.0;
    virial[0] = virial[1] = virial[2] = 0.0;
}

void FarCharges::gather(const Atom& atom)
{
    const int n = atom.get_natom();
    x.resize(n);
    y.resize(n);
    z.resize(n);
    charge.resize(n);
    used_charge.resize(n);
    use.resize(n);
    for (int i = 0; i < n; ++i) {
        x[i] = atom.get_x(i);
        y[i] = atom.get_y(i);
        z[i] = atom.get_z(i);
        charge[i] = atom.get_charge(i);
        use[i] = atom.get_use(i) ? 1 : 0;
        used_charge[i] = use[i] ? charge[i] : 0.0;
    }
}

const double* FarCharges::partner_charges(int a) const
{
    return use[a] ? charge.data() : used_charge.data();
}

namespace {

RowInput row_input(int a, const FarCharges::Range& range, const std::vector<double>& x,
                   const std::vector<double>& y, const std::vector<double>& z, const double* q,
                   double qa)
{
    RowInput in;
    in.xa = x[a];
    in.ya = y[a];
    in.za = z[a];
    in.ka = range.electric * qa;
    in.x = x.data();
    in.y = y.data();
    in.z = z.data();
    in.q = q;
    in.begin = a + 1;
    in.end = static_cast<int>(x.size());
    in.blend2 = range.blend * range.blend;
    in.cut2 = range.cut * range.cut;
    in.on = range.taper_on;
    in.inverse_width = 1.0 / (range.cut - range.taper_on);
    in.blend = range.blend;
    in.inverse_blend_width = 1.0 / (range.near - range.blend);
    in.buffer = range.buffer;
    return in;
}

}  // namespace

FarRow FarCharges::energy_row(int a, const Range& range, FarShare& share) const
{
    FarRow row;
    if (charge[a] == 0.0)
        return row;
    const RowInput in = row_input(a, range, x, y, z, partner_charges(a), charge[a]);
    row.energy = energy_kernel(in, share.energy.data());
    return row;
}

FarRow FarCharges::gradient_row(int a, const Range& range, FarShare& share) const
{
    FarRow row;
    if (charge[a] == 0.0)
        return row;
    const RowInput in = row_input(a, range, x, y, z, partner_charges(a), charge[a]);
    double sums[7];
    gradient_kernel(in, share.gx.data(), share.gy.data(), share.gz.data(), sums);
    row.energy = sums[0];
    for (int m = 0; m < 3; ++m) {
        row.gradient[m] = sums[1 + m];
        row.virial[m] = sums[4 + m];
    }
    return row;
}

void FarCharges::set_holding(bool on)
{
    hold_on = on;
    kept = false;
}

bool FarCharges::has_field(const Range& range, int natom) const
{
    return hold_on && kept && range == kept_range &&
           kept_at.size() == 3 * static_cast<size_t>(natom);
}

void FarCharges::keep(const Range& range, const Atom& atom, double energy, const double* virial,
                      const std::vector<FarShare>& shares, int blocks)
{
    const int n = atom.get_natom();
    kept_range = range;
    kept_energy = energy;
    for (int m = 0; m < 3; ++m)
        kept_virial[m] = virial[m];
    kept_at.resize(3 * static_cast<size_t>(n));
    kept_gradient.assign(3 * static_cast<size_t>(n), 0.0);
    for (int i = 0; i < n; ++i) {
        kept_at[3 * i] = atom.get_x(i);
        kept_at[3 * i + 1] = atom.get_y(i);
        kept_at[3 * i + 2] = atom.get_z(i);
        for (int t = 0; t < blocks; ++t) {
            kept_gradient[3 * i] += shares[t].gx[i];
            kept_gradient[3 * i + 1] += shares[t].gy[i];
            kept_gradient[3 * i + 2] += shares[t].gz[i];
        }
    }
    kept = true;
}

double FarCharges::held_energy(const Atom& atom) const
{
    double e = kept_energy;
    for (int i = 0; i < atom.get_natom(); ++i)
        e += kept_gradient[3 * i] * (atom.get_x(i) - kept_at[3 * i]) +
             kept_gradient[3 * i + 1] * (atom.get_y(i) - kept_at[3 * i + 1]) +
             kept_gradient[3 * i + 2] * (atom.get_z(i) - kept_at[3 * i + 2]);
    return e;
}

double FarCharges::held_gradient(const Atom& atom, std::vector<std::array<double, 3>>& g,
                                 double* virial) const
{
    for (int i = 0; i < atom.get_natom(); ++i)
        for (int m = 0; m < 3; ++m)
            g[i][m] += kept_gradient[3 * i + m];
    for (int m = 0; m < 3; ++m)
        virial[m] += kept_virial[m];
    return held_energy(atom);
}

double FarCharges::drift(const Atom& atom) const
{
    if (!kept || kept_at.size() != 3 * static_cast<size_t>(atom.get_natom()))
        return 0.0;
    double most = 0.0;
    for (int i = 0; i < atom.get_natom(); ++i) {
        const double dx = atom.get_x(i) - kept_at[3 * i];
        const double dy = atom.get_y(i) - kept_at[3 * i + 1];
        const double dz = atom.get_z(i) - kept_at[3 * i + 2];
        most = std::max(most, dx * dx + dy * dy + dz * dz);
    }
    return std::sqrt(most);
}
