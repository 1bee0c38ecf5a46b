// Writing the PRN files of a conformer set: 200 conformers of a 30-atom
// molecule with 84 modes each, every spectrum the full sum over 4000 points.

#include "bench/bench_model.h"
#include "model/gcontrol.h"
#include "spectra/conformer_spectra.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
void BM_PrnExport(benchmark::State& state)
{
    BenchModel model(QUARVEX_SOURCE_DIR "/data/mmxconst.prm");
    gControl set(&model.atom);
    const int natom = 30, nconf = static_cast<int>(state.range(0));
    set.set_natom(natom);
    for (int a = 0; a < natom; ++a)
        set.set_atom_information(a, a < 10 ? "C" : "H", 1, a < 10 ? 6 : 1, 1.5 * a, 0.0, 0.0);
    set.set_nconformer(nconf);
    for (int c = 0; c < nconf; ++c) {
        set.set_qm_energy(c, -400.0 + 1e-4 * c);
        for (int m = 0; m < 3 * natom - 6; ++m) {
            set.set_conformer_frequency(c, m, 200.0 + 41.3 * m + 0.7 * c);
            set.set_conformer_ir_intensity(c, m, 5.0 + (m * 7 + c) % 40);
            set.set_conformer_rot_strength(c, m, ((m + c) % 2 ? 1.0 : -1.0) * (3.0 + m % 11));
        }
    }
    QTemporaryDir dir;
    const std::string name = dir.path().toStdString() + "/set.prn";
    for (auto _ : state)
        write_prn_files(set, name);
}
}  // namespace

BENCHMARK(BM_PrnExport)->Arg(200)->Unit(benchmark::kSecond)->Iterations(1);
