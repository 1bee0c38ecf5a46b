// A Monte Carlo conformer search of hexane under MMFF94 (tests/data/
// confsearch/hexane.sdf, embedded by RDKit): 300 trials over the three inner
// C-C bonds, with sorting, second cycle and report. The counter gives the
// time per trial.

#include "search_session.h"

#include <benchmark/benchmark.h>

namespace {

void BM_SearchHexane300(benchmark::State& state)
{
    SearchSession session;
    int trials = 0;
    for (auto _ : state) {
        session.read("hexane");
        session.vorn.search_bonds = {{1, 2, 30}, {2, 3, 30}, {3, 4, 30}};
        session.vorn.min_minim = session.vorn.max_minim = 300;
        session.run();
        trials += 300;
    }
    state.counters["time_per_trial"] =
        benchmark::Counter(trials, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_SearchHexane300)->Unit(benchmark::kMillisecond)->Iterations(3);
