// The Mark menu's restraint commands: the four restraint dialogs are made on
// first use and kept, the reset dialog is new for each use, and a dialog
// opened with atoms selected shows their restraint at once.

#include "model/atom.h"
#include "model/fixed.h"
#include "restraints/dlg_fix.h"
#include "restraints/dlgddrive.h"
#include "restraints/dlgscandist.h"
#include "restraints/dlgfixatoms.h"
#include "restraints/dlgreset.h"
#include "tests/app/command_window.h"
#include "tests/support/refdata.h"
#include "view/glwidget.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QEvent>
#include <QListView>
#include <gtest/gtest.h>

namespace {

template <class Dialog>
std::vector<Dialog*> dialogs_of(CommandWindow& w)
{
    std::vector<Dialog*> found;
    for (Dialog* d : w->findChildren<Dialog*>())
        found.push_back(d);
    return found;
}

}  // namespace

TEST(RestraintCommands, RestraintDialogsAreKeptAndTheResetDialogIsNewEachTime)
{
    CommandWindow w;
    w.read(test_data_dir() + "/compute/butane.sdf", 2);
    for (int round = 0; round < 2; ++round) {
        w->atom->add_selatom(0);
        w->atom->add_selatom(3);
        w.trigger("Fix Distance");
        w.trigger("Fix Atoms");
        w.trigger("Fix Angle");
        w.trigger("Fix Torsions");
        w.trigger("Reset");
    }
    ASSERT_EQ(dialogs_of<dlgFixDist>(w).size(), 1u);
    EXPECT_EQ(dialogs_of<dlgFixAtoms>(w).size(), 1u);
    EXPECT_EQ(dialogs_of<dlgFixAngle>(w).size(), 1u);
    EXPECT_EQ(dialogs_of<dlgFixTor>(w).size(), 1u);
    EXPECT_EQ(dialogs_of<dlgReset>(w).size(), 2u);
    dlgFixDist* dist = dialogs_of<dlgFixDist>(w)[0];
    EXPECT_TRUE(dist->isVisible());
    // Opened twice with the pair selected, without Accept or Cancel between:
    // two entries on the pair, as the dialog does not look for duplicates.
    EXPECT_EQ(dist->list()->model()->rowCount(), 3);
    EXPECT_EQ(w->fixed->get_nfix_dist_tmp(), 2);
    dist->accept_fixdist();
    EXPECT_EQ(w->fixed->get_nfix_dist(), 2);
    EXPECT_TRUE(w.boxes.messages.empty()) << w.last_text();
}

TEST(RestraintCommands, DriverAndScansOpenANewDialogForEveryUse)
{
    CommandWindow w;
    w.read(test_data_dir() + "/compute/butane.sdf", 2);
    for (int round = 0; round < 2; ++round) {
        w->atom->add_selatom(0);
        w->atom->add_selatom(1);
        w->atom->add_selatom(2);
        w->atom->add_selatom(3);
        w.trigger("Dihedral Driver");
        w.trigger("Distance Scan");
        w.trigger("Angle Scan");
    }
    EXPECT_EQ(dialogs_of<dlgDdrive>(w).size(), 2u);
    EXPECT_EQ(dialogs_of<dlgScanDist>(w).size(), 2u);
    EXPECT_EQ(dialogs_of<dlgScanAngle>(w).size(), 2u);
    for (dlgDdrive* d : dialogs_of<dlgDdrive>(w)) {
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->windowTitle(), "Dihedral Driver Setup");
    }
    EXPECT_TRUE(w.boxes.messages.empty()) << w.last_text();
}

namespace {
// Counts the paint events of a widget.
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};
}  // namespace

// The restraint lines and marks that Reset removes leave the view at once.
TEST(RestraintCommands, ResetRepaintsTheViewAtOnce)
{
    CommandWindow w;
    w.read(test_data_dir() + "/compute/butane.sdf", 2);
    w->fixed->set_fixed_dist(0, 3, 2.5, 10.0);
    w.show_until_drawable();
    w.trigger("Reset");
    dlgReset* reset = dialogs_of<dlgReset>(w).back();
    QCoreApplication::processEvents();
    PaintCounter counter;
    w->glwidget->installEventFilter(&counter);
    reset->set_all();
    reset->reset_data();
    QCoreApplication::processEvents();
    EXPECT_EQ(w->fixed->get_nfix_dist(), 0);
    EXPECT_GT(counter.paints, 0);
    w->glwidget->removeEventFilter(&counter);
}
