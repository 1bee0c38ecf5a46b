#include "io/selectstrdialog.h"
#include "tests/io/finfo_fixture.h"
#include "tests/support/modal.h"

#include <QDialogButtonBox>
#include <QListView>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>

namespace {
// Acts on the selection dialog once its modal loop runs.
void when_shown(std::function<void(SelectStrDialog*)> act)
{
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

void choose_row(SelectStrDialog* dialog, int row)
{
    QListView* view = dialog->list();
    view->setCurrentIndex(view->model()->index(row, 0));
}
}  // namespace

TEST(SelectStructure, OkOnARowGivesRowPlusOne)
{
    FinfoModel m;
    m.finfo.set_read_file("names.sdf", io_fixture("names.sdf"), 2);
    QStringList shown;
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
    FinfoModel m;
    m.finfo.set_read_file("blocks.qvx", io_fixture("blocks.qvx"), 1);
    when_shown([](SelectStrDialog* d) {
        d->list()->selectionModel()->clearCurrentIndex();
        button(d, QDialogButtonBox::Ok)->click();
    });
    EXPECT_EQ(m.finfo.SelectStr(), 0);

    m.finfo.set_read_file("water.cml", io_fixture("water.cml"), 7);
    when_shown([](SelectStrDialog* d) { d->accept(); });
    EXPECT_EQ(m.finfo.SelectStr(), 0);
}

TEST(SelectStructure, CancelGivesMinusOneEvenWithARowChosen)
{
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
    FinfoModel m;
    SelectStrDialog dialog({"a", "b", "c"}, &m.finfo, nullptr);
    choose_row(&dialog, 1);
    dialog.done(QDialog::Accepted);
    EXPECT_EQ(dialog.get_row(), 1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    dialog.done(QDialog::Rejected);
    EXPECT_EQ(dialog.get_row(), -1);
}
