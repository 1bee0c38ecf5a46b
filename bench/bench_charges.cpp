// The charge assignment of MMFF94 and OPLS-AA (environment descriptions
// looked up among the 40,000 rows of the shipped file) and the buffered
// charge energy and gradient, on boxes of ten-carbon chains of 1,000 and
// 10,000 atoms.

#include "bench/chain_box.h"
#include "energy/derivs.h"
#include "energy/nonbond.h"
#include "forcefield/forcefield.h"
#include "forcefield/parameters.h"
#include "model/atom.h"
#include "perception/rings.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace {

// The chains with the field of the parameter file live, as a calculation
// makes it live, and their rings known.
struct ChargeBox {
    ForceField forcefield;
    Parameters parameters{&forcefield};
    Atom atom{&parameters, &forcefield};
    std::unique_ptr<Derivs> derivs;
    std::unique_ptr<Nonbond> nonbond;

    ChargeBox(int natom, const std::string& file, int type)
    {
        parameters.readfile(QUARVEX_SOURCE_DIR "/data/" + file);
        const Field code = forcefield.field();
        parameters.save_parameters(code);
        parameters.get_parameters(code);
        forcefield.set_field(code);
        atom.init();
        atom.nmolecule = 0;
        build_chain_box(atom, natom, {"C", type}, {"C", type});
        atom.rings->find_small_rings();
        derivs = std::make_unique<Derivs>(atom.get_natom());
        nonbond = std::make_unique<Nonbond>(&atom, &parameters, &forcefield, derivs.get(),
                                            nullptr, "");
        nonbond->get_attached();
    }
};

void BM_Kcharge(benchmark::State& state, const char* file, int type)
{
    ChargeBox box(static_cast<int>(state.range(0)), file, type);
    for (auto _ : state) {
        box.nonbond->kcharge();
        benchmark::DoNotOptimize(box.atom.get_charge(0));
    }
    state.counters["atoms"] = box.atom.get_natom();
}
BENCHMARK_CAPTURE(BM_Kcharge, OplsAA, "oplsaa.prm", 13)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Kcharge, Mmff94, "mmff94.prm", 1)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

// Charges alternate along each chain; every pair within 100 angstrom counts.
void BM_BufferedChargeGradient(benchmark::State& state)
{
    ChargeBox box(static_cast<int>(state.range(0)), "mmff94.prm", 1);
    for (int i = 0; i < box.atom.get_natom(); ++i)
        box.atom.set_charge(i, i % 2 ? 0.1 : -0.1);
    for (auto _ : state) {
        box.derivs->zero_energies();
        box.derivs->zero_gradient();
        box.nonbond->ebufcharge1();
        benchmark::DoNotOptimize(box.derivs->e_elec);
    }
    state.counters["atoms"] = box.atom.get_natom();
}
BENCHMARK(BM_BufferedChargeGradient)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
