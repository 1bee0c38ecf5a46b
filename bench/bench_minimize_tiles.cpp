// Minimising structures of many molecules to the criterion (variable metric,
// then to an RMS gradient of 0.0001 by limited-memory steps preconditioned
// with the sparse Hessian and truncated Newton), under MMFF94 and MM3:
// - copies of the 304-atom peptide of tests/data/compute/peptide.sdf on a
//   25 angstrom grid, neighbours in contact: 912, 4,864 and 20,064 atoms;
// - copies of the 306-atom cluster of tests/data/compute/cluster.sdf (22
//   small molecules on a 15 angstrom grid) on a 45 angstrom grid: 918, 1,224,
//   4,896 and 19,890 atoms of a loose gas whose molecules draw together over
//   thousands of steps under the 100 angstrom charges.
// The counters give the atoms, the minimiser iterations, the energy
// evaluations and Hessians (the costs that do not depend on the machine's
// load), the final RMS gradient, whether the run converged (1) and the peak
// memory of the process so far (MB).
//
// A run stops at a budget of CPU seconds (QUARVEX_TILES_BUDGET, 1800 when
// unset) as a user would stop it; the counters then say where it got. The
// times are CPU times of the whole process: OMP_NUM_THREADS=1 gives the
// one-thread cost that the figures compare.
//
// A long minimisation of many molecules takes a path that any change of
// rounding alters, and its counters with it. QUARVEX_TILES_JIGGLE=seed moves
// every starting atom by at most 1e-5 angstrom (the same moves for a seed),
// so that a few seeds show how far the counters of one build spread.
//
// Beside it in the same run, RDKit (bench/rdkit_minimize.py in Debian's
// python3-rdkit) minimises the structures of three copies with its MMFF94,
// the pairs between the molecules counted: the peptides to its own RMS
// gradient of 0.0001 with every pair, the cluster within 10 angstrom for at
// most RDKIT_STEPS iterations (its dense BFGS does not reach the criterion
// on that structure in the better part of an hour). RDKit scores the
// program's MMFF94 minimum of the same structure the same way, so that both
// minima are compared on RDKit's energy.

#include "compute/compute.h"
#include "compute/watched_objective.h"
#include "energy/derivs.h"
#include "forcefield/forcefield.h"
#include "forcefield/parameters.h"
#include "model/atom.h"
#include "model/fixed.h"
#include "model/messages.h"
#include "perception/atomtyper.h"
#include "tests/checks/v2000_reader.h"
#include "bench/cluster_tiles.h"

#include <QCoreApplication>
#include <QDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* const RDKIT_SCRIPT = QUARVEX_SOURCE_DIR "/bench/rdkit_minimize.py";
constexpr int RDKIT_STEPS = 20000;

// RDKit's options for a source: every pair for the peptides; for the
// cluster, the pairs within 10 angstrom and the cap on its iterations.
std::string rdkit_options(const TileSource& source, bool minimise)
{
    if (&source == &PEPTIDE_TILES)
        return "--between";
    return "--between --thresh 10" + (minimise ? " --max-its " + std::to_string(RDKIT_STEPS) : "");
}

double cpu_seconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + 1e-9 * t.tv_nsec;
}

double budget_seconds()
{
    const char* text = std::getenv("QUARVEX_TILES_BUDGET");
    return text ? std::atof(text) : 1800.0;
}

// The starting atoms moved as QUARVEX_TILES_JIGGLE asks; unmoved when unset.
void jiggle(std::vector<Eigen::Vector3d>& xyz)
{
    const char* text = std::getenv("QUARVEX_TILES_JIGGLE");
    if (!text)
        return;
    std::mt19937 random(static_cast<unsigned>(std::atol(text)));
    std::uniform_real_distribution<double> move(-1e-5, 1e-5);
    for (Eigen::Vector3d& p : xyz)
        for (int m = 0; m < 3; ++m)
            p[m] += move(random);
}

double peak_megabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// One line of rdkit_minimize.py: seconds, energy, RMS gradient, status.
bool rdkit(const std::string& file, const std::string& options, double* values)
{
    const std::string command =
        std::string(QUARVEX_RDKIT_PYTHON) + " " + RDKIT_SCRIPT + " " + file + " " + options;
    FILE* pipe = popen(command.c_str(), "r");
    char line[256] = {};
    const bool read = pipe && std::fgets(line, sizeof line, pipe);
    if (pipe)
        pclose(pipe);
    std::istringstream in(line);
    return read && (in >> values[0] >> values[1] >> values[2] >> values[3]);
}

// The tiled structure typed, with its starting coordinates and the tables
// of the field in use.
struct Tiles : TiledCluster {
    std::vector<Eigen::Vector3d> start;

    Tiles(const std::string& file, Field field) : TiledCluster(file)
    {
        atom.atomtyper->type();
        for (int i = 0; i < atom.get_natom(); ++i)
            start.push_back(atom.get_coord(i));
        jiggle(start);
        use_field(field);
    }
};

void BM_MinimizeTiles(benchmark::State& state, Field field, const TileSource& source)
{
    set_message_handler([](const MessageRequest& r) { return default_answer(r); });
    const int copies = static_cast<int>(state.range(0));
    const std::string file = tiles_temp_path(std::to_string(copies) + ".sdf");
    write_tiles(file, source, copies);
    Tiles t(file, field);
    if (t.atom.get_natom() == 0) {
        state.SkipWithError(("nothing read: " + t.error).c_str());
        return;
    }
    double energy = 0.0, seconds = 0.0;
    bool spent = false;
    long evaluations = 0, hessians = 0;
    for (auto _ : state) {
        for (int i = 0; i < t.atom.get_natom(); ++i)
            t.atom.set_coord(i, t.start[i]);
        if (!t.compute.setup_calculation()) {
            t.compute.end_calculation();
            state.SkipWithError("missing parameters");
            return;
        }
        // A stop request once the CPU budget is spent.
        const double started = cpu_seconds(), until = started + budget_seconds();
        spent = false;
        evaluations = 0;
        WatchedObjective budget;
        budget.compute = &t.compute;
        budget.before = [&]() {
            ++evaluations;
            if (!spent && cpu_seconds() > until) {
                spent = true;
                t.compute.set_stopJob(1);
            }
        };
        t.compute.set_objective(&budget);
        t.compute.minimize();
        seconds = cpu_seconds() - started;
        hessians = budget.hessians;
        t.compute.set_objective(nullptr);
        t.compute.set_stopJob(0);
        state.PauseTiming();
        energy = t.compute.energy();
        t.compute.end_calculation();
        state.ResumeTiming();
    }
    state.counters["atoms"] = t.atom.get_natom();
    state.counters["iterations"] = t.compute.get_min_iterations();
    state.counters["evaluations"] = evaluations;
    state.counters["hessians"] = hessians;
    state.counters["rms_gradient"] = t.compute.get_min_rms();
    state.counters["converged"] = t.compute.get_min_converged() ? 1 : 0;
    state.counters["energy"] = energy;
    state.counters["cpu_s"] = seconds;
    state.counters["budget_spent"] = spent ? 1 : 0;
    state.counters["peak_MB"] = peak_megabytes();
    if (field == Field::MMFF94 && copies == copies_per_record(source)) {
        // RDKit's energy of the program's minimum.
        std::vector<Eigen::Vector3d> xyz;
        for (int i = 0; i < t.atom.get_natom(); ++i)
            xyz.push_back(t.atom.get_coord(i));
        const std::string minimum = tiles_temp_path("minimum.sdf");
        write_tiles(minimum, source, copies, xyz);
        double values[4];
        if (rdkit(minimum, rdkit_options(source, false) + " --score", values)) {
            state.counters["rdkit_energy"] = values[1];
            state.counters["rdkit_rms_gradient"] = values[2];
        }
        std::remove(minimum.c_str());
    }
    std::remove(file.c_str());
}
BENCHMARK_CAPTURE(BM_MinimizeTiles, peptides_mmff94, Field::MMFF94, PEPTIDE_TILES)
    ->Arg(3)->Arg(16)->Arg(66)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_MinimizeTiles, peptides_mm3, Field::MM3, PEPTIDE_TILES)
    ->Arg(3)->Arg(16)->Arg(66)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_MinimizeTiles, mmff94, Field::MMFF94, CLUSTER_TILES)
    ->Arg(3)->Arg(4)->Arg(16)->Arg(65)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_MinimizeTiles, mm3, Field::MM3, CLUSTER_TILES)
    ->Arg(3)->Arg(4)->Arg(16)->Arg(65)->Iterations(1)->Unit(benchmark::kSecond);

// One energy and gradient of the tiled structure at its start, under the
// field's default cut-offs (charges to 100 angstrom), on the energy threads
// the process was given: what every minimiser step costs. With a shift, the
// structure moves that far along x and back between evaluations, so that
// every evaluation finds its pair lists again, as a minimiser does once the
// atoms have moved 0.6 angstrom: the difference is what finding them costs.
// Held, the far bond-dipole pairs are taken once at the start and held
// (far_hold.h), as an MM3 minimisation evaluates between its takes.
void gradient_tiles(benchmark::State& state, Field field, const TileSource& source, double shift,
                    FarPairs far = FarPairs::Exact)
{
    set_message_handler([](const MessageRequest& r) { return default_answer(r); });
    const int copies = static_cast<int>(state.range(0));
    const std::string file = tiles_temp_path(std::to_string(copies) + "g.sdf");
    write_tiles(file, source, copies);
    Tiles t(file, field);
    std::remove(file.c_str());
    if (t.atom.get_natom() == 0 || !t.compute.setup_calculation()) {
        state.SkipWithError("not set up");
        return;
    }
    if (far == FarPairs::Held) {
        t.compute.get_derivs()->far_pairs = FarPairs::Take;
        t.compute.gradient();
    }
    t.compute.get_derivs()->far_pairs = far;
    for (auto _ : state) {
        if (shift != 0.0)
            for (int i = 0; i < t.atom.get_natom(); ++i)
                t.atom.set_x(i, t.atom.get_x(i) + shift);
        shift = -shift;
        t.compute.gradient();
        benchmark::DoNotOptimize(t.compute.get_derivs()->e_elec);
    }
    state.counters["atoms"] = t.atom.get_natom();
    t.compute.end_calculation();
}

void BM_GradientTiles(benchmark::State& state, Field field, const TileSource& source)
{
    gradient_tiles(state, field, source, 0.0);
}
BENCHMARK_CAPTURE(BM_GradientTiles, peptides_mmff94, Field::MMFF94, PEPTIDE_TILES)
    ->Arg(3)->Arg(16)->Arg(66)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GradientTiles, peptides_mm3, Field::MM3, PEPTIDE_TILES)
    ->Arg(3)->Arg(16)->Arg(66)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GradientTiles, mmff94, Field::MMFF94, CLUSTER_TILES)
    ->Arg(3)->Arg(16)->Arg(65)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GradientTiles, mm3, Field::MM3, CLUSTER_TILES)
    ->Arg(3)->Arg(16)->Arg(65)->Unit(benchmark::kMillisecond);

void BM_GradientHeldTiles(benchmark::State& state, Field field, const TileSource& source)
{
    gradient_tiles(state, field, source, 0.0, FarPairs::Held);
}
BENCHMARK_CAPTURE(BM_GradientHeldTiles, peptides_mm3, Field::MM3, PEPTIDE_TILES)
    ->Arg(3)->Arg(16)->Arg(66)->Unit(benchmark::kMillisecond);

void BM_GradientMovedTiles(benchmark::State& state, Field field, const TileSource& source)
{
    gradient_tiles(state, field, source, 0.6);
}
BENCHMARK_CAPTURE(BM_GradientMovedTiles, peptides_mmff94, Field::MMFF94, PEPTIDE_TILES)
    ->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GradientMovedTiles, peptides_mm3, Field::MM3, PEPTIDE_TILES)
    ->Arg(16)->Unit(benchmark::kMillisecond);

// RDKit's MMFF94 minimisation of the structure of three copies, with its own
// timer.
void BM_RdkitMinimizeTiles(benchmark::State& state, const TileSource& source)
{
    const std::string file = tiles_temp_path("rdkit.sdf");
    const int copies = copies_per_record(source);
    write_tiles(file, source, copies);
    double values[4] = {0.0, 0.0, 0.0, 0.0};
    for (auto _ : state) {
        if (!rdkit(file, rdkit_options(source, true), values)) {
            state.SkipWithError("RDKit did not run");
            break;
        }
        state.SetIterationTime(values[0]);
    }
    TiledCluster read(file);
    state.counters["atoms"] = read.atom.get_natom();
    state.counters["rdkit_energy"] = values[1];
    state.counters["rms_gradient"] = values[2];
    state.counters["status"] = values[3];
    std::remove(file.c_str());
}
BENCHMARK_CAPTURE(BM_RdkitMinimizeTiles, peptides, PEPTIDE_TILES)
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_RdkitMinimizeTiles, cluster, CLUSTER_TILES)
    ->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
