#include "energy/dipole_pair_rows.h"

#include "energy/row_loops.h"

#include <cmath>

// A row dipole's data and the later dipoles' arrays.
struct DipoleRowInput {
    int a, b;
    double ux, uy, uz, inverse_uu, inverse_u, mx, my, mz, c;  // c: f times the row's moment
    const int *ta, *tb;
    const double *vx, *vy, *vz, *inverse_vv, *inverse_v, *wx, *wy, *wz, *moment;
    int begin, end;
};

namespace {

using RowInput = DipoleRowInput;

// The pair of the row with dipole y, by the row's vector u, the partner's
// vector v and the midpoint separation w = d: the dot products p = u.w,
// q = v.w, the squared separation s and its inverse, the factor c, the
// numerator n and h = 1 / N with N = |u| |v| r^3 held at 1 below 1
// (bond_dipole.h); the energy is n h. A pair that shares an atom, or whose
// midpoints coincide, has c = 0 and adds nothing. Square roots and
// divisions are the slowest steps of the loop, so a pair takes one of each:
// 1 / r gives 1 / s and, with the vectors' inverse lengths ready, 1 / N.
struct PairCore {
    double dx, dy, dz, vx, vy, vz;
    double s, inverse_s, c, p, q, h, n;
    bool far;
};

ROW_INLINE PairCore pair_core(const RowInput& in, int y)
{
    PairCore t;
    t.vx = in.vx[y];
    t.vy = in.vy[y];
    t.vz = in.vz[y];
    t.dx = in.mx - in.wx[y];
    t.dy = in.my - in.wy[y];
    t.dz = in.mz - in.wz[y];
    const double s0 = t.dx * t.dx + t.dy * t.dy + t.dz * t.dz;
    const bool taken = in.ta[y] != in.a && in.ta[y] != in.b && in.tb[y] != in.a &&
                       in.tb[y] != in.b && s0 > 0.0;
    t.s = taken ? s0 : 1.0;
    const double inverse_r = 1.0 / std::sqrt(t.s);
    t.inverse_s = inverse_r * inverse_r;
    t.c = taken ? in.c * in.moment[y] : 0.0;
    const double a = in.ux * t.vx + in.uy * t.vy + in.uz * t.vz;
    t.p = in.ux * t.dx + in.uy * t.dy + in.uz * t.dz;
    t.q = t.vx * t.dx + t.vy * t.dy + t.vz * t.dz;
    const double h = in.inverse_u * in.inverse_v[y] * t.inverse_s * inverse_r;
    t.far = h <= 1.0;
    t.h = t.far ? h : 1.0;
    t.n = t.c * (a - 3.0 * t.p * t.q * t.inverse_s);
    return t;
}

ROW_CLONES
double energy_kernel(const RowInput& row, double* energy)
{
    const RowInput in = row;  // as in gradient_kernel
    double sum = 0.0;
#pragma omp simd reduction(+ : sum)
    for (int y = in.begin; y < in.end; ++y) {
        const PairCore t = pair_core(in, y);
        const double e = t.n * t.h;
        sum += e;
        energy[y] += e;
    }
    return sum;
}

// The pairs of the row with the partners y = at(k), k from in.begin to
// in.end.
template <class At>
ROW_INLINE void gradient_pairs(const RowInput& row, At at, DipoleShare& share, double* sums)
{
    // A copy of its own, which the stores below cannot touch, lets the
    // compiler keep the row's values in registers across the loop.
    const RowInput in = row;
    double* const svx = share.vx.data();
    double* const svy = share.vy.data();
    double* const svz = share.vz.data();
    double* const smx = share.mx.data();
    double* const smy = share.my.data();
    double* const smz = share.mz.data();
    double e = 0.0, bu0 = 0.0, bu1 = 0.0, bu2 = 0.0, bw0 = 0.0, bw1 = 0.0, bw2 = 0.0;
    double v0 = 0.0, v1 = 0.0, v2 = 0.0;
#pragma omp simd reduction(+ : e, bu0, bu1, bu2, bw0, bw1, bw2, v0, v1, v2)
    for (int k = in.begin; k < in.end; ++k) {
        const int y = at(k);
        const PairCore t = pair_core(in, y);
        // The slopes by u: hc v + kq w + ku u; by v: hc u + kp w + kv v;
        // by w: kq u + kp v + kw w.
        const double hc = t.h * t.c;
        const double hn = t.far ? t.h * t.n : 0.0;
        const double kq = -3.0 * hc * t.q * t.inverse_s;
        const double kp = -3.0 * hc * t.p * t.inverse_s;
        const double ku = -hn * in.inverse_uu;
        const double kv = -hn * in.inverse_vv[y];
        const double kw = (6.0 * hc * t.p * t.q * t.inverse_s - 3.0 * hn) * t.inverse_s;
        const double rx = kq * in.ux + kp * t.vx + kw * t.dx;
        const double ry = kq * in.uy + kp * t.vy + kw * t.dy;
        const double rz = kq * in.uz + kp * t.vz + kw * t.dz;
        e += t.n * t.h;
        bu0 += hc * t.vx + kq * t.dx + ku * in.ux;
        bu1 += hc * t.vy + kq * t.dy + ku * in.uy;
        bu2 += hc * t.vz + kq * t.dz + ku * in.uz;
        bw0 += rx;
        bw1 += ry;
        bw2 += rz;
        svx[y] += hc * in.ux + kp * t.dx + kv * t.vx;
        svy[y] += hc * in.uy + kp * t.dy + kv * t.vy;
        svz[y] += hc * in.uz + kp * t.dz + kv * t.vz;
        smx[y] -= rx;
        smy[y] -= ry;
        smz[y] -= rz;
        v0 += t.dx * rx;
        v1 += t.dy * ry;
        v2 += t.dz * rz;
    }
    const double out[10] = {e, bu0, bu1, bu2, bw0, bw1, bw2, v0, v1, v2};
    for (int m = 0; m < 10; ++m)
        sums[m] = out[m];
}

ROW_CLONES
void gradient_kernel(const RowInput& row, DipoleShare& share, double* sums)
{
    gradient_pairs(row, [](int k) ROW_INLINE_LAMBDA { return k; }, share, sums);
}

ROW_CLONES
void listed_gradient_kernel(const RowInput& row, const int* partners, DipoleShare& share,
                            double* sums)
{
    gradient_pairs(row, [partners](int k) ROW_INLINE_LAMBDA { return partners[k]; }, share,
                   sums);
}

}  // namespace

void DipoleShare::clear(std::size_t n, bool slopes)
{
    const std::size_t size = slopes ? n : 0;
    for (std::vector<double>* v : {&vx, &vy, &vz, &mx, &my, &mz})
        v->assign(size, 0.0);
    energy.assign(slopes ? 0 : n, 0.0);
}

DipolePairRows::DipolePairRows(std::size_t n)
    : atom_a(n), atom_b(n), ux(n), uy(n), uz(n), inverse_uu(n), inverse_u(n), mx(n), my(n), mz(n),
      moment(n), used_moment(n), use(n)
{
}

void DipolePairRows::set(std::size_t x, int a, int b, double m, bool used,
                         const Eigen::Vector3d& vec, const Eigen::Vector3d& mid)
{
    atom_a[x] = a;
    atom_b[x] = b;
    ux[x] = vec.x();
    uy[x] = vec.y();
    uz[x] = vec.z();
    const double uu = vec.squaredNorm();
    inverse_uu[x] = 1.0 / uu;
    inverse_u[x] = 1.0 / std::sqrt(uu);
    mx[x] = mid.x();
    my[x] = mid.y();
    mz[x] = mid.z();
    moment[x] = m;
    used_moment[x] = used ? m : 0.0;
    use[x] = used ? 1 : 0;
}

const double* DipolePairRows::partner_moments(std::size_t x) const
{
    return use[x] ? moment.data() : used_moment.data();
}

DipoleRowInput DipolePairRows::row_input(std::size_t x, double f) const
{
    RowInput in;
    in.a = atom_a[x];
    in.b = atom_b[x];
    in.ux = ux[x];
    in.uy = uy[x];
    in.uz = uz[x];
    in.inverse_uu = inverse_uu[x];
    in.inverse_u = inverse_u[x];
    in.mx = mx[x];
    in.my = my[x];
    in.mz = mz[x];
    in.c = f * moment[x];
    in.ta = atom_a.data();
    in.tb = atom_b.data();
    in.vx = ux.data();
    in.vy = uy.data();
    in.vz = uz.data();
    in.inverse_vv = inverse_uu.data();
    in.inverse_v = inverse_u.data();
    in.wx = mx.data();
    in.wy = my.data();
    in.wz = mz.data();
    in.moment = partner_moments(x);
    in.begin = static_cast<int>(x) + 1;
    in.end = static_cast<int>(moment.size());
    return in;
}

double DipolePairRows::energy_row(std::size_t x, double f, DipoleShare& share) const
{
    const double e = energy_kernel(row_input(x, f), share.energy.data());
    share.energy[x] += e;
    return e;
}

DipoleRowSums DipolePairRows::gradient_row(std::size_t x, double f, DipoleShare& share) const
{
    double sums[10];
    gradient_kernel(row_input(x, f), share, sums);
    return row_sums(x, sums, share);
}

DipoleRowSums DipolePairRows::gradient_row(std::size_t x, const int* partners, int count,
                                           double f, DipoleShare& share) const
{
    RowInput in = row_input(x, f);
    in.begin = 0;
    in.end = count;
    double sums[10];
    listed_gradient_kernel(in, partners, share, sums);
    return row_sums(x, sums, share);
}

DipoleRowSums DipolePairRows::row_sums(std::size_t x, const double* sums, DipoleShare& share)
{
    share.vx[x] += sums[1];
    share.vy[x] += sums[2];
    share.vz[x] += sums[3];
    share.mx[x] += sums[4];
    share.my[x] += sums[5];
    share.mz[x] += sums[6];
    DipoleRowSums row;
    row.energy = sums[0];
    for (int m = 0; m < 3; ++m)
        row.virial[m] = sums[7 + m];
    return row;
}
