// Bond perception from coordinates on structures of about 10,000 atoms, as
// the structure readers run it after reading a large file.

#include "forcefield/forcefield.h"
#include "forcefield/parameters.h"
#include "model/atom.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {
constexpr int ATOMS = 10000;

// Copies of one molecule on a cubic lattice until the model holds at least
// ATOMS atoms.
struct Molecule {
    const char* symbol;
    double x, y, z;
};

void lattice(Atom& m, const std::vector<Molecule>& molecule, double spacing)
{
    m.init();
    m.nmolecule = 0;
    const int copies = (ATOMS + static_cast<int>(molecule.size()) - 1) / static_cast<int>(molecule.size());
    const int side = static_cast<int>(std::ceil(std::cbrt(copies)));
    for (int c = 0; c < copies; ++c) {
        const double ox = spacing * (c % side);
        const double oy = spacing * ((c / side) % side);
        const double oz = spacing * (c / (side * side));
        for (const Molecule& a : molecule)
            m.make_atom(a.symbol, ox + a.x, oy + a.y, oz + a.z);
    }
}

std::vector<Molecule> benzene(bool hydrogens)
{
    std::vector<Molecule> atoms;
    const double pi = std::acos(-1.0);
    for (int k = 0; k < 6; ++k)
        atoms.push_back({"C", 1.39 * std::cos(k * pi / 3), 1.39 * std::sin(k * pi / 3), 0});
    for (int k = 0; hydrogens && k < 6; ++k)
        atoms.push_back({"H", 2.48 * std::cos(k * pi / 3), 2.48 * std::sin(k * pi / 3), 0});
    return atoms;
}

void run(benchmark::State& state, const std::vector<Molecule>& molecule, double spacing)
{
    ForceField forcefield;
    Parameters parameters(&forcefield);
    Atom model(&parameters, &forcefield);
    lattice(model, molecule, spacing);
    for (auto _ : state) {
        model.mopaco(0, model.get_natom());
        benchmark::DoNotOptimize(model.get_iat(0, 0));
    }
    state.counters["atoms"] = model.get_natom();
}

// Benzene with hydrogens: distance bonds, clash check, rings and the ring,
// carbonyl and pair rules.
void BM_MopacoBenzeneWithHydrogens(benchmark::State& state)
{
    run(state, benzene(true), 7.0);
}
BENCHMARK(BM_MopacoBenzeneWithHydrogens)->Unit(benchmark::kMillisecond);

// Water: hydrogens but no rings.
void BM_MopacoWater(benchmark::State& state)
{
    run(state, {{"O", 0, 0, 0}, {"H", 0.96, 0, 0}, {"H", -0.24, 0.93, 0}}, 3.1);
}
BENCHMARK(BM_MopacoWater)->Unit(benchmark::kMillisecond);

// Carbon rings without hydrogens: the element-pair rules alone.
void BM_MopacoBenzeneWithoutHydrogens(benchmark::State& state)
{
    run(state, benzene(false), 5.0);
}
BENCHMARK(BM_MopacoBenzeneWithoutHydrogens)->Unit(benchmark::kMillisecond);
}  // namespace
