// The van der Waals energy and gradient (MMFF94 buffered 14-7 and the
// Lennard-Jones form with the same tables) of boxes of ten-carbon chains,
// 1,000 and 10,000 atoms.

#include "bench/chain_box.h"

#include <benchmark/benchmark.h>

namespace {

// One pass of a term; the gradient passes clear the gradient as the
// calculation driver does.
template <void (Nonbond::*Pass)(), bool GRADIENT>
void BM_VdwPass(benchmark::State& state)
{
    ChainBox box(static_cast<int>(state.range(0)), "mmff94.prm", 1);
    box.nonbond->kvdw();
    for (auto _ : state) {
        box.derivs->zero_energies();
        if (GRADIENT)
            box.derivs->zero_gradient();
        (box.nonbond.get()->*Pass)();
        benchmark::DoNotOptimize(box.derivs->e_vdw);
    }
    state.counters["atoms"] = box.atom.get_natom();
}
BENCHMARK_TEMPLATE(BM_VdwPass, &Nonbond::ehal1, true)
    ->Name("BufferedEnergyGradient")
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_VdwPass, &Nonbond::ehal, false)
    ->Name("BufferedEnergy")
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_VdwPass, &Nonbond::elj1, true)
    ->Name("LennardJonesEnergyGradient")
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
