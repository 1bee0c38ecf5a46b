// Halogens sharing a carbon under MMX and MM3: the C-F and C-Cl lengths of
// the fluoro- and chloromethanes and of a CF3 group on an alkyl carbon come
// within 0.02 A of the gas-phase structures, their dipole moments follow
// experiment from CH3X to CHX3, MMX's charge energy beside a CF3 group
// follows MM3's bond dipoles, and a molecule's minimum does not depend on the
// order of its atoms (tools/make_polyhalo_fixtures.py writes the start
// structures); heats of formation hold where the increments saw such
// groups and are marked where they did not.

#include "tests/compute/compute_job.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct Length {
    const char* file;
    int halogen;        // atomic number of the halogens measured
    double experiment;  // A: the C-X length, every such bond alike
};

// Microwave and electron-diffraction structures as NIST CCCBDB (SRD 101)
// lists them; fluoromethane r_e.
const Length lengths[] = {
    {"fluoromethane", 9, 1.383},     {"difluoromethane", 9, 1.357},
    {"trifluoromethane", 9, 1.332},  {"tetrafluoromethane", 9, 1.319},
    {"trifluoroethane", 9, 1.335},   {"chloroform", 17, 1.758},
    {"carbon_tetrachloride", 17, 1.767},
};

// Dipole moments over the monohalide's: the geminal halogens' share, apart
// from the C-X moment each field publishes (MM3's C-Cl gives chloromethane
// 2.09 D, experiment 1.892).
struct Moments {
    const char* files[3];  // CH3X, CH2X2, CHX3
    double experiment[3];  // debye, microwave (CRC Handbook)
};

const Moments moments[] = {
    {{"fluoromethane", "difluoromethane", "trifluoromethane"}, {1.858, 1.978, 1.651}},
    {{"chloromethane", "dichloromethane", "chloroform"}, {1.892, 1.60, 1.04}},
};

std::vector<double> carbon_halogen_lengths(const Atom& atom, int halogen)
{
    std::vector<double> d;
    for (int i = 0; i < atom.get_natom(); ++i) {
        if (atom.get_atomnum(i) != halogen)
            continue;
        for (const Partner p : atom.partners(i))
            if (atom.get_atomnum(p.atom) == 6)
                d.push_back((atom.get_coord(i) - atom.get_coord(p.atom)).norm());
    }
    return d;
}

}  // namespace

TEST(Polyhalo, CarbonHalogenBondsMeetTheGasPhaseStructures)
{
    for (Field field : {Field::MMX, Field::MM3})
        for (const Length& m : lengths) {
            Job job;
            job.minimise(std::string("polyhalo/") + m.file + ".sdf", field);
            const std::vector<double> d = carbon_halogen_lengths(job.atom, m.halogen);
            ASSERT_FALSE(d.empty()) << m.file;
            for (double l : d)
                EXPECT_NEAR(l, m.experiment, 0.02) << m.file << " field " << field;
        }
}

// Without the polarisation of halogens sharing a carbon, the published bond
// moments gave CHF3 1.04 (MM3) to 1.09 (MMX) and CHCl3 0.88 of the
// monohalide's moment (experiment 0.89 and 0.55).
TEST(Polyhalo, DipoleMomentsOfTheHalomethanes)
{
    for (Field field : {Field::MMX, Field::MM3})
        for (const Moments& m : moments) {
            double moment[3];
            for (int k = 0; k < 3; ++k) {
                Job job;
                job.minimise(std::string("polyhalo/") + m.files[k] + ".sdf", field);
                ASSERT_TRUE(job.setup(field));
                moment[k] = job.compute.compute_dipolemoment();
                job.compute.end_calculation();
            }
            for (int k = 1; k < 3; ++k)
                EXPECT_NEAR(moment[k] / moment[0], m.experiment[k] / m.experiment[0], 0.05)
                    << m.files[k] << " field " << field;
        }
}

namespace {

struct Heat {
    const char* file;
    double experiment;                  // kcal/mol, the reference table's; 0 when none
    std::vector<std::string> features;  // what the program names
};

// CF2 and CF3 groups the increments were fitted to few or none of are marked;
// the fluoromethanes are fitted, and their values hold within 4 kcal/mol
// (MM3's tetrafluoromethane excepted: one F-C-F angle row does not follow
// the stabilisation that grows from CH2F2 to CF4, about 7 kcal/mol short).
const Heat heats[] = {
    {"difluoromethane", -107.80, {}},
    {"trifluoromethane", -166.31, {}},
    {"tetrafluoromethane", -223.08, {}},
    {"trifluoroethane", 0.0, {"geminal fluorines on an alkyl carbon"}},
    {"trifluoroethanol", 0.0, {"geminal fluorines on an alkyl carbon"}},
    {"difluoroethane", 0.0, {"geminal fluorines on an alkyl carbon"}},
    {"difluorocyclohexane", 0.0, {"geminal fluorines on an alkyl carbon"}},
    {"hexafluoroethane", -322.78, {"geminal halogens beside a polar or pi group"}},
    {"trifluoroacetic_acid", -246.51, {"geminal halogens beside a polar or pi group"}},
    {"trifluoroacetone", 0.0, {"geminal halogens beside a polar or pi group"}},
    {"benzotrifluoride", 0.0, {"geminal halogens beside a polar or pi group"}},
};

}  // namespace

TEST(Polyhalo, HeatsOfFormationHoldOrAreMarked)
{
    for (Field field : {Field::MMX, Field::MM3})
        for (const Heat& m : heats) {
            Job job;
            job.minimise(std::string("polyhalo/") + m.file + ".sdf", field);
            const Compute& c = job.compute;
            EXPECT_EQ(c.get_hof_uncertain(), m.features) << m.file << " field " << field;
            const bool known = field == Field::MM3 && std::string(m.file) == "tetrafluoromethane";
            if (m.features.empty()) {
                EXPECT_TRUE(c.get_hfo_complete()) << m.file << " field " << field;
                if (m.experiment != 0.0 && !known) {
                    EXPECT_NEAR(c.get_hfo(), m.experiment, 4.0) << m.file << " field " << field;
                }
            }
        }
}

// A fluorine on a cyclobutane carbon takes the rows of an alkyl carbon's: MM3
// has none of its own, and the estimate put the C-F at 1.44 A, without a
// moment.
TEST(Polyhalo, FluorineOnACyclobutaneCarbonIsAnAlkylFluoride)
{
    for (Field field : {Field::MMX, Field::MM3}) {
        Job four, five;
        four.minimise("polyhalo/fluorocyclobutane.sdf", field);
        five.minimise("polyhalo/fluorocyclopentane.sdf", field);
        const std::vector<double> d4 = carbon_halogen_lengths(four.atom, 9);
        const std::vector<double> d5 = carbon_halogen_lengths(five.atom, 9);
        ASSERT_EQ(d4.size(), 1u);
        ASSERT_EQ(d5.size(), 1u);
        EXPECT_NEAR(d4[0], d5[0], 0.01) << "field " << field;
        ASSERT_TRUE(four.setup(field));
        EXPECT_GT(four.compute.compute_dipolemoment(), 1.5) << "field " << field;
        four.compute.end_calculation();
    }
}

namespace {

double angle_at(const Atom& atom, int a, int b, int c)
{
    const Eigen::Vector3d u = (atom.get_coord(a) - atom.get_coord(b)).normalized();
    const Eigen::Vector3d v = (atom.get_coord(c) - atom.get_coord(b)).normalized();
    return std::acos(std::max(-1.0, std::min(1.0, u.dot(v)))) * 180.0 / M_PI;
}

}  // namespace

// An ether's CF3 group under MM3 against the MP2/cc-pVTZ minimum of
// trifluoromethyl methyl ether (psi4; C-O 1.340 A, O-C-F 108.4 anti and 112.6
// gauche, F-C-F 106.4 and 108.3 degrees): the published set has neither an
// O-C-F row nor the fluorines' shortening of the C-O bond, and the estimate
// gave 1.413 A and a gauche O-C-F of 114.9 degrees. (MMX still puts this C-O
// at 1.42 A.)
TEST(Polyhalo, Mm3EtherCf3GroupMeetsItsMp2Structure)
{
    Job job;
    job.minimise("polyhalo/trifluoromethyl_methyl_ether.sdf", Field::MM3);
    const Atom& atom = job.atom;
    int carbon = -1, oxygen = -1;
    std::vector<int> fluorines;
    for (int i = 0; i < atom.get_natom(); ++i)
        if (atom.get_atomnum(i) == 9)
            fluorines.push_back(i);
    ASSERT_EQ(fluorines.size(), 3u);
    for (const Partner p : atom.partners(fluorines[0]))
        carbon = p.atom;
    for (const Partner p : atom.partners(carbon))
        if (atom.get_atomnum(p.atom) == 8)
            oxygen = p.atom;
    ASSERT_GE(oxygen, 0);
    EXPECT_NEAR((atom.get_coord(carbon) - atom.get_coord(oxygen)).norm(), 1.340, 0.02);
    std::vector<double> ocf, fcf;
    for (size_t k = 0; k < fluorines.size(); ++k) {
        ocf.push_back(angle_at(atom, oxygen, carbon, fluorines[k]));
        for (size_t l = k + 1; l < fluorines.size(); ++l)
            fcf.push_back(angle_at(atom, fluorines[k], carbon, fluorines[l]));
    }
    std::sort(ocf.begin(), ocf.end());
    std::sort(fcf.begin(), fcf.end());
    const double ocf_mp2[] = {108.35, 112.63, 112.63};
    const double fcf_mp2[] = {106.38, 108.35, 108.35};
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(ocf[k], ocf_mp2[k], 2.0) << "O-C-F " << k;
        EXPECT_NEAR(fcf[k], fcf_mp2[k], 2.0) << "F-C-F " << k;
    }
}

namespace {

// The electrostatic energy at the field's minimum: MMX's charges, MM3's bond
// dipoles.
double electrostatic_energy(const char* file, Field field)
{
    Job job;
    job.minimise(std::string("polyhalo/") + file + ".sdf", field);
    EXPECT_TRUE(job.setup(field));
    job.compute.energy();
    const double e = job.compute.get_derivs()->e_elec;
    job.compute.end_calculation();
    return e;
}

}  // namespace

// MMX's charges of a CF3 group meet its polar neighbour as MM3's bond dipoles
// do, within 6 kcal/mol: counted as lone 1-4 charge pairs they put 21-48
// kcal/mol between them (trifluoroacetic acid 28.1 against MM3's 5.1,
// hexafluoroethane 48.2 against 25.9).
TEST(Polyhalo, ChargeEnergyBesideACf3GroupFollowsTheBondDipoles)
{
    for (const char* file : {"hexafluoroethane", "trifluoroacetic_acid", "trifluoroethanol",
                             "trifluoroacetone", "benzotrifluoride"})
        EXPECT_NEAR(electrostatic_energy(file, Field::MMX), electrostatic_energy(file, Field::MM3), 6.0) << file;
}

TEST(Polyhalo, MinimumDoesNotDependOnAtomOrder)
{
    for (Field field : {Field::MMX, Field::MM3}) {
        Job forward, reversed;
        forward.minimise("polyhalo/trifluoroethanol.sdf", field);
        reversed.minimise("polyhalo/trifluoroethanol_reversed.sdf", field);
        EXPECT_NEAR(forward.atom.get_struct_energy(), reversed.atom.get_struct_energy(), 1e-3)
            << "field " << field;
        EXPECT_NEAR(forward.compute.get_hfo(), reversed.compute.get_hfo(), 1e-3)
            << "field " << field;
    }
}
