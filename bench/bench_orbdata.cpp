// One molecular orbital on the grid: 400 contracted Gaussians of three
// primitives on 20 atoms, at the panel's Medium (0.3 A) and Very High
// (0.08 A) resolutions. The electron density of hexane (20 atoms) in the
// cc-pVDZ basis at High (0.15 A).

#include "forcefield/forcefield.h"
#include "forcefield/parameters.h"
#include "model/atom.h"
#include "model/orbdata.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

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

// Hexane: a zigzag of six carbons with two hydrogens on each and one more
// at each end, the cc-pVDZ shells of carbon and hydrogen (Cartesian d, 160
// functions), 25 doubly occupied orbitals.
void load_hexane(Atom& m, OrbData& o)
{
    m.init();
    for (int c = 0; c < 6; ++c)
        m.make_atom("C", 1.27 * c, 0.42 * (c % 2 ? 1 : -1), 0.0);
    for (int c = 0; c < 6; ++c) {
        const double y = 0.42 * (c % 2 ? 1 : -1) + (c % 2 ? 0.52 : -0.52);
        m.make_atom("H", 1.27 * c, y, 0.89);
        m.make_atom("H", 1.27 * c, y, -0.89);
    }
    m.make_atom("H", -1.05, -0.2, 0.0);
    m.make_atom("H", 7.4, 0.2, 0.0);
    const int functions = 6 * 15 + 14 * 5;
    o.set_nbasis(functions);
    o.allocate_gshell(functions);
    int index = 0;
    for (int a = 0; a < m.get_natom(); ++a) {
        if (m.get_atomnum(a) == 6) {
            const std::vector<double> s = {6665.0, 1000.0, 228.0, 64.71, 21.06, 7.495, 2.797, 0.5215};
            o.add_gshell(a, "S", s, {0.000692, 0.005329, 0.027077, 0.101718, 0.27474, 0.448564, 0.285074, 0.015204},
                         {}, index++);
            o.add_gshell(a, "S", s, {-0.000146, -0.001154, -0.005725, -0.023312, -0.063955, -0.149981, -0.127262,
                                     0.544529},
                         {}, index++);
            o.add_gshell(a, "S", {0.1596}, {1.0}, {}, index++);
            o.add_gshell(a, "P", {9.439, 2.002, 0.5456}, {0.038109, 0.20948, 0.508557}, {}, index);
            index += 3;
            o.add_gshell(a, "P", {0.1517}, {1.0}, {}, index);
            index += 3;
            o.add_gshell(a, "D", {0.55}, {1.0}, {}, index);
            index += 6;
        } else {
            o.add_gshell(a, "S", {13.01, 1.962, 0.4446}, {0.019685, 0.137977, 0.478148}, {}, index++);
            o.add_gshell(a, "S", {0.122}, {1.0}, {}, index++);
            o.add_gshell(a, "P", {0.727}, {1.0}, {}, index);
            index += 3;
        }
    }
    o.allocate_mo_coef();
    for (int b = 0; b < functions; ++b)
        for (int mo = 0; mo < functions; ++mo)
            o.set_coef(b, mo, std::sin(1.0 + 0.37 * b + 0.73 * mo) / 4.0);
    o.set_nelec(50);
    o.set_abinitio(true);
}

void BM_DensityHexaneHigh(benchmark::State& state)
{
    ForceField forcefield;
    Parameters parameters(&forcefield);
    Atom model(&parameters, &forcefield);
    OrbData orb(&model);
    load_hexane(model, orb);
    orb.set_limits(0.15);
    orb.allocate_array();
    orb.set_Density(true);
    for (auto _ : state) {
        orb.calculate();
        benchmark::DoNotOptimize(orb.get_maxval());
    }
    int nx, ny, nz;
    orb.get_limits(&nx, &ny, &nz);
    state.counters["points"] = static_cast<double>(nx) * ny * nz;
}
BENCHMARK(BM_DensityHexaneHigh)->Unit(benchmark::kMillisecond);

void BM_OrbitalGridMedium(benchmark::State& state) { run(state, 0.3); }
BENCHMARK(BM_OrbitalGridMedium)->Unit(benchmark::kMillisecond);

void BM_OrbitalGridVeryHigh(benchmark::State& state) { run(state, 0.08); }
BENCHMARK(BM_OrbitalGridVeryHigh)->Unit(benchmark::kMillisecond);
}  // namespace
