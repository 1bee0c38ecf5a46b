// Minimising a 20-residue peptide of 304 atoms (tests/data/compute/peptide.sdf,
// embedded by RDKit, not minimised) under MMFF94: the program's set-up and
// minimisation (variable metric to an RMS gradient of 0.1, then truncated
// Newton to 0.0001 kcal/mol/angstrom), and RDKit's MMFF94 set-up and
// minimisation of the same file in the same run, with and without its
// charges. The counters give the energy and RMS gradient each one reached.

#include "calc_session.h"
#include "compute/compute.h"
#include "energy/derivs.h"
#include "forcefield/forcefield.h"
#include "forcefield/parameters.h"
#include "io/finfo.h"
#include "model/atom.h"
#include "model/fixed.h"
#include "model/messages.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

namespace {

const std::string PEPTIDE = QUARVEX_SOURCE_DIR "/tests/data/compute/peptide.sdf";

struct Peptide : CalcSession {
    std::vector<Eigen::Vector3d> start;

    Peptide()
    {
        read(PEPTIDE, 2);
        for (int i = 0; i < atom.get_natom(); ++i)
            start.push_back(atom.get_coord(i));
        parameters.get_parameters(Field::MMFF94);
        forcefield.set_field(Field::MMFF94);
    }

    double rms_gradient()
    {
        compute.gradient();
        double sum = 0.0;
        for (int i = 0; i < atom.get_natom(); ++i)
            for (double g : compute.get_derivs()->g_total[i])
                sum += g * g;
        return std::sqrt(sum / atom.get_natom());
    }
};

void BM_MinimizePeptide(benchmark::State& state)
{
    set_message_handler([](const MessageRequest& r) { return default_answer(r); });
    Peptide p;
    double energy = 0.0, rms = 0.0;
    for (auto _ : state) {
        for (int i = 0; i < p.atom.get_natom(); ++i)
            p.atom.set_coord(i, p.start[i]);
        p.compute.setup_calculation();
        p.compute.minimize();
        state.PauseTiming();
        energy = p.compute.energy();
        rms = p.rms_gradient();
        p.compute.end_calculation();
        state.ResumeTiming();
    }
    state.counters["atoms"] = p.atom.get_natom();
    state.counters["energy"] = energy;
    state.counters["rms_gradient"] = rms;
}
BENCHMARK(BM_MinimizePeptide)->Unit(benchmark::kSecond)->Iterations(3);

// RDKit in Debian's Python; its own timer leaves out the start of Python.
void BM_RdkitMinimizePeptide(benchmark::State& state, const char* option)
{
    const std::string command = std::string(QUARVEX_RDKIT_PYTHON " " QUARVEX_SOURCE_DIR
                                            "/bench/rdkit_minimize.py ")
                                + PEPTIDE + " " + option;
    double energy = 0.0, rms = 0.0;
    for (auto _ : state) {
        FILE* pipe = popen(command.c_str(), "r");
        char line[256] = {};
        const bool read = pipe && std::fgets(line, sizeof line, pipe);
        if (pipe)
            pclose(pipe);
        double seconds = 0.0;
        std::istringstream in(line);
        if (!read || !(in >> seconds >> energy >> rms)) {
            state.SkipWithError("RDKit did not run");
            break;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["energy"] = energy;
    state.counters["rms_gradient"] = rms;
}
BENCHMARK_CAPTURE(BM_RdkitMinimizePeptide, with_charges, "")
    ->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_RdkitMinimizePeptide, without_charges, "--no-charges")
    ->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
