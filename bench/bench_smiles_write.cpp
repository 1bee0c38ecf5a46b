// Writing canonical SMILES: the 2,000 molecules of
// tests/data/io/smiles_roundtrip.smi (RDKit's NCI set), read and embedded
// once, written five times over (10,000 lines), and beside them RDKit's
// Chem.MolToSmiles on the same structures (saved as one SD file) in the same
// run, both in CPU time of the writing alone.

#include "builders/smiles_embedding.h"
#include "forcefield/forcefield.h"
#include "forcefield/parameters.h"
#include "io/finfo.h"
#include "io/writesmiles.h"
#include "model/atom.h"
#include "model/messages.h"
#include "rdkit_timing.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int PASSES = 5;
const char* const CORPUS = QUARVEX_SOURCE_DIR "/tests/data/io/smiles_roundtrip.smi";

// The corpus read and embedded, one model per molecule, and saved as one
// SD file for RDKit.
struct Corpus {
    ForceField forcefield;
    Parameters parameters{&forcefield};
    std::vector<std::unique_ptr<Atom>> molecules;
    QTemporaryDir dir;
    const std::string sdf = dir.filePath("corpus.sdf").toStdString();

    Corpus()
    {
        set_message_handler([](const MessageRequest& r) { return default_answer(r); });
        install_smiles_embedder();
        std::ifstream in(CORPUS);
        int lines = 0;
        for (std::string line; std::getline(in, line);)
            ++lines;
        for (int k = 1; k <= lines; ++k) {
            molecules.push_back(std::make_unique<Atom>(&parameters, &forcefield));
            Atom& m = *molecules.back();
            m.init();
            Finfo finfo(&m, &forcefield, &parameters, nullptr, nullptr, nullptr, nullptr, nullptr,
                        nullptr, nullptr, nullptr, nullptr);
            finfo.set_read_file("corpus", CORPUS, 6);
            finfo.readfile(k);
            finfo.set_append(k > 1);
            finfo.write_sdf(sdf);
        }
    }
};

Corpus& corpus()
{
    static Corpus c;
    return c;
}

void BM_WriteSmilesCorpus(benchmark::State& state)
{
    Corpus& c = corpus();
    std::size_t characters = 0;
    for (auto _ : state) {
        characters = 0;
        for (int pass = 0; pass < PASSES; ++pass)
            for (const std::unique_ptr<Atom>& m : c.molecules) {
                WriteSmiles writer(WriteSmiles::written_atoms(*m), m.get(), &c.parameters);
                std::string text;
                writer.new_smiles(text);
                characters += text.size();
            }
    }
    state.counters["lines"] = PASSES * static_cast<double>(c.molecules.size());
    state.counters["characters"] = static_cast<double>(characters);
}
BENCHMARK(BM_WriteSmilesCorpus)->Unit(benchmark::kMillisecond);

// RDKit in Debian's Python, timed by its own CPU clock without Python's start
// and without its reading.
void BM_RdkitWriteSmilesCorpus(benchmark::State& state)
{
    const std::string command = std::string(QUARVEX_RDKIT_PYTHON " " QUARVEX_SOURCE_DIR
                                            "/bench/rdkit_write_smiles.py ") +
                                corpus().sdf + " " + std::to_string(PASSES);
    state.counters["lines"] = time_rdkit_script(state, command);
}
BENCHMARK(BM_RdkitWriteSmilesCorpus)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
