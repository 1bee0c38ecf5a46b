// The MMFF94 set-up, energy and gradient through the calculation driver, on
// molecules of the MMFF94 validation suite tiled into structures of about
// 100, 1,000, 5,000 and 20,000 atoms, and beside each RDKit's MMFF94 on the
// same structure (bench/mmff94_tiles.py run by QUARVEX_RDKIT_PYTHON, with
// Debian's python3-rdkit). Our rows run on one thread, but for the thread
// scaling rows. Both count
// van der Waals and charge pairs up to 10 angstrom, within and between the
// molecules. Skipped without the suite (QUARVEX_REF_DIR or ../shared/ref);
// the RDKit rows are skipped without RDKit.

#include "compute/compute.h"
#include "energy/derivs.h"
#include "energy/energy_threads.h"
#include "energy/nonbond.h"
#include "model/fixed.h"
#include "perception/atomtyper.h"
#include "tests/checks/v2000_reader.h"
#include "tests/support/model_builder.h"
#include "tests/support/refdata.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <fstream>
#include <map>
#include <utility>
#include <memory>
#include <sstream>
#include <string>

namespace {

constexpr double CUTOFF = 10.0;  // as in mmff94_tiles.py
const char* const SCRIPT = QUARVEX_SOURCE_DIR "/bench/mmff94_tiles.py";

// Standard output of a command and whether it exited with 0.
bool run(const std::string& command, std::string* output)
{
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return false;
    char buffer[256];
    output->clear();
    while (fgets(buffer, sizeof buffer, pipe))
        *output += buffer;
    return pclose(pipe) == 0;
}

// The tiled structure of about `atoms` atoms, written once per run; "" when
// the suite is absent.
std::string tiled_file(int atoms)
{
    static std::map<int, std::string> files;
    const auto known = files.find(atoms);
    if (known != files.end())
        return known->second;
    const std::string ref = reference_data_dir();
    const std::string suite = ref + "/mmff94-suite/MMFF94_hypervalent.sdf";
    std::string path;
    std::string output;
    if (!ref.empty() && QFileInfo::exists(QString::fromStdString(suite))) {
        path = QDir::temp().filePath(QString("quarvex_mmff94_tiles_%1_%2.sdf")
                                         .arg(QCoreApplication::applicationPid())
                                         .arg(atoms))
                   .toStdString();
        const std::string command = std::string(QUARVEX_RDKIT_PYTHON) + " " + SCRIPT + " tile " +
                                    suite + " " + std::to_string(atoms) + " " + path;
        if (!run(command, &output))
            path.clear();
    }
    files[atoms] = path;
    return path;
}

// Every record of the tiled file in one model, read and not yet typed.
struct TiledModel {
    explicit TiledModel(const std::string& file)
    {
        model.parameters.readfile(QUARVEX_SOURCE_DIR "/data/mmff94.prm");
        model.parameters.save_parameters(Field::MMFF94);
        model.parameters.get_parameters(Field::MMFF94);
        model.forcefield.set_field(Field::MMFF94);
        Atom& m = model.atom;
        m.nmolecule = 0;
        std::ifstream in(file);
        V2000Reader reader(in);
        std::string name;
        while (reader.read_record(m, &name)) {
        }
    }
    TestModel model{Field::MMFF94};
    Fixed fixed;
};

// The tiled model typed, with a calculation set up as the driver sets it up.
struct TiledJob : TiledModel {
    explicit TiledJob(const std::string& file) : TiledModel(file)
    {
        model.atom.atomtyper->type();
        compute = std::make_unique<Compute>(&model.atom, &model.forcefield, &model.parameters,
                                            &fixed, nullptr, nullptr);
        ready = compute->setup_calculation();
        if (ready)
            compute->get_nonbond()->chrg_cutoff = CUTOFF;
    }
    ~TiledJob() { compute->end_calculation(); }
    std::unique_ptr<Compute> compute;
    bool ready = false;
};

// Evaluations of the tiled structure of state.range(0) atoms on the given
// number of threads: energy and gradient, or energy alone.
void evaluate_tiled(benchmark::State& state, int threads, bool with_gradient)
{
    const std::string file = tiled_file(static_cast<int>(state.range(0)));
    if (file.empty()) {
        state.SkipWithError("no MMFF94 suite");
        return;
    }
    TiledJob job(file);
    if (!job.ready) {
        state.SkipWithError("missing MMFF94 parameters");
        return;
    }
    set_energy_threads(threads);
    // The first evaluation finds the kept pairs, as RDKit's set-up finds its
    // pair list: the loop times the evaluations that follow.
    job.compute->gradient();
    for (auto _ : state) {
        if (with_gradient)
            job.compute->gradient();
        else
            job.compute->energy();
        benchmark::DoNotOptimize(job.compute->get_derivs()->e_total);
    }
    state.counters["atoms"] = job.model.atom.get_natom();
    state.counters["energy"] = job.compute->energy();
    state.counters["threads"] = threads;
    set_energy_threads(0);
}

void BM_Mmff94EnergyGradient(benchmark::State& state) { evaluate_tiled(state, 1, true); }
BENCHMARK(BM_Mmff94EnergyGradient)
    ->Name("Mmff94EnergyGradient")
    ->Arg(100)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond);

// The same on 1, 2, 4 and 8 threads, in wall-clock time: the CPU time of
// the main thread alone would hide the others' work. The curve alone:
//   bench_quarvex --benchmark_filter='Mmff94EnergyGradientThreads'
// On a machine that other work keeps busy, compare the curve with the one
// on an idle machine: threads that find no work sleep, so the curve flattens
// but does not turn back.
void BM_Mmff94EnergyGradientThreads(benchmark::State& state)
{
    evaluate_tiled(state, static_cast<int>(state.range(1)), true);
}
BENCHMARK(BM_Mmff94EnergyGradientThreads)
    ->Name("Mmff94EnergyGradientThreads")
    ->ArgsProduct({{20000}, {1, 2, 4, 8}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_Mmff94Energy(benchmark::State& state) { evaluate_tiled(state, 1, false); }
BENCHMARK(BM_Mmff94Energy)
    ->Name("Mmff94Energy")
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);

// Typing, parameters and term lists of the tiled structure, without reading it.
void BM_Mmff94Setup(benchmark::State& state)
{
    const std::string file = tiled_file(static_cast<int>(state.range(0)));
    if (file.empty()) {
        state.SkipWithError("no MMFF94 suite");
        return;
    }
    int atoms = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TiledModel tiled(file);
        Compute compute(&tiled.model.atom, &tiled.model.forcefield, &tiled.model.parameters,
                        &tiled.fixed, nullptr, nullptr);
        state.ResumeTiming();
        tiled.model.atom.atomtyper->type();
        const bool ready = compute.setup_calculation();
        state.PauseTiming();
        compute.end_calculation();
        atoms = tiled.model.atom.get_natom();
        if (!ready) {
            state.SkipWithError("missing MMFF94 parameters");
            break;
        }
        state.ResumeTiming();
    }
    state.counters["atoms"] = atoms;
}
BENCHMARK(BM_Mmff94Setup)
    ->Name("Mmff94Setup")
    ->Arg(5000)
    ->Arg(20000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// RDKit's figures for the tiled structure of about `atoms` atoms, as its
// script prints them, measured once per run; false with the reason in
// *error when RDKit is absent or failed.
struct RdkitFigures {
    int atoms = 0;
    double energy = 0.0;
    double seconds = 0.0;         // one energy and one gradient
    double setup = 0.0;           // typing, parameters, term lists
    double energy_seconds = 0.0;  // one energy
};

bool rdkit_figures(int atoms, RdkitFigures* figures, std::string* error)
{
    static std::map<int, std::pair<RdkitFigures, std::string>> known;
    auto found = known.find(atoms);
    if (found == known.end()) {
        RdkitFigures f;
        std::string why;
        const std::string file = tiled_file(atoms);
        std::string output;
        const int repeats = atoms <= 1000 ? 200 : 10;
        if (file.empty()) {
            why = "no MMFF94 suite";
        } else if (!run(std::string(QUARVEX_RDKIT_PYTHON) + " " + SCRIPT + " rdkit " + file +
                            " " + std::to_string(repeats),
                        &output)) {
            why = "RDKit run failed or RDKit absent: " + output;
        } else {
            std::istringstream s(output);
            if (!(s >> f.atoms >> f.energy >> f.seconds >> f.setup >> f.energy_seconds))
                why = "unreadable RDKit output: " + output;
        }
        found = known.emplace(atoms, std::make_pair(f, why)).first;
    }
    *figures = found->second.first;
    *error = found->second.second;
    return error->empty();
}

// One RDKit figure reported as the iteration time.
template <double RdkitFigures::*Seconds>
void BM_RdkitMmff94(benchmark::State& state)
{
    RdkitFigures f;
    std::string error;
    if (!rdkit_figures(static_cast<int>(state.range(0)), &f, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state)
        state.SetIterationTime(f.*Seconds);
    state.counters["atoms"] = f.atoms;
    state.counters["energy"] = f.energy;
}
BENCHMARK(BM_RdkitMmff94<&RdkitFigures::seconds>)
    ->Name("RdkitMmff94EnergyGradient")
    ->Arg(100)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(20000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RdkitMmff94<&RdkitFigures::energy_seconds>)
    ->Name("RdkitMmff94Energy")
    ->Arg(100)
    ->Arg(1000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RdkitMmff94<&RdkitFigures::setup>)
    ->Name("RdkitMmff94Setup")
    ->Arg(5000)
    ->Arg(20000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
