// The two questions of a batch submission offscreen: the program and file
// type, and which conformers to use.

#include "qm/dlgbatchsubmit.h"
#include "qm/getconformers.h"

#include "tests/support/modal.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <vector>

namespace {
// Finds a button by its exact label, so a changed label is reported here by name.
QRadioButton* radio(QWidget* dialog, const QString& text)
{
    for (QRadioButton* r : dialog->findChildren<QRadioButton*>())
        if (r->text() == text)
            return r;
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
}

const char* const SINGLE = "Single File with All Selected Conformers";
const char* const MULTI = "Multiple Files each with a Single Conformer";

int run_and_press(QDialog& dialog, const QString& button)
{
    // The press is arranged before exec(), which does not return until the dialog closes. Its
    // result is what the tests compare: 1 for OK, 0 for Cancel.
    when_modal([button](QWidget* modal) { click_button(modal, button); });
    return dialog.exec();
}

std::vector<QString> rows(QListWidget* list)
{
    std::vector<QString> r;
    for (int i = 0; i < list->count(); ++i)
        r.push_back(list->item(i)->text());
    return r;
}

void select_rows(QListWidget* list, int first, int last)
{
    // Select adds to what is already selected, so the old selection has to go first. The last row
    // is included.
    list->clearSelection();
    for (int i = first; i <= last; ++i)
        list->selectionModel()->select(list->model()->index(i, 0), QItemSelectionModel::Select);
}
}  // namespace

TEST(DlgBatchSubmit, OkAtOnceGivesMopacAndOneFile)
{
    dlgBatchSubmit d(nullptr, nullptr, nullptr);
    EXPECT_EQ(d.windowTitle(), "");
    EXPECT_EQ(run_and_press(d, "OK"), 1);
    EXPECT_EQ(d.get_program(), 1);
    EXPECT_EQ(d.get_file_type(), 1);
}

TEST(DlgBatchSubmit, ProgramAndFileTypeChoices)
{
    dlgBatchSubmit d(nullptr, nullptr, nullptr);
    // Going to Gaussian first makes the later click on Mopac2012 a real change of program; the
    // choice of multiple files must outlast it.
    radio(&d, "Gaussian")->click();
    radio(&d, MULTI)->click();
    radio(&d, "Mopac2012")->click();
    EXPECT_EQ(d.get_program(), 1);
    EXPECT_EQ(d.get_file_type(), 2);
    EXPECT_TRUE(radio(&d, MULTI)->isChecked());
    for (const char* program : {"Gamess", "TurboMole"}) {
        // Gaussian leaves type 2 behind at the end of a round, so type 1 is set again here. Only
        // then does the 2 after the program click show that the program forced it.
        radio(&d, SINGLE)->click();
        EXPECT_EQ(d.get_file_type(), 1);
        radio(&d, program)->click();
        EXPECT_EQ(d.get_file_type(), 2);
        EXPECT_FALSE(radio(&d, SINGLE)->isEnabled());
        radio(&d, SINGLE)->click();  // locked: nothing changes
        EXPECT_EQ(d.get_file_type(), 2);
        EXPECT_TRUE(radio(&d, MULTI)->isChecked());
        // Gaussian unlocks the single-file button but does not bring back the earlier choice: the
        // type stays 2.
        radio(&d, "Gaussian")->click();
        EXPECT_TRUE(radio(&d, SINGLE)->isEnabled());
        EXPECT_EQ(d.get_program(), 2);
        EXPECT_EQ(d.get_file_type(), 2);
    }
    EXPECT_EQ(run_and_press(d, "Cancel"), 0);
}

TEST(GetConformers, ChangeUseTurnsTheSelectedRowsOver)
{
    getConformers d({"c0", "c1", "c2"}, nullptr);
    EXPECT_EQ(d.parent(), nullptr);
    QListWidget* list = d.findChild<QListWidget*>();
    ASSERT_NE(list, nullptr);
    // Conformers start out in use. "No" is followed by two spaces, so both marks take four
    // characters and the names line up.
    EXPECT_EQ(rows(list), std::vector<QString>({"Yes c0", "Yes c1", "Yes c2"}));
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::ContiguousSelection);
    click_button(&d, "Change Use");  // nothing selected: unchanged
    EXPECT_EQ(rows(list), std::vector<QString>({"Yes c0", "Yes c1", "Yes c2"}));
    select_rows(list, 1, 2);
    click_button(&d, "Change Use");
    EXPECT_EQ(rows(list), std::vector<QString>({"Yes c0", "No  c1", "No  c2"}));
    EXPECT_TRUE(d.get_use(0));
    EXPECT_FALSE(d.get_use(1));
    EXPECT_FALSE(d.get_use(2));
    // The two rows start in opposite states, Yes and No, and must swap. This shows that the button
    // flips rows one by one instead of giving the selection a common value; row 2, not selected,
    // keeps its No.
    select_rows(list, 0, 1);
    click_button(&d, "Change Use");
    EXPECT_FALSE(d.get_use(0));
    EXPECT_TRUE(d.get_use(1));
    EXPECT_FALSE(d.get_use(2));
    // The press also clears the selection, so a new one is needed before the next change.
    EXPECT_TRUE(list->selectedItems().isEmpty());
    EXPECT_EQ(run_and_press(d, "Cancel"), 0);
}
