// The supercell panel offscreen, and the cell-translation finder.

#include "crystal/dlgsupercell.h"
#include "tests/crystal/crystal_fixture.h"
#include "tests/support/message_recorder.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// Finds the label by its Qt object name. An unknown name gives a null pointer that is dereferenced
// here, so the names in the tests must match those the panel sets.
QString label(const dlgSuperCell& panel, const char* name)
{
    return panel.findChild<QLabel*>(name)->text();
}

QStringList rows(const dlgSuperCell& panel)
{
    QStringList out;
    const QListWidget* list = panel.findChild<QListWidget*>("cellAtomList");
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Qt takes a plain function pointer as message handler, which cannot carry state of its own, so
// the lines are gathered in a variable at namespace scope.
QStringList debugLines;

void record_debug(QtMsgType, const QMessageLogContext&, const QString& text)
{
    debugLines << text;
}

// Debug lines of one finder run.
QStringList run_finder(dlgSuperCell& panel)
{
    debugLines.clear();
    // The handler is swapped only around findParam(), so debug output from before and after the
    // run goes where it went before and does not enter the list.
    const QtMessageHandler previous = qInstallMessageHandler(record_debug);
    panel.findParam();
    qInstallMessageHandler(previous);
    return debugLines;
}

}  // namespace

TEST(SuperCellPanel, ShowsTheCellAndItsSites)
{
    CrystalModel m;
    dlgSuperCell panel(nullptr, &m.model.atom, &m.cell);
    panel.updateSuperCell();
    EXPECT_EQ(label(panel, "latticeValue"), "") << "no lattice before a cell is read";
    EXPECT_EQ(label(panel, "spaceGroupValue"), "");
    EXPECT_EQ(label(panel, "aValue"), "0");
    EXPECT_TRUE(rows(panel).isEmpty());

    // The angles go in as radians and are expected back on the labels in degrees.
    m.cell.setCellParameters(7.5, 7.5, 12.25, 90 * CELL_DEG_TO_RAD, 90 * CELL_DEG_TO_RAD,
                             120 * CELL_DEG_TO_RAD);
    m.cell.setHallType("P 6c");
    m.cell.make_cifAtom("O", 0.25, 0.5, 0.125, 1.0);
    // Values that do not end after a few digits show the rounding of the rows: coordinates keep
    // four significant digits (0.123456 becomes 0.1235), the occupancy three (0.333).
    m.cell.make_cifAtom("Cl", 1.0 / 3.0, 0.123456, 2.0 / 3.0, 1.0 / 3.0);
    panel.updateSuperCell();
    // The second update must replace the rows of the first. If it appended, the list would hold
    // four rows instead of the two expected below.
    panel.updateSuperCell();
    EXPECT_EQ(label(panel, "latticeValue"), "Hexagonal");
    EXPECT_EQ(label(panel, "spaceGroupValue"), "P 6c");
    EXPECT_EQ(label(panel, "aValue"), "7.5");
    EXPECT_EQ(label(panel, "cValue"), "12.25");
    EXPECT_EQ(label(panel, "alphaValue"), "90");
    EXPECT_EQ(label(panel, "gammaValue"), "120");
    EXPECT_EQ(rows(panel), (QStringList{"O  0.25   0.5   0.125     1",
                                        "Cl  0.3333   0.1235   0.6667     0.333"}));
}

TEST(SuperCellPanel, BuildCellBuildsOnceAndAsksForOneRepaint)
{
    CrystalModel m;
    m.read_fixture("nacl.cif");
    dlgSuperCell panel(nullptr, &m.model.atom, &m.cell);
    int repaints = 0;
    QObject::connect(&panel, &dlgSuperCell::updateScreen, [&] { ++repaints; });
    for (const char* box : {"aRepeatBox", "bRepeatBox", "cRepeatBox"}) {
        EXPECT_EQ(panel.findChild<QSpinBox*>(box)->minimum(), 1);
        EXPECT_EQ(panel.findChild<QSpinBox*>(box)->maximum(), 100);
        EXPECT_EQ(panel.findChild<QSpinBox*>(box)->value(), 1);
    }
    // Goes through the button's own connection, while the second build below calls the slot
    // directly. A button connected twice would show here as two repaints.
    panel.findChild<QPushButton*>("buildCellButton")->click();
    EXPECT_EQ(repaints, 1);
    EXPECT_EQ(m.model.atom.get_natom(), 8);
    panel.findChild<QSpinBox*>("aRepeatBox")->setValue(2);
    panel.build_cell();
    EXPECT_EQ(repaints, 2);
    // Twice the 8 atoms of one cell. The second build starts from the cell's sites and not from
    // the atoms already in the model, which would add to the first 8 or multiply them.
    EXPECT_EQ(m.model.atom.get_natom(), 16);
}

TEST(SuperCellPanel, BuildBeforeAnyCifIsRefusedWithoutARepaint)
{
    CrystalModel m;
    // The model holds an atom although no CIF has filled the cell, so the last check can tell a
    // refused build from one that emptied the model.
    auto model = build_model({{"C", 0, 0, 0}});
    dlgSuperCell panel(nullptr, &model->atom, &m.cell);
    int repaints = 0;
    QObject::connect(&panel, &dlgSuperCell::updateScreen, [&] { ++repaints; });
    MessageRecorder recorder;
    panel.build_cell();
    EXPECT_EQ(repaints, 0);
    EXPECT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(model->atom.get_natom(), 1);
}

TEST(CellTranslationFinder, FindsTheAxesOfASimpleLattice)
{
    // Carbon on a 4 A cubic lattice, the fourth later atom already on x; one
    // nitrogen, the rarest element, would stand alone, so oxygen pairs make
    // carbon the reference.
    std::vector<ModelAtom> atoms = {{"C", 1, 1, 1},  {"C", 1, 5, 1}, {"C", 1, 1, 5},
                                    {"C", 1, 5, 5},  {"C", 5, 1, 1}, {"C", 9, 1, 1},
                                    {"C", 1, 9, 1},  {"C", 1, 1, 9}, {"C", 5, 5, 5}};
    auto model = build_model(atoms);
    UnitCell cell;
    dlgSuperCell panel(nullptr, &model->atom, &cell);
    // A value unlike the 0.1 expected after the run, which shows that the finder sets its own
    // tolerance and does not keep the caller's.
    panel.changeTol(0.7);
    const QStringList lines = run_finder(panel);
    EXPECT_DOUBLE_EQ(panel.get_tolerance(), 0.1);
    // The run moves the model so that the reference atom, first at (1, 1, 1), lies at the origin;
    // atom 5 goes from x = 9 to 8 by the same shift.
    EXPECT_NEAR(model->atom.get_x(0), 0.0, 1e-12);
    EXPECT_NEAR(model->atom.get_x(5), 8.0, 1e-12);
    // Exactly one line has to match before element 0 is taken below; on failure the whole debug
    // output is printed.
    ASSERT_TRUE(lines.filter("angles").size() == 1) << lines.join("\n").toStdString();
    EXPECT_EQ(lines.filter("angles")[0].simplified(), "angles 90 90 90");
    EXPECT_EQ(lines.filter("foundA")[0].simplified(), "foundA 4 4 8");
    EXPECT_EQ(lines.last().simplified(), "done with loop");
}

TEST(CellTranslationFinder, EndsWithoutAtomsOrWithoutASecondAtomOfItsElement)
{
    auto empty = build_model({});
    UnitCell cell;
    dlgSuperCell none(nullptr, &empty->atom, &cell);
    none.changeTol(0.3);
    EXPECT_TRUE(run_finder(none).isEmpty());
    // With no atoms the finder returns before it touches the tolerance, so the caller's 0.3 is
    // still there.
    EXPECT_DOUBLE_EQ(none.get_tolerance(), 0.3);

    // Nitrogen is the rarest element here and has one atom, so no vector to a second atom of its
    // kind exists. The finder must stop before it shifts the model: the nitrogen keeps x = 4.
    auto single = build_model({{"C", 1, 2, 3}, {"C", 2, 2, 3}, {"N", 4, 4, 4}});
    dlgSuperCell lone(nullptr, &single->atom, &cell);
    EXPECT_TRUE(run_finder(lone).isEmpty());
    EXPECT_DOUBLE_EQ(single->atom.get_x(2), 4.0);
}

TEST(CellTranslationFinder, WideningStopsAndZeroVectorsGiveNoAngles)
{
    // Atoms along x only: B and C are found only when the widening tolerance
    // reaches the nearest atom, at 4.1 after 0.5 and eighteen steps of 0.2.
    auto row = build_model({{"C", 0, 0, 0}, {"C", 4, 0, 0}, {"C", 8, 0, 0}});
    UnitCell cell;
    dlgSuperCell line(nullptr, &row->atom, &cell);
    const QStringList lines = run_finder(line);
    // Seventeen steps reach only 3.9, short of the spacing of 4; the eighteenth is the first to
    // pass it.
    EXPECT_NEAR(line.get_tolerance(), 4.1, 1e-9);
    EXPECT_EQ(lines.filter("not found").size(), 19);
    EXPECT_EQ(lines.filter("cell Parm").size(), 1);
    EXPECT_EQ(lines.last().simplified(), "done with loop");

    // Atoms on the reference atom's place give vectors of length 0.
    auto stacked = build_model({{"C", 1, 1, 1}, {"C", 1, 1, 1}, {"C", 1, 1, 1}});
    dlgSuperCell zero(nullptr, &stacked->atom, &cell);
    const QStringList zeroLines = run_finder(zero);
    // An angle needs a division by the vector lengths, which are 0 here. The run must leave the
    // angles out, print no nan and still reach its last line.
    EXPECT_TRUE(zeroLines.filter("angles").isEmpty()) << zeroLines.join("\n").toStdString();
    EXPECT_TRUE(zeroLines.filter("nan", Qt::CaseInsensitive).isEmpty());
    EXPECT_EQ(zeroLines.last().simplified(), "done with loop");
}

// A file that lists its operators and names its group only by an H-M item
// after the cell items: the page still shows the group.
TEST(SuperCellPanel, GroupOfAFileWithOperatorsAndAnHmName)
{
    CrystalModel m;
    m.read_fixture("quartz.cif");
    dlgSuperCell panel(nullptr, &m.model.atom, &m.cell);
    panel.updateSuperCell();
    // The label shows the Hall symbol, whose closing double quote is part of the symbol itself.
    EXPECT_EQ(label(panel, "spaceGroupValue"), "P 32 2\"");
}
