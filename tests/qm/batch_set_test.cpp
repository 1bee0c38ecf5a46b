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

// Strictly below -1 cm-1, among the modes the control file carries.
TEST(BatchSet, SaddlePointsAreTheConformersWithAnImaginaryMode)
{
    struct Case {
        int mode;
        double value;
        bool kept;
    };
    const Case cases[] = {{0, -0.5, true}, {0, -1.0, true}, {0, -1.5, false}, {5, -50.0, false},
                          {3 * NATOM - 6, -50.0, true}, {3 * NATOM - 1, -50.0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.value));
        TestModel model;
        gControl set(&model.atom);
        fill(set, 3);
        set.set_conformer_frequency(1, c.mode, c.value);
        std::deque<bool> use(3, true);
        drop_saddle_points(set, use);
        EXPECT_EQ(use, (std::deque<bool>{true, c.kept, true}));
    }
}

// Only conformers within 1e-4 hartree are compared, each later one with
// every kept earlier one; the comparison gets their coordinates.
TEST(BatchSet, DuplicatesAreComparedWithinTheEnergyWindow)
{
    TestModel model;
    gControl set(&model.atom);
    fill(set, 5);
    const double energies[] = {-1.0, -1.00009, -1.00015, -1.00024, -2.0};
    for (int c = 0; c < 5; ++c)
        set.set_qm_energy(c, energies[c]);
    std::vector<std::pair<double, double>> compared;  // first x of each set handed over
    auto same = [&compared](ConformerCoords& a, ConformerCoords& b) {
        compared.emplace_back(a[0][0], b[0][0]);
        return 1;
    };
    std::deque<bool> use = {true, true, true, true, true};
    drop_duplicates(set, use, same);
    // 0 ~ 1 (dropped); 2 ~ 3 (dropped); 0 lies 1.5e-4 from 2.
    EXPECT_EQ(use, (std::deque<bool>{true, false, true, false, true}));
    EXPECT_EQ(compared, (std::vector<std::pair<double, double>>{{0.0, 10.0}, {20.0, 30.0}}));

    // A conformer dropped before takes no part; "different" keeps both.
    compared.clear();
    use = {false, true, true, true, true};
    drop_duplicates(set, use, [&compared](ConformerCoords& a, ConformerCoords& b) {
        compared.emplace_back(a[0][0], b[0][0]);
        return 0;
    });
    EXPECT_EQ(use, (std::deque<bool>{false, true, true, true, true}));
    EXPECT_EQ(compared, (std::vector<std::pair<double, double>>{{10.0, 20.0}, {20.0, 30.0}}));
}
