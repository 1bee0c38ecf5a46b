// Reading every record of the 571 molecules of the MMFF94 validation suite
// (../shared/ref/mmff94-suite/MMFF94_dative.sdf), one after another into an
// emptied model, as the conformer search reads its result files back.

#include "forcefield/forcefield.h"
#include "forcefield/parameters.h"
#include "io/finfo.h"
#include "model/atom.h"

#include <benchmark/benchmark.h>

#include <QFileInfo>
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

void BM_ReadSdfSuiteRecordByRecord(benchmark::State& state)
{
    const std::string file = suite_file();
    if (file.empty()) {
        state.SkipWithError("no reference data (../shared/ref/mmff94-suite)");
        return;
    }
    ForceField forcefield;
    Parameters parameters(&forcefield);
    Atom atom(&parameters, &forcefield);
    Finfo finfo(&atom, &forcefield, &parameters, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                nullptr, nullptr, nullptr);
    int atoms = 0;
    for (auto _ : state) {
        atoms = 0;
        for (int n = 1; n <= RECORDS; ++n) {
            atom.init();
            finfo.read_sdf(file, n);
            atoms += atom.get_natom();
        }
        benchmark::DoNotOptimize(atoms);
    }
    state.counters["atoms"] = atoms;
}
BENCHMARK(BM_ReadSdfSuiteRecordByRecord)->Unit(benchmark::kMillisecond);
}  // namespace
