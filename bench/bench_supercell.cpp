// A 10 x 10 x 10 supercell of rock salt (8,000 atoms) from its two sites and
// the 192 operators of Fm-3m, as the supercell panel builds it: images,
// copies with the closeness test, bonds, typing and centring.

#include "bench/bench_model.h"
#include "crystal/spacegroups.h"
#include "crystal/unitcell.h"

#include <benchmark/benchmark.h>

namespace {

void BM_SuperCellRockSalt10(benchmark::State& state)
{
    BenchModel model(QUARVEX_SOURCE_DIR "/data/mmff94.prm");
    UnitCell cell;
    cell.setCellParameters(5.6402, 5.6402, 5.6402, 90 * CELL_DEG_TO_RAD, 90 * CELL_DEG_TO_RAD,
                           90 * CELL_DEG_TO_RAD);
    cell.make_cifAtom("Na", 0.0, 0.0, 0.0, 1.0);
    cell.make_cifAtom("Cl", 0.5, 0.5, 0.5, 1.0);
    std::vector<std::string> operators;
    append_symops(cell.HM_to_Hall("Fm-3m"), operators);
    cell.buildCifMatrices();
    cell.buildTransformMatrices(operators);
    cell.make_unit_cell(&model.atom);
    for (auto _ : state) {
        cell.buildSuperCell(&model.atom, 10, 10, 10);
        benchmark::DoNotOptimize(model.atom.get_natom());
    }
    state.counters["atoms"] = model.atom.get_natom();
}
BENCHMARK(BM_SuperCellRockSalt10)->Unit(benchmark::kMillisecond);

}  // namespace
