// One molecular orbital on the grid: 400 contracted Gaussians of three
// primitives on 20 atoms, at the panel's Medium (0.3 A) and Very High
// (0.08 A) resolutions.

#include "forcefield/forcefield.h"
#include "forcefield/parameters.h"
#include "model/atom.h"
#include "model/orbdata.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {
constexpr int ATOMS = 20;

// A chain of 20 carbons in a zigzag, each with the functions of a
// split-valence basis with polarisation: five S, three P and one Cartesian D
// shell (20 functions), three primitives each.
void load(Atom& m, OrbData& o)
{
    m.init();
    for (int a = 0; a < ATOMS; ++a)
        m.make_atom("C", 1.25 * a, 0.8 * (a % 2), 0.1 * std::sin(a));
    const int functions = 20 * ATOMS;
    o.set_nbasis(functions);
    o.allocate_gshell(functions);
    int index = 0;
    for (int a = 0; a < ATOMS; ++a) {
        const double s[5] = {170.0, 25.0, 5.0, 1.0, 0.25};
        for (double e : s) {
            o.add_gshell(a, "S", {e, e / 4, e / 16}, {0.15, 0.5, 0.45}, {}, index);
            index += 1;
        }
        for (double e : {8.0, 1.5, 0.3}) {
            o.add_gshell(a, "P", {e, e / 4, e / 16}, {0.15, 0.5, 0.45}, {}, index);
            index += 3;
        }
        o.add_gshell(a, "D", {3.2, 0.8, 0.2}, {0.15, 0.5, 0.45}, {}, index);
        index += 6;
    }
    o.allocate_mo_coef();
    for (int b = 0; b < functions; ++b)
        o.set_coef(b, 0, std::sin(1.0 + 0.37 * b));
}

void run(benchmark::State& state, double step)
{
    ForceField forcefield;
    Parameters parameters(&forcefield);
    Atom model(&parameters, &forcefield);
    OrbData orb(&model);
    load(model, orb);
    orb.set_limits(step);
    orb.allocate_array();
    for (auto _ : state) {
        orb.compute_gauss(0);
        benchmark::DoNotOptimize(orb.get_maxval());
    }
    int nx, ny, nz;
    orb.get_limits(&nx, &ny, &nz);
    state.counters["points"] = static_cast<double>(nx) * ny * nz;
}

void BM_OrbitalGridMedium(benchmark::State& state) { run(state, 0.3); }
BENCHMARK(BM_OrbitalGridMedium)->Unit(benchmark::kMillisecond);

void BM_OrbitalGridVeryHigh(benchmark::State& state) { run(state, 0.08); }
BENCHMARK(BM_OrbitalGridVeryHigh)->Unit(benchmark::kMillisecond);
}  // namespace
