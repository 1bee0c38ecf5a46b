// The analytical surface of a 2,000-atom protein (the first 2,000 atoms of
// the kinase chain of tests/data/io/6c83.pdb, no hydrogens): the van der
// Waals surface and the surface of a rolling 1.4 A probe.

#include "forcefield/forcefield.h"
#include "forcefield/parameters.h"
#include "model/atom.h"
#include "orbitals/connolly.h"
#include "tests/support/pdb_atoms.h"

#include <benchmark/benchmark.h>

namespace {
constexpr int ATOMS = 2000;

void run(benchmark::State& state, int mode)
{
    ForceField forcefield;
    Parameters parameters(&forcefield);
    Atom model(&parameters, &forcefield);
    model.init();
    model.nmolecule = 0;
    load_pdb_atoms(model, QUARVEX_SOURCE_DIR "/tests/data/io/6c83.pdb", ATOMS);
    double area = 0.0, volume = 0.0;
    bool complete = false;
    for (auto _ : state) {
        Connolly surface(&model, mode, 1.4, &area, &volume);
        complete = surface.complete();
        benchmark::DoNotOptimize(area);
    }
    state.counters["atoms"] = model.get_natom();
    state.counters["area"] = area;
    state.counters["volume"] = volume;
    state.counters["complete"] = complete;
}

void BM_ConnollyProteinVanDerWaals(benchmark::State& state) { run(state, 1); }
void BM_ConnollyProteinRollingProbe(benchmark::State& state) { run(state, 3); }
} // namespace

BENCHMARK(BM_ConnollyProteinVanDerWaals)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConnollyProteinRollingProbe)->Unit(benchmark::kMillisecond);
