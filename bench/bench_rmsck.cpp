// The duplicate test of the conformer search on a 60-atom molecule with
// 10,000 stored conformers, every one within the 0.1 kcal/mol window of the
// structure tested, so that each is read from the duplicate file and
// compared; none matches, and the structure tested is stored at the end.
// With energies within 0.05 kcal/mol every candidate also gets its second
// try with the iterative fit.

#include "confsearch/vorn.h"
#include "forcefield/forcefield.h"
#include "forcefield/parameters.h"
#include "model/atom.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <random>

namespace {

constexpr int kAtoms = 60;
constexpr int kStored = 10000;

void bench_rmsck(benchmark::State& state)
{
    const double spread = state.range(0) / 1000.0;
    ForceField forcefield;
    Parameters parameters(&forcefield);
    Atom atom(&parameters, &forcefield);
    atom.init();
    atom.nmolecule = 0;
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(-4.0, 4.0);
    for (int i = 0; i < kAtoms; ++i)
        atom.make_atom(i % 3 ? "H" : "C", u(rng), u(rng), u(rng));

    QTemporaryDir dir;
    Vorn vorn(&atom, nullptr, nullptr);
    vorn.rms_file = dir.filePath("bench.rms").toStdString();
    {
        // Stored conformers: the same atoms, each one displaced at random.
        std::ofstream out(vorn.rms_file, std::ios::binary);
        std::normal_distribution<double> g(0.0, 0.8);
        std::uniform_real_distribution<double> e(0.05, 0.05 + spread);
        for (int k = 0; k < kStored; ++k) {
            vorn.conf_energy[k] = e(rng);
            out.write(reinterpret_cast<const char*>(&vorn.conf_energy[k]), 8);
            for (int i = 0; i < kAtoms; ++i) {
                const double xyz[3] = {atom.get_x(i) + g(rng), atom.get_y(i) + g(rng), atom.get_z(i) + g(rng)};
                out.write(reinterpret_cast<const char*>(xyz), sizeof xyz);
            }
        }
    }
    const auto size = std::filesystem::file_size(vorn.rms_file);
    for (auto _ : state) {
        vorn.nconf = kStored;
        vorn.ecurrent = 0.05 + spread / 2;
        int index;
        benchmark::DoNotOptimize(vorn.rmsck(0, &index));
        state.PauseTiming();
        std::filesystem::resize_file(vorn.rms_file, size);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kStored);
}

}  // namespace

// The argument is the width of the energy band of the stored conformers in
// 1/1000 kcal/mol: 49 keeps every one within 0.05 of the structure tested
// (second tries), 99 puts about half of them beyond.
BENCHMARK(bench_rmsck)->Arg(49)->Arg(99)->Unit(benchmark::kMillisecond);
