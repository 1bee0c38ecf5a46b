#include "compute/thermochemistry.h"
#include "tests/compute/compute_job.h"

#include "perception/ptgrp.h"

#include <cmath>
#include <gtest/gtest.h>
#include <regex>

namespace {

// The rotational entropy (eu) of an ideal-gas linear rotor at 298.15 K from
// the constants: R (ln(T / (sigma theta)) + 1), with the rotational
// temperature theta = h^2 / (8 pi^2 I k); the moment in 1e-39 g cm2.
double textbook_linear_entropy(double moment, int symmetry_number)
{
    const double h = 6.62607015e-34, k = 1.380649e-23, r = 8.314462618 / 4.184, t = 298.15;
    const double theta = h * h / (8.0 * M_PI * M_PI * moment * 1e-46 * k);
    return r * (std::log(t / (symmetry_number * theta)) + 1.0);
}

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

// A linear molecule uses the linear rotor with its one moment (carbon
// monoxide, 1.449e-39 g cm2); a single atom has no moments and no modes;
// neither gives a negative entropy or a value that is not a number.
TEST(Thermochemistry, LinearRotorAndSingleAtomStayFinite)
{
    const Thermochemistry co =
        thermochemistry(28.0, 0.0, 1.449, 1.449, Ptgrp::LINEAR, 1, false, {2143.0}, 0.0);
    EXPECT_NEAR(co.rotational.energy, 0.001987 * 298.15, 1e-12);
    EXPECT_EQ(co.rotational.heat_capacity, 1.987);
    EXPECT_NEAR(co.rotational.entropy, textbook_linear_entropy(1.449, 1), 0.01);

    const Thermochemistry atom =
        thermochemistry(39.948, 0.0, 0.0, 0.0, Ptgrp::LINEAR, 1, false, {}, 0.0);
    EXPECT_EQ(atom.rotational.entropy, 0.0);
    EXPECT_GT(atom.translational.entropy, 0.0);
    EXPECT_EQ(atom.zero_point, 0.0);
    EXPECT_TRUE(std::isfinite(atom.total.free_energy));
}

// The non-linear rotors keep their formula: water, ammonia and benzene at
// moments of their structures give the values of the rigid-rotor formula
// (2.2868 (3 log T + log IxIyIz - 1.3176) + 2.9805 - 4.5736 log sigma),
// worked out by hand.
TEST(Thermochemistry, NonLinearRotorsKeepTheirEntropy)
{
    struct Case {
        const char* name;
        double ix, iy, iz;
        int shape, symmetry_number;
        double entropy;
    };
    const Case cases[] = {
        {"water", 0.1020, 0.1918, 0.2939, Ptgrp::PLANAR, 2, 10.442998},
        {"ammonia", 0.2806, 0.2806, 0.4413, Ptgrp::OBLATE, 3, 11.424214},
        {"benzene", 14.23, 14.61, 28.84, Ptgrp::PLANAR, 12, 20.646470},
    };
    for (const Case& c : cases) {
        const Thermochemistry th = thermochemistry(18.0, c.ix, c.iy, c.iz, c.shape,
                                                   c.symmetry_number, false, {1000.0}, 0.0);
        EXPECT_NEAR(th.rotational.entropy, c.entropy, 1e-5) << c.name;
    }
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

// Linear molecules minimised under MMFF94 take the rotational entropy of
// their one moment, from their own geometry and masses, within 0.01 eu of
// the ideal-gas value; a moment of sqrt(2) times too much would give 0.69 eu
// more. Symmetric ones (D*h) count two for the symmetry number.
TEST(Thermochemistry, LinearMoleculesTakeTheEntropyOfTheirOneMoment)
{
    struct Case {
        const char* file;
        const char* group;
        int symmetry_number;
    };
    const Case cases[] = {
        {"co2.sdf", "D*h", 2},
        {"hcn.sdf", "C*v", 1},
        {"acetylene.sdf", "D*h", 2},
        {"nitrous_oxide.sdf", "C*v", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Job job;
        job.read(c.file);
        job.forcefield.set_field(Field::MMFF94);
        newton_minimum(job, Field::MMFF94);
        job.compute.do_normalmode(job.dir.filePath("l.vib").toStdString());
        const std::string log = job.log();
        EXPECT_NE(log.find(std::string("\nMolecular Shape: LINEAR \nSymmetry Point Group: ") + c.group +
                           "\nSymmetry Number: " + std::to_string(c.symmetry_number) + "\n"),
                  std::string::npos)
            << log;
        std::smatch row;
        ASSERT_TRUE(std::regex_search(log, row, std::regex("\nRotational: +(\\S+) +(\\S+) +(\\S+) ")));
        double mass = 0.0;
        Eigen::Vector3d centre = Eigen::Vector3d::Zero();
        for (int i = 0; i < job.n(); ++i) {
            mass += job.atom.get_atomwt(i);
            centre += job.atom.get_atomwt(i) * job.atom.get_coord(i);
        }
        centre /= mass;
        double moment = 0.0;
        for (int i = 0; i < job.n(); ++i)
            moment += job.atom.get_atomwt(i) * (job.atom.get_coord(i) - centre).squaredNorm();
        moment *= 1.66053907e-1;  // amu A2 to 1e-39 g cm2
        EXPECT_NEAR(std::stod(row[3]), textbook_linear_entropy(moment, c.symmetry_number), 0.01);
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
