// The analytical surface of a 2,000-atom protein (the first 2,000 atoms of
// the kinase chain of tests/data/io/6c83.pdb, no hydrogens): the van der
// Waals surface and the surface of a rolling 1.4 A probe.

#include "forcefield/forcefield.h"
#include "forcefield/parameters.h"
#include "model/atom.h"
#include "orbitals/connolly.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

namespace {
constexpr int ATOMS = 2000;

void load(Atom& m)
{
    m.init();
    m.nmolecule = 0;
    std::ifstream in(QUARVEX_SOURCE_DIR "/tests/data/io/6c83.pdb");
    std::string line;
    while (m.get_natom() < ATOMS && std::getline(in, line)) {
        if (line.compare(0, 4, "ATOM") != 0 || line.size() < 78)
            continue;
        std::string symbol = line.substr(76, 2);
        symbol.erase(0, symbol.find_first_not_of(' '));
        m.make_atom(symbol, std::stod(line.substr(30, 8)), std::stod(line.substr(38, 8)),
                    std::stod(line.substr(46, 8)));
    }
}

void run(benchmark::State& state, int mode)
{
    ForceField forcefield;
    Parameters parameters(&forcefield);
    Atom model(&parameters, &forcefield);
    load(model);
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
