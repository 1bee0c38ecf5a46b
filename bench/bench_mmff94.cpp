// The MMFF94 energy and gradient through the calculation driver, on
// molecules of the MMFF94 validation suite tiled into structures of about
// 100, 1,000, 5,000 and 10,000 atoms, and beside each RDKit's MMFF94 on the
// same structure (bench/mmff94_tiles.py run by QUARVEX_RDKIT_PYTHON, with
// Debian's python3-rdkit). Both count
// van der Waals and charge pairs up to 10 angstrom, within and between the
// molecules. Skipped without the suite (QUARVEX_REF_DIR or ../shared/ref);
// the RDKit rows are skipped without RDKit.

#include "compute/compute.h"
#include "energy/derivs.h"
#include "energy/nonbond.h"
#include "model/fixed.h"
#include "perception/atomtyper.h"
#include "tests/checks/v2000_reader.h"
#include "tests/support/cout_capture.h"
#include "tests/support/model_builder.h"
#include "tests/support/refdata.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <fstream>
#include <map>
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

// Every record of the tiled file in one model, typed, with a calculation
// set up as the driver sets it up.
struct TiledJob {
    explicit TiledJob(const std::string& file)
    {
        model.parameters.readfile(QUARVEX_SOURCE_DIR "/data/mmff94.prm");
        model.parameters.save_parameters(7);
        model.parameters.get_parameters(7);
        model.forcefield.set_field(7);
        Atom& m = model.atom;
        m.nmolecule = 0;
        std::ifstream in(file);
        V2000Reader reader(in);
        std::string name;
        while (reader.read_record(m, &name)) {
        }
        m.atomtyper->type();
        compute = std::make_unique<Compute>(&m, &model.forcefield, &model.parameters, &fixed,
                                            nullptr, nullptr);
        CoutCapture quiet;
        ready = compute->setup_calculation();
        if (ready)
            compute->get_nonbond()->chrg_cutoff = CUTOFF;
    }
    ~TiledJob() { compute->end_calculation(); }
    TestModel model{7};
    Fixed fixed;
    std::unique_ptr<Compute> compute;
    bool ready = false;
};

void BM_Mmff94EnergyGradient(benchmark::State& state)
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
    for (auto _ : state) {
        job.compute->gradient();
        benchmark::DoNotOptimize(job.compute->get_derivs()->e_total);
    }
    state.counters["atoms"] = job.model.atom.get_natom();
    state.counters["energy"] = job.compute->energy();
}
BENCHMARK(BM_Mmff94EnergyGradient)
    ->Name("Mmff94EnergyGradient")
    ->Arg(100)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

// RDKit's time for one energy and one gradient evaluation, as its script
// measures it, reported as the iteration time.
void BM_RdkitMmff94EnergyGradient(benchmark::State& state)
{
    const int atoms = static_cast<int>(state.range(0));
    const std::string file = tiled_file(atoms);
    if (file.empty()) {
        state.SkipWithError("no MMFF94 suite");
        return;
    }
    const int repeats = atoms <= 1000 ? 200 : 10;
    std::string output;
    const std::string command = std::string(QUARVEX_RDKIT_PYTHON) + " " + SCRIPT + " rdkit " +
                                file + " " + std::to_string(repeats);
    if (!run(command, &output)) {
        state.SkipWithError(("RDKit run failed or RDKit absent: " + output).c_str());
        return;
    }
    std::istringstream s(output);
    int natoms = 0;
    double energy = 0.0, seconds = 0.0;
    if (!(s >> natoms >> energy >> seconds)) {
        state.SkipWithError(("unreadable RDKit output: " + output).c_str());
        return;
    }
    for (auto _ : state)
        state.SetIterationTime(seconds);
    state.counters["atoms"] = natoms;
    state.counters["energy"] = energy;
}
BENCHMARK(BM_RdkitMmff94EnergyGradient)
    ->Name("RdkitMmff94EnergyGradient")
    ->Arg(100)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(10000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
