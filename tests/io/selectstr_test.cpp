/*
 * Checks how a structure choice turns into the number that SelectStr returns: row plus one on OK,
 * 0 when OK is given without a row, and -1 on Cancel. Most tests install the list dialog as the
 * choice handler, queue an action for the modal loop, then call SelectStr, which runs that action.
 * Others drive the dialog directly through done, or replace the handler with a lambda so that no
 * widget is involved. The handler is shared state, so each test that swaps it puts the previous
 * one back.
 */
#include "io/selectstrdialog.h"
#include "tests/io/finfo_fixture.h"
#include "tests/support/modal.h"

#include <QDialogButtonBox>
#include <QListView>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>

namespace {
// The window's structure list answers the list choices while it lives.
class ListDialog {
public:
    // Setting a handler returns the one it replaces, which the destructor reinstates even when a
    // fatal assertion leaves the test early.
    ListDialog() : before(set_list_choice_handler(choose_in_list_dialog)) {}
    ~ListDialog() { set_list_choice_handler(before); }

private:
    ListChoiceHandler before;
};

// Acts on the selection dialog once its modal loop runs.
void when_shown(std::function<void(SelectStrDialog*)> act)
{
    // The action is captured by value because it runs after when_shown has returned. A failed cast
    // ends only this lambda, so the action is then skipped.
    when_modal([act](QWidget* modal) {
        auto* dialog = qobject_cast<SelectStrDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        act(dialog);
    });
}

QPushButton* button(SelectStrDialog* dialog, QDialogButtonBox::StandardButton which)
{
    return dialog->findChild<QDialogButtonBox*>()->button(which);
}

// Rows count from zero, so row 2 is the third name.
void choose_row(SelectStrDialog* dialog, int row)
{
    QListView* view = dialog->list();
    view->setCurrentIndex(view->model()->index(row, 0));
}
}  // namespace

TEST(SelectStructure, OkOnARowGivesRowPlusOne)
{
    ListDialog shown_as_list;
    FinfoModel m;
    m.finfo.set_read_file("names.sdf", io_fixture("names.sdf"), 2);
    QStringList shown;
    // Must be queued before SelectStr, which does not return until the dialog closes.
    when_shown([&](SelectStrDialog* d) {
        EXPECT_EQ(d->windowTitle(), "Select Structure");
        for (int r = 0; r < d->list()->model()->rowCount(); ++r)
            shown << d->list()->model()->index(r, 0).data().toString();
        choose_row(d, 2);
        button(d, QDialogButtonBox::Ok)->click();
    });
    EXPECT_EQ(m.finfo.SelectStr(), 3);
    EXPECT_EQ(shown.size(), 5);
    EXPECT_EQ(shown.value(0), "benzene");
}

TEST(SelectStructure, OkWithoutARowGivesZero)
{
    ListDialog shown_as_list;
    FinfoModel m;
    m.finfo.set_read_file("blocks.qvx", io_fixture("blocks.qvx"), 1);
    when_shown([](SelectStrDialog* d) {
        // Drops any current row, so OK has nothing to report.
        d->list()->selectionModel()->clearCurrentIndex();
        button(d, QDialogButtonBox::Ok)->click();
    });
    EXPECT_EQ(m.finfo.SelectStr(), 0);

    m.finfo.set_read_file("water.cml", io_fixture("water.cml"), 7);
    // Accepting directly, without the button, must give the same 0.
    when_shown([](SelectStrDialog* d) { d->accept(); });
    EXPECT_EQ(m.finfo.SelectStr(), 0);
}

TEST(SelectStructure, CancelGivesMinusOneEvenWithARowChosen)
{
    ListDialog shown_as_list;
    FinfoModel m;
    m.finfo.set_read_file("names.sdf", io_fixture("names.sdf"), 2);
    when_shown([](SelectStrDialog* d) {
        choose_row(d, 1);
        button(d, QDialogButtonBox::Cancel)->click();
    });
    EXPECT_EQ(m.finfo.SelectStr(), -1);
}

TEST(SelectStructure, DoneRecordsTheChosenRowOnlyWhenAccepted)
{
    SelectStrDialog dialog({"a", "b", "c"}, nullptr);
    choose_row(&dialog, 1);
    dialog.done(QDialog::Accepted);
    EXPECT_EQ(dialog.get_row(), 1);
    EXPECT_EQ(dialog.get_chosen(), 2);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Rejecting after an accepted row 1 must clear it: the row goes back to -1 and the chosen
    // number from 2 to 0.
    dialog.done(QDialog::Rejected);
    EXPECT_EQ(dialog.get_row(), -1);
    EXPECT_EQ(dialog.get_chosen(), 0);
}

// Reading never needs a widget: the choice goes through the message seam,
// which hands over the names and brings back the answer as it is.
TEST(SelectStructure, TheChoiceGoesThroughTheSeamWithTheFilesNames)
{
    FinfoModel m;
    m.finfo.set_read_file("names.sdf", io_fixture("names.sdf"), 2);
    for (int answer : {4, 0, -1}) {
        ListChoiceRequest asked;
        const ListChoiceHandler before = set_list_choice_handler([&](const ListChoiceRequest& r) {
            asked = r;
            return answer;
        });
        EXPECT_EQ(m.finfo.SelectStr(), answer);
        // Restored before the fatal size check, which could leave the test while the handler still
        // refers to this iteration's locals.
        set_list_choice_handler(before);
        EXPECT_EQ(asked.title, "Select Structure");
        ASSERT_EQ(asked.names.size(), 5u);
        EXPECT_EQ(asked.names[0], "benzene");
    }
    // Without a window the first structure is read.
    const ListChoiceHandler before = set_list_choice_handler(nullptr);
    EXPECT_EQ(m.finfo.SelectStr(), 1);
    set_list_choice_handler(before);
}
