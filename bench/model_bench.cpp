// Building large structures: a reader makes every atom, then every bond.

#include "forcefield/forcefield.h"
#include "forcefield/parameters.h"
#include "model/atom.h"

#include <benchmark/benchmark.h>

namespace {
// A zigzag chain of carbons with a hydrogen on every carbon, as n atoms.
void build_chain(Atom& m, int n)
{
    // Bonds below use the loop counter as atom index, so numbering must start at 0 each time the
    // one reused model is rebuilt.
    m.init();
    m.nmolecule = 0;
    for (int i = 0; i < n; ++i) {
        // Consecutive indices share a carbon position: atoms 4 and 5 both give c = 2, so the
        // carbon sits at (2.5, 0, 0) and its hydrogen at (2.5, 0, 1.09).
        const int c = i / 2;
        if (i % 2 == 0)
            m.make_atom("C", 1.25 * c, (c % 2) * 0.9, 0.0);
        else
            m.make_typed_atom(5, Field::MMX, 1.25 * c, (c % 2) * 0.9, 1.09, "H");
    }
    // Visits the carbons, which have the even indices. With n = 5 the bonds are 0-1, 0-2, 2-3 and
    // 2-4, and the last carbon stays without a hydrogen.
    for (int i = 0; i + 1 < n; i += 2) {
        m.make_bond(i, i + 1, 1);
        if (i + 2 < n)
            m.make_bond(i, i + 2, 1);
    }
}

void BM_AddAtomsWithBonds(benchmark::State& state)
{
    ForceField forcefield;
    Parameters parameters(&forcefield);
    Atom model(&parameters, &forcefield);
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        build_chain(model, n);
        benchmark::DoNotOptimize(model.get_natom());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_AddAtomsWithBonds)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_GenerateBonds(benchmark::State& state)
{
    ForceField forcefield;
    Parameters parameters(&forcefield);
    Atom model(&parameters, &forcefield);
    // Built once outside the timed loop, so that only the bond generation is measured.
    build_chain(model, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        model.generate_bonds();
        benchmark::DoNotOptimize(model.get_nbond());
    }
}
BENCHMARK(BM_GenerateBonds)->Arg(100000)->Unit(benchmark::kMillisecond);
}  // namespace
