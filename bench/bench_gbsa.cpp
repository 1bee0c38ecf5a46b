// The GB/SA solvation energy and gradient (Born radii and their chain rule
// included) of boxes of water, 999 and 3,000 atoms on a grid of 3.1
// angstrom: every atom is in every other's Born sum and every charged pair
// counts, so one pass visits all pairs twice.

#include "energy/angles.h"
#include "energy/bonds.h"
#include "energy/derivs.h"
#include "energy/nonbond.h"
#include "energy/solvation.h"
#include "forcefield/forcefield.h"
#include "forcefield/parameters.h"
#include "model/atom.h"
#include "model/fixed.h"

#include "bench/bench_model.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <iostream>
#include <memory>
#include <sstream>

namespace {

// solvation holds raw pointers to the other two members and is declared last, so it is destroyed
// first. All three also point into the BenchModel base, which outlives them.
struct WaterBox : BenchModel {
    std::unique_ptr<Angles> angles;
    std::unique_ptr<Nonbond> nonbond;
    std::unique_ptr<Solvation> solvation;

    explicit WaterBox(int natom) : BenchModel(QUARVEX_SOURCE_DIR "/data/mmff94.prm")
    {
        const int waters = natom / 3;
        // The smallest cube of grid sites that holds all the waters: 333 waters have a cube root
        // of about 6.93, so side is 7 with 343 sites. Water 332 then lands in column 3, row 5,
        // layer 6.
        const int side = static_cast<int>(std::ceil(std::cbrt(static_cast<double>(waters))));
        for (int w = 0; w < waters; ++w) {
            const double x = 3.1 * (w % side), y = 3.1 * ((w / side) % side),
                         z = 3.1 * (w / (side * side));
            // Read before the atoms are added, the count is the oxygen's zero-based index; the
            // hydrogens follow as o + 1 and o + 2.
            const int o = atom.get_natom();
            atom.make_atom("O", x, y, z);
            atom.make_atom("H", x + 0.96, y, z);
            // Both O-H distances come to about 0.96 and the angle between them to about 104.5
            // degrees.
            atom.make_atom("H", x - 0.24, y + 0.93, z);
            const int types[3] = {6, 21, 21};
            // The three charges add up to zero, so each water is neutral.
            const double charges[3] = {-0.8, 0.4, 0.4};
            for (int k = 0; k < 3; ++k) {
                atom.set_type(o + k, types[k]);
                atom.set_charge(o + k, charges[k]);
                atom.set_use(o + k, true);
            }
            atom.make_bond(o, o + 1, 1);
            atom.make_bond(o, o + 2, 1);
        }
        atom.generate_bonds();
        std::ostringstream quiet;  // the parameter look-ups report on standard output
        std::streambuf* old = std::cout.rdbuf(quiet.rdbuf());
        list_bonds();
        bonds->kbond();
        angles = std::make_unique<Angles>(&atom, &parameters, &forcefield, derivs.get(),
                                          bonds.get(), &fixed, "");
        angles->get_angles();
        angles->kangle();
        nonbond = std::make_unique<Nonbond>(&atom, &parameters, &forcefield, derivs.get(),
                                            bonds.get(), "");
        // angles and nonbond must be made before this line, or their get() would pass null
        // pointers.
        solvation = std::make_unique<Solvation>(&atom, bonds.get(), angles.get(), nonbond.get(),
                                                &parameters, derivs.get(), "");
        solvation->ksolv();
        // quiet dies at the end of the constructor, so std::cout must have its own buffer back by
        // then.
        std::cout.rdbuf(old);
    }
};

// Pass and GRADIENT are chosen separately and must agree: a gradient pass given false would start
// each iteration with the previous gradient still in place.
template <void (Solvation::*Pass)(), bool GRADIENT>
void BM_SolvationPass(benchmark::State& state)
{
    WaterBox box(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        box.derivs->zero_energies();
        if (GRADIENT)
            box.derivs->zero_gradient();
        (box.solvation.get()->*Pass)();
        benchmark::DoNotOptimize(box.derivs->e_solv);
    }
    state.counters["atoms"] = box.atom.get_natom();
}
// Sizes are multiples of three because the box holds whole waters; 1,000 would also give 999
// atoms.
BENCHMARK_TEMPLATE(BM_SolvationPass, &Solvation::esolv1, true)
    ->Name("GbsaEnergyGradient")
    ->Arg(999)
    ->Arg(3000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_SolvationPass, &Solvation::esolv, false)
    ->Name("GbsaEnergy")
    ->Arg(999)
    ->Arg(3000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
