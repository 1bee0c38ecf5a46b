// One energy and gradient of the largest tiled structures, copies of the
// 304-atom peptide (20,064 atoms) and of the 306-atom cluster (19,890
// atoms), under MMFF94 and MM3, with 1, 2, 4 and 8 energy threads: how the
// evaluation scales with the cores. Run it on an idle machine:
//   bench_quarvex --benchmark_filter=BM_GradientThreads
// The time is wall time; the counters give the atoms and the threads.

#include "energy/derivs.h"
#include "energy/energy_threads.h"
#include "model/messages.h"
#include "perception/atomtyper.h"
#include "bench/cluster_tiles.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

void BM_GradientThreads(benchmark::State& state, Field field, const TileSource& source, int copies)
{
    set_message_handler([](const MessageRequest& r) { return default_answer(r); });
    const int threads = static_cast<int>(state.range(0));
    const std::string file = tiles_temp_path("threads" + std::to_string(copies) + ".sdf");
    write_tiles(file, source, copies);
    TiledCluster t(file);
    std::remove(file.c_str());
    t.atom.atomtyper->type();
    t.use_field(field);
    if (t.atom.get_natom() == 0 || !t.compute.setup_calculation()) {
        t.compute.end_calculation();
        state.SkipWithError("not set up");
        return;
    }
    set_energy_threads(threads);
    // The kept pair lists are found by the first evaluation, outside the time.
    t.compute.gradient();
    for (auto _ : state) {
        t.compute.gradient();
        benchmark::DoNotOptimize(t.compute.get_derivs()->e_total);
    }
    set_energy_threads(0);
    t.compute.end_calculation();
    state.counters["atoms"] = t.atom.get_natom();
    state.counters["threads"] = threads;
}

}  // namespace

BENCHMARK_CAPTURE(BM_GradientThreads, peptides_mmff94, Field::MMFF94, PEPTIDE_TILES, 66)
    ->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GradientThreads, peptides_mm3, Field::MM3, PEPTIDE_TILES, 66)
    ->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GradientThreads, cluster_mmff94, Field::MMFF94, CLUSTER_TILES, 65)
    ->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GradientThreads, cluster_mm3, Field::MM3, CLUSTER_TILES, 65)
    ->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);
