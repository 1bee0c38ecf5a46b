// The NWChem set-up dialog offscreen: the task lines and basis names it
// composes, the settings of an accepted run, and the charge and
// multiplicity that OK refuses.

#include "qm/dlgnwchemsetup.h"

#include "tests/support/message_recorder.h"
#include "tests/support/modal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSettings>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
// Clears only the NWChem group, so the next dialog opens with STO-3G, charge 0 and multiplicity 1.
void forget_settings() { QSettings("TalvenWorks", "Quarvex10").remove("NWChem"); }

struct NWChemDialog {
    dlgNWChemSetup dialog{nullptr, "/tmp/job.nw", nullptr};
    // Counts combo boxes in the order findChildren returns them, so adding or reordering lists in
    // the dialog shifts every index used here. An index past the end gives null.
    QComboBox* list(int k) { return dialog.findChildren<QComboBox*>().value(k); }
    QCheckBox* box(const QString& text) { return check_box(&dialog, text); }
    QLineEdit* edit(const char* name) { return dialog.findChild<QLineEdit*>(name); }
    void click(const QString& text) { EXPECT_TRUE(click_button(&dialog, text)); }
};
}  // namespace

TEST(DlgNWChemSetup, DefaultsAndNoWindowTitle)
{
    forget_settings();
    NWChemDialog d;
    // The trailing space belongs to the composed text and is compared exactly, here and in the
    // table of the next test.
    EXPECT_EQ(d.dialog.get_task(), "task scf ");
    EXPECT_EQ(d.dialog.get_basis(), "STO-3G ");
    EXPECT_EQ(d.edit("Charge")->text(), "0");
    EXPECT_EQ(d.edit("Mult")->text(), "1");
    EXPECT_EQ(d.edit("Task")->text(), "task scf ");
    EXPECT_EQ(d.edit("Method")->text(), "");
    EXPECT_EQ(d.dialog.windowTitle(), "");
}

// Lists: task, method, basis, diffuse, heavy atom, hydrogen; then boxes.
TEST(DlgNWChemSetup, TaskAndBasisTexts)
{
    struct Case {
        // One index per list, six in all, since the loop below reads positions 0 to 5 of each row.
        std::vector<int> lists;
        // Frequencies alone gives the same text as Opt with Frequencies: an optimize task always
        // precedes the freq task in these rows.
        std::vector<const char*> clicks;
        const char* task;
        // For 6-31G, diffuse 1, heavy atom 1 and hydrogen 1 build "6-31+G(d,p) ". Hydrogen without
        // a heavy atom choice adds no functions, STO-3G ignores the diffuse choice, and Ahlrichs
        // VDZ ignores all three.
        const char* basis;
    };
    const Case cases[] = {
        {{1, 0, 0, 0, 0, 0}, {"Opt", "Frequencies"}, "task dft optimize; task dft freq ", "STO-3G "},
        {{1, 0, 0, 0, 0, 0}, {"Frequencies"}, "task dft optimize; task dft freq ", "STO-3G "},
        {{0, 0, 0, 0, 0, 0}, {"Frequencies"}, "task scf optimize; task scf freq ", "STO-3G "},
        {{2, 0, 0, 0, 0, 0}, {"Opt"}, "task mp2 optimize ", "STO-3G "},
        {{0, 0, 2, 1, 1, 1}, {}, "task scf ", "6-31+G(d,p) "},
        {{0, 0, 2, 2, 5, 0}, {}, "task scf ", "6-31++G(2df)"},
        {{0, 0, 2, 0, 0, 1}, {}, "task scf ", "6-31G"},
        {{0, 0, 2, 0, 0, 0}, {}, "task scf ", "6-31G "},
        {{0, 0, 0, 0, 3, 0}, {}, "task scf ", "STO-3G*"},
        {{0, 0, 0, 2, 0, 1}, {}, "task scf ", "STO-3G "},
        {{0, 0, 7, 2, 3, 3}, {}, "task scf ", "Ahlrichs VDZ"},
        {{0, 0, 9, 0, 0, 0}, {}, "task scf ", "SBKJC-VDZ"},
    };
    // Once is enough, because no case presses OK and so nothing is saved between them.
    forget_settings();
    for (const Case& c : cases) {
        NWChemDialog d;
        for (int k = 0; k < 6; ++k)
            d.list(k)->setCurrentIndex(c.lists[k]);
        for (const char* b : c.clicks)
            d.box(b)->click();
        EXPECT_EQ(d.dialog.get_task().toStdString(), c.task);
        EXPECT_EQ(d.dialog.get_basis().toStdString(), c.basis);
    }
}

TEST(DlgNWChemSetup, AcceptedChoicesComeBackCancelledOnesDoNot)
{
    forget_settings();
    {
        NWChemDialog d;
        d.list(1)->setCurrentIndex(8);
        d.list(2)->setCurrentIndex(3);
        d.box("Opt")->click();
        d.edit("Charge")->setText("-1");
        d.edit("Mult")->setText("2");
        // Typed text in Task does not survive: after OK, get_task() returns the line composed from
        // the list and the Opt box.
        d.edit("Task")->setText("typed");
        d.click("OK");
        EXPECT_EQ(d.dialog.result(), 1);
        EXPECT_EQ(d.dialog.get_charge(), -1);
        EXPECT_EQ(d.dialog.get_mult(), 2);
        EXPECT_EQ(d.dialog.get_method(), 8);
        EXPECT_EQ(d.dialog.get_task(), "task scf optimize ");
    }
    {
        // A second dialog must load what the first one saved, so each value checked differs from
        // its default.
        NWChemDialog d;
        EXPECT_EQ(d.list(1)->currentIndex(), 8);
        EXPECT_EQ(d.list(2)->currentIndex(), 3);
        EXPECT_TRUE(d.box("Opt")->isChecked());
        EXPECT_EQ(d.edit("Charge")->text(), "-1");
        EXPECT_EQ(d.edit("Mult")->text(), "2");
        // Changes the method from 8 to 2 before Cancel. If Cancel saved, the third dialog would
        // open with 2.
        d.list(1)->setCurrentIndex(2);
        d.click("Cancel");
        EXPECT_EQ(d.dialog.result(), 0);
    }
    NWChemDialog d;
    EXPECT_EQ(d.list(1)->currentIndex(), 8);
}

TEST(DlgNWChemSetup, OkRefusesChargeAndMultiplicityNWChemCannotRun)
{
    struct Case {
        const char* charge;
        const char* mult;
        // A fragment of the expected message. The first three rows quote the rejected text,
        // including an empty one; the last states the lower limit for a multiplicity that is a
        // number but too small.
        const char* says;
    };
    const Case cases[] = {{"0.5", "1", "The charge \"0.5\""},
                          {"0", "two", "The multiplicity \"two\""},
                          {"0", "", "The multiplicity \"\""},
                          {"0", "0", "whole number of 1 or more"}};
    for (const Case& c : cases) {
        forget_settings();
        // Set up before OK is pressed, so that the refusal message is there to be checked
        // afterwards.
        MessageRecorder recorder;
        NWChemDialog d;
        d.edit("Charge")->setText(c.charge);
        d.edit("Mult")->setText(c.mult);
        d.click("OK");
        EXPECT_TRUE(recorder.saw_text(c.says)) << c.says;
        EXPECT_EQ(d.dialog.result(), 0);
        // The group was removed at the start of the pass, so finding this key would mean that a
        // refused OK had saved the settings.
        EXPECT_FALSE(QSettings("TalvenWorks", "Quarvex10").contains("NWChem/Mult"));
    }
}
