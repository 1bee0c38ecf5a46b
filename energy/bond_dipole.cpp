#include "energy/bond_dipole.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

using Eigen::Matrix3d;
using Eigen::Vector3d;

// A value with its derivatives by M vectors, 3 M variables.
// The second derivatives are filled only when asked for.
template <int M>
struct Jet {
    double value = 0.0;
    Eigen::Matrix<double, 3 * M, 1> first;
    Eigen::Matrix<double, 3 * M, 3 * M> second;
};

// n / D with D = prod |x_k|^(2 e_k), whose value d the caller has formed;
// where d is below `floor`, D is the constant floor.
template <int M>
Jet<M> over_lengths(const Jet<M>& n, const std::array<Vector3d, M>& x,
                    const std::array<double, M>& e, double d, double floor, bool with_second)
{
    Jet<M> out;
    if (d < floor) {
        out.value = n.value / floor;
        out.first = n.first / floor;
        if (with_second)
            out.second = n.second / floor;
        return out;
    }
    const double h = 1.0 / d;
    Eigen::Matrix<double, 3 * M, 1> l;  // gradient of ln D
    std::array<double, M> s;
    for (int k = 0; k < M; ++k) {
        s[k] = x[k].squaredNorm();
        l.template segment<3>(3 * k) = 2.0 * e[k] / s[k] * x[k];
    }
    out.value = n.value * h;
    out.first = h * (n.first - n.value * l);
    if (with_second) {
        Eigen::Matrix<double, 3 * M, 3 * M> l2 = Eigen::Matrix<double, 3 * M, 3 * M>::Zero();
        for (int k = 0; k < M; ++k)
            l2.template block<3, 3>(3 * k, 3 * k) =
                2.0 * e[k] / s[k] *
                (Matrix3d::Identity() - 2.0 / s[k] * x[k] * x[k].transpose());
        out.second = h * (n.second - n.first * l.transpose() - l * n.first.transpose() +
                          n.value * (l * l.transpose() - l2));
    }
    return out;
}

// Derivatives by M vectors carried over to N atoms, vector k being
// sum over t of coef[k][t] times atom t; with row >= 0 the second
// derivatives only in the rows of atom row.
template <int M, int N>
DipoleValue<N> on_atoms(const Jet<M>& j, const double (&coef)[M][N], bool with_second,
                        int row = -1)
{
    DipoleValue<N> v;
    v.energy = j.value;
    v.first.setZero();
    for (int t = 0; t < N; ++t)
        for (int k = 0; k < M; ++k)
            v.first.template segment<3>(3 * t) += coef[k][t] * j.first.template segment<3>(3 * k);
    if (!with_second)
        return v;
    v.second.setZero();
    const int first_row = row < 0 ? 0 : row;
    const int end_row = row < 0 ? N : row + 1;
    for (int t = first_row; t < end_row; ++t)
        for (int u = 0; u < N; ++u)
            for (int k = 0; k < M; ++k)
                for (int m = 0; m < M; ++m) {
                    const double c = coef[k][t] * coef[m][u];
                    if (c != 0.0)
                        v.second.template block<3, 3>(3 * t, 3 * u) +=
                            c * j.second.template block<3, 3>(3 * k, 3 * m);
                }
    return v;
}

// e S(|r|), with r the last of the M vectors and s the value of S with its
// derivatives by |r|.
template <int M>
Jet<M> times_radial(const Jet<M>& e, const Vector3d& r, const PairValue& s, bool with_second)
{
    if (s.dedr == 0.0 && s.d2edr2 == 0.0 && s.energy == 1.0)
        return e;
    const double len = r.norm();
    const Vector3d u = r / len;
    Eigen::Matrix<double, 3 * M, 1> ds = Eigen::Matrix<double, 3 * M, 1>::Zero();
    ds.template tail<3>() = s.dedr * u;
    Jet<M> out;
    out.value = e.value * s.energy;
    out.first = s.energy * e.first + e.value * ds;
    if (with_second) {
        Eigen::Matrix<double, 3 * M, 3 * M> d2s = Eigen::Matrix<double, 3 * M, 3 * M>::Zero();
        d2s.template bottomRightCorner<3, 3>() =
            s.d2edr2 * u * u.transpose() +
            s.dedr / len * (Matrix3d::Identity() - u * u.transpose());
        out.second = s.energy * e.second + e.first * ds.transpose() + ds * e.first.transpose() +
                     e.value * d2s;
    }
    return out;
}

// Adds the identity to the two off-diagonal blocks (k, m) and (m, k).
template <int M>
void add_cross_identity(Eigen::Matrix<double, 3 * M, 3 * M>& h, int k, int m, double f)
{
    h.template block<3, 3>(3 * k, 3 * m) += f * Matrix3d::Identity();
    h.template block<3, 3>(3 * m, 3 * k) += f * Matrix3d::Identity();
}

// bi, bk and r as sums of the atoms ia, ib, ka, kb.
constexpr double DIPOLE_PAIR_COEF[3][4] = {
    {-1.0, 1.0, 0.0, 0.0}, {0.0, 0.0, -1.0, 1.0}, {0.5, 0.5, -0.5, -0.5}};
// b and r as sums of the charge and the atoms a, b.
constexpr double CHARGE_DIPOLE_COEF[2][3] = {{0.0, -1.0, 1.0}, {1.0, -0.5, -0.5}};

double dipole_pair_denominator(const DipolePairGeometry& g)
{
    const double s = g.r.squaredNorm();
    return std::sqrt(g.bi.squaredNorm() * g.bk.squaredNorm() * s) * s;
}

double charge_dipole_denominator(const ChargeDipoleGeometry& g)
{
    const double s = g.r.squaredNorm();
    return std::sqrt(g.b.squaredNorm() * s) * s;
}

}  // namespace

DipolePairGeometry dipole_pair_geometry(const Vector3d& ia, const Vector3d& ib,
                                        const Vector3d& ka, const Vector3d& kb)
{
    DipolePairGeometry g;
    g.bi = ib - ia;
    g.bk = kb - ka;
    g.r = (ia + 0.5 * g.bi) - (ka + 0.5 * g.bk);
    return g;
}

double dipole_dipole_energy(const DipolePairGeometry& g, double c)
{
    const double s = g.r.squaredNorm();
    const double n = c * (g.bi.dot(g.bk) - 3.0 * g.bi.dot(g.r) * g.bk.dot(g.r) / s);
    return n / std::max(dipole_pair_denominator(g), 1.0);
}

DipoleValue<4> dipole_dipole(const DipolePairGeometry& g, double c, int row)
{
    const Vector3d& u = g.bi;
    const Vector3d& v = g.bk;
    const Vector3d& w = g.r;
    const double a = u.dot(v), p = u.dot(w), q = v.dot(w), s = w.squaredNorm();
    // Gradients of a, p, q and s by (bi, bk, r).
    using Grad = Eigen::Matrix<double, 9, 1>;
    Grad da, dp, dq, ds;
    da << v, u, Vector3d::Zero();
    dp << w, Vector3d::Zero(), u;
    dq << Vector3d::Zero(), w, v;
    ds << Vector3d::Zero(), Vector3d::Zero(), 2.0 * w;
    // The numerator c (a - 3 T) with T = p q / s.
    Jet<3> n;
    n.value = c * (a - 3.0 * p * q / s);
    const Grad pq = q * dp + p * dq;
    n.first = c * (da - 3.0 * (pq / s - p * q / (s * s) * ds));
    Eigen::Matrix<double, 9, 9> t = Eigen::Matrix<double, 9, 9>::Zero();
    add_cross_identity<3>(t, 0, 2, q / s);
    add_cross_identity<3>(t, 1, 2, p / s);
    t.block<3, 3>(6, 6) -= 2.0 * p * q / (s * s) * Matrix3d::Identity();
    t += (dq * dp.transpose() + dp * dq.transpose()) / s -
         (pq * ds.transpose() + ds * pq.transpose()) / (s * s) +
         2.0 * p * q / (s * s * s) * ds * ds.transpose();
    n.second.setZero();
    add_cross_identity<3>(n.second, 0, 1, 1.0);
    n.second = c * (n.second - 3.0 * t);
    const Jet<3> e =
        over_lengths<3>(n, {u, v, w}, {0.5, 0.5, 1.5}, dipole_pair_denominator(g), 1.0, true);
    return on_atoms<3, 4>(e, DIPOLE_PAIR_COEF, true, row);
}

ChargeDipoleGeometry charge_dipole_geometry(const Vector3d& q, const Vector3d& a,
                                            const Vector3d& b)
{
    ChargeDipoleGeometry g;
    g.b = b - a;
    g.r = q - a - 0.5 * g.b;
    return g;
}

double charge_dipole_energy(const ChargeDipoleGeometry& g, double c)
{
    return c * g.b.dot(g.r) / charge_dipole_denominator(g);
}

DipoleValue<3> charge_dipole(const ChargeDipoleGeometry& g, double c, bool with_second,
                             const PairValue& factor)
{
    Jet<2> n;
    n.value = c * g.b.dot(g.r);
    n.first << c * g.r, c * g.b;
    if (with_second) {
        n.second.setZero();
        add_cross_identity<2>(n.second, 0, 1, c);
    }
    const Jet<2> e =
        over_lengths<2>(n, {g.b, g.r}, {0.5, 1.5}, charge_dipole_denominator(g), 0.0, with_second);
    return on_atoms<2, 3>(times_radial(e, g.r, factor, with_second), CHARGE_DIPOLE_COEF,
                          with_second);
}
