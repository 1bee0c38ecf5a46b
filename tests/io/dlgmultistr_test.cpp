/*
 * Drives the panel that lists the structures of the file set on the finfo object, and checks what
 * choosing a row and closing do. The panel works on the atom, finfo and view pointers it is given,
 * so each test declares these before the panel and they are destroyed after it.
 */
#include "io/dlgmultistr.h"
#include "tests/io/finfo_fixture.h"

#include <QApplication>
#include <QEvent>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Returning false lets the event go on to the widget, so counting does not stop the
        // painting.
        return false;
    }
};

void add_atoms(Atom& atom)
{
    atom.make_atom("C", 0, 0, 0);
    atom.make_atom("O", 1.2, 0, 0);
}
}  // namespace

TEST(StructureBrowser, ListsTheNamesOnceWithoutTouchingTheModel)
{
    FinfoModel m;
    add_atoms(m.model.atom);
    m.finfo.set_read_file("names.sdf", io_fixture("names.sdf"), 2);
    dlgMultiStr panel(nullptr, &m.model.atom, &m.finfo, nullptr);
    ASSERT_EQ(panel.list()->count(), 5);
    EXPECT_EQ(panel.list()->item(1)->text(), "  second line name");
    EXPECT_EQ(m.model.atom.get_natom(), 2);

    m.finfo.set_read_file("blocks.qvx", io_fixture("blocks.qvx"), 1);
    EXPECT_EQ(panel.list()->count(), 5);
}

TEST(StructureBrowser, ChoosingARowEmptiesTheModelAndRepaintsTheView)
{
    FinfoModel m;
    add_atoms(m.model.atom);
    m.finfo.set_read_file("names.sdf", io_fixture("names.sdf"), 2);
    QWidget view;
    PaintCounter counter;
    view.installEventFilter(&counter);
    view.show();
    QApplication::processEvents();
    dlgMultiStr panel(nullptr, &m.model.atom, &m.finfo, &view);
    // Showing the view paints it too. Those paints are handled above and dropped from the count
    // here, so what is counted later comes from the chosen row.
    counter.paints = 0;
    panel.list()->setCurrentRow(2);
    EXPECT_EQ(m.model.atom.get_natom(), 0);
    QApplication::processEvents();
    EXPECT_GT(counter.paints, 0);
}

TEST(StructureBrowser, CloseHidesThePanel)
{
    FinfoModel m;
    m.finfo.set_read_file("names.sdf", io_fixture("names.sdf"), 2);
    dlgMultiStr panel(nullptr, &m.model.atom, &m.finfo, nullptr);
    panel.show();
    QPushButton* close = panel.findChild<QPushButton*>();
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->text(), "Close");
    close->click();
    EXPECT_FALSE(panel.isVisible());
}
