// The MM3 dipole-dipole energy and gradient, and one Hessian row, of boxes
// of polyether chains (C-O-C-O..., every bond a 1.17 D dipole), 1,000 and
// 4,000 atoms: the term has no cut-off, so every pair of bonds counts.

#include "energy/bonds.h"
#include "energy/derivs.h"
#include "forcefield/forcefield.h"
#include "forcefield/parameters.h"
#include "model/atom.h"
#include "model/fixed.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>

namespace {

constexpr int CHAIN = 10;

struct EtherBox {
    ForceField forcefield;
    Parameters parameters{&forcefield};
    Atom atom{&parameters, &forcefield};
    Fixed fixed;
    std::unique_ptr<Derivs> derivs;
    std::unique_ptr<Bonds> bonds;

    explicit EtherBox(int natom)
    {
        parameters.readfile(QUARVEX_SOURCE_DIR "/data/mm3.prm");
        forcefield.set_field(forcefield.get_type());
        atom.init();
        atom.nmolecule = 0;
        const int chains = natom / CHAIN;
        const int side = static_cast<int>(std::ceil(std::cbrt(static_cast<double>(chains))));
        for (int c = 0; c < chains; ++c) {
            const double y0 = 4.3 * (c % side), z0 = 4.3 * ((c / side) % side);
            const double x0 = 14.8 * (c / (side * side));
            for (int k = 0; k < CHAIN; ++k) {
                const int i = atom.get_natom();
                atom.make_atom(k % 2 ? "O" : "C", x0 + 1.2 * k, y0 + 0.8 * (k % 2), z0);
                atom.set_type(i, k % 2 ? 6 : 1);
                atom.set_use(i, true);
                if (k > 0)
                    atom.make_bond(i - 1, i, 1);
            }
        }
        derivs = std::make_unique<Derivs>(atom.get_natom());
        bonds = std::make_unique<Bonds>(&atom, &parameters, &forcefield, derivs.get(), &fixed, "");
        bonds->get_bonds();
        bonds->kdipole();
    }
};

template <bool GRADIENT>
void BM_DipolePass(benchmark::State& state)
{
    EtherBox box(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        box.derivs->zero_energies();
        if (GRADIENT) {
            box.derivs->zero_gradient();
            box.bonds->edipole1();
        } else {
            box.bonds->edipole();
        }
        benchmark::DoNotOptimize(box.derivs->e_elec);
    }
    state.counters["bonds"] = box.bonds->get_nbnd();
}
BENCHMARK_TEMPLATE(BM_DipolePass, false)
    ->Name("DipoleEnergy")
    ->Arg(1000)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_DipolePass, true)
    ->Name("DipoleEnergyGradient")
    ->Arg(1000)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond);

void BM_DipoleHessianRow(benchmark::State& state)
{
    EtherBox box(static_cast<int>(state.range(0)));
    const std::array<double, 3> zero{0.0, 0.0, 0.0};
    for (auto _ : state) {
        for (GradientArray* rows : {&box.derivs->hess_x, &box.derivs->hess_y, &box.derivs->hess_z})
            rows->assign(box.atom.get_natom(), zero);
        box.bonds->edipole2(box.atom.get_natom() / 2);
        benchmark::DoNotOptimize(box.derivs->hess_x[0][0]);
    }
}
BENCHMARK(BM_DipoleHessianRow)->Name("DipoleHessianRow")->Arg(1000)->Arg(4000);

}  // namespace
