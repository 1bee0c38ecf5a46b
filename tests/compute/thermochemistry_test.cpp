#include "compute/thermochemistry.h"
#include "tests/compute/compute_job.h"

#include "perception/ptgrp.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// Water at r = 0.9572 A and 104.52 degrees with its experimental
// fundamentals.
struct WaterThermo {
    WaterThermo()
    {
        job.read("water.sdf");
        double ix, iy, iz;
        std::string group;
        Ptgrp finder(&job.atom, &ix, &iy, &iz, group);
        EXPECT_EQ(group, "C2v");
        double mass = 0.0;
        for (int i = 0; i < job.n(); ++i)
            mass += job.atom.get_atomwt(i);
        th = thermochemistry(mass, ix, iy, iz, Ptgrp::PLANAR, 2, false, {3756.0, 3657.0, 1595.0},
                             -1.5);
    }
    Job job;
    Thermochemistry th;
};

}  // namespace

TEST(Thermochemistry, WaterFromItsExperimentalFundamentals)
{
    WaterThermo w;
    const Thermochemistry& th = w.th;
    EXPECT_NEAR(th.translational.entropy, 34.59, 0.005);
    EXPECT_NEAR(th.total.entropy, 45.04, 0.05);
    EXPECT_NEAR(th.zero_point, 12.88, 0.005);
    EXPECT_NEAR(th.translational.energy, 0.0029805 * 298.15, 1e-12);
    EXPECT_NEAR(th.translational.enthalpy, th.translational.energy + 0.001987 * 298.15, 1e-12);
    EXPECT_NEAR(th.rotational.energy, 1.5 * 0.001987 * 298.15, 1e-12);
    EXPECT_EQ(th.translational.heat_capacity, 4.9675);
    EXPECT_EQ(th.rotational.heat_capacity, 2.9805);
    EXPECT_EQ(th.mixing.entropy, 0.0);
    // The steric energy enters energy, enthalpy and free energy of the total.
    const double parts = th.translational.energy + th.rotational.energy + th.vibrational.energy;
    EXPECT_NEAR(th.total.energy, parts - 1.5, 1e-12);
    EXPECT_NEAR(th.total.free_energy,
                th.translational.free_energy + th.rotational.free_energy +
                    th.vibrational.free_energy - 1.5,
                1e-12);
    for (const ThermoRow* row : {&th.translational, &th.rotational, &th.vibrational})
        EXPECT_NEAR(row->free_energy, row->enthalpy - 298.15 * row->entropy * 0.001, 1e-12);
}

TEST(Thermochemistry, ChiralityAddsTheMixingEntropyOfARacemate)
{
    const Thermochemistry th =
        thermochemistry(100.0, 10.0, 20.0, 25.0, Ptgrp::ASYMMETRIC, 1, true, {1000.0}, 0.0);
    EXPECT_NEAR(th.mixing.entropy, 4.5736 * std::log10(2.0), 1e-12);
    EXPECT_NEAR(th.mixing.free_energy, -298.15 * th.mixing.entropy * 0.001, 1e-12);
}

// A linear molecule uses the linear rotor; a single atom has no moments and
// no modes; neither gives a negative entropy or a value that is not a number.
TEST(Thermochemistry, LinearRotorAndSingleAtomStayFinite)
{
    const Thermochemistry co =
        thermochemistry(28.0, 0.0, 1.45, 1.45, Ptgrp::LINEAR, 1, false, {2143.0}, 0.0);
    EXPECT_NEAR(co.rotational.energy, 0.001987 * 298.15, 1e-12);
    EXPECT_EQ(co.rotational.heat_capacity, 1.987);
    EXPECT_NEAR(co.rotational.entropy,
                4.5736 * (std::log10(298.15) + std::log10(std::sqrt(2 * 1.45 * 1.45)) - 0.6049) +
                    1.987,
                1e-12);

    const Thermochemistry atom =
        thermochemistry(39.948, 0.0, 0.0, 0.0, Ptgrp::LINEAR, 1, false, {}, 0.0);
    EXPECT_EQ(atom.rotational.entropy, 0.0);
    EXPECT_GT(atom.translational.entropy, 0.0);
    EXPECT_EQ(atom.zero_point, 0.0);
    EXPECT_TRUE(std::isfinite(atom.total.free_energy));
}

// An imaginary frequency (a negative wavenumber, at a saddle point) is no
// oscillator: it adds nothing to the zero-point energy or the thermal sums.
TEST(Thermochemistry, AnImaginaryFrequencyAddsNothing)
{
    const Thermochemistry with = thermochemistry(30.0, 1.0, 4.0, 4.5, Ptgrp::ASYMMETRIC, 6, false,
                                                 {3000.0, 1400.0, -300.0}, 0.0);
    const Thermochemistry without = thermochemistry(30.0, 1.0, 4.0, 4.5, Ptgrp::ASYMMETRIC, 6,
                                                    false, {3000.0, 1400.0}, 0.0);
    EXPECT_EQ(with.zero_point, without.zero_point);
    EXPECT_NEAR(with.zero_point, 0.5 * 0.0028591 * 4400.0, 1e-12);
    for (auto row : {&Thermochemistry::vibrational, &Thermochemistry::total}) {
        EXPECT_EQ((with.*row).energy, (without.*row).energy);
        EXPECT_EQ((with.*row).entropy, (without.*row).entropy);
        EXPECT_EQ((with.*row).heat_capacity, (without.*row).heat_capacity);
    }
}

// A frozen coordinate (a fixed atom) gives a wavenumber of exactly zero,
// which counts as no oscillator instead of an infinite entropy.
TEST(Thermochemistry, AZeroWavenumberAddsNothing)
{
    const Thermochemistry with_zero = thermochemistry(
        18.0, 0.1, 0.2, 0.3, Ptgrp::PLANAR, 2, false, {3756.0, 1595.0, 0.0}, 0.0);
    const Thermochemistry without = thermochemistry(
        18.0, 0.1, 0.2, 0.3, Ptgrp::PLANAR, 2, false, {3756.0, 1595.0}, 0.0);
    EXPECT_EQ(with_zero.vibrational.entropy, without.vibrational.entropy);
    EXPECT_EQ(with_zero.vibrational.heat_capacity, without.vibrational.heat_capacity);
    EXPECT_TRUE(std::isfinite(with_zero.total.entropy));
}
