/*
 * Runs the dialog that proposes bonds to turn and edits the chosen list in Vorn. A test builds a
 * model, puts a Vorn over its atoms, and then makes the dialog over both. found_bonds() is the
 * proposal, while search_bonds in the Vorn is the choice that the dialog changes at once. Making
 * the dialog empties that choice, and only acceptBond() lets the new one stand.
 */
#include "confsearch/dlgvornbonds.h"
#include "tests/confsearch/vorn_kit.h"

#include <gtest/gtest.h>
#include <QListWidget>

namespace {

using Pairs = std::vector<std::pair<int, int>>;

// Drops the third number so that lists compare by atoms and order. Each entry must carry 60 there,
// so a list with another value fails here even when its atoms match.
Pairs pairs_of(const std::vector<TRIPLE>& bonds)
{
    Pairs p;
    for (const TRIPLE& t : bonds) {
        EXPECT_EQ(t.c, 60);
        p.emplace_back(t.a, t.b);
    }
    return p;
}

}  // namespace

// The proposal, without and with the include boxes.
TEST(SearchBonds, ProposedBonds)
{
    std::vector<FinderRow> table;
    table.push_back({"ethane", heavy(carbon_atoms(2), {{0, 1}}), {}, {}, false});
    // Only 1 2 has a further carbon on both sides; 0 1 and 2 3 each end in a chain end.
    table.push_back({"butane", heavy(carbon_atoms(4), {{0, 1}, {1, 2}, {2, 3}}), {{1, 2}}, {{1, 2}}, false});
    table.push_back({"anisole", heavy(atoms_of({"C", "C", "C", "C", "C", "C", "O", "C"}),
                                      join(ring_bonds(atom_range(0, 6), kekule), {{0, 6}, {6, 7}})),
                     {{0, 6}}, {{0, 6}}, false});
    table.push_back({"biphenyl", biphenyl(),
                     {{0, 6}}, {{0, 6}}, false});
    table.push_back({"ethylcyclohexane", ethylcyclohexane(),
                     {{0, 6}}, {{0, 6}}, false});
    // The alkene box adds 2 3 in its place between the single bonds, not at the end of the list.
    table.push_back({"3-hexene", hex_3_ene(), {{1, 2}, {3, 4}},
                     {{1, 2}, {2, 3}, {3, 4}}, false});
    // The double bond 1 2 stays out even with the alkene box, since only chain ends lie beyond it.
    table.push_back({"2-butene", heavy(carbon_atoms(4), {{0, 1}, {1, 2, 2}, {2, 3}}), {}, {}, false});
    table.push_back({"N-ethylacetamide",
                     ethylacetamide(),
                     {{3, 4}}, {{1, 3}, {3, 4}}, true});
    // The ester bond 1 3 is proposed without the amide box, so the box changes nothing here,
    // unlike 1 3 of the amide above.
    table.push_back({"methyl acetate",
                     heavy({{"C"}, {"C", 0, 0, 0, 3}, {"O"}, {"O", 0, 0, 0, 6}, {"C"}}, {{0, 1}, {1, 2, 2}, {1, 3}, {3, 4}}),
                     {{1, 3}}, {{1, 3}}, true});
    for (FinderRow& row : table) {
        Vorn vorn(&row.model->atom, nullptr, nullptr);
        dlgVornBonds dialog(nullptr, &row.model->atom, &vorn);
        EXPECT_EQ(pairs_of(dialog.found_bonds()), row.plain) << row.name;
        // Fills the choice first, so that the check for an empty list below shows that switching a
        // box clears it.
        dialog.selectAll();
        if (row.amide_box)
            dialog.include_amide();
        else
            dialog.include_alkene();
        EXPECT_EQ(pairs_of(dialog.found_bonds()), row.widened) << row.name;
        EXPECT_TRUE(vorn.search_bonds.empty()) << row.name;
        EXPECT_EQ(dialog.search_view()->count(), static_cast<int>(vorn.search_bonds.size())) << row.name;
    }
}

// Adding twice keeps one entry; deleting the first of three keeps the others.
TEST(SearchBonds, AddSelectAllAndDelete)
{
    auto model = heavy(carbon_atoms(6), {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}});
    Vorn vorn(&model->atom, nullptr, nullptr);
    dlgVornBonds dialog(nullptr, &model->atom, &vorn);
    ASSERT_EQ(pairs_of(dialog.found_bonds()), (Pairs{{1, 2}, {2, 3}, {3, 4}}));
    EXPECT_EQ(dialog.found_view()->item(0)->text(), "1 2");
    // No row is current yet, so this adds nothing.
    dialog.selectBond();
    EXPECT_TRUE(vorn.search_bonds.empty());
    // Row 1 is 2 3, which therefore comes first in the choice. The second selectBond() is a
    // duplicate, and selectAll() appends just the missing 1 2 and 3 4.
    dialog.found_view()->setCurrentRow(1);
    dialog.selectBond();
    dialog.selectBond();
    dialog.selectAll();
    dialog.selectAll();
    EXPECT_EQ(pairs_of(vorn.search_bonds), (Pairs{{2, 3}, {1, 2}, {3, 4}}));
    dialog.search_view()->setCurrentRow(0);
    dialog.deleteBond();
    EXPECT_EQ(pairs_of(vorn.search_bonds), (Pairs{{1, 2}, {3, 4}}));
    EXPECT_EQ(dialog.search_view()->item(1)->text(), "3 4");
}

// Whatever ends the dialog but "Ok" gives the search its earlier bonds back.
TEST(SearchBonds, CancelKeepsTheEarlierChoice)
{
    auto model = heavy(carbon_atoms(6), {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}});
    Vorn vorn(&model->atom, nullptr, nullptr);
    // The 30 tells the restored bond from the proposed 2 3, which carries 60.
    vorn.search_bonds = {{2, 3, 30}};
    for (int ending = 0; ending < 3; ++ending) {
        // All three endings share one Vorn, so each round also depends on the round before having
        // restored the bond.
        dlgVornBonds dialog(nullptr, &model->atom, &vorn);
        EXPECT_TRUE(vorn.search_bonds.empty());
        dialog.selectAll();
        if (ending == 0)
            dialog.cancelBond();
        else if (ending == 1)
            dialog.reject();
        else
            dialog.done(0);
        ASSERT_EQ(vorn.search_bonds.size(), 1u);
        EXPECT_EQ(vorn.search_bonds[0].a, 2);
        EXPECT_EQ(vorn.search_bonds[0].c, 30);
    }
    // After "Ok" the three proposals replace the earlier bond; a count of four would mean it had
    // been kept beside them.
    dlgVornBonds dialog(nullptr, &model->atom, &vorn);
    dialog.selectAll();
    dialog.acceptBond();
    EXPECT_EQ(vorn.search_bonds.size(), 3u);
}
