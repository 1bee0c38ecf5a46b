// Opening a PDB file of a water box, as a molecular-dynamics user opens the
// frames of a simulation: 10,000, 50,000 and 100,000 atoms read through the
// program's own path into an emptied model (reading, the clash check,
// typing, the bond lists and centring). Time per atom is the "per_atom"
// counter; it should not grow with the box. Target: 100,000 atoms in under
// 2 s on one core, at no more than 1.5 times the time per atom of 10,000.

#include "forcefield/forcefield.h"
#include "forcefield/parameters.h"
#include "io/finfo.h"
#include "model/atom.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

namespace {
// Waters on a cubic lattice 3.1 A apart, each an oxygen and its two
// hydrogens, as HETATM records of residue HOH with their element columns.
std::string water_box(const QTemporaryDir& dir, int atoms)
{
    const std::string path = dir.filePath(QString("box%1.pdb").arg(atoms)).toStdString();
    std::ofstream out(path);
    const int waters = atoms / 3;
    const int side = static_cast<int>(std::ceil(std::cbrt(static_cast<double>(waters))));
    const double offsets[3][3] = {{0, 0, 0}, {0.957, 0, 0}, {-0.240, 0.927, 0}};
    const char* names[3] = {" O  ", " H1 ", " H2 "};
    const char* elements[3] = {"O", "H", "H"};
    int serial = 0;
    for (int w = 0; w < waters; ++w) {
        const double base[3] = {3.1 * (w % side), 3.1 * ((w / side) % side), 3.1 * (w / (side * side))};
        for (int a = 0; a < 3; ++a) {
            char line[96];
            // Serials beyond five columns are written as the five lowest digits, as MD programs do.
            std::snprintf(line, sizeof line, "HETATM%5d %4s HOH W%4d    %8.3f%8.3f%8.3f  1.00  0.00          %2s\n",
                          ++serial % 100000, names[a], (w + 1) % 10000, base[0] + offsets[a][0],
                          base[1] + offsets[a][1], base[2] + offsets[a][2], elements[a]);
            out << line;
        }
    }
    out << "END\n";
    return path;
}

void BM_ReadPdbWaterBox(benchmark::State& state)
{
    const int atoms = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    const std::string path = water_box(dir, atoms);
    ForceField forcefield;
    Parameters parameters(&forcefield);
    parameters.read_startup_files(QUARVEX_SOURCE_DIR "/data");
    Atom atom(&parameters, &forcefield);
    Finfo finfo(&atom, &forcefield, &parameters, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                nullptr, nullptr);
    finfo.set_read_file("box.pdb", QString::fromStdString(path), 4);
    for (auto _ : state) {
        state.PauseTiming();
        atom.init();
        state.ResumeTiming();
        finfo.readfile(1);
        benchmark::DoNotOptimize(atom.get_natom());
    }
    state.counters["atoms"] = atom.get_natom();
    state.counters["per_atom"] = benchmark::Counter(static_cast<double>(atom.get_natom()),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReadPdbWaterBox)->Arg(10002)->Arg(50001)->Arg(100002)->Unit(benchmark::kMillisecond)->Iterations(2);
}  // namespace
