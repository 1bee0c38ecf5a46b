// Stereocentre labels where the branches stay alike to the end: the centre
// of a diamond-lattice cluster, whose four branches are the same cage, and
// of a long symmetric chain.

#include "forcefield/forcefield.h"
#include "forcefield/parameters.h"
#include "bench/lattice_ball.h"
#include "model/atom.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// Carbons of a diamond lattice within the radius of the atom at the origin,
// bonded to their nearest neighbours.
void build_diamond(Atom& m, double radius)
{
    const double a = 3.57;
    build_lattice_ball(m, "C", a,
                       {{0, 0, 0},
                        {0, 0.5, 0.5},
                        {0.5, 0, 0.5},
                        {0.5, 0.5, 0},
                        {0.25, 0.25, 0.25},
                        {0.25, 0.75, 0.75},
                        {0.75, 0.25, 0.75},
                        {0.75, 0.75, 0.25}},
                       radius, a * std::sqrt(3.0) / 4.0 + 0.1);
}

// C(CH2-CH2-...)4: four identical chains of n carbons on one centre.
void build_star(Atom& m, int n)
{
    m.make_atom("C", 0, 0, 0);
    const double dir[4][3] = {{1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}};
    for (const auto& d : dir) {
        int previous = 0;
        for (int k = 1; k <= n; ++k) {
            const int c = m.make_atom("C", d[0] * k, d[1] * k, d[2] * k) - 1;
            m.make_bond(previous, c, 1);
            previous = c;
        }
    }
}

struct Structure {
    ForceField forcefield;
    Parameters parameters{&forcefield};
    Atom atom{&parameters, &forcefield};
    int centre = 0;

    explicit Structure(int kind)
    {
        atom.init();
        atom.nmolecule = 0;
        if (kind == 0) {
            build_diamond(atom, 9.0);
            for (int i = 0; i < atom.get_natom(); ++i) {
                if (atom.get_coord(i).norm() < 1e-6)
                    centre = i;
            }
        } else {
            build_star(atom, 2000);
        }
    }
};

const char* const NAMES[] = {"diamond cluster", "star of chains"};

void BM_FindChirality(benchmark::State& state)
{
    Structure s(static_cast<int>(state.range(0)));
    state.SetLabel(NAMES[state.range(0)]);
    for (auto _ : state)
        benchmark::DoNotOptimize(s.atom.find_chirality(s.centre));
    state.counters["atoms"] = s.atom.get_natom();
}
BENCHMARK(BM_FindChirality)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
}  // namespace
