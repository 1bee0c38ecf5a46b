// The bond-dipole rows against the pair helper of bond_dipole.h, pair by
// pair: energies, the gradients of every atom and the virial, over dipoles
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
    dipoles.back().a = count + 1;
    dipoles.back().b = count + 2;
    return dipoles;
}

// The gradient of dipole x's atoms from its slopes by its vector and its
// midpoint, added into the atoms' gradients.
void add_atom_gradients(const Dipole& d, const Eigen::Vector3d& by_vec,
                        const Eigen::Vector3d& by_mid, std::vector<Eigen::Vector3d>& g)
{
    g[d.a] += 0.5 * by_mid - by_vec;
    g[d.b] += 0.5 * by_mid + by_vec;
}

bool share_atom(const Dipole& i, const Dipole& k)
{
    return i.a == k.a || i.a == k.b || i.b == k.a || i.b == k.b;
}

}  // namespace

TEST(DipolePairRows, RowsGiveWhatThePairHelpersGiveForEveryDipole)
{
    constexpr int COUNT = 150;
    const std::vector<Dipole> dipoles = scattered(COUNT);
    const size_t n = dipoles.size();
    const double f = 14.388 / 1.5;
    DipolePairRows rows(n);
    for (size_t x = 0; x < n; ++x) {
        const Dipole& d = dipoles[x];
        rows.set(x, d.a, d.b, d.moment, d.used, d.vec, d.mid);
    }
    ASSERT_EQ(rows.size(), n);

    // The pair helper, one pair at a time.
    const size_t atoms = COUNT + 3;
    double energy = 0.0;
    Eigen::Vector3d virial = Eigen::Vector3d::Zero();
    std::vector<Eigen::Vector3d> gradient(atoms, Eigen::Vector3d::Zero());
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
            const DipoleValue<4> v = dipole_dipole(g, c);
            energy += v.energy;
            shares[x] += v.energy;
            shares[y] += v.energy;
            const int t[4] = {i.a, i.b, k.a, k.b};
            for (int m = 0; m < 4; ++m)
                gradient[t[m]] += v.first.segment<3>(3 * m);
            // The force on the midpoint separation is that on dipole x's
            // midpoint, the sum of its atoms' gradients.
            virial += g.r.cwiseProduct(v.first.segment<3>(0) + v.first.segment<3>(3));
        }
    ASSERT_GT(held, 0);

    DipoleShare energies, slopes;
    energies.clear(n, false);
    slopes.clear(n, true);
    double row_energy = 0.0, gradient_energy = 0.0;
    Eigen::Vector3d row_virial = Eigen::Vector3d::Zero();
    std::vector<Eigen::Vector3d> row_gradient(atoms, Eigen::Vector3d::Zero());
    for (size_t x = 0; x < n; ++x) {
        row_energy += rows.energy_row(x, f, energies);
        const DipoleRowSums sums = rows.gradient_row(x, f, slopes);
        gradient_energy += sums.energy;
        row_virial += Eigen::Vector3d(sums.virial);
    }
    for (size_t x = 0; x < n; ++x)
        add_atom_gradients(dipoles[x], Eigen::Vector3d(slopes.vx[x], slopes.vy[x], slopes.vz[x]),
                           Eigen::Vector3d(slopes.mx[x], slopes.my[x], slopes.mz[x]), row_gradient);
    const double scale = 1e-11 * (1.0 + std::fabs(energy));
    EXPECT_NEAR(row_energy, energy, scale);
    EXPECT_NEAR(gradient_energy, energy, scale);
    EXPECT_LT((row_virial - virial).norm(), 1e-11 * (1.0 + virial.norm()));
    for (size_t x = 0; x < n; ++x)
        EXPECT_NEAR(energies.energy[x], shares[x], scale) << x;
    for (size_t t = 0; t < atoms; ++t)
        EXPECT_LT((row_gradient[t] - gradient[t]).norm(), 1e-11 * (1.0 + gradient[t].norm())) << t;
}
