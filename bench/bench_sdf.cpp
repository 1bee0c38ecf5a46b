// Reading every record of an SD file one after another into an emptied
// model, as the conformer search reads its result files back: the 571
// molecules of the MMFF94 validation suite
// (../shared/ref/mmff94-suite/MMFF94_dative.sdf), and files of 1,000 and
// 10,000 records beside RDKit's SDMolSupplier reading the same file. The
// 10,000 varied 3D records of RDKit's NCI set (bench/make_varied_sdf.py,
// made once into the build tree) are read through the program's own path,
// each into an emptied model that is then typed, as opening a file does.

#include "forcefield/forcefield.h"
#include "forcefield/parameters.h"
#include "io/finfo.h"
#include "model/atom.h"
#include "model/messages.h"
#include "rdkit_timing.h"

#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {
constexpr int RECORDS = 571;

std::string suite_file()
{
    const QByteArray env = qgetenv("QUARVEX_REF_DIR");
    const QString dir = env.isEmpty() ? QString(QUARVEX_SOURCE_DIR "/../shared/ref") : QString(env);
    const QString file = dir + "/mmff94-suite/MMFF94_dative.sdf";
    return QFileInfo(file).isFile() ? file.toStdString() : std::string();
}

// Reads records 1 to n of the file into an emptied model, each pass; the
// emptying of the model (which clears its full capacity) is timed only when
// asked.
void read_records(benchmark::State& state, const std::string& file, int n, bool time_emptying = true)
{
    ForceField forcefield;
    Parameters parameters(&forcefield);
    Atom atom(&parameters, &forcefield);
    Finfo finfo(&atom, &forcefield, &parameters, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                nullptr, nullptr, nullptr);
    int atoms = 0;
    for (auto _ : state) {
        atoms = 0;
        for (int k = 1; k <= n; ++k) {
            if (!time_emptying)
                state.PauseTiming();
            atom.init();
            if (!time_emptying)
                state.ResumeTiming();
            finfo.read_sdf(file, k);
            atoms += atom.get_natom();
        }
        benchmark::DoNotOptimize(atoms);
    }
    state.counters["atoms"] = atoms;
}

void BM_ReadSdfSuiteRecordByRecord(benchmark::State& state)
{
    const std::string file = suite_file();
    if (file.empty()) {
        state.SkipWithError("no reference data (../shared/ref/mmff94-suite)");
        return;
    }
    read_records(state, file, RECORDS);
}
BENCHMARK(BM_ReadSdfSuiteRecordByRecord)->Unit(benchmark::kMillisecond);

// A record of 2-butanol with its hydrogens, as written here.
const char* const BUTANOL =
    "\n QUARVEX  v10.0   1.00000     0.00000\n\n"
    " 15 14  0  0  0  0              1 V2000\n"
    "   -1.8960   -0.3410    0.1030 C   0  0  0  0  0  0 \n"
    "   -0.5200    0.2940   -0.0650 C   0  0  0  0  0  0 \n"
    "    0.5660   -0.7270    0.2620 C   0  0  0  0  0  0 \n"
    "    1.9540   -0.1140    0.1120 C   0  0  0  0  0  0 \n"
    "   -0.3880    0.7710   -1.4010 O   0  0  0  0  0  0 \n"
    "   -2.0210   -0.7140    1.1260 H   0  0  0  0  0  0 \n"
    "   -2.6780    0.4000   -0.0890 H   0  0  0  0  0  0 \n"
    "   -2.0220   -1.1800   -0.5870 H   0  0  0  0  0  0 \n"
    "   -0.4140    1.1370    0.6320 H   0  0  0  0  0  0 \n"
    "    0.4350   -1.1080    1.2810 H   0  0  0  0  0  0 \n"
    "    0.4930   -1.5840   -0.4150 H   0  0  0  0  0  0 \n"
    "    2.1050    0.2660   -0.9030 H   0  0  0  0  0  0 \n"
    "    2.7360   -0.8590    0.2890 H   0  0  0  0  0  0 \n"
    "    2.0870    0.7190    0.8080 H   0  0  0  0  0  0 \n"
    "   -1.0870    1.4280   -1.5520 H   0  0  0  0  0  0 \n"
    "  1  2  1  0\n  2  3  1  0\n  3  4  1  0\n  2  5  1  0\n  1  6  1  0\n  1  7  1  0\n"
    "  1  8  1  0\n  2  9  1  0\n  3 10  1  0\n  3 11  1  0\n  4 12  1  0\n  4 13  1  0\n"
    "  4 14  1  0\n  5 15  1  0\n"
    "M  END\n>  <NAME>\nbutan-2-ol\n\n$$$$\n";

// A file of n copies of the record in dir.
std::string records_file(const QTemporaryDir& dir, int n)
{
    const std::string path = dir.filePath(QString("records_%1.sdf").arg(n)).toStdString();
    std::ofstream out(path, std::ios::binary);
    for (int k = 0; k < n; ++k)
        out << BUTANOL;
    return path;
}

void BM_ReadSdfRecords(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    read_records(state, records_file(dir, n), n, state.range(1) != 0);
}
// The second argument 0 times the reading alone, as RDKit's is timed.
BENCHMARK(BM_ReadSdfRecords)->Args({1000, 1})->Args({10000, 1})->Args({1000, 0})->Args({10000, 0})
    ->Unit(benchmark::kMillisecond);

// RDKit in Debian's Python, timed by its own CPU clock without Python's start.
void BM_RdkitReadSdfRecords(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    const std::string command =
        std::string(QUARVEX_RDKIT_PYTHON " " QUARVEX_SOURCE_DIR "/bench/rdkit_read_sdf.py ") + records_file(dir, n);
    state.counters["records"] = time_rdkit_script(state, command);
}
BENCHMARK(BM_RdkitReadSdfRecords)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

constexpr int VARIED_RECORDS = 10000;

// The varied records, made by RDKit the first time they are asked for; empty
// when they cannot be made.
std::string varied_file()
{
    const std::string path = QUARVEX_BENCH_DATA_DIR "/varied_10000.sdf";
    if (QFileInfo(QString::fromStdString(path)).isFile())
        return path;
    const std::string part = path + ".part";
    const std::string command = std::string(QUARVEX_RDKIT_PYTHON " " QUARVEX_SOURCE_DIR "/bench/make_varied_sdf.py ") +
                                part + " " + std::to_string(VARIED_RECORDS) + " >/dev/null";
    if (std::system(command.c_str()) != 0 || std::rename(part.c_str(), path.c_str()) != 0)
        return std::string();
    return path;
}

void BM_ReadSdfVariedThroughTheProgram(benchmark::State& state)
{
    const std::string file = varied_file();
    if (file.empty()) {
        state.SkipWithError("RDKit could not make the varied records");
        return;
    }
    set_message_handler([](const MessageRequest& r) { return default_answer(r); });
    ForceField forcefield;
    Parameters parameters(&forcefield);
    parameters.readfile(std::string(QUARVEX_SOURCE_DIR) + "/data/mmff94.prm");
    parameters.save_parameters(Field::MMFF94);
    parameters.get_parameters(Field::MMFF94);
    Atom atom(&parameters, &forcefield);
    Finfo finfo(&atom, &forcefield, &parameters, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                nullptr, nullptr, nullptr);
    finfo.set_read_file("varied_10000.sdf", QString::fromStdString(file), 2);
    int atoms = 0;
    for (auto _ : state) {
        atoms = 0;
        for (int k = 1; k <= VARIED_RECORDS; ++k) {
            atom.init();
            finfo.readfile(k);
            atoms += atom.get_natom();
        }
        benchmark::DoNotOptimize(atoms);
    }
    state.counters["atoms"] = atoms;
}
BENCHMARK(BM_ReadSdfVariedThroughTheProgram)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RdkitReadSdfVaried(benchmark::State& state)
{
    const std::string file = varied_file();
    if (file.empty()) {
        state.SkipWithError("RDKit could not make the varied records");
        return;
    }
    const std::string command =
        std::string(QUARVEX_RDKIT_PYTHON " " QUARVEX_SOURCE_DIR "/bench/rdkit_read_sdf.py ") + file;
    state.counters["records"] = time_rdkit_script(state, command);
}
BENCHMARK(BM_RdkitReadSdfVaried)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
}  // namespace
