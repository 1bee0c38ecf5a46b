#include "app/mainwindow.h"
#include "compute/compute.h"
#include "forcefield/forcefield.h"
#include "model/atom.h"
#include "tests/app/command_window.h"
#include "tests/support/refdata.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What the MMX calculation and the perception give a structure.
struct Chemistry {
    int atoms = 0;
    std::vector<int> pi;  // the marked atoms
    double xlogp = 0.0;
    double dipole = 0.0;
    double heat = 0.0;
    bool complete = false;
};

Chemistry minimised_under_mmx(CommandWindow& w)
{
    w.trigger("MMX");
    Chemistry c;
    w.trigger("Minimize");
    Atom& m = *w->atom;
    c.atoms = m.get_natom();
    for (int i = 0; i < m.get_natom(); ++i) {
        if (m.get_flags(i) & PI_ATOM)
            c.pi.push_back(i);
    }
    c.xlogp = m.xlogp();
    c.dipole = w->compute->get_dipoleMoment();
    c.heat = w->compute->get_hfo();
    c.complete = w->compute->get_hfo_complete();
    return c;
}

std::string fixture(const std::string& name)
{
    return test_data_dir() + "/app/hydrogens/" + name + ".sdf";
}

}  // namespace

// Heavy atoms read, hydrogens added with H-A/D under each field, then MMX
// chosen and the structure minimised: the pi system, XLogP, dipole and MMX
// heat of formation are those of the structure read with its hydrogens.
// Adding hydrogens under a field other than MMX or MM3 cleared the pi marks,
// and nothing marked them again (paracetamol -96.84 kcal/mol, incomplete,
// against -26.25).
TEST(HydrogensUnderEveryField, GiveTheChemistryOfTheStructureReadWithThem)
{
    const char* molecules[] = {"benzene", "phenol", "acetanilide", "paracetamol"};
    const char* fields[] = {"MMFF94", "OPLSAA", "United Atom", "MM3", "MMX"};
    for (const char* molecule : molecules) {
        CommandWindow reference;
        reference.read(fixture(molecule), 2);
        const Chemistry expected = minimised_under_mmx(reference);
        ASSERT_FALSE(expected.pi.empty()) << molecule;
        for (const char* field : fields) {
            SCOPED_TRACE(std::string(molecule) + " with hydrogens added under " + field);
            CommandWindow w;
            w.read(fixture(std::string(molecule) + "_heavy"), 2);
            w.trigger(field);
            w->draw_hadd();
            const Chemistry got = minimised_under_mmx(w);
            EXPECT_EQ(got.atoms, expected.atoms);
            EXPECT_EQ(got.pi, expected.pi);
            EXPECT_NEAR(got.xlogp, expected.xlogp, 1e-6);
            EXPECT_NEAR(got.dipole, expected.dipole, 0.02);
            EXPECT_NEAR(got.heat, expected.heat, 0.02);
            EXPECT_EQ(got.complete, expected.complete);
            EXPECT_TRUE(w.boxes.messages.empty()) << w.last_text();
        }
    }
}
