// The bond-dipole rows against the pair helpers of bond_dipole.h, pair by
// pair: energies, the slopes of every dipole and the virial, over dipoles
// that share atoms, lie side by side closer than the held-at-one limit,
// sit on one midpoint, or are fixed.

#include "energy/bond_dipole.h"
#include "energy/dipole_pair_rows.h"

#include <Eigen/Core>
#include <cmath>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

struct Dipole {
    int a, b;
    double moment;
    bool used;
    Eigen::Vector3d vec, mid;
};

// Dipoles of 0.05 to 1.6 angstrom scattered over 12 angstrom: each shares
// an atom with the one before it, and the last sits on the midpoint of the
// first, crossing it. Pairs of short dipoles a few angstrom apart have
// |bi| |bk| r^3 below 1. Every seventh is fixed.
std::vector<Dipole> scattered(int count)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::vector<Dipole> dipoles;
    for (int k = 0; k < count; ++k) {
        const Eigen::Vector3d dir = Eigen::Vector3d(unit(random), unit(random), unit(random));
        const double length = 0.825 + 0.775 * unit(random);
        const Eigen::Vector3d mid(6.0 * unit(random), 6.0 * unit(random), 6.0 * unit(random));
        dipoles.push_back({k, k + 1, 0.3 + unit(random), k % 7 != 3,
                           length * dir.normalized(), mid});
    }
    dipoles.back().mid = dipoles.front().mid;
    dipoles.back().vec = Eigen::Vector3d(0.0, 0.0, 1.1);
    dipoles.back().a = 900;
    dipoles.back().b = 901;
    return dipoles;
}

bool share_atom(const Dipole& i, const Dipole& k)
{
    return i.a == k.a || i.a == k.b || i.b == k.a || i.b == k.b;
}

}  // namespace

TEST(DipolePairRows, RowsGiveWhatThePairHelpersGiveForEveryDipole)
{
    const std::vector<Dipole> dipoles = scattered(150);
    const size_t n = dipoles.size();
    const double f = 14.388 / 1.5;
    DipolePairRows rows;
    for (const Dipole& d : dipoles)
        rows.add(d.a, d.b, d.moment, d.used, d.vec, d.mid);
    ASSERT_EQ(rows.size(), n);

    // The pair helpers, one pair at a time.
    double energy = 0.0;
    Eigen::Vector3d virial = Eigen::Vector3d::Zero();
    std::vector<Eigen::Vector3d> by_vec(n, Eigen::Vector3d::Zero()), by_mid = by_vec;
    std::vector<double> shares(n, 0.0);
    int held = 0;
    for (size_t x = 0; x < n; ++x)
        for (size_t y = x + 1; y < n; ++y) {
            const Dipole& i = dipoles[x];
            const Dipole& k = dipoles[y];
            const DipolePairGeometry g{i.vec, k.vec, i.mid - k.mid};
            if (share_atom(i, k) || !(i.used || k.used) || g.r.squaredNorm() == 0.0)
                continue;
            const double c = f * i.moment * k.moment;
            held += i.vec.norm() * k.vec.norm() * std::pow(g.r.norm(), 3) < 1.0;
            const DipolePairSlopes s = dipole_dipole_slopes(g, c);
            EXPECT_NEAR(s.energy, dipole_dipole_energy(g, c), 1e-12 * std::fabs(s.energy));
            energy += s.energy;
            shares[x] += s.energy;
            shares[y] += s.energy;
            by_vec[x] += s.bi;
            by_vec[y] += s.bk;
            by_mid[x] += s.r;
            by_mid[y] -= s.r;
            virial += g.r.cwiseProduct(s.r);
        }
    ASSERT_GT(held, 0);

    DipoleShare energies, slopes;
    energies.clear(n, false);
    slopes.clear(n, true);
    double row_energy = 0.0, gradient_energy = 0.0;
    Eigen::Vector3d row_virial = Eigen::Vector3d::Zero();
    std::vector<Eigen::Vector3d> row_vec(n, Eigen::Vector3d::Zero()), row_mid = row_vec;
    for (size_t x = 0; x < n; ++x) {
        const double e = rows.energy_row(x, f, energies);
        row_energy += e;
        energies.energy[x] += e;
        const DipoleRowSums sums = rows.gradient_row(x, f, slopes);
        gradient_energy += sums.energy;
        row_vec[x] += Eigen::Vector3d(sums.by_vec);
        row_mid[x] += Eigen::Vector3d(sums.by_mid);
        row_virial += Eigen::Vector3d(sums.virial);
    }
    const double scale = 1e-11 * (1.0 + std::fabs(energy));
    EXPECT_NEAR(row_energy, energy, scale);
    EXPECT_NEAR(gradient_energy, energy, scale);
    EXPECT_LT((row_virial - virial).norm(), 1e-11 * (1.0 + virial.norm()));
    for (size_t x = 0; x < n; ++x) {
        EXPECT_NEAR(energies.energy[x], shares[x], scale) << x;
        const Eigen::Vector3d vec = row_vec[x] + Eigen::Vector3d(slopes.vx[x], slopes.vy[x], slopes.vz[x]);
        const Eigen::Vector3d mid = row_mid[x] + Eigen::Vector3d(slopes.mx[x], slopes.my[x], slopes.mz[x]);
        EXPECT_LT((vec - by_vec[x]).norm(), 1e-11 * (1.0 + by_vec[x].norm())) << x;
        EXPECT_LT((mid - by_mid[x]).norm(), 1e-11 * (1.0 + by_mid[x].norm())) << x;
    }
}
