/*
 * Builds a real main window for almost every test, drives it by menu actions, direct calls and
 * queued events, and checks the actions, tool pages, settings, files and recorded boxes that
 * result. Replies to message boxes and file dialogs are queued in the recorder before the call
 * that asks for them, and a press on a modal dialog is likewise arranged before the call that
 * blocks. Stored settings and the energy thread count live outside the window, so tests that
 * depend on them set or clear them before building one and put them back afterwards. Exit, log and
 * help tests follow the same pattern on their own dialogs and on files in temporary folders or the
 * data directory.
 */
#include "app/dlgproperties.h"
#include "app/extpaths.h"
#include "app/helpbrowser.h"
#include "app/mainwindow.h"
#include "app/mydlgexit.h"
#include "builders/dlgatomtypes.h"
#include "builders/dlgpolymer.h"
#include "builders/monomer_file.h"
#include "confsearch/dlgvornabort.h"
#include "confsearch/dlggridsearch.h"
#include "confsearch/dlgvornsetup.h"
#include "confsearch/vorn.h"
#include "compute/compute.h"
#include "energy/energy_threads.h"
#include "forcefield/forcefield.h"
#include "forcefield/parameters.h"
#include "io/finfo.h"
#include "model/atom.h"
#include "model/datadir.h"
#include "spectra/dlgfreqcontrol.h"
#include "tests/support/message_recorder.h"
#include "tests/support/modal.h"
#include "view/glwidget.h"

#include <QLineEdit>
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLayout>
#include <QTextBrowser>
#include <QUrl>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QStackedLayout>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>

namespace {
// Gives one string per action in menu order, with "-" for a separator. Visibility is not looked
// at, so hidden entries keep their place in the list and must appear in an expected list too.
QStringList texts(const QList<QAction*>& actions)
{
    QStringList out;
    for (QAction* a : actions)
        out << (a->isSeparator() ? "-" : a->text());
    return out;
}

// Searches all descendants of the window for the exact caption, ampersand included: "&Copy"
// matches and "Copy" does not. Callers dereference the result at once, so a caption changed in the
// menus has to be changed here as well.
QAction* action(MainWindow& w, const QString& text)
{
    for (QAction* a : w.findChildren<QAction*>()) {
        if (a->text() == text)
            return a;
    }
    ADD_FAILURE() << "no action " << text.toStdString();
    return nullptr;
}

// Has to run before a window is built, because the window takes its stored settings up while it is
// constructed. The temporary QSettings writes the change out when it is destroyed at the end of
// the statement.
void clear_settings()
{
    QSettings("TalvenWorks", "Quarvex10").clear();
}

// Presses the button of that text in the exit dialog once it shows.
void press_in_exit_dialog(const QString& text)
{
    // Call this before the blocking call that shows the dialog. The caption is captured by value
    // because this function has returned by the time the dialog appears.
    when_modal([text](QWidget* modal) {
        for (QAbstractButton* b : modal->findChildren<QAbstractButton*>()) {
            if (b->text() == text) {
                b->click();
                // Leaves at once after the click, which may already have closed the dialog whose
                // buttons are being walked through, and so skips the failure below.
                return;
            }
        }
        ADD_FAILURE() << "no button " << text.toStdString();
    });
}

// Reads in binary mode so that line ends are compared byte for byte. A file that cannot be opened
// gives an empty string, which makes a comparison with expected text fail instead of throwing.
std::string read_file(const QString& path)
{
    std::ifstream in(QFile::encodeName(path).toStdString(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces whatever the file held. The temporary stream is closed at the end of the statement, so
// the text is on disk before the caller's next step reads it.
void write_file(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// The order of the members matters: the recorder is built before the window and destroyed after
// it, so boxes raised while the window is being constructed or torn down still reach a live
// recorder.
struct Window {
    MessageRecorder boxes;
    std::unique_ptr<MainWindow> window;
    Window() : window(std::make_unique<MainWindow>()) {}
    MainWindow& operator*() { return *window; }
    MainWindow* operator->() { return window.get(); }
};
}  // namespace

// Settings are cleared first, since ticks, styles and the force field left by an earlier run would
// otherwise change what a new window shows.
TEST(MainWindow, FirstStartHasTheMenusToolbarAndMarksOfAFreshInstall)
{
    clear_settings();
    Window w;
    EXPECT_EQ(w->windowTitle(), "untitled");
    EXPECT_EQ(w.boxes.messages.size(), 0u);
    EXPECT_FALSE(w->windowIcon().isNull());

    // Captions are compared with their ampersands, and position counts: adding, moving or renaming
    // a menu entry means changing this table. The empty strings in the File menu are entries
    // without text, which still take up their places.
    const std::vector<std::pair<QString, QStringList>> menus = {
        {"&File", {"&New", "&Open...", "&Save", "-", "&Read Backup File...", "Write Backup File...", "-",
                   "&Save Graphics File", "&Print...", "-", "", "", "", "", "", "-", "E&xit"}},
        {"Edit", {"Erase", "-", "Cu&t", "&Copy", "&Paste", "Select All", "-", "Epimer", "Enantiomer",
                  "Orient XY Plane"}},
        {"View", {"Labels", "-", "Draw Stick", "Draw Tubes", "Draw BallStick", "-", "Draw CPK", "Vdw Surfaces",
                  "-", "Draw Hydrogen Bonds", "Draw Back Bone", "Draw Ribbon", "-", "Side by Side Stereo",
                  "Red Green Stereo", "Draw Dipole Vector", "-", "Properties"}},
        {"Compute", {"Minimize", "Single Point", "Normal Vibrational Modes", "-", "Conformational Search",
                     "Grid Search", "Batch Optimization", "Dynamics", "Dock", "-", "Distance Scan", "Angle Scan",
                     "Dihedral Driver", "-", "Full Energy Printout", "-", "Use GBSA Solvation Model", "-",
                     "Mopac 2012", "Gaussian", "Batch Submit to QM", "Batch Process Gaussian Results"}},
        {"Display", {"Surface Area and Volume", "Assign Point Group", "-", "Compare", "Dihedral Plot", "Movie",
                     "Dot Map", "MultiStr File", "-", "Orbitals", "IR Spectra",
                     "Display Gaussian Data from Batch Process", "-", "Plot IR Spectrum", "Plot VCD Spectrum",
                     "Plot NMR Spectrum", "Plot UV Spectrum", "Plot Cube Data"}},
        {"Templates", {"Atom Types", "Metals", "Rings", "Amino Acids", "Sugars", "Nucleosides",
                       "Organo-Metallics", "Heterocycles", "Polymer Builder", "Crystallography",
                       "Solvents/Solvation"}},
        {"Molecule", {"Select Molecule", "Clear Selected Molecule", "Connect Molecules", "Find All Molecules",
                      "Delete Molecule", "Group Molecule Numbers"}},
        {"Mark", {"Fix Atoms", "Fix Distance", "Fix Angle", "Fix Torsions", "Mark Metal Atoms", "Mark Pi Atoms",
                  "Hydrogen Bonding", "Reset"}},
        {"ForceField", {"MMFF94", "MMX", "MM3", "OPLSAA", "United Atom"}},
        {"Options", {"Change Atom Colors", "Change Background Color", "Update/Set External Paths",
                     "Calculation Threads", "Use Added Parameters", "-", "View Atom Types", "Edit Atom Type"}},
        {"Help", {"Help"}},
    };
    const QList<QAction*> bar = w->menuBar()->actions();
    // Stops the test here on a wrong count, because the loop below indexes both the menu bar and
    // the table up to 10.
    ASSERT_EQ(bar.size(), 11);
    int separators = 0;
    for (int m = 0; m < 11; ++m) {
        EXPECT_EQ(bar[m]->text(), menus[m].first);
        const QList<QAction*> entries = bar[m]->menu()->actions();
        EXPECT_EQ(texts(entries), menus[m].second) << menus[m].first.toStdString();
        for (QAction* a : entries)
            separators += a->isSeparator();
    }
    // The table gives 4 in File, 2 in Edit, 5 in View, 5 in Compute, 3 in Display and 1 in
    // Options, which makes 20.
    EXPECT_EQ(separators, 20);
    for (QAction* recent : w->recentFileActions)
        EXPECT_FALSE(recent->isVisible());

    EXPECT_EQ(texts(w->drawToolBar->actions()),
              QStringList({"Draw", "Build", "SelA", "SelB", "AddB", "H-A/D", "Del", "MovA", "RotB", "Query",
                           "Update", "InitialView"}));
    EXPECT_EQ(w->drawFontSize, w->drawToolBar->actions().front()->font().pointSize());

    QStringList checked;
    for (QAction* a : w->findChildren<QAction*>()) {
        if (a->isChecked())
            checked << a->text();
    }
    // Sorted so that the comparison does not depend on the order in which the window created its
    // actions.
    checked.sort();
    EXPECT_EQ(checked, QStringList({"Draw Stick", "MMFF94"}));
    EXPECT_EQ(w->forcefield->field(), Field::MMFF94);
    EXPECT_EQ(w->atom->get_clickmode(), 4);

    // Page 2 is the atom types panel, as the tool dock test below confirms. The number kept by the
    // window and the index of the layout must agree.
    EXPECT_EQ(w->activeTool, 2);
    EXPECT_EQ(w->toolLayout->currentIndex(), 2);
    EXPECT_EQ(action(*w, "E&xit")->shortcut(), QKeySequence("Ctrl+Q"));
    EXPECT_EQ(action(*w, "&Copy")->shortcut(), QKeySequence("Ctrl+C"));
    EXPECT_EQ(action(*w, "Epimer")->statusTip(), "Epimerize a center. Select Center and two atoms to interchange");
    EXPECT_TRUE(action(*w, "Select All")->statusTip().isEmpty());
}

TEST(MainWindow, ChoosingAForceFieldUnticksTheOthers)
{
    Window w;
    action(*w, "MM3")->trigger();
    EXPECT_TRUE(action(*w, "MM3")->isChecked());
    EXPECT_FALSE(action(*w, "MMFF94")->isChecked());
    // Triggering a ticked entry again must leave it ticked. A checkable action that stood alone
    // would toggle off here and leave no force field marked.
    action(*w, "MM3")->trigger();
    EXPECT_TRUE(action(*w, "MM3")->isChecked());
}

TEST(MainWindow, AMissingParameterFileGivesOneBoxAndTheOthersAreRead)
{
    QTemporaryDir dir;
    const QString data = QString::fromStdString(data_directory());
    // Every parameter file but mm3.prm is copied, so exactly one read can fail, and a reader that
    // stopped at the first failure could not be told apart by the count alone from the next test's
    // case of five.
    for (const char* name : {"mmxconst.prm", "mmff94.prm", "oplsaa.prm", "oplsua.prm"})
        ASSERT_TRUE(QFile::copy(data + "/" + name, dir.path() + "/" + name));
    ForceField forcefield;
    Parameters parameters(&forcefield);
    MessageRecorder boxes;
    MainWindow::read_parameter_files(&parameters, dir.path().toStdString());
    ASSERT_EQ(boxes.messages.size(), 1u);
    EXPECT_EQ(boxes.messages[0].title, "ReadPRM");
    EXPECT_EQ(boxes.messages[0].text, "Unable to read mm3.prm!");
}

// An empty folder makes each read fail in turn, so the recorded texts show both the order of
// reading and that one failure does not stop the reads after it.
TEST(MainWindow, AllParameterFilesMissingGiveFiveBoxesInOrder)
{
    QTemporaryDir dir;
    ForceField forcefield;
    Parameters parameters(&forcefield);
    MessageRecorder boxes;
    MainWindow::read_parameter_files(&parameters, dir.path().toStdString());
    std::vector<std::string> seen;
    for (const MessageRequest& r : boxes.messages)
        seen.push_back(r.text);
    EXPECT_EQ(seen, std::vector<std::string>({"Unable to read mmxconst.prm!", "Unable to read mm3.prm!",
                                              "Unable to read mmff94.prm!", "Unable to read oplsaa.prm!",
                                              "Unable to read oplsua.prm!"}));
}

TEST(MainWindow, TheLogStartsEmptyInAFolderOnlyItsOwnerMayEnter)
{
    Window w;
    const QString log = QString::fromStdString(w->finfo->get_qvxOutname());
    ASSERT_FALSE(log.isEmpty());
    EXPECT_TRUE(log.endsWith("/quarv.out"));
    QFileInfo info(log);
    EXPECT_TRUE(info.exists());
    EXPECT_EQ(info.size(), 0);
    EXPECT_TRUE(QString::fromStdString(w->finfo->get_qvxBakname()).endsWith("/quarv.bak"));
    // Keeps just the group and other bits, which must all be clear. A folder with mode 0700 gives
    // an empty set, while 0750 would leave ReadGroup and ExeGroup and fail.
    QFile::Permissions others = QFileInfo(info.absolutePath()).permissions() &
                                (QFile::ReadOther | QFile::WriteOther | QFile::ExeOther | QFile::ReadGroup |
                                 QFile::WriteGroup | QFile::ExeGroup);
    EXPECT_EQ(others, QFile::Permissions());
}

TEST(MainWindow, ToolDockSitsRightAndCannotBeMovedClosedOrFloated)
{
    Window w;
    EXPECT_EQ(w->toolDock->windowTitle(), "Tools");
    EXPECT_EQ(w->toolDock->objectName(), "toolDock");
    EXPECT_EQ(w->toolWidget->objectName(), "toolWidget");
    EXPECT_EQ(w->toolDock->features(), QDockWidget::NoDockWidgetFeatures);
    EXPECT_EQ(w->toolDock->allowedAreas(), Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    EXPECT_EQ(w->dockWidgetArea(w->toolDock), Qt::RightDockWidgetArea);
    // Pages are addressed by number all over the program, so the count and the positions are
    // fixed: 18 widgets have the indexes 0 to 17. A page inserted in the middle would shift those
    // after it.
    ASSERT_EQ(w->toolLayout->count(), 18);
    EXPECT_EQ(w->toolLayout->widget(2), w->dlgatomtypes);
    // The cast compares the bare address without any conversion to the base class, so it holds as
    // long as the QWidget part lies at the start of the object.
    EXPECT_EQ(w->toolLayout->widget(7), reinterpret_cast<QWidget*>(w->minimwindow));
    EXPECT_EQ(w->toolLayout->widget(8), w->dlgvornabort);
    EXPECT_EQ(w->toolLayout->widget(11), w->dlgfreqcontrol);
    EXPECT_EQ(w->toolLayout->widget(12), w->dlgproperties);
    EXPECT_EQ(w->toolLayout->widget(17), w->dlgpolymer);
}

TEST(MainWindow, PolymerBuilderCommandShowsPageSeventeenAndClearsThePanel)
{
    Window w;
    w->atom->make_atom("C", 0, 0, 0);
    w->atom->add_selatom(0);
    w->dlgpolymer->set_S1();
    w->dlgpolymer->set_monomer_path(1, "/tmp/a.mono");
    // Makes sure a tag was really set, so that the -1 found after the command shows it was cleared
    // and not that it never existed.
    ASSERT_EQ(w->dlgpolymer->get_tag(TAG_S), 1);
    w->dlg_polymers();
    EXPECT_EQ(w->toolLayout->currentIndex(), 17);
    EXPECT_EQ(w->dlgpolymer->get_tag(TAG_S), -1);
    EXPECT_EQ(w->dlgpolymer->findChild<QLineEdit*>("copies")->text(), "1");
    // A recorder made after the command, so that what it holds comes from the build alone. The
    // complaint about monomer 1 shows that the path given above was forgotten.
    MessageRecorder recorder;
    w->dlgpolymer->build_poly1();
    EXPECT_TRUE(recorder.saw_text("Filename for monomer 1 is not set"));
}

TEST(MainWindow, PagesOutsideOneToSeventeenAreRefusedAndLeavingTheVibrationsStopsThem)
{
    Window w;
    w->set_active_tool(11);
    EXPECT_EQ(w->toolLayout->currentIndex(), 11);
    EXPECT_FALSE(w->dlgfreqcontrol->is_animating());  // showing the page does not start it
    struct Case {
        int page;
        int shown;
    };
    // Each case starts again from page 11 with the vibration running. Page 18 is refused, so 11
    // stays shown, and yet the animation stops; the same goes for 0, -1 and a switch from 11 to
    // itself. Page 0 is refused although the layout has a widget there. Page 5 is accepted and
    // stops it too.
    for (Case c : {Case{0, 11}, Case{18, 11}, Case{-1, 11}, Case{11, 11}, Case{5, 5}}) {
        w->set_active_tool(11);
        w->dlgfreqcontrol->start_animation();
        w->set_active_tool(c.page);
        EXPECT_EQ(w->toolLayout->currentIndex(), c.shown) << c.page;
        EXPECT_EQ(w->activeTool, c.shown) << c.page;
        EXPECT_FALSE(w->dlgfreqcontrol->is_animating()) << c.page;
    }
    // The last case left page 5 shown. Moving on from there to page 3 must not touch the
    // animation, which shows that the stop is tied to page 11 being the one in front.
    w->dlgfreqcontrol->start_animation();
    w->set_active_tool(3);
    EXPECT_TRUE(w->dlgfreqcontrol->is_animating());
}

// Every command of the menus and the toolbar is built: none answers "not available yet".
TEST(MainWindow, NoCommandSaysItIsNotAvailable)
{
    // The colour choosers, the GB/SA set-up, the heterocycle choice and the
    // batch submission open modal dialogs of their own.
    const QStringList modal = {"Change Atom Colors", "Change Background Color", "Use GBSA Solvation Model",
                               "Heterocycles", "Enantiomer", "Batch Submit to QM"};
    Window w;
    QStringList said;
    for (QAction* bar : w->menuBar()->actions()) {
        for (QAction* a : bar->menu()->actions()) {
            // Hidden entries are passed over because a user could not choose them. Exit and Help
            // are covered by tests of their own, and the commands in the list above would block on
            // a modal dialog that nothing here answers.
            if (!a->isSeparator() && a->isVisible() && a->text() != "E&xit" && a->text() != "Help" &&
                !modal.contains(a->text()))
                a->trigger();
        }
    }
    for (QAction* a : w->drawToolBar->actions())
        a->trigger();
    for (const MessageRequest& r : w.boxes.messages) {
        const QString text = QString::fromStdString(r.text);
        // Cuts the ending off so that the failure message lists bare command names: "Dock: not
        // available yet" would be reported as "Dock".
        if (text.endsWith(": not available yet"))
            said << text.chopped(QString(": not available yet").size());
    }
    EXPECT_TRUE(said.isEmpty()) << said.join(", ").toStdString();
}

TEST(MainWindow, AnExceptionInACommandIsLoggedOnceAndTheWindowGoesOn)
{
    // Static because the message handler is a plain function pointer, so its lambda can capture
    // nothing. The list outlives the test and is therefore emptied before each run.
    static QStringList logged;
    logged.clear();
    QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& m) {
        if (type == QtCriticalMsg)
            logged << m;
    });
    Window w;
    // The zero timer throws from inside event delivery, as the slot of a command would. Thrown
    // directly in the test body, the exception would never pass through the application's event
    // handling.
    QTimer::singleShot(0, &*w, [] { throw std::runtime_error("bad command"); });
    QApplication::processEvents();
    // The earlier handler goes back before the checks, so messages from the rest of the test are
    // not collected.
    qInstallMessageHandler(previous);
    EXPECT_EQ(logged, QStringList({"Execption bad command"}));
    action(*w, "Grid Search")->trigger();
    EXPECT_NE(w->dlggridsearch, nullptr);
}

TEST(MainWindow, CancelExitKeepsTheWindowAndWritesNoSettings)
{
    clear_settings();
    Window w;
    w->show();
    // Arranged before close(), which does not return until the exit dialog has been answered.
    press_in_exit_dialog("Cancel Exit");
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());
    EXPECT_NE(w->atom, nullptr);
    // Means something because the settings were cleared at the start: a stored geometry could have
    // come from this close alone.
    EXPECT_FALSE(QSettings("TalvenWorks", "Quarvex10").contains("geometry"));
    action(*w, "Grid Search")->trigger();
    EXPECT_NE(w->dlggridsearch, nullptr);
}

// The first window lives in an inner block, so it has been closed and destroyed before the second
// one reads the settings. Both are in the same process, and QSettings carries the values from one
// to the other.
TEST(MainWindow, SettingsSurviveARestartButBackboneRibbonAndOrbitalsDoNot)
{
    clear_settings();
    {
        Window w;
        w->show();
        w->glwidget->set_stickStyle(false);
        w->glwidget->set_tubeStyle(true);
        w->glwidget->set_drawBbone(true);
        w->glwidget->set_drawRibbon(true);
        w->glwidget->set_drawOrbitals(true);
        w->glwidget->set_drawHBond(true);
        w->extpaths->set_mopacPath("/opt/mopac/MOPAC2012.exe");
        EXPECT_EQ(fixed_energy_threads(), 0);
        set_energy_threads(4);
        press_in_exit_dialog("Exit Program");
        EXPECT_TRUE(w->close());
        // The model is already released when close() returns, although the window object itself
        // lives on until the end of the block.
        EXPECT_EQ(w->atom, nullptr);
    }
    QSettings settings("TalvenWorks", "Quarvex10");
    EXPECT_TRUE(settings.contains("geometry"));
    Window w;
    EXPECT_FALSE(action(*w, "Draw Stick")->isChecked());
    EXPECT_TRUE(action(*w, "Draw Tubes")->isChecked());
    EXPECT_TRUE(w->glwidget->get_drawHBond());
    EXPECT_FALSE(w->glwidget->get_drawBbone());
    EXPECT_FALSE(w->glwidget->get_drawRibbon());
    EXPECT_FALSE(w->glwidget->get_drawOrbitals());
    EXPECT_EQ(w->extpaths->get_mopacPath(), "/opt/mopac/MOPAC2012.exe");
    EXPECT_EQ(fixed_energy_threads(), 4);
    // Puts back the stored settings and the thread count, both of which would otherwise reach the
    // tests that run later.
    clear_settings();
    set_energy_threads(0);
}

// Closing during a minimisation would delete the driver under it.
TEST(MainWindow, ClosingWhileACalculationRunsIsRefused)
{
    Window w;
    w->show();
    // Marks a calculation as running without starting one. No press is arranged for an exit
    // dialog, because the close must be refused before it gets that far.
    w->compute->setup_calculation();
    ASSERT_TRUE(w->compute->is_busy());
    // The view leaves the model alone meanwhile.
    EXPECT_TRUE(w->glwidget->busy());
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w.boxes.saw_text("A calculation is running"));
    EXPECT_NE(w->compute, nullptr);
    // Lifts the busy state again so that the window is destroyed with no calculation pending.
    w->compute->end_calculation();
}

// A help window has no parent, and dialogs of the window are windows of their
// own: "Exit Program" closes them all and ends the event loop, so nothing
// can reach the deleted objects afterwards.
TEST(MainWindow, ExitProgramClosesHelpAndDialogsAndEndsTheLoop)
{
    Window w;
    w->show();
    HelpBrowser::showPage("index.html");
    auto* child = new QDialog(&*w);
    MainWindow* window = &*w;
    // The dialog works on the model when it is closed, as real ones do.
    Atom* model = window->atom;
    // The model is empty, so get_natom() is 0 and the added 1 counts the call itself. A final
    // value of 1 means the handler ran exactly once, while the model could still be read.
    int uses = 0;
    QObject::connect(child, &QDialog::finished, child, [model, &uses] { uses += model->get_natom() + 1; });
    child->show();
    bool timedOut = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&timedOut] {
        timedOut = true;
        QCoreApplication::quit();
    });
    // If the exit does not end the event loop, this timer does so after ten seconds, and the test
    // fails on timedOut instead of hanging.
    guard.start(10000);
    // Queued so that the close happens inside the running loop, since a quit requested before
    // exec() starts would not end it.
    QTimer::singleShot(0, window, [window] {
        press_in_exit_dialog("Exit Program");
        window->close();
    });
    qApp->exec();
    EXPECT_FALSE(timedOut);
    EXPECT_FALSE(child->isVisible());
    EXPECT_EQ(uses, 1);
    EXPECT_EQ(window->atom, nullptr);
    // Nothing delivers deferred deletions once exec() has returned, so they are carried out here
    // before the remaining top-level widgets are looked at.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_FALSE(top->isVisible()) << top->metaObject()->className();
}

// The log is written without a final line end, and the copy must gain one. Three saves to the same
// target then follow in an order that matters: a new file, an append after its content is reset to
// "old", and an overwrite that has to remove both the old line and the appended ones.
TEST(ExitDialog, SaveLogOverwritesAppendsAndEndsTheLastLine)
{
    Window w;
    QTemporaryDir dir;
    write_file(w->finfo->get_qvxOutname(), "Energy 1\nEnergy 2");
    MydlgExit dialog(&*w, w->atom, w->finfo);
    const QString target = dir.path() + "/copy.out";
    w.boxes.answer_file(target.toStdString());
    dialog.write_log();
    EXPECT_EQ(read_file(target), "Energy 1\nEnergy 2\n");
    ASSERT_FALSE(w.boxes.fileDialogs.empty());
    EXPECT_EQ(w.boxes.fileDialogs.back().title, "Save Log File");
    EXPECT_EQ(w.boxes.fileDialogs.back().filter, "Log File (*.out)");

    write_file(target.toStdString(), "old\n");
    // The target exists from here on, so a save asks two things: the file name and then what to do
    // with the file. Both replies have to be queued beforehand.
    w.boxes.answer_file(target.toStdString());
    w.boxes.answer(2);  // Append
    dialog.write_log();
    EXPECT_EQ(read_file(target), "old\nEnergy 1\nEnergy 2\n");

    w.boxes.answer_file(target.toStdString());
    w.boxes.answer(1);  // Overwrite
    dialog.write_log();
    EXPECT_EQ(read_file(target), "Energy 1\nEnergy 2\n");

    // A name without an extension is used as typed.
    w.boxes.answer_file((dir.path() + "/plain").toStdString());
    dialog.write_log();
    EXPECT_TRUE(QFileInfo::exists(dir.path() + "/plain"));
}

// The log's folder goes with the program, so a copy that fails must say so.
TEST(ExitDialog, ALogThatCannotBeSavedIsReported)
{
    Window w;
    QTemporaryDir dir;
    write_file(w->finfo->get_qvxOutname(), "Energy 1\n");
    MydlgExit dialog(&*w, w->atom, w->finfo);
    // Shown without exec() so that the visibility checks below can tell whether a failed save
    // closed the dialog.
    dialog.show();
    // The folder does not exist, so the target cannot be created. The second half of the test
    // turns this round: the target is fine but the log itself has been removed.
    w.boxes.answer_file((dir.path() + "/missing/folder/copy.out").toStdString());
    dialog.write_log();
    EXPECT_TRUE(w.boxes.saw_text("error writing file: "));
    EXPECT_TRUE(dialog.isVisible());

    QFile::remove(QString::fromStdString(w->finfo->get_qvxOutname()));
    w.boxes.answer_file((dir.path() + "/copy.out").toStdString());
    dialog.write_log();
    EXPECT_TRUE(w.boxes.saw_text("Unable to read the log file"));
    EXPECT_TRUE(dialog.isVisible());
}

// With no atoms there is nothing to save, so neither a file dialog nor a message may appear.
TEST(ExitDialog, SaveStructureOfAnEmptyModelAsksNothing)
{
    Window w;
    MydlgExit dialog(&*w, w->atom, w->finfo);
    dialog.write_str();
    EXPECT_TRUE(w.boxes.fileDialogs.empty());
    EXPECT_TRUE(w.boxes.messages.empty());
}

TEST(ExitDialog, ButtonsStandInOrderAndEscapeCancels)
{
    Window w;
    MydlgExit dialog(&*w, w->atom, w->finfo);
    QStringList order;
    for (int i = 0; i < dialog.layout()->count(); ++i)
        order << qobject_cast<QAbstractButton*>(dialog.layout()->itemAt(i)->widget())->text();
    EXPECT_EQ(order, QStringList({"Save Structure", "Save Log File", "Exit Program", "Cancel Exit"}));
    EXPECT_TRUE(dialog.windowTitle().isEmpty());
    when_modal([](QWidget* modal) {
        // The key event is sent straight to the dialog, so the test does not depend on which
        // window has the keyboard focus.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(modal, &escape);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
}

TEST(HelpBrowser, OpensTheIndexInAWindowOfItsOwnAndFollowsLinks)
{
    // Counted first because earlier tests may have left top-level widgets behind; the checks below
    // compare against this number and not against zero.
    const int before = QApplication::topLevelWidgets().size();
    HelpBrowser::showPage("index.html");
    // The second call must open a second window and not reuse the first, hence the two browsers
    // and the count of before + 2.
    HelpBrowser::showPage("index.html");
    QList<HelpBrowser*> browsers;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* b = qobject_cast<HelpBrowser*>(top); b && b->isVisible())
            browsers << b;
    }
    ASSERT_EQ(browsers.size(), 2);
    EXPECT_EQ(QApplication::topLevelWidgets().size(), before + 2);
    EXPECT_EQ(browsers[0]->windowTitle(), "Help: Quarvex Help");
    EXPECT_EQ(browsers[0]->size(), QSize(500, 400));
    auto* text = browsers[0]->findChild<QTextBrowser*>();
    // Stands in for a click on a link: changing the source must also bring the window title to
    // that of the new page.
    text->setSource(QUrl("help/file.html"));
    EXPECT_EQ(browsers[0]->windowTitle(), "Help: File menu");
    EXPECT_TRUE(text->toPlainText().contains("Save Graphics File"));
    for (HelpBrowser* b : browsers)
        b->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(QApplication::topLevelWidgets().size(), before);
}

// The part after "Help: " comes from the page, so a page that cannot be loaded leaves it blank
// while the window is still built.
TEST(HelpBrowser, AMissingPageLeavesAnEmptyTitle)
{
    HelpBrowser browser(QString::fromStdString(data_directory()), "nothing.html");
    EXPECT_EQ(browser.windowTitle(), "Help: ");
}

TEST(HelpBrowser, EveryMenuHasAPageListingItsCommands)
{
    Window w;
    const QString dir = QString::fromStdString(data_directory());
    const QString index = QString::fromStdString(read_file(dir + "/index.html"));
    for (QAction* bar : w->menuBar()->actions()) {
        // The page name follows from the caption: "&File" becomes "File" and then
        // "help/file.html". A new menu therefore needs a page of that name and a mention of it in
        // the index.
        QString name = bar->text().remove('&');
        const QString page = "help/" + name.toLower() + ".html";
        EXPECT_TRUE(index.contains(page)) << page.toStdString();
        const QString html = QString::fromStdString(read_file(dir + "/" + page));
        for (QAction* a : bar->menu()->actions()) {
            QString text = a->text().remove('&');
            if (!a->isSeparator() && !text.isEmpty()) {
                // The caption has to appear in bold without its ampersand, so "&Save" is looked
                // for as "<b>Save</b>". An entry renamed in the menu must be renamed in its help
                // page too.
                EXPECT_TRUE(html.contains("<b>" + text + "</b>")) << page.toStdString() << " " << text.toStdString();
            }
        }
    }
}

// The native writer's conformer line reads the search through the links the window sets.
TEST(MainWindow, NativeFileCarriesTheSearchsConformerCountAndEnergy)
{
    Window w;
    w->atom->increment_molecule();
    w->atom->make_atom("C", 0.0, 0.0, 0.0);
    w->atom->make_atom("C", 1.5, 0.0, 0.0);
    w->atom->make_bond(0, 1, 1);
    w->atom->generate_bonds();
    QTemporaryDir dir;
    const QString path = dir.filePath("one.qvx");
    w->finfo->set_append(false);
    w->finfo->write_qvx(path.toStdString());
    // A search that has found nothing must leave no conformer line, which also shows that the line
    // found later comes from the two values set next.
    EXPECT_EQ(read_file(path).find("conformer"), std::string::npos);
    w->vorn->nfound = 3;
    w->vorn->ecurrent = -12.3456;
    w->finfo->write_qvx(path.toStdString());
    // The energy is written with three decimals after two spaces, so -12.3456 appears as -12.346.
    EXPECT_NE(read_file(path).find("conformer 3  -12.346\n"), std::string::npos) << read_file(path);
}

// The command opens a fresh set-up dialog beside the search progress panel.
TEST(MainWindow, ConformationalSearchOpensTheSetUpDialog)
{
    Window w;
    action(*w, "Conformational Search")->trigger();
    ASSERT_NE(w->dlgvornsetup, nullptr);
    EXPECT_TRUE(w->dlgvornsetup->isVisible());
    EXPECT_EQ(w->dlgvornsetup->windowTitle(), "Conformational Search Setup");
    // Page 8 is the search progress panel, so the command brings it to the front even before a
    // search has been started from the dialog.
    EXPECT_EQ(w->activeTool, 8);
    dlgVornSetup* first = w->dlgvornsetup;
    action(*w, "Conformational Search")->trigger();
    EXPECT_NE(w->dlgvornsetup, first);
    EXPECT_EQ(w.boxes.messages.size(), 0u);
}
