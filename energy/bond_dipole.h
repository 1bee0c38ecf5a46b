#ifndef QUARVEX_BOND_DIPOLE_H
#define QUARVEX_BOND_DIPOLE_H

// The electrostatics of bond dipoles: the energy of two bond dipoles, and of
// a point charge and a bond dipole, with their exact first and second
// derivatives by the coordinates of the atoms involved.
//
// A dipole runs from its first atom a to its second atom b; its moment, with
// the constants and the dielectric, is folded into the factor c.
//
// Dipole-dipole, atoms (ia, ib, ka, kb): with bi = ib - ia, bk = kb - ka and
// r from the midpoint of bond k to that of bond i,
//   E = c (bi.bk - 3 (bi.r)(bk.r) / r^2) / N,  N = |bi| |bk| r^3,
// where N is held at 1 when it would fall below 1; the derivatives are those
// of that same expression, so they stay the energy's slopes on both sides.
//
// Charge-dipole, atoms (q, a, b): with b = b - a and r from the midpoint of
// the bond to the charge, E = c (b.r) / (|b| r^3).

#include "energy/derivs.h"
#include "energy/pair_value.h"

#include <Eigen/Core>
#include <array>

template <int N>
struct DipoleValue {
    double energy = 0.0;
    Eigen::Matrix<double, 3 * N, 1> first;        // dE / d(atoms), x, y, z each
    Eigen::Matrix<double, 3 * N, 3 * N> second;   // filled only when asked for
};

// The two bond vectors and the midpoint separation of two dipoles.
struct DipolePairGeometry {
    Eigen::Vector3d bi, bk, r;
};
DipolePairGeometry dipole_pair_geometry(const Eigen::Vector3d& ia, const Eigen::Vector3d& ib,
                                        const Eigen::Vector3d& ka, const Eigen::Vector3d& kb);

double dipole_dipole_energy(const DipolePairGeometry& g, double c);
// The energy with its first and second derivatives by ia, ib, ka, kb; with
// row >= 0 (0 for ia, 1 for ib, ...) the second derivatives are filled only
// in that atom's rows, which is all a Hessian row of the atom needs.
DipoleValue<4> dipole_dipole(const DipolePairGeometry& g, double c, int row = -1);

// The bond vector and the separation from the bond's midpoint to the charge.
struct ChargeDipoleGeometry {
    Eigen::Vector3d b, r;
};
ChargeDipoleGeometry charge_dipole_geometry(const Eigen::Vector3d& q, const Eigen::Vector3d& a,
                                            const Eigen::Vector3d& b);

double charge_dipole_energy(const ChargeDipoleGeometry& g, double c);
// Derivatives by the charge, a and b in that order. The energy is multiplied
// by a factor S(|r|) given with its first and second derivatives by |r|
// (the taper at the cut-off; 1, 0, 0 leaves it as it is).
DipoleValue<3> charge_dipole(const ChargeDipoleGeometry& g, double c, bool with_second,
                             const PairValue& factor = {1.0, 0.0, 0.0});

// Adds the gradient of every atom of a term to g.
template <int N>
void add_atom_gradient(GradientArray& g, const std::array<int, N>& atoms, const DipoleValue<N>& v)
{
    for (int t = 0; t < N; ++t)
        for (int m = 0; m < 3; ++m)
            g[atoms[t]][m] += v.first[3 * t + m];
}

// Adds the second derivatives by the coordinates of atoms[t] to the Hessian
// rows of the store.
template <int N>
void add_atom_rows(Derivs& d, const std::array<int, N>& atoms, int t, const DipoleValue<N>& v)
{
    const std::array<HessianRows*, 3> rows = d.rows();
    for (int c = 0; c < 3; ++c)
        for (int u = 0; u < N; ++u)
            for (int m = 0; m < 3; ++m)
                (*rows[c])[atoms[u]][m] += v.second(3 * t + c, 3 * u + m);
}

#endif
