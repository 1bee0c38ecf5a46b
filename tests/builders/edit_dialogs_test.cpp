// The mirror-image, bond-rotation and delete-molecule dialogs.

#include "builders/dlgdeletesolvent.h"
#include "builders/dlgenantiomer.h"
#include "builders/rotbonddialog.h"
#include "model/viewupdater.h"
#include "tests/support/model_builder.h"
#include "tests/support/stereo_models.h"

#include <Eigen/Geometry>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStringListModel>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Operates the mirror, bond-rotation and delete-molecule dialogs through their own widgets, with
// clicks and slider moves, and judges them by what happens to the model they point at. Tests
// mostly record coordinates first, act through a dialog, then compare atom by atom, so atom order
// matters as much as shape. Views that count their update calls show whether a dialog asked for a
// redraw, and some dialogs get a null view instead.
struct CountingView : ViewUpdater {
    int updates = 0;
    void update_view() override { ++updates; }
};

std::vector<Eigen::Vector3d> positions(const Atom& m)
{
    std::vector<Eigen::Vector3d> p;
    for (int i = 0; i < m.get_natom(); ++i)
        p.push_back(m.get_coord(i));
    return p;
}

void expect_positions(const Atom& m, const std::vector<Eigen::Vector3d>& want, double tol = 1e-9)
{
    // ASSERT leaves only this helper, not the calling test; it keeps want[i] in range when the
    // counts differ.
    ASSERT_EQ(m.get_natom(), static_cast<int>(want.size()));
    for (int i = 0; i < m.get_natom(); ++i)
        EXPECT_LT((m.get_coord(i) - want[i]).norm(), tol) << "atom " << i;
}

// Mirrors the model through the planes of the axes given, one Accept each.
int mirror(Atom& m, const std::vector<int>& axes)
{
    int accepted = 0;
    // Each axis gets a fresh dialog on the same model, so the reflections add up in the order
    // given.
    for (int axis : axes) {
        dlgEnantiomer dialog(nullptr, &m);
        QRadioButton* buttons[] = {dialog.xButton, dialog.yButton, dialog.zButton};
        buttons[axis]->click();
        dialog.acceptButton->click();
        accepted += dialog.result() == QDialog::Accepted;
    }
    return accepted;
}

// Butane's carbons 0-1-2-3 with a branch carbon 4 on atom 1 and a hydrogen 5 on atom 3.
std::unique_ptr<TestModel> branched_chain()
{
    // Bond 1-2 lies along x with length 1.54 and splits the chain into sides 0, 1, 4 and 2, 3, 5,
    // which the rotation test checks separately.
    return build_model({{"C", -0.5, 1.4, 0.3},
                        {"C", 0.0, 0.0, 0.0},
                        {"C", 1.54, 0.0, 0.0},
                        {"C", 2.0, 1.4, -0.2},
                        {"C", -0.5, -0.7, 1.2},
                        {"H", 3.1, 1.5, -0.3}},
                       {{0, 1}, {1, 2}, {2, 3}, {1, 4}, {3, 5}});
}

}  // namespace

TEST(Enantiomer, TwiceThroughOnePlaneGivesTheStartAndTwoPlanesAHalfTurn)
{
    for (int axis = 0; axis < 3; ++axis) {
        auto model = butan_2_ol();
        const auto start = positions(model->atom);
        EXPECT_EQ(mirror(model->atom, {axis, axis}), 2);
        expect_positions(model->atom, start);
    }
    auto model = butan_2_ol();
    auto start = positions(model->atom);
    mirror(model->atom, {0, 1});
    // Negating x and then y takes (1, 2, 3) to (-1, -2, 3), which is a half turn about z through
    // the origin.
    for (Eigen::Vector3d& p : start)
        p = Eigen::AngleAxisd(M_PI, Eigen::Vector3d::UnitZ()) * p;
    expect_positions(model->atom, start);
}

TEST(Enantiomer, TheZPlaneGivesTheMirroredCentreAndCancelChangesNothing)
{
    auto model = butan_2_ol();
    mirror(model->atom, {2});
    // Compares coordinates, not just handedness, so the mirrored builder must place each atom at
    // the z reflection of the default one.
    expect_positions(model->atom, positions(butan_2_ol(true)->atom));

    const auto start = positions(model->atom);
    dlgEnantiomer dialog(nullptr, &model->atom);
    // A plane is chosen before cancelling, so a dialog that moved atoms on selection would fail
    // here.
    dialog.yButton->click();
    dialog.cancelButton->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    expect_positions(model->atom, start);
}

TEST(RotBond, OpeningChangesNothingAndTheSliderSetsTheTorsion)
{
    auto model = branched_chain();
    Atom& m = model->atom;
    const auto start = positions(m);
    const double phi = m.dihdrl(0, 1, 2, 3);
    CountingView view;
    RotBondDialog dialog(nullptr, &m, &view, 0, 1, 2, 3);
    expect_positions(m, start);
    EXPECT_EQ(view.updates, 0);
    EXPECT_EQ(dialog.atomsEdit->text(), "0-1-2-3");
    EXPECT_EQ(dialog.angleEdit->text(), QString::number(phi, 'g', 6));
    // The cast drops the fraction towards zero: this torsion is about 20.2 degrees in size, so the
    // slider stands at 20 with the torsion's sign while the text field keeps six significant
    // digits.
    EXPECT_EQ(dialog.slider->value(), static_cast<int>(phi));

    // Each value differs from the one before it, because QSlider signals only real changes; that
    // gives the four view updates expected below. The values are absolute torsions, not steps.
    for (int angle : {60, -37, 0, 179}) {
        dialog.slider->setValue(angle);
        EXPECT_NEAR(m.dihdrl(0, 1, 2, 3), angle, 1e-9);
        EXPECT_EQ(dialog.angleEdit->text(), QString::number(angle));
        // Each side moves as one body: no distance within a side changes.
        for (const auto& side : {std::vector<int>{0, 1, 4}, std::vector<int>{2, 3, 5}})
            for (int i : side)
                for (int j : side)
                    EXPECT_NEAR(m.distjm(i, j), (start[i] - start[j]).norm(), 1e-9);
        // The loops above compare atoms within one side only, so the bond joining the sides needs
        // its own check.
        EXPECT_NEAR(m.distjm(1, 2), 1.54, 1e-9);
    }
    EXPECT_EQ(view.updates, 4);
    dialog.okButton->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(RotBond, PlusAndMinus180GiveOneGeometry)
{
    auto a = branched_chain();
    auto b = branched_chain();
    RotBondDialog da(nullptr, &a->atom, nullptr, 0, 1, 2, 3);
    RotBondDialog db(nullptr, &b->atom, nullptr, 0, 1, 2, 3);
    da.slider->setValue(180);
    db.slider->setValue(-180);
    expect_positions(a->atom, positions(b->atom), 1e-9);
    // The sign of a torsion at 180 degrees can fall either way through rounding, hence the
    // absolute value.
    EXPECT_NEAR(std::fabs(a->atom.dihdrl(0, 1, 2, 3)), 180.0, 1e-9);
}

TEST(RotBond, AtomsThatAreGoneLeaveTheSliderWithoutEffect)
{
    struct Case {
        const char* what;
        void (*change)(Atom&);
    };
    const Case cases[] = {
        {"atom count shrinks", [](Atom& m) {
             m.delete_atom(3);  // and its hydrogen 5
             m.delete_atom(4);
             m.reseq();
         }},
        {"a2-a3 no longer bonded", [](Atom& m) {
             // The new carbon brings the count back to six, so all four indices stay in range and
             // only the missing bond between 1 and 2 can stop the rotation.
             m.delete_atom(2);
             m.reseq();
             m.make_atom("C", 1.54, 0.0, 0.0);
         }},
    };
    for (const Case& c : cases) {
        auto model = branched_chain();
        CountingView view;
        RotBondDialog dialog(nullptr, &model->atom, &view, 0, 1, 2, 3);
        c.change(model->atom);
        // Taken after the change, since deleting and renumbering already alter the list of
        // positions.
        const auto before = positions(model->atom);
        // An offset from the current value makes sure the slider really changes and signals;
        // setting an equal value would pass without testing anything.
        dialog.slider->setValue(dialog.slider->value() + 40);
        expect_positions(model->atom, before);
        EXPECT_EQ(view.updates, 0) << c.what;
    }
}

TEST(DeleteSolvent, DeletesOneMoleculeOrOneGroup)
{
    // water, methane, water
    auto build = [] {
        auto model = build_model({{"O", 0, 0, 0}, {"H", 0.96, 0, 0}, {"H", -0.24, 0.93, 0},
                                  {"C", 5, 0, 0}, {"H", 6.09, 0, 0}, {"H", 4.64, 1.03, 0},
                                  {"H", 4.64, -0.51, 0.89}, {"H", 4.64, -0.51, -0.89},
                                  {"O", 10, 0, 0}, {"H", 10.96, 0, 0}, {"H", 9.76, 0.93, 0}},
                                 {{0, 1}, {0, 2}, {3, 4}, {3, 5}, {3, 6}, {3, 7}, {8, 9}, {8, 10}});
        // Fills the molecule lists that the count and formulas below are read from.
        model->atom.rebuild_molecule_lists();
        return model;
    };
    auto model = build();
    Atom& m = model->atom;
    ASSERT_EQ(m.get_nmol_formula(), 3);
    // Both formulas are copied before the deletion, which renumbers the molecules.
    const std::string water = m.get_mol_formula(0);
    const std::string methane = m.get_mol_formula(1);
    {
        CountingView view;
        dlgDeleteSolvent dialog(nullptr, &m, &view);
        EXPECT_EQ(dialog.listModel->stringList(),
                  QStringList({QString::fromStdString(water), QString::fromStdString(methane),
                               QString::fromStdString(water)}));
        dialog.deleteButton->click();  // no row chosen: nothing
        EXPECT_EQ(m.get_natom(), 11);
        // Rows follow molecule order, so row 1 is methane, and 11 atoms less its 5 leave the 6 of
        // the two waters.
        dialog.listView->setCurrentIndex(dialog.listModel->index(1));
        dialog.deleteButton->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(view.updates, 1);
    }
    ASSERT_EQ(m.get_natom(), 6);
    EXPECT_EQ(m.get_nmol_formula(), 2);
    for (int i = 0; i < 6; ++i)
        EXPECT_NE(m.get_atomnum(i), 6);

    auto grouped = build();
    Atom& g = grouped->atom;
    // With group lists built, the dialog shows a row per group with weight and copies, where the
    // first half of the test saw one formula per molecule.
    g.rebuild_group_lists();
    ASSERT_EQ(g.get_nmol_group(), 2);
    const Atom::molGroup waters = g.get_mol_group(0);
    {
        dlgDeleteSolvent dialog(nullptr, &g, nullptr);
        EXPECT_EQ(dialog.listModel->stringList().front(),
                  QString("%1 MW: %2 Copies: 2").arg(QString::fromStdString(water)).arg(waters.weight));
        dialog.listView->setCurrentIndex(dialog.listModel->index(0));
        dialog.deleteButton->click();
    }
    // One row removes both copies: 11 - 2 * 3 = 5. Methane's carbon, formerly atom 3, then becomes
    // atom 0.
    ASSERT_EQ(g.get_natom(), 5);
    EXPECT_EQ(g.get_atomnum(0), 6);
    // Methane alone forms no group; the waters' group is gone.
    EXPECT_EQ(g.get_nmol_group(), 0);
    EXPECT_EQ(g.nmolgroup, 0);
}
