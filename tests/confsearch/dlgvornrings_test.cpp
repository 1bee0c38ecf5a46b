/*
 * Tests how rings are found for a search, picked in the rings dialog and stored in the Vorn. The
 * set-up dialog filters the rings of the model and shows a box if none is left. In the rings
 * dialog selectRing() copies the current list entry into a free row with preset values, and
 * finishDialog() appends the filled rows to the held rings and builds their torsions. Most dialog
 * tests pass in ring lists directly, over a plain chain, since the dialog takes its rings as an
 * argument.
 */
#include "confsearch/dlgvornrings.h"
#include "confsearch/dlgvornsetup.h"
#include "perception/atomtyper.h"
#include "perception/rings.h"
#include "tests/confsearch/vorn_kit.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <algorithm>
#include <set>

namespace {

// A typed model with hydrogens and the set-up dialog over it.
struct RingCase {
    // The steps in the body depend on their order: hydrogens, bonds, atom types, then rings. The
    // set-up dialog already exists by then, but it looks for rings only when asked.
    RingCase(int ncarbon, const std::vector<ModelBond>& bonds)
        : model(build_model(carbon_atoms(ncarbon), bonds)), vorn(&model->atom, nullptr, nullptr),
          setup(nullptr, &model->atom, &vorn, nullptr)
    {
        fill_hydrogens(model->atom);
        model->atom.generate_bonds();
        model->atom.atomtyper->type();
        model->atom.rings->find_small_rings();
        model->atom.rings->find_large_rings();
    }
    // Sets make the result independent of the order of the rings and of the atom at which each one
    // starts.
    std::set<std::set<int>> searchable() const
    {
        std::vector<std::vector<int>> rings;
        setup.find_searchable_rings(rings);
        std::set<std::set<int>> out;
        for (const auto& r : rings)
            out.insert(std::set<int>(r.begin(), r.end()));
        return out;
    }
    std::unique_ptr<TestModel> model;
    Vorn vorn;
    dlgVornSetup setup;
};

// Closes a second six-membered ring, 4 6 7 8 9 5, on the bond 4 5 of a first ring 0 to 5.
const std::vector<ModelBond> second_ring = {{4, 6}, {6, 7}, {7, 8}, {8, 9}, {9, 5}};

// Gives list rows of 6, 12 and 6 atoms.
std::vector<std::vector<int>> cyclohexane_and_more() { return {{0, 1, 2, 3, 4, 5}, atom_range(0, 12), {6, 7, 8, 9, 10, 11}}; }

}  // namespace

TEST(SearchRings, SearchableRings)
{
    using Rings = std::set<std::set<int>>;
    const std::set<int> a = {0, 1, 2, 3, 4, 5};
    const std::set<int> b = {4, 5, 6, 7, 8, 9};
    // A ring of five is too small, and the ring with alternating double bonds on the next line is
    // aromatic.
    EXPECT_EQ(RingCase(5, ring_bonds(atom_range(0, 5))).searchable(), Rings{});
    EXPECT_EQ(RingCase(6, ring_bonds(atom_range(0, 6), kekule)).searchable(), Rings{});
    EXPECT_EQ(RingCase(6, ring_bonds(atom_range(0, 6))).searchable(), Rings{a});
    EXPECT_EQ(RingCase(7, ring_bonds(atom_range(0, 7))).searchable(), (Rings{{0, 1, 2, 3, 4, 5, 6}}));
    // Both rings have two junctions, atoms 4 and 5, and stay searchable.
    EXPECT_EQ(RingCase(10, join(ring_bonds(atom_range(0, 6)), second_ring)).searchable(), (Rings{a, b}));
    // Perhydrophenanthrene: the middle ring has four junctions.
    const auto phen = RingCase(14, join(join(ring_bonds(atom_range(0, 6)), second_ring),
                                        {{7, 10}, {10, 11}, {11, 12}, {12, 13}, {13, 8}}))
                          .searchable();
    // The middle ring 4 to 9 meets its neighbours at 4, 5, 7 and 8 and is left out; the two outer
    // rings have two junctions each.
    EXPECT_EQ(phen, (Rings{a, {7, 8, 10, 11, 12, 13}}));
    // Three cyclohexyl groups make three junctions in the middle ring.
    std::vector<ModelBond> bonds = ring_bonds(atom_range(0, 6));
    // The new rings start at atoms 6, 12 and 18 and hang on ring atoms 0, 2 and 4.
    for (int k = 0; k < 3; ++k) {
        bonds = join(bonds, ring_bonds(atom_range(6 + 6 * k, 6)));
        bonds.push_back({2 * k, 6 + 6 * k});
    }
    EXPECT_EQ(RingCase(24, bonds).searchable().size(), 3u);
    EXPECT_FALSE(RingCase(24, bonds).searchable().count(a));
}

// The only ring is aromatic, so the filter leaves nothing to offer.
TEST(SearchRings, TolueneGivesTheBox)
{
    RingCase c(7, join(ring_bonds(atom_range(0, 6), kekule), {{0, 6}}));
    MessageRecorder messages;
    c.setup.setup_vorn_Rings();
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].title, "Rings Dialog");
    EXPECT_EQ(messages.messages[0].text, "No searchable rings were found. They were either too small, aromatic or "
                                         "fused. Use the cartesian search method");
    EXPECT_EQ(messages.messages[0].buttons, MSG_YES);
}

TEST(SearchRings, RowsFillAndDelete)
{
    auto model = carbon_chain(12);
    Vorn vorn(&model->atom, nullptr, nullptr);
    dlgVornRings dialog(cyclohexane_and_more(), nullptr, &model->atom, &vorn);
    EXPECT_EQ(dialog.ring_view()->item(0)->text(), "6- 0 1 2 3 4 5");
    // With no current entry the row keeps its caption.
    dialog.selectRing();
    EXPECT_EQ(dialog.row_label(0)->text(), "First Ring ");
    dialog.ring_view()->setCurrentRow(0);
    // One press more than the four rings a search may hold; row 3 must still show its ring.
    for (int k = 0; k < 5; ++k)
        dialog.selectRing();
    EXPECT_EQ(dialog.row_label(3)->text(), "6- 0 1 2 3 4 5");
    dialog.deleteRing2();
    EXPECT_EQ(dialog.row_label(1)->text(), "");
    EXPECT_EQ(dialog.row_field(1, 0)->text(), "");
    // Row 1 was emptied while its neighbours stayed, so the 12-membered ring goes into that gap.
    // Its distance is 0.25 * (12 - 4) = 2, and row 0 keeps its own 1.5.
    dialog.ring_view()->setCurrentRow(1);
    dialog.selectRing();
    EXPECT_EQ(dialog.row_field(1, 2)->text(), "2");
    EXPECT_EQ(dialog.row_field(1, 3)->text(), "120");
    EXPECT_EQ(dialog.row_field(0, 2)->text(), "1.5");
}

// Stored rows go after the held rings; every ring's torsions are rebuilt.
TEST(SearchRings, OkStoresRingsAndTorsions)
{
    auto model = carbon_chain(12);
    Vorn vorn(&model->atom, nullptr, nullptr);
    {
        dlgVornRings dialog(cyclohexane_and_more(), nullptr, &model->atom, &vorn);
        dialog.ring_view()->setCurrentRow(0);
        dialog.selectRing();
        dialog.ring_view()->setCurrentRow(1);
        dialog.selectRing();
        dialog.selectRing();
        // Leaves rows 0 and 2 filled with a gap between them; they are stored as rings 0 and 1
        // without it.
        dialog.deleteRing2();
        // This value is not taken and the ring ends up with 1.5, whereas the 3 typed for the other
        // ring is stored.
        dialog.row_field(0, 2)->setText("0.5");
        dialog.row_field(2, 2)->setText("3");
        dialog.finishDialog();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    ASSERT_EQ(vorn.search_rings.size(), 2u);
    EXPECT_EQ(vorn.search_rings[0], (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_DOUBLE_EQ(vorn.closure_dist[0], 1.5);
    EXPECT_DOUBLE_EQ(vorn.closure_dist[1], 3.0);
    EXPECT_EQ(vorn.ring_res[0], 30);
    EXPECT_EQ(vorn.ring_res[1], 60);
    EXPECT_DOUBLE_EQ(vorn.closure_angle[0], 120.0);
    EXPECT_EQ(vorn.closure_torsion[0][0], -1);
    EXPECT_EQ(vorn.closure_torsion[0][1], 0);
    EXPECT_EQ(vorn.closure_torsion[0][2], 1);
    // A ring of n atoms gets n - 2 torsions, each shifted by one atom. The first begins with the
    // last atom, 5 0 1 2, and the 12-membered ring has 10.
    const std::vector<std::array<int, 4>> expected = {{5, 0, 1, 2}, {0, 1, 2, 3}, {1, 2, 3, 4}, {2, 3, 4, 5}};
    ASSERT_EQ(vorn.ring_torsions[0].size(), 4u);
    for (int j = 0; j < 4; ++j) {
        const QUAD& q = vorn.ring_torsions[0][j];
        EXPECT_EQ((std::array<int, 4>{q.a, q.b, q.c, q.d}), expected[j]);
    }
    EXPECT_EQ(vorn.ring_torsions[1].size(), 10u);

    dlgVornRings again(cyclohexane_and_more(), nullptr, &model->atom, &vorn);
    again.ring_view()->setCurrentRow(2);
    again.selectRing();
    // Emptied by hand, so finding four torsions again proves that rings stored earlier are rebuilt
    // too, not just the new one.
    vorn.ring_torsions[0].clear();
    again.finishDialog();
    EXPECT_EQ(vorn.search_rings.size(), 3u);
    EXPECT_EQ(vorn.ring_torsions[0].size(), 4u);
}

// A fifth ring in all is refused with a box, and nothing is stored.
TEST(SearchRings, MoreThanFourRingsAreRefused)
{
    auto model = carbon_chain(12);
    Vorn vorn(&model->atom, nullptr, nullptr);
    // Three held rings and two filled rows make five. A ring may occur twice, so it is the number
    // that counts.
    vorn.search_rings = {{0, 1, 2, 3, 4, 5}, {6, 7, 8, 9, 10, 11}, {0, 1, 2, 3, 4, 5}};
    dlgVornRings dialog(cyclohexane_and_more(), nullptr, &model->atom, &vorn);
    dialog.ring_view()->setCurrentRow(0);
    dialog.selectRing();
    dialog.selectRing();
    MessageRecorder messages;
    dialog.finishDialog();
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].title, "Rings Dialog");
    EXPECT_EQ(vorn.search_rings.size(), 3u);
    // The refusal comes before any torsions are built, even for the rings already held.
    EXPECT_TRUE(vorn.ring_torsions[0].empty());
    EXPECT_NE(dialog.result(), QDialog::Accepted);
}

// The closure distance field of a ring of n atoms: 0.25 (n - 4) within
// 1.5 and 10; rings above eight atoms turn in steps of 60.
TEST(SearchRings, ClosureDistancePresetBySize)
{
    // Six atoms would give 0.5 and are raised to 1.5, which 10 atoms reach exactly. 43 atoms give
    // 9.75, and 50 would give 11.5 but are held at 10. The step changes between 8 and 9 atoms.
    const std::vector<std::tuple<int, const char*, int>> table = {
        {6, "1.5", 30}, {8, "1.5", 30}, {9, "1.5", 60}, {10, "1.5", 60}, {12, "2", 60},
        {14, "2.5", 60}, {43, "9.75", 60}, {44, "10", 60}, {50, "10", 60}};
    auto model = carbon_chain(50);
    for (const auto& [n, text, res] : table) {
        // A new Vorn for each size, so index 0 is the ring of this row and the limit of four is
        // not reached.
        Vorn vorn(&model->atom, nullptr, nullptr);
        dlgVornRings dialog({atom_range(0, n)}, nullptr, &model->atom, &vorn);
        dialog.ring_view()->setCurrentRow(0);
        dialog.selectRing();
        EXPECT_EQ(dialog.row_field(0, 2)->text(), text) << n;
        dialog.finishDialog();
        EXPECT_DOUBLE_EQ(vorn.closure_dist[0], QString(text).toDouble()) << n;
        EXPECT_EQ(vorn.ring_res[0], res) << n;
    }
}
