// The restraint dialogs offscreen: opening with the selection, editing,
// updating, accepting and cancelling, as tables over the three kinds where
// they behave alike; the frame close acting as Cancel; the view repainted
// after every change.

#include "model/fixed.h"
#include "model/viewupdater.h"
#include "restraints/dlg_fix.h"
#include "restraints/dlgfixatoms.h"
#include "tests/support/message_recorder.h"
#include "tests/support/model_builder.h"

#include <QAbstractItemModel>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QApplication>
#include <QKeyEvent>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// Stands in for the real view and draws nothing; a test reads repaints to learn whether a dialog
// asked for an update.
struct CountingView : ViewUpdater {
    int repaints = 0;
    void update_view() override { ++repaints; }
};

// Four carbons with the torsion 0-1-2-3 at phi degrees, and a fifth atom.
std::unique_ptr<TestModel> chain(double phi = -63.7)
{
    // The bond 1-2 lies on the x axis and atom 0 on its +y side. Atom 3 is turned by phi about
    // that axis, so the torsion 0-1-2-3 equals phi with its sign: at 90 degrees atom 3 points
    // along +z.
    const double r = phi * M_PI / 180.0;
    // Atom 4 has no bond, so restraints that name it do not depend on bonding.
    return build_model({{"C", -0.5, 1.4, 0.0},
                        {"C", 0.0, 0.0, 0.0},
                        {"C", 1.5, 0.0, 0.0},
                        {"C", 2.0, 1.4 * std::cos(r), 1.4 * std::sin(r)},
                        {"C", 5.0, 5.0, 5.0}},
                       {{0, 1}, {1, 2}, {2, 3}});
}

// The old selection is cleared first, so the atoms end up selected in exactly the order given.
// That order shows in the entries the dialogs make.
void select(Atom& atom, std::initializer_list<int> atoms)
{
    atom.clear_selatom();
    for (int a : atoms)
        atom.add_selatom(a);
}

// Reads the rows as the user sees them. In the distance, angle and torsion lists row 0 is the
// header, so one restraint gives two lines; the fixed-atoms list has no header.
QStringList lines(QListView* view)
{
    QStringList out;
    // A view that has no model yet counts as an empty list instead of a null dereference.
    if (!view->model())
        return out;
    for (int r = 0; r < view->model()->rowCount(); ++r)
        out << view->model()->index(r, 0).data().toString();
    return out;
}

// Makes the row current, as a click on it would. The index counts the header, so row 1 is the
// first restraint.
void pick_row(QListView* view, int row)
{
    view->setCurrentIndex(view->model()->index(row, 0));
}

// The dialogs are given pointers to these members, so a test declares its Harness before its
// dialogs and the Harness is destroyed after them.
struct Harness {
    std::unique_ptr<TestModel> model = chain();
    Fixed fixed;
    CountingView view;
    MessageRecorder boxes;
};

}  // namespace

TEST(FixDialogs, OpeningWithTheRightNumberOfSelectedAtomsAddsAnEntry)
{
    Harness h;
    // Two atoms are just what a distance needs, so opening takes them at once, without Add.
    select(h.model->atom, {0, 1});
    dlgFixDist dist(nullptr, &h.model->atom, &h.fixed, &h.view);
    dist.init_fixdist();
    // The new entry starts at the measured distance, printed with six significant digits, and a
    // force constant of 10.
    EXPECT_EQ(lines(dist.list()), QStringList({"At1  At2    Distance  Const",
                                               QString("0-1   %1   10").arg(h.model->atom.distjm(0, 1), 0, 'g', 6)}));
    // Taking the atoms uses up the selection; otherwise a later Add would take the same pair
    // again.
    EXPECT_EQ(h.model->atom.get_nselatom(), 0);
    EXPECT_GT(h.view.repaints, 0);

    // Three selected atoms add nothing on opening; Add takes the first two.
    select(h.model->atom, {2, 3, 4});
    dlgFixDist second(nullptr, &h.model->atom, &h.fixed, &h.view);
    // The first dialog was neither accepted nor cancelled and shares this store, so its entry is
    // erased to let the second one start empty.
    h.fixed.erase_fixdist_data();
    second.init_fixdist();
    EXPECT_TRUE(lines(second.list()).isEmpty());
    second.add_fixdist();
    // One header and one entry: atom 4, the third selected, is left out of the pair 2-3.
    EXPECT_EQ(lines(second.list()).size(), 2);
    EXPECT_TRUE(lines(second.list())[1].startsWith("2-3   "));

    select(h.model->atom, {0, 1, 2});
    dlgFixAngle angle(nullptr, &h.model->atom, &h.fixed, &h.view);
    angle.init_fixangle();
    EXPECT_EQ(lines(angle.list())[0], "At1  At2 At3   Angle  Const");
    EXPECT_TRUE(lines(angle.list())[1].startsWith("0-1-2   "));

    select(h.model->atom, {0, 1, 2, 3});
    dlgFixTor tor(nullptr, &h.model->atom, &h.fixed, &h.view);
    tor.init_fixtor();
    // A torsion row shows no force constant, and its angle is the one chain() was built with.
    EXPECT_EQ(lines(tor.list()), QStringList({"At1  At2 At3 At4  Angle", "0-1-2-3   -63.7"}));
    // The label still holds its placeholder because opening turned the four atoms straight into an
    // entry.
    EXPECT_EQ(tor.atoms_label()->text(), "at1 - at2 - at3 - at4");
}

TEST(FixDialogs, AnEmptyStoreShowsAnEmptyListWithoutHeader)
{
    Harness h;
    dlgFixDist dist(nullptr, &h.model->atom, &h.fixed, &h.view);
    dlgFixAngle angle(nullptr, &h.model->atom, &h.fixed, &h.view);
    dlgFixTor tor(nullptr, &h.model->atom, &h.fixed, &h.view);
    dlgFixAtoms atoms(nullptr, &h.model->atom, &h.fixed, &h.view);
    dist.init_fixdist();
    angle.init_fixangle();
    tor.init_fixtor();
    atoms.init_fix_atoms();
    // The count is 0 and not 1 because the header row appears together with the first entry. The
    // init calls must come first, since the loop uses each model without a null check.
    for (QListView* v : {dist.list(), angle.list(), tor.list(), atoms.list()})
        EXPECT_EQ(v->model()->rowCount(), 0);
}

TEST(FixDialogs, ATorsionReopensTruncatedToWholeDegrees)
{
    Harness h;
    // Checks the unrounded angle first, so that the -63 below can come from truncation alone and
    // not from a wrong geometry.
    ASSERT_NEAR(h.model->atom.dihdrl(0, 1, 2, 3), -63.7, 1e-5);
    select(h.model->atom, {0, 1, 2, 3});
    dlgFixTor tor(nullptr, &h.model->atom, &h.fixed, &h.view);
    tor.init_fixtor();
    tor.accept_fixtor();
    EXPECT_EQ(tor.result(), 1);
    ASSERT_EQ(h.fixed.get_nfix_dihed(), 1);
    // Accept moves the entry from the pending list to the committed one and leaves the pending
    // list empty.
    EXPECT_EQ(h.fixed.get_nfix_dihed_tmp(), 0);
    tor.init_fixtor();
    // Truncation goes towards zero: -63.7 comes back as -63, where rounding would give -64.
    EXPECT_EQ(lines(tor.list()), QStringList({"At1  At2 At3 At4  Angle", "0-1-2-3   -63"}));
}

// Edit, then Accept: the pending box and nothing committed; after Update
// the Accept goes through. The table runs the three kinds.
TEST(FixDialogs, EditThenAcceptShowsThePendingBoxUntilUpdate)
{
    struct Case {
        const char* title;
        std::function<void(Harness&)> run;
    };
    // The lambda is generic because the three dialogs are different types with the same init,
    // edit_entry, update_atoms and accept_entries. A failing ASSERT leaves just this lambda, so
    // the caller's checks still run. committed is a call and not a number, since the count is read
    // both before and after the accept.
    auto steps = [](auto& dialog, Harness& h, const char* title, const QString& value, auto committed) {
        dialog.init();
        pick_row(dialog.list(), 1);
        // Edit copies the value into the field, and a filled field counts as a change not yet
        // applied.
        dialog.edit_entry();
        dialog.accept_entries();
        ASSERT_EQ(h.boxes.messages.size(), 1u);
        EXPECT_EQ(h.boxes.messages[0].title, title);
        EXPECT_EQ(h.boxes.messages[0].text.rfind("Changes in Fixed ", 0), 0u);
        // The refused Accept must leave the committed list untouched, not partly filled.
        EXPECT_EQ(committed(), 0);
        dialog.value_field()->setText(value);
        dialog.update_atoms();
        // Update empties the field once the value is taken, and this is what lets the next Accept
        // pass.
        EXPECT_TRUE(dialog.value_field()->text().isEmpty());
        dialog.accept_entries();
        // Still the one box from the first Accept: the second went through without a message.
        EXPECT_EQ(h.boxes.messages.size(), 1u);
        EXPECT_EQ(committed(), 1);
    };
    const Case cases[] = {
        {"Fix Distance",
         [&](Harness& h) {
             select(h.model->atom, {0, 3});
             dlgFixDist d(nullptr, &h.model->atom, &h.fixed, &h.view);
             steps(d, h, "Fix Distance", "3.25", [&] { return h.fixed.get_nfix_dist(); });
             int a, b;
             double v, fc;
             h.fixed.get_fixed_distance(0, &a, &b, &v, &fc);
             EXPECT_EQ(v, 3.25);
             // Editing the distance leaves the force constant at the 10 it got on opening.
             EXPECT_EQ(fc, 10.0);
         }},
        {"Fix Angle",
         [&](Harness& h) {
             select(h.model->atom, {0, 1, 2});
             dlgFixAngle d(nullptr, &h.model->atom, &h.fixed, &h.view);
             steps(d, h, "Fix Angle", "111.5", [&] { return h.fixed.get_nfix_angle(); });
             int a, b, c;
             double v, fc;
             h.fixed.get_fixed_angle(0, &a, &b, &c, &v, &fc);
             EXPECT_EQ(v, 111.5);
         }},
        {"Fix Torsion",
         [&](Harness& h) {
             select(h.model->atom, {0, 1, 2, 3});
             dlgFixTor d(nullptr, &h.model->atom, &h.fixed, &h.view);
             steps(d, h, "Fix Torsion", "-120.9", [&] { return h.fixed.get_nfix_dihed(); });
             int a, b, c, dd;
             double v;
             h.fixed.get_fixed_tor(0, &a, &b, &c, &dd, &v);
             // The committed torsion is in whole degrees, cut towards zero: -120.9 becomes -120.
             EXPECT_EQ(v, -120.0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // A new Harness for each kind, so the box and restraint counts start from zero again.
        Harness h;
        c.run(h);
    }
}

// Update keeps the entry when its field is empty or no number, so a second
// Update and two Edits in a row keep the value; Edit replaces the text.
TEST(FixDialogs, UpdateWithoutANumberKeepsTheEntry)
{
    struct Case {
        const char* name;
        // The texts are typed one after the other, each replacing the one before, so the last is
        // what Update sees.
        std::vector<QString> before_update;  // field texts typed after Edit; "" clears
        int edits;
        int updates;
        double expected;  // for the torsion; the distance keeps the same rule
    };
    // In the double update the first Update stores -75 and empties the field, and the second finds
    // it empty and keeps -75. The text "inf" does parse as a number but is refused because it is
    // not finite. Without an Edit, a typed -10 has no entry to go to.
    const Case cases[] = {
        {"double update", {"-75"}, 1, 2, -75.0},
        {"two edits then update", {}, 2, 1, -63.7},
        {"empty field", {""}, 1, 1, -63.7},
        {"no number", {"abc"}, 1, 1, -63.7},
        {"infinite", {"inf"}, 1, 1, -63.7},
        {"update before any edit", {"-10"}, 0, 1, -63.7},
        {"zero is a torsion", {"0"}, 1, 1, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        select(h.model->atom, {0, 1, 2, 3});
        dlgFixTor tor(nullptr, &h.model->atom, &h.fixed, &h.view);
        tor.init_fixtor();
        pick_row(tor.list(), 1);
        for (int k = 0; k < c.edits; ++k)
            tor.edit_fixtor();
        // After two Edits the field must read "-63.7" once, not twice in a row.
        if (c.edits > 0) {
            EXPECT_EQ(tor.value_field()->text(), "-63.7");
        }
        for (const QString& t : c.before_update)
            tor.value_field()->setText(t);
        for (int k = 0; k < c.updates; ++k)
            tor.update_atoms();
        int a, b, cc, d;
        double v;
        // Nothing has been accepted here, so the value is read from the pending list.
        h.fixed.get_fixed_tor_tmp_data(0, &a, &b, &cc, &d, &v);
        EXPECT_NEAR(v, c.expected, 1e-5);
    }
    // Distances and angles also refuse values of 0 or less.
    for (const char* text : {"0", "-1.5", ""}) {
        Harness h;
        select(h.model->atom, {0, 3});
        dlgFixDist dist(nullptr, &h.model->atom, &h.fixed, &h.view);
        dist.init_fixdist();
        pick_row(dist.list(), 1);
        dist.edit_fixdist();
        dist.value_field()->setText(text);
        dist.update_atoms();
        int a, b;
        double v, fc;
        h.fixed.get_fixed_dist_data(0, &a, &b, &v, &fc);
        // Compared exactly: a refused text must leave the measured distance as it was, not write
        // back a rounded copy.
        EXPECT_EQ(v, h.model->atom.distjm(0, 3)) << text;
    }
}

TEST(FixDialogs, CancelAfterAddAndDeleteLeavesTheCommittedRestraints)
{
    Harness h;
    // These two go straight into the committed list. Their different force constants would show up
    // in the row text if the rows were mixed up after Cancel.
    h.fixed.set_fixed_dist(0, 3, 3.0, 10.0);
    h.fixed.set_fixed_dist(1, 4, 4.5, 7.0);
    dlgFixDist dist(nullptr, &h.model->atom, &h.fixed, &h.view);
    dist.init_fixdist();
    const QStringList shown = lines(dist.list());
    // Selected after init on purpose: with two atoms selected, opening would have added the entry
    // itself.
    select(h.model->atom, {2, 4});
    dist.add_fixdist();
    pick_row(dist.list(), 1);
    dist.delete_fixdist();
    // The header, two committed entries and one added make four rows, and deleting row 1, the pair
    // 0-3, leaves three.
    EXPECT_EQ(lines(dist.list()).size(), 3);
    dist.cancel_fixdist();
    EXPECT_EQ(dist.result(), 0);
    // Cancel must empty the pending list, because the next init copies the committed restraints
    // into it again.
    EXPECT_EQ(h.fixed.get_nfix_dist_tmp(), 0);
    ASSERT_EQ(h.fixed.get_nfix_dist(), 2);
    dist.init_fixdist();
    // The rows must match in text and order, so the deleted 0-3 is back and the added 2-4 is gone.
    EXPECT_EQ(lines(dist.list()), shown);
}

// Closing through the frame or Escape acts as Cancel, so reopening does not
// append the committed restraints a second time.
TEST(FixDialogs, FrameCloseThenReopenGivesNoDuplicates)
{
    for (bool escape : {false, true}) {
        Harness h;
        h.fixed.set_fixed_dist(0, 3, 3.0, 10.0);
        dlgFixDist dist(nullptr, &h.model->atom, &h.fixed, &h.view);
        dist.init_fixdist();
        dist.show();
        if (escape) {
            // Qt handles Escape in a dialog through reject, while close() sends a close event, so
            // the two ways out are tried separately.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(&dist, &press);
        } else
            dist.close();
        EXPECT_FALSE(dist.isVisible());
        dist.init_fixdist();
        // Header and one restraint. If the pending list had survived the close, init would add the
        // committed entry to it and give three rows.
        EXPECT_EQ(lines(dist.list()).size(), 2) << escape;
        dist.accept_fixdist();
        EXPECT_EQ(h.fixed.get_nfix_dist(), 1);
    }
}

TEST(FixDialogs, AcceptRefusesAnEntryOnAnAtomThatIsGone)
{
    Harness h;
    select(h.model->atom, {0, 1, 2, 3});
    dlgFixTor tor(nullptr, &h.model->atom, &h.fixed, &h.view);
    tor.init_fixtor();
    // The chain has atoms 0 to 4, so atom 9 does not exist. The entry goes directly into the
    // pending list, next to the valid one from the selection.
    h.fixed.set_fixed_tor_atoms(1, 2, 3, 9, 60.0);
    tor.accept_fixtor();
    ASSERT_EQ(h.boxes.messages.size(), 1u);
    EXPECT_EQ(h.boxes.messages[0].title, "Fix Torsion");
    EXPECT_NE(h.boxes.messages[0].text.find("1-2-3-9"), std::string::npos);
    // Accept is all or nothing: the valid torsion 0-1-2-3 is not committed either, and both
    // entries stay pending.
    EXPECT_EQ(h.fixed.get_nfix_dihed(), 0);
    EXPECT_EQ(h.fixed.get_nfix_dihed_tmp(), 2);
}

TEST(FixAtomsDialog, ListsFixedThenSelectedAtomsAndDeletingRowZeroFreesThatAtom)
{
    Harness h;
    h.fixed.set_fixed_atoms(2);
    h.fixed.set_fixed_atoms(0);
    // Atom 2 is already fixed and is selected again, to show that opening appends the selection
    // without dropping repeats.
    select(h.model->atom, {4, 2});
    dlgFixAtoms atoms(nullptr, &h.model->atom, &h.fixed, &h.view);
    atoms.init_fix_atoms();
    EXPECT_EQ(lines(atoms.list()), QStringList({"FixedAtom: 2", "FixedAtom: 0", "FixedAtom: 4", "FixedAtom: 2"}));
    EXPECT_EQ(h.model->atom.get_nselatom(), 0);
    select(h.model->atom, {4, 3});
    atoms.add_fix_atoms();
    // Four rows become five: Add skips atom 4, which is listed already, and appends atom 3.
    EXPECT_EQ(lines(atoms.list()).size(), 5);
    pick_row(atoms.list(), 0);
    atoms.delete_fix_atoms();
    EXPECT_EQ(lines(atoms.list())[0], "FixedAtom: 0");
    atoms.accept_fix_atoms();
    // Deleting row 0 removes one mention of atom 2; its second mention stays, so the accepted
    // order is 0, 4, 2, 3.
    ASSERT_EQ(h.fixed.get_nfix_atoms(), 4);
    EXPECT_EQ(h.fixed.get_fixed_atoms(0), 0);
    EXPECT_EQ(h.fixed.get_fixed_atoms(1), 4);
    EXPECT_EQ(h.fixed.get_fixed_atoms(2), 2);
    EXPECT_EQ(h.fixed.get_fixed_atoms(3), 3);
    // The dialog's list is emptied; Cancel after new edits changes nothing.
    atoms.init_fix_atoms();
    // The deletion touches the dialog's own list, so after Cancel the four accepted atoms are
    // still there.
    pick_row(atoms.list(), 0);
    atoms.delete_fix_atoms();
    atoms.cancel_fix_atoms();
    EXPECT_EQ(h.fixed.get_nfix_atoms(), 4);
}
