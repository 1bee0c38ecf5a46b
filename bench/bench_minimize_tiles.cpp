// Minimising structures of many molecules to the criterion (variable metric,
// then truncated Newton to an RMS gradient of 0.0001): copies of the
// 306-atom cluster of tests/data/compute/cluster.sdf (22 small molecules on a
// 15 angstrom grid) tiled on a 45 angstrom grid into structures of 918,
// 1,224, 4,896 and 19,890 atoms, under MMFF94 and MM3. The counters give the
// atoms, the minimiser iterations, the final RMS gradient, whether the run
// converged (1) and the peak memory of the process so far (MB).
//
// A run stops at a budget of CPU seconds (QUARVEX_TILES_BUDGET, 1800 when
// unset) as a user would stop it; the counters then say where it got. On a
// machine busy with other work the energy threads spend most of their CPU
// time waiting for each other (a 918-atom gradient took 0.3 s of CPU time
// against 0.002 s on one thread): there run it with OMP_NUM_THREADS=1.
//
// Beside it in the same run, RDKit (bench/rdkit_minimize.py in Debian's
// python3-rdkit) minimises the 918-atom structure with its MMFF94, the pairs
// between the molecules counted within 10 angstrom, for at most RDKIT_STEPS
// iterations (its dense BFGS does not reach an RMS gradient of 0.0001 on
// this structure in the better part of an hour); and RDKit scores the
// program's MMFF94 minimum of the same structure the same way, so that both
// minima are compared on RDKit's energy.

#include "compute/compute.h"
#include "energy/derivs.h"
#include "forcefield/forcefield.h"
#include "forcefield/parameters.h"
#include "model/atom.h"
#include "model/fixed.h"
#include "model/messages.h"
#include "perception/atomtyper.h"
#include "tests/checks/v2000_reader.h"
#include "tests/support/cout_capture.h"
#include "tests/support/watched_objective.h"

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
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string CLUSTER = QUARVEX_SOURCE_DIR "/tests/data/compute/cluster.sdf";
const char* const RDKIT_SCRIPT = QUARVEX_SOURCE_DIR "/bench/rdkit_minimize.py";
constexpr double SPACING = 45.0;  // between the copies of the cluster
constexpr int PER_RECORD = 3;     // copies in one record, at most 999 atoms
const std::string RDKIT_OPTIONS = "--between --thresh 10";
constexpr int RDKIT_STEPS = 20000;

// The cluster's record: its atom lines (coordinates apart) and bond lines.
struct Record {
    std::vector<std::string> atoms;  // the text after the coordinates
    std::vector<Eigen::Vector3d> xyz;
    std::vector<std::string> bonds;  // the text after the two atom numbers
    std::vector<std::pair<int, int>> ends;
};

Record read_cluster()
{
    Record r;
    std::ifstream in(CLUSTER);
    std::string line;
    for (int k = 0; k < 3; ++k)
        std::getline(in, line);
    std::getline(in, line);
    const int natom = std::stoi(line.substr(0, 3)), nbond = std::stoi(line.substr(3, 3));
    for (int i = 0; i < natom && std::getline(in, line); ++i) {
        r.xyz.emplace_back(std::stod(line.substr(0, 10)), std::stod(line.substr(10, 10)),
                           std::stod(line.substr(20, 10)));
        r.atoms.push_back(line.substr(30));
    }
    for (int b = 0; b < nbond && std::getline(in, line); ++b) {
        r.ends.emplace_back(std::stoi(line.substr(0, 3)), std::stoi(line.substr(3, 3)));
        r.bonds.push_back(line.substr(6));
    }
    return r;
}

// The offset of copy k on a cubic grid of side `side` copies.
Eigen::Vector3d offset(int k, int side)
{
    return SPACING * Eigen::Vector3d(k % side, (k / side) % side, k / (side * side));
}

// Writes `copies` copies of the cluster, PER_RECORD to a record, with the
// coordinates of `xyz` when it holds every atom.
void write_tiles(const std::string& path, int copies, const std::vector<Eigen::Vector3d>& xyz = {})
{
    static const Record cluster = read_cluster();
    const int n = static_cast<int>(cluster.atoms.size());
    int side = 1;
    while (side * side * side < copies)
        ++side;
    std::ofstream out(path);
    int atom = 0;
    for (int first = 0; first < copies; first += PER_RECORD) {
        const int count = std::min(PER_RECORD, copies - first);
        char text[128];
        out << "tiles\n  bench\n\n";
        std::snprintf(text, sizeof text, "%3d%3d  0  0  0  0  0  0  0  0999 V2000\n", count * n,
                      count * static_cast<int>(cluster.bonds.size()));
        out << text;
        for (int c = first; c < first + count; ++c)
            for (int i = 0; i < n; ++i, ++atom) {
                const Eigen::Vector3d p = static_cast<int>(xyz.size()) > atom
                                              ? xyz[atom]
                                              : Eigen::Vector3d(cluster.xyz[i] + offset(c, side));
                std::snprintf(text, sizeof text, "%10.4f%10.4f%10.4f", p.x(), p.y(), p.z());
                out << text << cluster.atoms[i] << "\n";
            }
        for (int c = 0; c < count; ++c)
            for (size_t b = 0; b < cluster.bonds.size(); ++b) {
                std::snprintf(text, sizeof text, "%3d%3d", cluster.ends[b].first + c * n,
                              cluster.ends[b].second + c * n);
                out << text << cluster.bonds[b] << "\n";
            }
        out << "M  END\n$$$$\n";
    }
}

std::string temp_path(const std::string& name)
{
    return QDir::temp()
        .filePath(QString("quarvex_tiles_%1_%2")
                      .arg(QCoreApplication::applicationPid())
                      .arg(QString::fromStdString(name)))
        .toStdString();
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

// The program's objects with the shipped parameter files and the tiled
// structure read into one model.
struct Tiles {
    ForceField forcefield;
    Parameters parameters{&forcefield};
    Atom atom{&parameters, &forcefield};
    Fixed fixed;
    Compute compute{&atom, &forcefield, &parameters, &fixed, nullptr, nullptr};
    std::vector<Eigen::Vector3d> start;
    std::string error;  // why the reading stopped early, if it did

    Tiles(const std::string& file, int field)
    {
        atom.init();
        parameters.read_startup_files(QUARVEX_SOURCE_DIR "/data");
        atom.nmolecule = 0;
        std::ifstream in(file);
        V2000Reader reader(in);
        std::string name;
        while (reader.read_record(atom, &name)) {
        }
        error = reader.error();
        atom.atomtyper->type();
        for (int i = 0; i < atom.get_natom(); ++i)
            start.push_back(atom.get_coord(i));
        parameters.get_parameters(field);
        forcefield.set_field(field);
        compute.set_output_level(false);
    }
};

void BM_MinimizeTiles(benchmark::State& state, int field)
{
    set_message_handler([](const MessageRequest& r) { return default_answer(r); });
    const int copies = static_cast<int>(state.range(0));
    const std::string file = temp_path(std::to_string(copies) + ".sdf");
    write_tiles(file, copies);
    Tiles t(file, field);
    if (t.atom.get_natom() == 0) {
        state.SkipWithError(("nothing read: " + t.error).c_str());
        return;
    }
    double energy = 0.0, seconds = 0.0;
    bool spent = false;
    for (auto _ : state) {
        for (int i = 0; i < t.atom.get_natom(); ++i)
            t.atom.set_coord(i, t.start[i]);
        CoutCapture quiet;
        if (!t.compute.setup_calculation()) {
            t.compute.end_calculation();
            state.SkipWithError("missing parameters");
            return;
        }
        // A stop request once the CPU budget is spent.
        const double started = cpu_seconds(), until = started + budget_seconds();
        spent = false;
        WatchedObjective budget;
        budget.compute = &t.compute;
        budget.before = [&]() {
            if (!spent && cpu_seconds() > until) {
                spent = true;
                t.compute.set_stopJob(1);
            }
        };
        t.compute.set_objective(&budget);
        t.compute.minimize();
        seconds = cpu_seconds() - started;
        t.compute.set_objective(nullptr);
        t.compute.set_stopJob(0);
        state.PauseTiming();
        energy = t.compute.energy();
        t.compute.end_calculation();
        state.ResumeTiming();
    }
    state.counters["atoms"] = t.atom.get_natom();
    state.counters["iterations"] = t.compute.get_min_iterations();
    state.counters["rms_gradient"] = t.compute.get_min_rms();
    state.counters["converged"] = t.compute.get_min_converged() ? 1 : 0;
    state.counters["energy"] = energy;
    state.counters["cpu_s"] = seconds;
    state.counters["budget_spent"] = spent ? 1 : 0;
    state.counters["peak_MB"] = peak_megabytes();
    if (field == 7 && copies == PER_RECORD) {
        // RDKit's energy of the program's minimum.
        std::vector<Eigen::Vector3d> xyz;
        for (int i = 0; i < t.atom.get_natom(); ++i)
            xyz.push_back(t.atom.get_coord(i));
        const std::string minimum = temp_path("minimum.sdf");
        write_tiles(minimum, copies, xyz);
        double values[4];
        if (rdkit(minimum, RDKIT_OPTIONS + " --score", values)) {
            state.counters["rdkit_energy"] = values[1];
            state.counters["rdkit_rms_gradient"] = values[2];
        }
        std::remove(minimum.c_str());
    }
    std::remove(file.c_str());
}
BENCHMARK_CAPTURE(BM_MinimizeTiles, mmff94, 7)
    ->Arg(3)->Arg(4)->Arg(16)->Arg(65)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_MinimizeTiles, mm3, 3)
    ->Arg(3)->Arg(4)->Arg(16)->Iterations(1)->Unit(benchmark::kSecond);

// RDKit's MMFF94 minimisation of the 918-atom structure, with its own timer.
void BM_RdkitMinimizeTiles(benchmark::State& state)
{
    const std::string file = temp_path("rdkit.sdf");
    write_tiles(file, PER_RECORD);
    double values[4] = {0.0, 0.0, 0.0, 0.0};
    for (auto _ : state) {
        if (!rdkit(file, RDKIT_OPTIONS + " --max-its " + std::to_string(RDKIT_STEPS), values)) {
            state.SkipWithError("RDKit did not run");
            break;
        }
        state.SetIterationTime(values[0]);
    }
    state.counters["atoms"] = 306 * PER_RECORD;
    state.counters["rdkit_energy"] = values[1];
    state.counters["rms_gradient"] = values[2];
    state.counters["status"] = values[3];
    state.counters["max_iterations"] = RDKIT_STEPS;
    std::remove(file.c_str());
}
BENCHMARK(BM_RdkitMinimizeTiles)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
