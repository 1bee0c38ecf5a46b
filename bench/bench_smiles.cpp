// Reading SMILES lines with their 3D embedding: cholesterol (eight
// centres), a branched alkane of 66 carbons and a peptide of twelve
// residues.

#include "builders/smiles_embedding.h"
#include "forcefield/forcefield.h"
#include "forcefield/parameters.h"
#include "io/readsmiles.h"
#include "model/atom.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {
// The embedder and the parameter table are set up once outside the timed loop, while the
// construction of each fresh Atom counts towards the measured time.
void read_embedded(benchmark::State& state, const std::string& line)
{
    install_smiles_embedder();
    ForceField forcefield;
    Parameters parameters(&forcefield);
    parameters.readfile(std::string(QUARVEX_SOURCE_DIR) + "/data/mmff94.prm");
    for (auto _ : state) {
        Atom atom(&parameters, &forcefield);
        atom.init();
        const ReadSmiles reader(&atom, &parameters, line);
        benchmark::DoNotOptimize(atom.get_x(0));
        state.counters["atoms"] = atom.get_natom();
    }
    // The embedder is a static setting of ReadSmiles and would outlast this call, so it is emptied
    // again.
    ReadSmiles::set_embedder({});
}

void BM_ReadSmilesCholesterol(benchmark::State& state)
{
    read_embedded(state, "C[C@H](CCCC(C)C)[C@H]1CC[C@@H]2[C@@]1(CC[C@H]3[C@H]2CC=C4[C@@]3(CC[C@@H](C4)O)C)C");
}
BENCHMARK(BM_ReadSmilesCholesterol)->Unit(benchmark::kMillisecond);

void BM_ReadSmilesBranchedAlkane(benchmark::State& state)
{
    std::string line = "C";
    // Each turn adds four carbons, so 1 + 16 * 4 + 1 gives the 66.
    for (int k = 0; k < 16; ++k)
        line += "C(C)(C)C";
    read_embedded(state, line + "C");
}
BENCHMARK(BM_ReadSmilesBranchedAlkane)->Unit(benchmark::kMillisecond);

void BM_ReadSmilesPeptide(benchmark::State& state)
{
    std::string line = "N";
    // Even k appends alanine and odd k phenylalanine, six of each; every piece ends in the N that
    // the next one, or the closing methyl, attaches to.
    for (int k = 0; k < 12; ++k)
        line += k % 2 ? "[C@@H](Cc1ccccc1)C(=O)N" : "[C@@H](C)C(=O)N";
    read_embedded(state, line + "C");
}
BENCHMARK(BM_ReadSmilesPeptide)->Unit(benchmark::kMillisecond);
}  // namespace
