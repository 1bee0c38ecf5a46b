/*
 * Tests the dialog that decides which atoms a comparison uses. The user's selection in the model
 * passes through update_atoms() into compare_atoms and ncompare of the Vorn and into the label,
 * while the mode buttons write vorn_comp. Choosing the selected-atoms mode needs stored atoms, so
 * update_atoms() has to come before compare_select().
 */
#include "confsearch/dlgvorncompareopt.h"
#include "tests/confsearch/vorn_kit.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>
#include <QLabel>
#include <QRadioButton>

// The button of the mode as the dialog is made; 6 shows as all atoms.
TEST(CompareAtoms, ButtonOfTheMode)
{
    auto model = carbon_chain(12);
    // Each pair is a mode and the index of its button in the array below.
    for (const auto& [mode, button] : std::vector<std::pair<int, int>>{{0, 0}, {5, 1}, {3, 2}, {6, 0}}) {
        Vorn vorn(&model->atom, nullptr, nullptr);
        // The mode is set before the dialog is made, because the button is chosen at that moment.
        vorn.vorn_comp = mode;
        dlgVornCompareOpt dialog(nullptr, &model->atom, &vorn);
        const QRadioButton* buttons[] = {dialog.nonvolatile_button(), dialog.selected_button(),
                                         dialog.isomers_button()};
        EXPECT_TRUE(buttons[button]->isChecked()) << mode;
    }
}

TEST(CompareAtoms, SelectionBecomesTheComparisonAtoms)
{
    auto model = carbon_chain(12);
    Vorn vorn(&model->atom, nullptr, nullptr);
    dlgVornCompareOpt dialog(nullptr, &model->atom, &vorn);
    MessageRecorder messages;
    // Starting from 3 shows that a refused choice falls back to mode 0 and not to the mode before
    // it.
    vorn.vorn_comp = 3;
    dialog.compare_select();
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].title, "Comare Options");
    EXPECT_EQ(vorn.vorn_comp, 0);
    EXPECT_TRUE(dialog.nonvolatile_button()->isChecked());

    // The atoms are out of order on purpose: storage and label keep the order of selection.
    for (int a : {2, 9, 4})
        model->atom.add_selatom(a);
    dialog.update_atoms();
    EXPECT_EQ(vorn.ncompare, 3);
    EXPECT_EQ((std::vector<int>(vorn.compare_atoms.begin(), vorn.compare_atoms.begin() + 3)), (std::vector<int>{2, 9, 4}));
    EXPECT_EQ(dialog.atoms_label()->text(), "2 9 4 ");
    EXPECT_EQ(model->atom.get_nselatom(), 0);
    // With atoms stored the same call now succeeds, and the message count stays at one.
    dialog.compare_select();
    EXPECT_EQ(vorn.vorn_comp, 5);
    EXPECT_EQ(messages.messages.size(), 1u);
    dialog.compare_Numisomers();
    EXPECT_EQ(vorn.vorn_comp, 3);
    // The last update used up the selection, so this one stores an empty set and blanks the label.
    dialog.update_atoms();
    EXPECT_EQ(vorn.ncompare, 0);
    EXPECT_EQ(dialog.atoms_label()->text(), "");
}

// More than 50 selected atoms: a box, and the stored atoms, the label and
// the selection stay.
TEST(CompareAtoms, MoreThanFiftyAtomsAreRefused)
{
    auto model = carbon_chain(60);
    Vorn vorn(&model->atom, nullptr, nullptr);
    dlgVornCompareOpt dialog(nullptr, &model->atom, &vorn);
    // Atom 7 is stored first, so a refused update can be told from one that overwrote or emptied
    // the list.
    model->atom.add_selatom(7);
    dialog.update_atoms();
    // Atoms 0 to 50 make 51, one above the limit.
    for (int a = 0; a < 51; ++a)
        model->atom.add_selatom(a);
    MessageRecorder messages;
    dialog.update_atoms();
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(vorn.ncompare, 1);
    EXPECT_EQ(vorn.compare_atoms[0], 7);
    EXPECT_EQ(dialog.atoms_label()->text(), "7 ");
    EXPECT_EQ(model->atom.get_nselatom(), 51);
}
