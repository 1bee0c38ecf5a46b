// Force-field data as a user meets it through whole calculations: the pi
// system of structures read from files, the net charges of neutral molecules
// and ions, and the GB/SA solvation of a neutral molecule in every field.

#include "tests/compute/compute_job.h"
#include "model/atomflags.h"

#include <Eigen/Geometry>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {

// Reads structure n of a file of tests/data/compute (SD or Mol2 by suffix).
void read_structure(Job& job, const std::string& name, int n = 1)
{
    const std::string path = test_data_dir() + "/compute/" + name;
    const int type = name.substr(name.size() - 5) == ".mol2" ? 5 : 2;
    job.finfo.set_read_file(QString::fromStdString(name), QString::fromStdString(path), type);
    job.finfo.readfile(n);
}

void minimise(Job& job, Field field)
{
    job.forcefield.set_field(field);
    job.parameters.get_parameters(field);
    job.compute.do_minimize();
}

// Lengths of the bonds between two carbons.
std::vector<double> carbon_bonds(const Atom& m)
{
    std::vector<double> lengths;
    for (int i = 0; i < m.get_natom(); ++i)
        for (Partner p : m.partners(i))
            if (p.atom > i && m.get_atomnum(i) == 6 && m.get_atomnum(p.atom) == 6)
                lengths.push_back((m.get_coord(i) - m.get_coord(p.atom)).norm());
    return lengths;
}

}  // namespace

// Every carbon of a conjugated molecule read from an SD or Mol2 file is a pi
// atom, so that MMX and MM3 treat the system as conjugated.
TEST(ReadFilePiAtoms, ConjugatedCarbonsAreMarked)
{
    for (const char* name : {"benzene.sdf", "benzene.mol2", "naphthalene.sdf", "butadiene.sdf"})
        for (Field field : {Field::MMX, Field::MM3, Field::MMFF94}) {
            Job job;
            job.forcefield.set_field(field);
            job.parameters.get_parameters(field);
            read_structure(job, name);
            int carbons = 0;
            for (int i = 0; i < job.n(); ++i)
                if (job.atom.get_atomnum(i) == 6) {
                    ++carbons;
                    EXPECT_TRUE(job.atom.get_flags(i) & PI_ATOM) << name << " atom " << i;
                }
            EXPECT_GT(carbons, 0) << name;
        }
}

// Benzene read from a file and minimised: six equal bonds near 1.39-1.40 A
// (MMX's pi calculation ends at 1.379 A, as for a benzene marked by hand),
// not the alternating single and double bonds of an unconjugated ring.
TEST(ReadFilePiAtoms, BenzeneMinimisesToSixEqualBonds)
{
    for (const char* name : {"benzene.sdf", "benzene.mol2"})
        for (Field field : {Field::MMX, Field::MM3}) {
            Job job;
            read_structure(job, name);
            minimise(job, field);
            const std::vector<double> bonds = carbon_bonds(job.atom);
            ASSERT_EQ(bonds.size(), 6u);
            for (double l : bonds) {
                EXPECT_GT(l, field == Field::MMX ? 1.375 : 1.385) << name << " field " << field;
                EXPECT_LT(l, 1.405) << name << " field " << field;
            }
            const auto [low, high] = std::minmax_element(bonds.begin(), bonds.end());
            EXPECT_LT(*high - *low, 0.002) << name << " field " << field;
        }
}

// Naphthalene's bonds lie between benzene's and the single and double bonds
// of an unconjugated chain; butadiene's middle bond is shorter than a single
// bond between two unconjugated sp2 carbons.
TEST(ReadFilePiAtoms, NaphthaleneAndButadieneAreConjugated)
{
    for (Field field : {Field::MMX, Field::MM3}) {
        Job naphthalene;
        read_structure(naphthalene, "naphthalene.sdf");
        minimise(naphthalene, field);
        for (double l : carbon_bonds(naphthalene.atom)) {
            EXPECT_GT(l, 1.36) << "field " << field;
            EXPECT_LT(l, 1.44) << "field " << field;
        }
        Job butadiene;
        read_structure(butadiene, "butadiene.sdf");
        minimise(butadiene, field);
        std::vector<double> bonds = carbon_bonds(butadiene.atom);
        ASSERT_EQ(bonds.size(), 3u);
        std::sort(bonds.begin(), bonds.end());
        EXPECT_GT(bonds[0], 1.33) << "field " << field;
        EXPECT_LT(bonds[1], 1.36) << "field " << field;
        EXPECT_GT(bonds[2], 1.43) << "field " << field;
        EXPECT_LT(bonds[2], 1.48) << "field " << field;
    }
}

// Butadiene turned rigidly by 90 degrees about its central bond from its
// planar s-trans minimum loses the conjugation across that bond: about 6
// kcal/mol by experiment. Under MMX the torsions about the bond once took the
// fixed barriers of a conjugated single bond (V2 1.0), which the pi
// calculation scales down to 0.2, and the twisted form came out lower.
TEST(ReadFilePiAtoms, ButadieneResistsTwistingAboutItsCentralBond)
{
    for (Field field : {Field::MMX, Field::MM3}) {
        Job job;
        read_structure(job, "butadiene.sdf");
        minimise(job, field);
        job.compute.do_singlepoint();
        const double planar = job.atom.get_struct_energy();
        // The central bond joins the two carbons with a carbon on either side.
        auto carbons = [&job](int i) {
            int n = 0;
            for (Partner p : job.atom.partners(i))
                n += job.atom.get_atomnum(p.atom) == 6;
            return n;
        };
        int b = -1, c = -1;
        for (int i = 0; i < job.n(); ++i)
            for (Partner p : job.atom.partners(i))
                if (p.atom > i && job.atom.get_atomnum(i) == 6 && job.atom.get_atomnum(p.atom) == 6 &&
                    carbons(i) == 2 && carbons(p.atom) == 2) {
                    b = i;
                    c = p.atom;
                }
        ASSERT_GE(b, 0);
        // Turn c's side: the atoms reached from c without passing b.
        std::vector<bool> side(job.n(), false);
        std::vector<int> todo{c};
        side[c] = true;
        while (!todo.empty()) {
            const int x = todo.back();
            todo.pop_back();
            for (Partner p : job.atom.partners(x))
                if (p.atom != b && !side[p.atom]) {
                    side[p.atom] = true;
                    todo.push_back(p.atom);
                }
        }
        const Eigen::Vector3d origin = job.atom.get_coord(b);
        const Eigen::Vector3d axis = (job.atom.get_coord(c) - origin).normalized();
        const Eigen::AngleAxisd turn(M_PI / 2, axis);
        for (int i = 0; i < job.n(); ++i)
            if (side[i])
                job.atom.set_coord(i, origin + turn * (job.atom.get_coord(i) - origin));
        job.compute.do_singlepoint();
        EXPECT_GT(job.atom.get_struct_energy() - planar, 3.0) << "field " << field;
    }
}

// The partial charges of every neutral molecule sum to 0 and those of every
// ion to its charge (charge_set.sdf names each "<name> <charge>").
TEST(FieldCharges, NetChargesOfNeutralMoleculesAndIons)
{
    for (Field field : {Field::OPLSAA, Field::MM3})
        for (int n = 1; n <= 17; ++n) {
            Job job;
            job.forcefield.set_field(field);
            job.parameters.get_parameters(field);
            read_structure(job, "charge_set.sdf", n);
            const std::string title = job.atom.get_struct_title();
            const double expected = std::stod(title.substr(title.rfind(' ') + 1));
            ASSERT_TRUE(job.setup(field)) << title;
            double sum = 0.0;
            for (int i = 0; i < job.n(); ++i)
                sum += job.atom.get_charge(i);
            EXPECT_NEAR(sum, expected, 1e-3) << title << " field " << field;
            job.compute.end_calculation();
        }
}

// The GB/SA energy of neutral ethanol under MMX is no larger than the other
// fields' (the lone pairs' share of the bond dipoles counted at their atoms;
// before, the oxygen's +0.32 stood alone and gave about -38 kcal/mol). MMX's
// bond-dipole charges are about half the others', so its energy is smaller.
TEST(FieldCharges, GbsaOfANeutralMoleculeIsOfTheOtherFieldsSize)
{
    double energy[10] = {};
    for (Field field : {Field::MMX, Field::MMFF94, Field::OPLSAA}) {
        Job job;
        read_structure(job, "ethanol.sdf");
        job.forcefield.set_use_gbsa(1);
        ASSERT_TRUE(job.setup(field));
        job.compute.energy();
        energy[field_code(field)] = job.compute.get_derivs()->e_solv;
        job.compute.end_calculation();
    }
    EXPECT_LT(energy[7], 0.0);
    EXPECT_LT(energy[9], 0.0);
    const double low = std::min(energy[7], energy[9]);
    const double high = std::max(energy[7], energy[9]);
    EXPECT_GT(energy[1], 2.0 * low) << energy[1] << " " << energy[7] << " " << energy[9];
    EXPECT_LT(energy[1], 0.0) << energy[1] << " " << energy[7] << " " << energy[9];
    EXPECT_LT(high, 0.0);
}
