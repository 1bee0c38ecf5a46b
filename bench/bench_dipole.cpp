// The MM3 dipole-dipole energy and gradient, and one Hessian row, of boxes
// of polyether chains (C-O-C-O..., every bond a 1.17 D dipole), 1,000 and
// 4,000 atoms: the term has no cut-off, so every pair of bonds counts.

#include "bench/bench_model.h"
#include "bench/chain_box.h"
#include "energy/bonds.h"
#include "energy/derivs.h"
#include "forcefield/forcefield.h"
#include "forcefield/parameters.h"
#include "model/atom.h"
#include "model/fixed.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

// The whole set-up sits in the constructor, so the timed loops contain no building. The order is
// fixed: atoms, then the bond list over them, then the dipoles of those bonds.
struct EtherBox : BenchModel {
    explicit EtherBox(int natom) : BenchModel(QUARVEX_SOURCE_DIR "/data/mm3.prm")
    {
        build_chain_box(atom, natom, {"C", 1}, {"O", 6});
        list_bonds();
        bonds->kdipole();
    }
};

// GRADIENT is a compile-time constant, so each instantiation times a single kind of pass.
template <bool GRADIENT>
void BM_DipolePass(benchmark::State& state)
{
    EtherBox box(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Each iteration starts from cleared sums and so repeats the same work; the clearing is
        // part of the measured time.
        box.derivs->zero_energies();
        if (GRADIENT) {
            box.derivs->zero_gradient();
            box.bonds->edipole1();
        } else {
            box.bonds->edipole();
        }
        benchmark::DoNotOptimize(box.derivs->e_elec);
    }
    // Bonds are reported because the cost follows their pairs: four times the bonds means about
    // sixteen times the pairs.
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
        // One entry of three numbers per atom in each of the three rows: 9,000 doubles for 1,000
        // atoms, cleared within the measured time.
        for (HessianRows* rows : {&box.derivs->hess_x, &box.derivs->hess_y, &box.derivs->hess_z})
            rows->assign(box.atom.get_natom(), zero);
        // The row belongs to the atom halfway through the list, index 500 of 1,000.
        box.bonds->edipole2(box.atom.get_natom() / 2);
        benchmark::DoNotOptimize(box.derivs->hess_x[0][0]);
    }
}
BENCHMARK(BM_DipoleHessianRow)->Name("DipoleHessianRow")->Arg(1000)->Arg(4000);

}  // namespace
