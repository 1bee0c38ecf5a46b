// The two bond-dipole interactions alone: their energies against the
// formula of point dipoles, and their first and second derivatives against
// central differences, on both sides of the held denominator.

#include "energy/bond_dipole.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using Eigen::Vector3d;

template <int N>
using Coordinates = Eigen::Matrix<double, 3 * N, 1>;

double pair_energy(const Coordinates<4>& x, double c)
{
    return dipole_dipole_energy(
        dipole_pair_geometry(x.segment<3>(0), x.segment<3>(3), x.segment<3>(6), x.segment<3>(9)), c);
}

DipoleValue<4> pair_value(const Coordinates<4>& x, double c)
{
    return dipole_dipole(
        dipole_pair_geometry(x.segment<3>(0), x.segment<3>(3), x.segment<3>(6), x.segment<3>(9)), c);
}

double charge_energy(const Coordinates<3>& x, double c)
{
    return charge_dipole_energy(
        charge_dipole_geometry(x.segment<3>(0), x.segment<3>(3), x.segment<3>(6)), c);
}

DipoleValue<3> charge_value(const Coordinates<3>& x, double c)
{
    return charge_dipole(charge_dipole_geometry(x.segment<3>(0), x.segment<3>(3), x.segment<3>(6)),
                         c, true);
}

// Expects value.first to be the central difference of energy and
// value.second that of value.first.
template <int N, class Energy, class Value>
void expect_slopes(const Coordinates<N>& x, Energy energy, Value value)
{
    const double h = 1e-6;
    const DipoleValue<N> v = value(x);
    EXPECT_EQ(v.energy, energy(x));
    for (int k = 0; k < 3 * N; ++k) {
        Coordinates<N> p = x, m = x;
        p[k] += h;
        m[k] -= h;
        EXPECT_NEAR(v.first[k], (energy(p) - energy(m)) / (2 * h), 1e-7 * (1 + std::fabs(v.first[k])))
            << k;
        const Coordinates<N> dg = (value(p).first - value(m).first) / (2 * h);
        EXPECT_LE((v.second.col(k) - dg).cwiseAbs().maxCoeff(), 1e-6 * (1 + dg.cwiseAbs().maxCoeff()))
            << k;
    }
    EXPECT_LE((v.second - v.second.transpose()).cwiseAbs().maxCoeff(), 1e-12);
}

}  // namespace

TEST(BondDipole, DipoleDipoleIsThePointDipoleFormulaAtLongRange)
{
    // mu_i mu_k (cos chi - 3 cos a_i cos a_k) / r^3 for unit-length bonds.
    Coordinates<4> x;
    x << 0, 0, 0, 1, 0, 0, 0.3, 4, 0.2, 0.3, 4.6, 1.0;
    const DipolePairGeometry g =
        dipole_pair_geometry(x.segment<3>(0), x.segment<3>(3), x.segment<3>(6), x.segment<3>(9));
    const Vector3d ui = g.bi.normalized(), uk = g.bk.normalized(), ur = g.r.normalized();
    const double r = g.r.norm();
    EXPECT_NEAR(pair_energy(x, 2.5),
                2.5 * (ui.dot(uk) - 3 * ui.dot(ur) * uk.dot(ur)) / (r * r * r), 1e-14);
}

TEST(BondDipole, DipoleDipoleDerivativesOnBothSidesOfTheHeldDenominator)
{
    for (double spacing : {0.6, 0.9, 1.3, 3.0}) {
        Coordinates<4> x;
        x << 0, 0, 0, 0.5, 0.15, 0.1, 0.2, spacing, 0.3, 0.35, spacing + 0.45, -0.2;
        expect_slopes<4>(x, [](const Coordinates<4>& y) { return pair_energy(y, 3.1); },
                         [](const Coordinates<4>& y) { return pair_value(y, 3.1); });
    }
}

// A Hessian row of one atom asks for that atom's rows alone: they are the
// full second derivatives' rows to the bit, on both sides of the held
// denominator, and the energy and slopes are unchanged.
TEST(BondDipole, DipoleDipoleRowsOfOneAtomAreThoseOfTheWhole)
{
    for (double spacing : {0.6, 3.0}) {
        Coordinates<4> x;
        x << 0, 0, 0, 0.5, 0.15, 0.1, 0.2, spacing, 0.3, 0.35, spacing + 0.45, -0.2;
        const DipolePairGeometry g =
            dipole_pair_geometry(x.segment<3>(0), x.segment<3>(3), x.segment<3>(6), x.segment<3>(9));
        const DipoleValue<4> whole = dipole_dipole(g, 3.1);
        for (int t = 0; t < 4; ++t) {
            const DipoleValue<4> rows = dipole_dipole(g, 3.1, t);
            EXPECT_EQ(rows.energy, whole.energy);
            EXPECT_EQ(rows.first, whole.first);
            EXPECT_EQ(Eigen::MatrixXd(rows.second.middleRows<3>(3 * t)),
                      Eigen::MatrixXd(whole.second.middleRows<3>(3 * t)))
                << "atom " << t;
        }
    }
}

TEST(BondDipole, ChargeDipoleIsTheChargeTimesTheDipolesFieldPotential)
{
    // c cos(theta) / r^2, theta between the bond and the midpoint-to-charge line.
    Coordinates<3> x;
    x << 1.5, 2.5, -0.7, 0, 0, 0, 1.1, 0.3, 0.2;
    const ChargeDipoleGeometry g =
        charge_dipole_geometry(x.segment<3>(0), x.segment<3>(3), x.segment<3>(6));
    EXPECT_NEAR(charge_energy(x, -4.0),
                -4.0 * g.b.normalized().dot(g.r.normalized()) / g.r.squaredNorm(), 1e-14);
    expect_slopes<3>(x, [](const Coordinates<3>& y) { return charge_energy(y, -4.0); },
                     [](const Coordinates<3>& y) { return charge_value(y, -4.0); });
}
