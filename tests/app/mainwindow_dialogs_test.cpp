// Every command that opens a dialog leaves no window behind once the dialog
// is closed: the dialogs made for one use are deleted, the few the window
// keeps are made once and shown again.

#include "model/atom.h"
#include "tests/app/command_window.h"
#include "tests/support/refdata.h"

#include <QApplication>
#include <QDialog>
#include <QSettings>
#include <QTimer>
#include <functional>

namespace {

using Prepare = std::function<void(CommandWindow&)>;

// One row of the command table. A row with two values leaves kept false, so its dialog has to be
// gone after each use; only rows that say true may leave a window behind.
struct DialogCommand {
    const char* command;
    Prepare prepare;
    bool kept = false;  // the window keeps the dialog for the next use
};

void select(CommandWindow& w, std::initializer_list<int> atoms)
{
    w->atom->clear_selatom();
    for (int a : atoms)
        w->atom->add_selatom(a);
}

int top_level_windows()
{
    // topLevelWidgets() lists hidden windows too, so a dialog that was closed but not deleted
    // still counts here.
    return QApplication::topLevelWidgets().size();
}

// The dialogs the command shows: modal ones are closed as they come up,
// modeless ones when the command has returned.
int use_and_close(CommandWindow& w, const char* command)
{
    int shown = 0;
    QTimer closer;
    closer.setInterval(20);
    // A modal dialog run in its own event loop keeps trigger() from returning until it closes, so
    // the closing must come from a timer that fires inside that loop. A tick closes one modal
    // dialog; nested ones go one after another.
    QObject::connect(&closer, &QTimer::timeout, [&shown] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            ++shown;
            modal->close();
        }
    });
    closer.start();
    w.trigger(command);
    closer.stop();
    // The list is a copy, and a dialog set to delete itself on close is only marked for deletion,
    // so the pointers stay valid through the loop.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top != w.window.get() && top->isVisible() && top->isWindow()) {
            ++shown;
            top->close();
        }
    }
    // No event loop runs between uses, so pending deleteLater() calls are carried out here;
    // without this, closed dialogs would still be in the count.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return shown;
}

const std::string butane = test_data_dir() + "/compute/butane.sdf";

}  // namespace

TEST(DialogCommands, ClosedDialogsAreDeleted)
{
    const Prepare none = [](CommandWindow&) {};
    const Prepare four = [](CommandWindow& w) { select(w, {0, 1, 2, 3}); };
    const Prepare one = [](CommandWindow& w) { select(w, {0}); };
    const Prepare spectrum = [](CommandWindow& w) { w.one_ir_mode(); };
    const Prepare two_molecules = [](CommandWindow& w) { w.read(butane, 2); };
    const Prepare several = [](CommandWindow& w) {
        QSettings("TalvenWorks", "Quarvex10").setValue("Read Molecule Filter", w->finfo->ftype_to_filter(2));
        for (int k = 0; k < 3; ++k)
            w.boxes.answer_file(test_data_dir() + "/compute/batch3.sdf");
    };
    const Prepare gaussian_input = [](CommandWindow& w) {
        QSettings("TalvenWorks", "Quarvex10").setValue("Save Molecule Filter", w->finfo->ftype_to_filter(14));
        for (int k = 0; k < 3; ++k)
            w.boxes.answer_file("/nonexistent-folder/butane.com");
    };
    const Prepare pov_picture = [](CommandWindow& w) {
        QSettings("TalvenWorks", "Quarvex10").setValue("Save Image Filter", "POV_Ray (*.pov)");
        for (int k = 0; k < 3; ++k)
            w.boxes.answer_file("/nonexistent-folder/butane.pov");
    };
    // Mark Pi answers with a message box instead of its dialog until a suitable force field such
    // as MM3 is chosen.
    const Prepare mm3 = [](CommandWindow& w) { w.trigger("MM3"); };
    const DialogCommand commands[] = {
        {"&Save", gaussian_input},
        {"&Save Graphics File", pov_picture},
        {"Enantiomer", none},
        {"Labels", none},
        {"Conformational Search", none},
        {"Grid Search", none},
        {"Dynamics", none},
        {"Dock", two_molecules},
        {"Distance Scan", none},
        {"Angle Scan", none},
        {"Dihedral Driver", none},
        {"Use GBSA Solvation Model", none},
        {"MultiStr File", several},
        {"Plot IR Spectrum", spectrum},
        {"Metals", none, true},
        {"Heterocycles", none},
        {"Solvents/Solvation", none},
        {"Delete Molecule", two_molecules},
        {"Fix Atoms", none, true},
        {"Fix Distance", none, true},
        {"Fix Angle", none, true},
        {"Fix Torsions", none, true},
        {"Mark Metal Atoms", one},
        {"Mark Pi Atoms", mm3},
        {"Reset", none},
        {"Change Atom Colors", none},
        {"Change Background Color", none},
        {"Update/Set External Paths", none},
        {"Calculation Threads", none},
        {"View Atom Types", none},
        {"Edit Atom Type", one},
        {"Help", none},
        {"RotB", four},
    };
    for (const DialogCommand& c : commands) {
        SCOPED_TRACE(c.command);
        // A new window for each command keeps dialogs held by one row out of the next row's count.
        CommandWindow w;
        w.read(butane, 2);
        c.prepare(w);
        // Counted after prepare, so windows that the set-up brings up are not blamed on the
        // command.
        const int before = top_level_windows();
        for (int use = 1; use <= 3; ++use) {
            ASSERT_GE(use_and_close(w, c.command), 1) << "no dialog opened at use " << use;
            // For a kept dialog the expected count is before + 1 at uses 1, 2 and 3; one made anew
            // each time and not deleted would give before + 2 at use 2.
            EXPECT_EQ(top_level_windows(), before + (c.kept ? 1 : 0)) << use;
        }
    }
}
