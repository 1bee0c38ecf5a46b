/*
 * Checks what a Vorn holds once built and what initialize_vorn() puts back. Each test builds a
 * small VornModel, whose Vorn takes its starting values from the atoms present at that moment,
 * then compares fields with literal numbers. Two of the tests change the Vorn or the atom flags
 * afterwards and call initialize_vorn() again, because a change to the model reaches the derived
 * fields through that call.
 */
#include "model/atomflags.h"
#include "tests/confsearch/vorn_kit.h"

#include <gtest/gtest.h>

TEST(Vorn, ConstructedWithTheDefaultsOfASearch)
{
    // An empty atom list keeps the counts taken from atoms at zero, so the values below are plain
    // defaults.
    VornModel m(build_model({}));
    const Vorn& v = m.vorn;
    EXPECT_EQ(v.get_vorn_abort(), 99);
    EXPECT_EQ(v.search_method, 3);
    EXPECT_DOUBLE_EQ(v.ewindow, 3.5);
    EXPECT_DOUBLE_EQ(v.ewindow2, 3.0);
    EXPECT_DOUBLE_EQ(v.rms_cut, 0.25);
    EXPECT_DOUBLE_EQ(v.ecut, 0.1);
    EXPECT_DOUBLE_EQ(v.bad15_dist, 1.0);
    EXPECT_DOUBLE_EQ(v.boltzmann_temp, 300.0);
    EXPECT_EQ(v.max_minim, 50000);
    EXPECT_EQ(v.emin_found, 5);
    EXPECT_EQ(v.output_format, 2);
    EXPECT_EQ(v.job_name, "Not Named");
    EXPECT_EQ(v.method, 0);
    EXPECT_TRUE(v.check_chirality);
    EXPECT_TRUE(v.check_double_bond);
    EXPECT_EQ(v.get_nfound(), 0);
    EXPECT_EQ(v.get_ecurrent(), 0.0);
    EXPECT_EQ(v.search_done, 0);
    EXPECT_FALSE(v.is_running());
    // Atom indices start at 0, so an unused slot holds -1; a zero would read as the first atom.
    EXPECT_EQ(v.compare_atoms[0], -1);
    EXPECT_EQ(v.compare_atoms[49], -1);
    EXPECT_EQ(v.restart_opt6, 71277);
    EXPECT_EQ(v.restart_opt7, 990);
    EXPECT_DOUBLE_EQ(v.energy_mark, 1000.1);
    EXPECT_DOUBLE_EQ(v.restart_val2, 0.1);
    EXPECT_EQ(v.restart_opt1, 0);
}

// The stop criteria follow the number of atoms that are neither hydrogen nor helium.
TEST(Vorn, StopCriteriaFollowTheHeavyAtomCount)
{
    struct Case {
        int carbons;
        int hydrogens;
        int helium;
        int min_minim;
        int dup_found;
    };
    // The expected numbers fit 5 minimisations and 2.5 duplicates per heavy atom, the latter cut
    // to a whole number and held at 50: 7 carbons give 35 and 17, while 30 give 150 and 50 instead
    // of 75.
    for (const Case& c : {Case{0, 0, 0, 0, 0}, Case{7, 16, 0, 35, 17}, Case{30, 0, 0, 150, 50},
                          Case{7, 0, 3, 35, 17}, Case{1, 0, 0, 5, 2}}) {
        std::vector<ModelAtom> atoms = carbon_atoms(c.carbons);
        for (int k = 0; k < c.hydrogens; ++k)
            atoms.push_back({"H", 0, 0, 0});
        for (int k = 0; k < c.helium; ++k)
            atoms.push_back({"He", 0, 0, 0});
        VornModel m(build_model(atoms));
        EXPECT_EQ(m.vorn.min_minim, c.min_minim) << c.carbons;
        EXPECT_EQ(m.vorn.dup_found, c.dup_found) << c.carbons;
    }
}

TEST(Vorn, InitializeResetsSettingsListsAndStateButKeepsFilesAndDoneFlag)
{
    VornModel m(carbon_chain(4));
    Vorn& v = m.vorn;
    // Every field touched here gets a value unlike its default, so the checks after the call can
    // tell a reset field from a kept one.
    v.job_name = "butane";
    v.job_file = "/tmp/butane.vorn";
    v.method = 2;
    v.search_done = 1;
    v.nrejected = 12;
    v.ewindow = 9.0;
    v.rms_cut = 1.0;
    v.search_bonds.push_back({1, 2, 60});
    v.search_rings.push_back({0, 1, 2});
    v.ring_torsions[3].push_back({0, 1, 2, 3});
    v.closure_torsion[2][3] = 7;
    v.compare_atoms[10] = 3;
    v.ncompare = 11;
    v.dist_queries.push_back({0, 3});
    v.qdist = true;
    v.nfound = 4;
    // A high index shows that the reset reaches far into the table and not just its first entries.
    v.conf_nfound[49999] = 3;
    v.conf_energy[100] = 2.5;
    v.restart_table2[7] = 1.0;
    v.emin = -3.0;
    v.second_cycle = true;
    v.vorn_abort = 90;
    v.chiral_sign = {1, 0, 0, 0};

    v.initialize_vorn();
    EXPECT_EQ(v.job_name, "Not Named");
    EXPECT_EQ(v.job_file, "/tmp/butane.vorn");
    EXPECT_EQ(v.method, 2);
    EXPECT_EQ(v.search_done, 1);
    EXPECT_EQ(v.nrejected, 12);
    EXPECT_EQ(v.chiral_sign.size(), 4u);
    EXPECT_EQ(v.vorn_abort, 99);
    EXPECT_DOUBLE_EQ(v.ewindow, 3.5);
    EXPECT_DOUBLE_EQ(v.rms_cut, 0.25);
    EXPECT_TRUE(v.search_bonds.empty());
    EXPECT_TRUE(v.search_rings.empty());
    EXPECT_TRUE(v.ring_torsions[3].empty());
    EXPECT_EQ(v.closure_torsion[2][3], 0);
    EXPECT_EQ(v.compare_atoms[10], -1);
    EXPECT_EQ(v.ncompare, 0);
    EXPECT_TRUE(v.dist_queries.empty());
    EXPECT_FALSE(v.qdist);
    EXPECT_EQ(v.nfound, 0);
    EXPECT_EQ(v.conf_nfound[49999], 0);
    EXPECT_EQ(v.conf_energy[100], 0.0);
    EXPECT_EQ(v.restart_table2[7], 0.0);
    EXPECT_EQ(v.emin, 0.0);
    EXPECT_FALSE(v.second_cycle);
    // Four carbons give 5 * 4 = 20 and 2.5 * 4 = 10, so the call derives the stop criteria again
    // instead of zeroing them.
    EXPECT_EQ(v.min_minim, 20);
    EXPECT_EQ(v.dup_found, 10);
}

TEST(Vorn, PiAtomSetsTheFirstRestartOption)
{
    VornModel m(carbon_chain(3));
    EXPECT_EQ(m.vorn.restart_opt1, 0);
    // Setting the flag alone is not enough: the option is worked out inside initialize_vorn().
    // Clearing it and calling again shows that the option also goes back to 0.
    m.atom().set_flags(1, PI_ATOM);
    m.vorn.initialize_vorn();
    EXPECT_EQ(m.vorn.restart_opt1, 1);
    m.atom().clear_flags(1, PI_ATOM);
    m.vorn.initialize_vorn();
    EXPECT_EQ(m.vorn.restart_opt1, 0);
}
