// The set-up of a calculation (typing, lone pairs, parameters, term lists)
// under MMX, MM3, OPLS-AA and OPLS-UA on copies of the 306-atom cluster
// tiled into structures of 4,896 and 19,890 atoms, in CPU time; the growth
// between the two sizes tells whether a step is quadratic. MMFF94's set-up
// has its own rows beside RDKit's (bench_mmff94.cpp).

#include "bench/cluster_tiles.h"
#include "compute/compute.h"
#include "forcefield/forcefield.h"
#include "forcefield/parameters.h"
#include "model/atom.h"
#include "model/fixed.h"
#include "model/messages.h"
#include "perception/atomtyper.h"
#include "tests/checks/v2000_reader.h"
#include "tests/support/cout_capture.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>

namespace {

// The tiled structure of `copies` copies, written once per run.
std::string tiles_file(int copies)
{
    static std::map<int, std::string> files;
    std::string& path = files[copies];
    if (path.empty()) {
        path = tiles_temp_path("setup_" + std::to_string(copies) + ".sdf");
        write_cluster_tiles(path, copies);
    }
    return path;
}

// The tiled structure read into a model with the shipped parameter files,
// the field's tables in use, not yet typed.
struct ReadTiles {
    ForceField forcefield;
    Parameters parameters{&forcefield};
    Atom atom{&parameters, &forcefield};
    Fixed fixed;
    Compute compute{&atom, &forcefield, &parameters, &fixed, nullptr, nullptr};

    ReadTiles(const std::string& file, int field)
    {
        atom.init();
        parameters.read_startup_files(QUARVEX_SOURCE_DIR "/data");
        atom.nmolecule = 0;
        std::ifstream in(file);
        V2000Reader reader(in);
        std::string name;
        while (reader.read_record(atom, &name)) {
        }
        parameters.get_parameters(field);
        forcefield.set_field(field);
        compute.set_output_level(false);
    }
};

void BM_Setup(benchmark::State& state, int field)
{
    set_message_handler([](const MessageRequest& r) { return default_answer(r); });
    const std::string file = tiles_file(static_cast<int>(state.range(0)));
    int atoms = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ReadTiles tiles(file, field);
        CoutCapture quiet;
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
}
BENCHMARK_CAPTURE(BM_Setup, mmx, 1)->Arg(16)->Arg(65)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Setup, mm3, 3)->Arg(16)->Arg(65)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Setup, oplsaa, 9)->Arg(16)->Arg(65)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Setup, oplsua, 8)->Arg(16)->Arg(65)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
