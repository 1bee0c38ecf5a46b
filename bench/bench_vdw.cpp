// The van der Waals energy and gradient (MMFF94 buffered 14-7, the
// Lennard-Jones form with the same tables, MMX and MM3 exp-6) of boxes of
// ten-carbon chains, 1,000 and 10,000 atoms, packed like the carbons of a
// liquid alkane (about 0.04 per cubic angstrom), so an inner atom has some
// 170 partners inside the cut-off.

#include "bench/chain_box.h"
#include "energy/derivs.h"
#include "energy/nonbond.h"
#include "forcefield/forcefield.h"
#include "forcefield/parameters.h"
#include "model/atom.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

struct ChainBox {
    ForceField forcefield;
    Parameters parameters{&forcefield};
    Atom atom{&parameters, &forcefield};
    std::unique_ptr<Derivs> derivs;
    std::unique_ptr<Nonbond> nonbond;

    ChainBox(int natom, const char* parameter_file)
    {
        parameters.readfile(parameter_file);
        forcefield.set_field(forcefield.field());
        atom.init();
        atom.nmolecule = 0;
        build_chain_box(atom, natom, {"C", 1}, {"C", 1});
        derivs = std::make_unique<Derivs>(atom.get_natom());
        nonbond = std::make_unique<Nonbond>(&atom, &parameters, &forcefield, derivs.get(),
                                            nullptr, "");
        nonbond->get_attached();
        nonbond->kvdw();
    }
};

const char MMFF94[] = QUARVEX_SOURCE_DIR "/data/mmff94.prm";
const char MM3[] = QUARVEX_SOURCE_DIR "/data/mm3.prm";
const char MMX[] = QUARVEX_SOURCE_DIR "/data/mmxconst.prm";

// One pass of a term with the tables of the given parameter file; the
// gradient passes clear the gradient as the calculation driver does.

template <void (Nonbond::*Pass)(), bool GRADIENT, const char* FILE = MMFF94>
void BM_VdwPass(benchmark::State& state)
{
    ChainBox box(static_cast<int>(state.range(0)), FILE);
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
BENCHMARK_TEMPLATE(BM_VdwPass, &Nonbond::ebuck1, true, MMX)
    ->Name("MmxBuckinghamEnergyGradient")
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_VdwPass, &Nonbond::ebuckmm31, true, MM3)
    ->Name("Mm3ExpSixEnergyGradient")
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_VdwPass, &Nonbond::ebuckmm3, false, MM3)
    ->Name("Mm3ExpSixEnergy")
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
