// The incomplete Cholesky factor of such a Hessian, as the preconditioned
// limited-memory minimiser makes it, of the 304-atom peptide tiled 16 times
// (4,864 atoms), and the factor applied to a vector, on one thread and on
// eight. The counters give the variables and the stored entries.
//
// One sparse Hessian, as the truncated-Newton minimiser makes it every
// iteration, of copies of the 306-atom cluster of
// tests/data/compute/cluster.sdf tiled into structures of 4,896 and 19,890
// atoms, under MMFF94 and MM3, and of the peptide tiles of 4,864 and 20,064
// atoms under MM3, whose bond-dipole rows the cluster hardly has, on one
// thread and on eight (the second argument): the charge pairs within the
// minimiser's reach, blocks below its cut-off for a large structure left
// out. The set-up is outside the time; the counters give the atoms, the
// threads and the stored entries.

#include "compute/compute.h"
#include "compute/preconditioner.h"
#include "energy/energy_threads.h"
#include "energy/nonbond.h"
#include "model/atom.h"
#include "model/messages.h"
#include "perception/atomtyper.h"
#include "bench/cluster_tiles.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The tiles' sparse Hessian at their start, under MMFF94, as a minimiser of
// all the atoms takes it; false with an error set on the state.
bool tiles_hessian(benchmark::State& state, int copies, SparseHessian& rows)
{
    set_message_handler([](const MessageRequest& r) { return default_answer(r); });
    const std::string file = tiles_temp_path("factor" + std::to_string(copies) + ".sdf");
    write_tiles(file, PEPTIDE_TILES, copies);
    TiledCluster t(file);
    std::remove(file.c_str());
    t.atom.atomtyper->type();
    t.use_field(Field::MMFF94);
    if (t.atom.get_natom() == 0 || !t.compute.setup_calculation()) {
        state.SkipWithError("not set up");
        return false;
    }
    const int n = 3 * t.atom.get_natom();
    t.compute.hessian(rows, Preconditioner::factor_cutoff(n), Nonbond::FAR_CHARGES_FROM);
    t.compute.end_calculation();
    // Far from a minimum no shift makes the factor stable: the diagonal
    // raised by half gives one of the same pattern to time.
    for (double& d : rows.hdiag)
        d = 1.5 * std::fabs(d);
    return true;
}

void BM_FactorTiles(benchmark::State& state, bool solve)
{
    SparseHessian rows;
    if (!tiles_hessian(state, static_cast<int>(state.range(0)), rows))
        return;
    const int n = static_cast<int>(rows.hdiag.size());
    const int threads = static_cast<int>(state.range(1));
    set_energy_threads(threads);
    Preconditioner factor;
    std::vector<double> r(n), z(n);
    for (int i = 0; i < n; ++i)
        r[i] = std::sin(0.37 * i);
    if (solve)
        factor.prepare(Preconditioner::Kind::IncompleteCholesky, rows, n);
    for (auto _ : state) {
        if (solve)
            factor.apply(r, z);
        else
            factor.prepare(Preconditioner::Kind::IncompleteCholesky, rows, n);
        benchmark::DoNotOptimize(z.data());
    }
    set_energy_threads(0);
    state.counters["variables"] = n;
    state.counters["threads"] = threads;
    state.counters["entries"] = rows.hstop.back();
    state.counters["factored"] = factor.factored() ? 1 : 0;
}

void BM_HessianTiles(benchmark::State& state, Field field, const TileSource& tiles)
{
    set_message_handler([](const MessageRequest& r) { return default_answer(r); });
    const int copies = static_cast<int>(state.range(0));
    const std::string file = tiles_temp_path("hessian" + std::to_string(copies) + ".sdf");
    write_tiles(file, tiles, copies);
    TiledCluster t(file);
    std::remove(file.c_str());
    if (t.atom.get_natom() == 0) {
        state.SkipWithError(("nothing read: " + t.error).c_str());
        return;
    }
    t.atom.atomtyper->type();
    t.use_field(field);
    const int threads = static_cast<int>(state.range(1));
    set_energy_threads(threads);
    {
        if (!t.compute.setup_calculation()) {
            t.compute.end_calculation();
            set_energy_threads(0);
            state.SkipWithError("missing parameters");
            return;
        }
    }
    SparseHessian rows;
    // The minimiser keeps its arrays between iterations: the first Hessian
    // grows them, outside the time.
    t.compute.hessian(rows, 0.1, Nonbond::FAR_CHARGES_FROM);
    for (auto _ : state) {
        t.compute.hessian(rows, 0.1, Nonbond::FAR_CHARGES_FROM);
        benchmark::DoNotOptimize(rows.h.data());
    }
    t.compute.end_calculation();
    set_energy_threads(0);
    state.counters["atoms"] = t.atom.get_natom();
    state.counters["threads"] = threads;
    state.counters["entries"] = rows.hstop.empty() ? 0 : rows.hstop.back();
}

}  // namespace

BENCHMARK_CAPTURE(BM_FactorTiles, factor, false)
    ->ArgsProduct({{16}, {1, 2, 4, 8}})->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FactorTiles, solve, true)
    ->ArgsProduct({{16}, {1, 2, 4, 8}})->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HessianTiles, mmff94, Field::MMFF94, CLUSTER_TILES)
    ->ArgsProduct({{16, 65}, {1, 8}})->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HessianTiles, mm3, Field::MM3, CLUSTER_TILES)
    ->ArgsProduct({{16, 65}, {1, 8}})->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HessianTiles, peptides_mm3, Field::MM3, PEPTIDE_TILES)
    ->ArgsProduct({{16, 66}, {1, 8}})->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
