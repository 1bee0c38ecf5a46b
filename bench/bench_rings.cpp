// Ring perception on large structures: a graphene flake, a chain of
// twelve-membered rings and one large macrocycle, each about 5000 atoms, and
// close-packed metal clusters of about 700 and 2000 atoms with up to twelve
// bonds each.

#include "forcefield/forcefield.h"
#include "forcefield/parameters.h"
#include "bench/lattice_ball.h"
#include "model/atom.h"
#include "perception/aromatic.h"
#include "perception/rings.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {
// Fills every carbon up to four bonds with hydrogens, which the large-ring
// search must strip again.
void add_hydrogens(Atom& m)
{
    const int n = m.get_natom();
    for (int i = 0; i < n; ++i) {
        for (int h = m.count_bond_order(i); h < 4; ++h) {
            const int k = m.make_typed_atom(5, Field::MMX, m.get_x(i), m.get_y(i), m.get_z(i) + 1.1, "H");
            m.make_bond(i, k - 1, 1);
        }
    }
}

// A hexagonal sheet as a brick wall of w by h carbons: each carbon bonded to
// its right neighbour, and upward by a double bond where column plus row is
// even, which gives every inner carbon one double bond.
void build_flake(Atom& m, int w, int h)
{
    for (int r = 0; r < h; ++r) {
        for (int c = 0; c < w; ++c)
            m.make_atom("C", 1.21 * c, 2.1 * r + ((c + r) % 2) * 0.7, 0.0);
    }
    for (int r = 0; r < h; ++r) {
        for (int c = 0; c < w; ++c) {
            const int i = r * w + c;
            if (c + 1 < w)
                m.make_bond(i, i + 1, 1);
            if (r + 1 < h && (c + r) % 2 == 0)
                m.make_bond(i, i + w, 2);
        }
    }
}

// Twelve-membered rings joined in a chain by single bonds.
void build_ring_chain(Atom& m, int rings)
{
    for (int k = 0; k < rings; ++k) {
        const int first = m.get_natom();
        for (int j = 0; j < 12; ++j)
            m.make_atom("C", 8.0 * k + 2.0 * (j % 6), 2.0 * (j / 6), 0.0);
        for (int j = 0; j < 12; ++j)
            m.make_bond(first + j, first + (j + 1) % 12, 1);
        if (k > 0)
            m.make_bond(first - 6, first, 1);
    }
}

void build_macrocycle(Atom& m, int n)
{
    for (int j = 0; j < n; ++j)
        m.make_atom("C", 1.5 * j, (j % 2) * 0.9, 0.0);
    for (int j = 0; j < n; ++j)
        m.make_bond(j, (j + 1) % n, 1);
}

// A ball cut from a face-centred cubic lattice, every atom bonded to its
// nearest neighbours (up to twelve).
void build_metal_cluster(Atom& m, double radius)
{
    const double a = 4.08;
    build_lattice_ball(m, "Au", a, {{0, 0, 0}, {0.5, 0.5, 0}, {0.5, 0, 0.5}, {0, 0.5, 0.5}},
                       radius, a / std::sqrt(2.0) + 0.1);
}

struct Structure {
    ForceField forcefield;
    Parameters parameters{&forcefield};
    Atom atom{&parameters, &forcefield};

    explicit Structure(int kind)
    {
        atom.init();
        atom.nmolecule = 0;
        if (kind == 0)
            build_flake(atom, 100, 48);
        else if (kind == 1)
            build_ring_chain(atom, 150);
        else if (kind == 2)
            build_macrocycle(atom, 1700);
        else
            build_metal_cluster(atom, kind == 3 ? 14.0 : 20.0);
        if (kind < 3)
            add_hydrogens(atom);
    }
};

const char* const NAMES[] = {"flake", "ring chain", "macrocycle", "metal cluster",
                             "large metal cluster"};

void BM_FindSmallRings(benchmark::State& state)
{
    Structure s(static_cast<int>(state.range(0)));
    state.SetLabel(NAMES[state.range(0)]);
    for (auto _ : state) {
        s.atom.rings->find_small_rings();
        s.atom.aromatic->find_aromaticity();
        benchmark::DoNotOptimize(s.atom.rings->get_nring6());
    }
    state.counters["atoms"] = s.atom.get_natom();
    state.counters["rings"] = s.atom.rings->get_nring5() + s.atom.rings->get_nring6();
}
BENCHMARK(BM_FindSmallRings)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_FindLargeRings(benchmark::State& state)
{
    Structure s(static_cast<int>(state.range(0)));
    state.SetLabel(NAMES[state.range(0)]);
    for (auto _ : state) {
        s.atom.rings->find_large_rings();
        benchmark::DoNotOptimize(s.atom.rings->get_nrings());
    }
    state.counters["atoms"] = s.atom.get_natom();
    state.counters["rings"] = s.atom.rings->get_nrings();
}
BENCHMARK(BM_FindLargeRings)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
}  // namespace
