// A Monte Carlo conformer search of hexane under MMFF94 (tests/data/
// confsearch/hexane.sdf, embedded by RDKit): 300 trials over the three inner
// C-C bonds, with sorting, second cycle and report. The counter gives the
// time per trial.

#include "compute/compute.h"
#include "confsearch/vorn.h"
#include "forcefield/forcefield.h"
#include "forcefield/parameters.h"
#include "io/finfo.h"
#include "model/atom.h"
#include "model/fixed.h"
#include "model/messages.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <iostream>
#include <sstream>

namespace {

void BM_SearchHexane300(benchmark::State& state)
{
    set_message_handler([](const MessageRequest& r) { return default_answer(r); });
    ForceField forcefield;
    Parameters parameters{&forcefield};
    Atom atom{&parameters, &forcefield};
    Fixed fixed;
    Compute compute{&atom, &forcefield, &parameters, &fixed, nullptr, nullptr};
    Finfo finfo{&atom, &forcefield, &parameters, &compute, nullptr, &fixed,
                nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    QTemporaryDir dir;
    atom.init();
    parameters.read_startup_files(QUARVEX_SOURCE_DIR "/data");
    compute.set_file_info(&finfo);
    compute.set_output_level(false);
    finfo.set_qvxOutname(dir.filePath("quarv.out").toStdString());
    forcefield.set_field(7);
    Vorn vorn(&atom, &compute, nullptr);
    vorn.set_file_info(&finfo);
    std::ostringstream quiet;
    auto* cout_before = std::cout.rdbuf(quiet.rdbuf());
    int trials = 0;
    for (auto _ : state) {
        atom.init();
        finfo.set_read_file("hexane.sdf", QUARVEX_SOURCE_DIR "/tests/data/confsearch/hexane.sdf", 2);
        finfo.readfile(1);
        vorn.initialize_vorn();
        vorn.job_file = dir.filePath("job.vorn").toStdString();
        vorn.out_file1 = dir.filePath("1.sdf").toStdString();
        vorn.out_file2 = dir.filePath("2.sdf").toStdString();
        vorn.search_bonds = {{1, 2, 30}, {2, 3, 30}, {3, 4, 30}};
        vorn.min_minim = vorn.max_minim = 300;
        vorn.run_vorn();
        trials += 300;
    }
    std::cout.rdbuf(cout_before);
    state.counters["time_per_trial"] =
        benchmark::Counter(trials, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_SearchHexane300)->Unit(benchmark::kMillisecond)->Iterations(3);
