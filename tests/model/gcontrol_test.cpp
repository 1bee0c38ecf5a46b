// The batch conformer set: its reset state, bonds by atom number, job data
// from a route line, conformer sizes, and building the molecule from it.

#include "model/gcontrol.h"

#include "tests/support/model_builder.h"

#include <gtest/gtest.h>
#include <string>

namespace {
// Two atoms bonded, one conformer 0.5 A along x from the base coordinates.
void fill(gControl& set)
{
    set.set_natom(2);
    set.set_atom_information(0, "C", 1, 6, 0, 0, 0);
    set.set_atom_information(1, "O", 6, 8, 1.2, 0, 0);
    set.set_bond_information(1, 2, 2);
    set.set_nconformer(2);
    set.set_conformer_coordinates(0, 0, 0.5, 0, 0);
    set.set_conformer_coordinates(0, 1, 1.7, 0, 0);
    set.set_conformer_coordinates(1, 0, 0, 0.5, 0);
    set.set_conformer_coordinates(1, 1, 0, 1.7, 0);
}
}  // namespace

TEST(GControl, NewAndResetSetsAreEmpty)
{
    TestModel m;
    gControl set(&m.atom);
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(set.get_job_name(), "Unknown Gaussian Job");
        EXPECT_EQ(set.get_natom(), 0);
        EXPECT_EQ(set.get_nbond(), 0);
        EXPECT_EQ(set.get_nconformer(), 0);
        EXPECT_EQ(set.get_qm_method(), "");
        fill(set);
        set.set_job_name("x");
        set.set_nbond(1);
        set.init();
    }
}

TEST(GControl, EdgeCases)
{
    TestModel m;
    gControl set(&m.atom);
    // Conformers made before any atom have empty lists.
    set.set_nconformer(1);
    EXPECT_EQ(set.get_nir_intensity(0), 0);
    EXPECT_EQ(set.get_nvcd_intensity(0), 0);
    set.init();
    fill(set);
    EXPECT_EQ(set.get_nir_intensity(1), 6);
    // A bond entered twice keeps its first order and one slot.
    set.set_bond_information(1, 2, 1);
    int first = 0, second = 0, order = 0;
    set.get_bond_information(0, 0, &first, &second, &order);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(order, 2);
    set.get_bond_information(0, 1, &first, &second, &order);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, -1);
    EXPECT_EQ(order, 0);
    // Checkpoint names keep the file name only.
    set.set_conformer_checkpoint(0, "/scratch/run.2/mol_c0.chk");
    EXPECT_EQ(set.get_conformer_checkpoint(0), "mol_c0.chk");
    set.set_conformer_checkpoint(1, "plain.chk");
    EXPECT_EQ(set.get_conformer_checkpoint(1), "plain.chk");
    // Routes: method and basis split at the first "/", the basis whole.
    set.set_gaussian_data("# PM3 Opt ");
    EXPECT_EQ(set.get_qm_method(), "");
    set.set_gaussian_data("# UB3LYP/6-31+G(d,p) Opt Freq ");
    EXPECT_EQ(set.get_qm_method(), "UB3LYP");
    EXPECT_EQ(set.get_qm_basis(), "6-31+G(d,p)");
    // read_structure: beyond the count nothing; 0 builds at the base
    // coordinates; 0 again moves to conformer 0.
    set.read_structure(2);
    set.read_structure(-1);
    EXPECT_EQ(m.atom.get_natom(), 0);
    set.read_structure(0);
    ASSERT_EQ(m.atom.get_natom(), 2);
    EXPECT_EQ(m.atom.bond_order(0, 1), 2);
    EXPECT_DOUBLE_EQ(m.atom.get_x(1), 1.2);
    set.read_structure(0);
    EXPECT_DOUBLE_EQ(m.atom.get_x(1), 1.7);
    EXPECT_EQ(m.atom.get_natom(), 2);
}

// A conformer other than the first asked for on an empty molecule: the
// molecule is built, then takes that conformer's coordinates.
TEST(GControl, LaterConformerOnAnEmptyMoleculeBuildsItFirst)
{
    TestModel m;
    gControl set(&m.atom);
    fill(set);
    set.read_structure(1);
    ASSERT_EQ(m.atom.get_natom(), 2);
    EXPECT_EQ(m.atom.bond_order(0, 1), 2);
    EXPECT_DOUBLE_EQ(m.atom.get_y(1), 1.7);
    EXPECT_DOUBLE_EQ(m.atom.get_x(1), 0.0);
}

TEST(GControl, CopyAtomAndConformerStructure)
{
    auto m = build_model({{"C", 0, 0, 0}, {"C", 1.5, 0, 0}, {"O", 2.0, 1.2, 0}}, {{0, 1}, {1, 2}});
    gControl set(&m->atom);
    set.set_natom(3);
    set.copyAtom();
    EXPECT_EQ(set.get_atom_name(2), "O");
    EXPECT_EQ(set.get_atomnum(2), 8);
    int first = 0, second = 0, order = 0;
    set.get_bond_information(1, 1, &first, &second, &order);
    EXPECT_EQ(second, 3);
    set.set_nconformer(1);
    set.set_conformer_structure(0, &m->atom);
    EXPECT_DOUBLE_EQ(set.get_conformer_ycoord(0, 2), 1.2);
}
