// The set-up of a calculation (typing, lone pairs, parameters, term lists)
// under MMX, MM3, OPLS-AA and OPLS-UA on copies of the 306-atom cluster
// tiled into structures of 4,896 and 19,890 atoms, in CPU time; the growth
// between the two sizes tells whether a step is quadratic. MMFF94's set-up
// has its own rows beside RDKit's (bench_mmff94.cpp).

#include "bench/cluster_tiles.h"
#include "model/messages.h"
#include "perception/atomtyper.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

void BM_Setup(benchmark::State& state, Field field)
{
    set_message_handler([](const MessageRequest& r) { return default_answer(r); });
    const int copies = static_cast<int>(state.range(0));
    const std::string file = tiles_temp_path("setup_" + std::to_string(copies) + ".sdf");
    write_tiles(file, CLUSTER_TILES, copies);
    int atoms = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TiledCluster tiles(file);
        tiles.use_field(field);
        state.ResumeTiming();
        tiles.atom.atomtyper->type();
        tiles.compute.check_lone_pairs(field);
        const bool ready = tiles.compute.setup_calculation();
        state.PauseTiming();
        tiles.compute.end_calculation();
        atoms = tiles.atom.get_natom();
        if (!ready) {
            state.SkipWithError("missing parameters");
            break;
        }
        state.ResumeTiming();
    }
    state.counters["atoms"] = atoms;
    std::remove(file.c_str());
}
BENCHMARK_CAPTURE(BM_Setup, mmx, Field::MMX)->Arg(16)->Arg(65)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Setup, mm3, Field::MM3)->Arg(16)->Arg(65)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Setup, oplsaa, Field::OPLSAA)->Arg(16)->Arg(65)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Setup, oplsua, Field::OPLSUA)->Arg(16)->Arg(65)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
