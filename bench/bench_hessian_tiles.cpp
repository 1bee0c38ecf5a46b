// One sparse Hessian, as the truncated-Newton minimiser makes it every
// iteration, of copies of the 306-atom cluster of
// tests/data/compute/cluster.sdf tiled into structures of 4,896 and 19,890
// atoms, under MMFF94 and MM3, on one thread and on eight (the second
// argument): the charge pairs within the minimiser's reach, blocks below its
// cut-off for a large structure left out. The set-up is outside the time;
// the counters give the atoms, the threads and the stored entries.

#include "compute/compute.h"
#include "energy/energy_threads.h"
#include "energy/nonbond.h"
#include "model/atom.h"
#include "model/messages.h"
#include "perception/atomtyper.h"
#include "tests/support/cout_capture.h"
#include "bench/cluster_tiles.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

void BM_HessianTiles(benchmark::State& state, int field)
{
    set_message_handler([](const MessageRequest& r) { return default_answer(r); });
    const int copies = static_cast<int>(state.range(0));
    const std::string file = tiles_temp_path("hessian" + std::to_string(copies) + ".sdf");
    write_tiles(file, CLUSTER_TILES, copies);
    TiledCluster t(file);
    std::remove(file.c_str());
    if (t.atom.get_natom() == 0) {
        state.SkipWithError(("nothing read: " + t.error).c_str());
        return;
    }
    t.atom.atomtyper->type();
    t.use_field(field);
    const int threads = static_cast<int>(state.range(1));
    set_energy_threads(threads);
    {
        CoutCapture quiet;
        if (!t.compute.setup_calculation()) {
            t.compute.end_calculation();
            set_energy_threads(0);
            state.SkipWithError("missing parameters");
            return;
        }
    }
    SparseHessian rows;
    // The minimiser keeps its arrays between iterations: the first Hessian
    // grows them, outside the time.
    t.compute.hessian(rows, 0.1, Nonbond::FAR_CHARGES_FROM);
    for (auto _ : state) {
        t.compute.hessian(rows, 0.1, Nonbond::FAR_CHARGES_FROM);
        benchmark::DoNotOptimize(rows.h.data());
    }
    t.compute.end_calculation();
    set_energy_threads(0);
    state.counters["atoms"] = t.atom.get_natom();
    state.counters["threads"] = threads;
    state.counters["entries"] = rows.hstop.empty() ? 0 : rows.hstop.back();
}

}  // namespace

BENCHMARK_CAPTURE(BM_HessianTiles, mmff94, 7)
    ->ArgsProduct({{16, 65}, {1, 8}})->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HessianTiles, mm3, 3)
    ->ArgsProduct({{16, 65}, {1, 8}})->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
