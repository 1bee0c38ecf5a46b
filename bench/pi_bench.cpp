// The steps of the pi SCF that run for every atom pair or every iteration:
// the p-pi overlap of two atoms, and the Jacobi diagonalisation of a Hueckel
// matrix of a ring of 6 (benzene), 24 and 60 atoms; and the whole MMX pi
// calculation of a planar polyene, as every minimiser pass runs it.

#include "compute/picalc.h"
#include "compute/slater.h"
#include "energy/bonds.h"
#include "energy/derivs.h"
#include "energy/torsions.h"
#include "forcefield/forcefield.h"
#include "forcefield/parameters.h"
#include "model/atom.h"
#include "model/atomflags.h"
#include "model/eigensolvers.h"
#include "model/fixed.h"

#include <benchmark/benchmark.h>
#include <iostream>
#include <memory>
#include <sstream>

namespace {

void BM_PiOverlapCarbonOxygen(benchmark::State& state)
{
    double s = 0.0;
    double r = 1.22;
    for (auto _ : state) {
        benchmark::DoNotOptimize(overlap(6, 8, r, &s));
        r = r < 3.0 ? r + 0.01 : 1.22;
    }
}
BENCHMARK(BM_PiOverlapCarbonOxygen);

void BM_PiDiagRing(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    PiMatrix a(n, std::vector<double>(n, 0.0));
    for (int i = 0; i < n; ++i) {
        a[i][i] = -0.41 + 0.001 * i;
        a[i][(i + 1) % n] = a[(i + 1) % n][i] = -0.09;
    }
    PiMatrix v;
    std::vector<double> e;
    for (auto _ : state) {
        jacobi(a, e, v);
        benchmark::DoNotOptimize(e.data());
    }
}
BENCHMARK(BM_PiDiagRing)->Arg(6)->Arg(24)->Arg(60);

// An all-trans polyene of n sp2 carbons (MMX type 2) with its hydrogens, in
// the xy plane, its bond and torsion parameters assigned and its pi system
// loaded.
struct Polyene {
    ForceField forcefield;
    Parameters parameters{&forcefield};
    Atom atom{&parameters, &forcefield};
    Fixed fixed;
    std::unique_ptr<Derivs> derivs;
    std::unique_ptr<Bonds> bonds;
    std::unique_ptr<Torsions> torsions;
    std::unique_ptr<Picalc> pi;

    explicit Polyene(int n)
    {
        parameters.readfile(QUARVEX_SOURCE_DIR "/data/mmxconst.prm");
        parameters.save_parameters(Field::MMX);
        parameters.get_parameters(Field::MMX);
        forcefield.set_field(Field::MMX);
        atom.init();
        atom.nmolecule = 0;
        for (int k = 0; k < n; ++k)
            add(k, "C", 1.21 * k, k % 2 ? 0.70 : 0.0);
        for (int k = 0; k < n; ++k) {
            const double y = k % 2 ? 1.78 : -1.08;
            bond(k, add(-1, "H", 1.21 * k, y), 1);
            if (k > 0)
                bond(k - 1, k, k % 2 ? 2 : 1);
        }
        bond(0, add(-1, "H", -0.94, 0.54), 1);
        bond(n - 1, add(-1, "H", 1.21 * (n - 1) + 0.94, (n - 1) % 2 ? 0.16 : 0.54), 1);
        atom.generate_bonds();
        derivs = std::make_unique<Derivs>(atom.get_natom());
        bonds = std::make_unique<Bonds>(&atom, &parameters, &forcefield, derivs.get(), &fixed, "");
        bonds->get_bonds();
        torsions = std::make_unique<Torsions>(&atom, &parameters, &forcefield, derivs.get(),
                                              bonds.get(), &fixed, "");
        torsions->get_torsions();
        pi = std::make_unique<Picalc>(&atom, bonds.get(), torsions.get(), nullptr, &parameters,
                                      &forcefield, nullptr);
        std::ostringstream quiet;  // parameter look-ups report on standard output
        std::streambuf* out = std::cout.rdbuf(quiet.rdbuf());
        bonds->kbond();
        torsions->ktorsion();
        pi->korbit();
        std::cout.rdbuf(out);
    }

    // A carbon (pi-marked, when k >= 0) or a hydrogen; its index.
    int add(int k, const char* symbol, double x, double y)
    {
        const int i = atom.get_natom();
        atom.make_atom(symbol, x, y, 0.0);
        const int type = k >= 0 ? 2 : 5;
        atom.set_type(i, type);
        atom.set_mmx_type(i, type);
        atom.set_use(i, true);
        if (k >= 0)
            atom.set_flags(i, PI_ATOM);
        return i;
    }
    void bond(int i, int j, int order) { atom.make_bond(i, j, order); }
};

void BM_PiseqPolyene(benchmark::State& state)
{
    Polyene p(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        p.pi->piseq();
        benchmark::DoNotOptimize(p.pi->get_tepi(0));
    }
}
BENCHMARK(BM_PiseqPolyene)->Arg(6)->Arg(20)->Arg(60)->Unit(benchmark::kMillisecond);

}  // namespace
