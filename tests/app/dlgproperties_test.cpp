/*
 * Drives the properties panel without a main window and reads back what its labels and check boxes
 * show. Panel builds the widget together with the model objects it points to. The tests store
 * values through the setters, call update and compare the displayed text, which pins down the
 * split between stored and shown state: setters and init change the stored side, and the display
 * follows at the next update.
 */
#include "app/dlgproperties.h"
#include "compute/compute.h"
#include "forcefield/forcefield.h"
#include "forcefield/parameters.h"
#include "model/atom.h"
#include "model/fixed.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <gtest/gtest.h>

namespace {
// Members are built in the order they are declared, and later ones take the addresses of earlier
// ones: atom needs parameters and forcefield, compute needs atom, and the panel needs atom and
// compute. Keep that order when adding a member.
struct Panel {
    ForceField forcefield;
    Parameters parameters{&forcefield};
    Atom atom{&parameters, &forcefield};
    Fixed fixed;
    Compute compute{&atom, &forcefield, &parameters, &fixed, nullptr, nullptr};
    dlgProperties panel{nullptr, &atom, &compute};
    Panel()
    {
        atom.init();
        forcefield.set_field(Field::MMFF94);
    }

    // The value shown beside a caption of the grid.
    QString value(const QString& caption)
    {
        // Expects a label in column 0 of each row down to the match, with the value's label beside
        // it in column 1.
        auto* grid = panel.findChild<QGridLayout*>();
        for (int row = 0; row < grid->rowCount(); ++row) {
            auto* label = qobject_cast<QLabel*>(grid->itemAtPosition(row, 0)->widget());
            if (label->text() == caption)
                return qobject_cast<QLabel*>(grid->itemAtPosition(row, 1)->widget())->text();
        }
        // The failure is recorded here because the empty string returned next could equal an
        // expected empty value.
        ADD_FAILURE() << "no row " << caption.toStdString();
        return QString();
    }
    QStringList boxes()
    {
        QStringList on;
        for (QCheckBox* box : panel.findChildren<QCheckBox*>()) {
            if (box->isChecked())
                on << box->text();
        }
        return on;
    }
};
}  // namespace

TEST(Properties, FirstUpdateShowsZeroesAndNoData)
{
    Panel p;
    // Before the first update the value labels are still empty, not zero.
    EXPECT_EQ(p.value("Name"), "");
    p.panel.update();
    EXPECT_EQ(p.value("Name"), "untitled");
    EXPECT_EQ(p.value("Number Atoms"), "0");
    for (const char* caption : {"QM Energy", "MM Energy", "Heat Formation", "Dipole Moment"})
        EXPECT_EQ(p.value(caption), "0") << caption;
    EXPECT_EQ(p.value("Dipole Vector"), "X: 0 Y: 0 Z: 0");
    EXPECT_EQ(p.value("MM Field"), "MMFF94");
    EXPECT_TRUE(p.boxes().isEmpty());
}

TEST(Properties, StoredValuesShowOnlyAtUpdateInGeneralNotation)
{
    Panel p;
    p.panel.setMMEnergy(-123.4567891);
    p.panel.setQMEnergy(-1234567.8);
    p.panel.setHeatFormation(0.000012345678);
    p.panel.setDipMom(1.5);
    p.panel.setDipX(0.05);
    p.panel.setDipY(1.23456);
    p.panel.setDipZ(-2);
    p.panel.setIR(true);
    p.panel.setCUBE(true);
    EXPECT_EQ(p.value("MM Energy"), "");
    p.panel.update();
    // Energies show six significant digits, so -1234567.8 needs seven digits before the point and
    // turns to exponent form, -1.23457e+06.
    EXPECT_EQ(p.value("MM Energy"), "-123.457");
    EXPECT_EQ(p.value("QM Energy"), "-1.23457e+06");
    EXPECT_EQ(p.value("Heat Formation"), "1.23457e-05");
    EXPECT_EQ(p.value("Dipole Moment"), "1.5");
    // The vector's components are cut to three significant digits: 1.23456 shows as 1.23, while
    // 0.05 and -2 need no more than they have.
    EXPECT_EQ(p.value("Dipole Vector"), "X: 0.05 Y: 1.23 Z: -2");
    EXPECT_EQ(p.boxes(), QStringList({"IR Data", "Cube Data"}));

    // A box ticked by hand is set from its flag again; init clears without showing.
    p.panel.findChildren<QCheckBox*>()[1]->setChecked(true);
    p.panel.init();
    EXPECT_EQ(p.value("MM Energy"), "-123.457");
    p.panel.update();
    EXPECT_EQ(p.value("MM Energy"), "0");
    EXPECT_TRUE(p.boxes().isEmpty());
}

// A heat of formation that lacks a bond type's increment says so, until the
// panel is reset.
TEST(Properties, IncompleteHeatOfFormationIsMarked)
{
    Panel p;
    p.panel.setHeatFormation(-699.922, false);
    p.panel.update();
    EXPECT_EQ(p.value("Heat Formation"), "-699.922 (incomplete)");
    p.panel.init();
    p.panel.update();
    EXPECT_EQ(p.value("Heat Formation"), "0");
    p.panel.setHeatFormation(19.8);
    p.panel.update();
    EXPECT_EQ(p.value("Heat Formation"), "19.8");
    // One resting on a feature the increments hardly saw is uncertain;
    // a value that is also short of an increment is incomplete first.
    p.panel.setHeatFormation(148.7, true, true);
    p.panel.update();
    EXPECT_EQ(p.value("Heat Formation"), "148.7 (uncertain)");
    p.panel.setHeatFormation(148.7, false, true);
    p.panel.update();
    EXPECT_EQ(p.value("Heat Formation"), "148.7 (incomplete)");
}

TEST(Properties, AnUnknownFieldCodeKeepsThePreviousText)
{
    Panel p;
    p.panel.update();
    // With a code that has no name to show, update leaves the label alone, so the MMFF94 of the
    // first update must still stand. The change to MM3 afterwards shows that the label is not
    // stuck.
    p.forcefield.set_field_type(Field::UNKNOWN);
    p.panel.update();
    EXPECT_EQ(p.value("MM Field"), "MMFF94");
    p.forcefield.set_field(Field::MM3);
    p.panel.update();
    EXPECT_EQ(p.value("MM Field"), "MM3");
}
