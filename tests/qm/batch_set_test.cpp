// Compacting a batch conformer set to the conformers kept: in place, in
// their order, with the job data, atoms and bonds, and the modes that the
// control file carries.

#include "qm/batch_set.h"

#include "model/gcontrol.h"
#include "tests/support/model_builder.h"

#include <gtest/gtest.h>

namespace {
constexpr int NATOM = 4;

// Conformer c carries the mark 10c in every value.
void fill(gControl& set, int conformers)
{
    set.init();
    set.set_job_name("batch");
    set.set_gauss_job_file("job.gjf");
    set.set_qm_method("B3LYP");
    set.set_qm_basis("6-31G(d)");
    set.set_qm_checkpoint("/d/job.chk");
    set.set_natom(NATOM);
    const char* symbols[NATOM] = {"C", "O", "H", "H"};
    for (int i = 0; i < NATOM; ++i)
        set.set_atom_information(i, symbols[i], 10 + i, i == 1 ? 8 : (i == 0 ? 6 : 1), i, 2.0 * i, -i);
    set.set_bond_information(1, 2, 2);
    set.set_bond_information(1, 3, 1);
    set.set_bond_information(1, 4, 1);
    set.set_nbond(3);
    set.set_nconformer(conformers);
    for (int c = 0; c < conformers; ++c) {
        const double m = 10.0 * c;
        set.set_mm_energy(c, m + 1);
        set.set_qm_energy(c, m + 2);
        set.set_conformer_checkpoint(c, "job_c" + std::to_string(c) + ".chk");
        for (int i = 0; i < NATOM; ++i) {
            set.set_conformer_coordinates(c, i, m + i, m - i, m * i);
            set.set_conformer_nmrShift(c, i, m + 0.5 * i);
        }
        for (int k = 0; k < 3 * NATOM; ++k) {
            set.set_conformer_frequency(c, k, m + 100 * k);
            set.set_conformer_ir_intensity(c, k, m + k);
            set.set_conformer_rot_strength(c, k, m - k);
        }
    }
}
}  // namespace

TEST(BatchSet, CompactingKeepsTheFlaggedConformersInOrder)
{
    TestModel model;
    gControl set(&model.atom);
    fill(set, 4);
    compact_batch_set(set, {false, true, false, true});
    ASSERT_EQ(set.get_nconformer(), 2);
    EXPECT_EQ(set.get_job_name(), "batch");
    EXPECT_EQ(set.get_gauss_job_file(), "job.gjf");
    EXPECT_EQ(set.get_qm_method(), "B3LYP");
    EXPECT_EQ(set.get_qm_basis(), "6-31G(d)");
    EXPECT_EQ(set.get_qm_checkpoint(), "/d/job.chk");
    EXPECT_EQ(set.get_natom(), NATOM);
    EXPECT_EQ(set.get_nbond(), 3);
    EXPECT_EQ(set.get_atom_name(1), "O");
    EXPECT_EQ(set.get_atom_type(3), 13);
    EXPECT_EQ(set.get_atomnum(0), 6);
    EXPECT_DOUBLE_EQ(set.get_atom_y(2), 4.0);
    // Each bond once, from both of its atoms.
    int first = 0, second = 0, order = 0;
    set.get_bond_information(0, 0, &first, &second, &order);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(order, 2);
    set.get_bond_information(1, 0, &first, &second, &order);
    EXPECT_EQ(second, 1);
    set.get_bond_information(1, 1, &first, &second, &order);
    EXPECT_EQ(second, -1);
    set.get_bond_information(0, 3, &first, &second, &order);
    EXPECT_EQ(second, -1);

    for (int n = 0; n < 2; ++n) {
        const double m = n == 0 ? 10.0 : 30.0;
        SCOPED_TRACE(n);
        EXPECT_EQ(set.get_mm_energy(n), m + 1);
        EXPECT_EQ(set.get_qm_energy(n), m + 2);
        EXPECT_EQ(set.get_conformer_checkpoint(n), n == 0 ? "job_c1.chk" : "job_c3.chk");
        for (int i = 0; i < NATOM; ++i) {
            EXPECT_EQ(set.get_conformer_xcoord(n, i), m + i);
            EXPECT_EQ(set.get_conformer_ycoord(n, i), m - i);
            EXPECT_EQ(set.get_conformer_zcoord(n, i), m * i);
            EXPECT_EQ(set.get_conformer_nmrShift(n, i), m + 0.5 * i);
        }
        for (int k = 0; k < 3 * NATOM - 6; ++k) {
            EXPECT_EQ(set.get_conformer_frequency(n, k), m + 100 * k);
            EXPECT_EQ(set.get_conformer_ir_intensity(n, k), m + k);
            EXPECT_EQ(set.get_conformer_rot_strength(n, k), m - k);
        }
        for (int k = 3 * NATOM - 6; k < 3 * NATOM; ++k)
            EXPECT_EQ(set.get_conformer_frequency(n, k), 0.0);
    }
}

// Every flag set: the set is not rebuilt (the last modes stay); a short
// list of flags counts the missing ones as not set.
TEST(BatchSet, AllKeptChangesNothingAndMissingFlagsDrop)
{
    TestModel model;
    gControl set(&model.atom);
    fill(set, 3);
    compact_batch_set(set, {true, true, true});
    ASSERT_EQ(set.get_nconformer(), 3);
    EXPECT_EQ(set.get_conformer_frequency(2, 3 * NATOM - 1), 20.0 + 100 * (3 * NATOM - 1));
    compact_batch_set(set, {true, false});
    ASSERT_EQ(set.get_nconformer(), 1);
    EXPECT_EQ(set.get_qm_energy(0), 2.0);
    compact_batch_set(set, {});
    EXPECT_EQ(set.get_nconformer(), 0);
    EXPECT_EQ(set.get_natom(), NATOM);
}
