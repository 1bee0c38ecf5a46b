// The Compute menu of the main window on a small SD file: the jobs that the
// commands run, what they leave in the properties panel, the GB/SA switch,
// the refusal of a second job while one runs, and the progress panel of a
// long computation.

#include "app/dlgproperties.h"
#include "app/mainwindow.h"
#include "builders/dlgnucleosides.h"
#include "compute/compute.h"
#include "confsearch/dlggridsearch.h"
#include "confsearch/dlgvornabort.h"
#include "confsearch/vorn.h"
#include "forcefield/forcefield.h"
#include "io/finfo.h"
#include "model/atom.h"
#include "spectra/dlgfreqcontrol.h"
#include "tests/app/command_window.h"
#include "tests/support/refdata.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QStackedLayout>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <map>

namespace {

// The window the tests below drive. A test queues its answers to file and message boxes in
// `boxes`, triggers a menu command by its text, and then reads back the panel, the log size or the
// boxes that came up. Its `read` hides the base class's and fixes the type code at 2, the SD files
// under compute/. Another type needs the qualified `CommandWindow::read`.
struct Window : CommandWindow {
    void read(const std::string& name) { CommandWindow::read(test_data_dir() + "/compute/" + name, 2); }
    // Size on disk of the program's output log. A new QFileInfo is made per call, so no cached
    // size is returned. Tests compare two readings to learn whether a command wrote to the log. A
    // file that does not exist counts as 0.
    qint64 log_size() const { return QFileInfo(QString::fromStdString(window->finfo->get_qvxOutname())).size(); }
    // The value beside a caption of the properties panel, after a refresh.
    QString shown(const QString& caption)
    {
        // The refresh comes first because commands may have stored values that the labels do not
        // show yet. The search then goes down column 0 for the exact caption and returns the text
        // of column 1 in the same row.
        window->dlgproperties->update();
        auto* grid = window->dlgproperties->findChild<QGridLayout*>();
        for (int row = 0; row < grid->rowCount(); ++row) {
            auto* label = qobject_cast<QLabel*>(grid->itemAtPosition(row, 0)->widget());
            if (label && label->text() == caption)
                return qobject_cast<QLabel*>(grid->itemAtPosition(row, 1)->widget())->text();
        }
        ADD_FAILURE() << "no row " << caption.toStdString();
        return QString();
    }
};

// Presses a button of the next modal dialog once it is open.
void press_in_modal(const QString& button)
{
    // Call this before the command that opens the dialog, because a modal dialog blocks its caller
    // until it is closed. The zero timer fires from the dialog's own event loop, when the dialog
    // is the active modal widget. One call serves one dialog. The ASSERT inside leaves just this
    // lambda, not the test.
    QTimer::singleShot(0, [button] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        for (QPushButton* b : modal->findChildren<QPushButton*>()) {
            if (b->text() == button) {
                b->click();
                return;
            }
        }
        ADD_FAILURE() << "no button " << button.toStdString();
    });
}

}  // namespace

TEST(ComputeCommands, MinimizeAndSinglePointLogAndStoreTheResults)
{
    // Each command gets a fresh window and a fresh read, so the second cannot pass on an energy
    // left by the first.
    for (const char* command : {"Minimize", "Single Point"}) {
        Window w;
        w.read("butane.sdf");
        const QString before = w.shown("MM Energy");
        const qint64 logged = w.log_size();
        w.trigger(command);
        EXPECT_GT(w.log_size(), logged) << command;
        EXPECT_EQ(w->activeTool, 7) << command;
        EXPECT_NE(w->compute->get_total_energy(), 0.0) << command;
        const QString energy = w.shown("MM Energy");
        EXPECT_NE(energy, before) << command;
        // The panel hands back printed text, so the number is compared within 1e-4 of the computed
        // one and not exactly.
        EXPECT_NEAR(energy.toDouble(), w->compute->get_total_energy(), 1e-4) << command;
        EXPECT_NEAR(w.shown("Dipole Moment").toDouble(), w->compute->get_dipoleMoment(), 1e-4) << command;
        EXPECT_TRUE(w.boxes.messages.empty()) << command;
    }
}

TEST(ComputeCommands, FullEnergyPrintoutLeavesThePanelAsItWas)
{
    Window w;
    w.read("butane.sdf");
    // Marker values that a stored result would overwrite. Both 12.5 and 0.25 are exact in binary,
    // so they come back from the panel's text unchanged and can be compared with EXPECT_EQ.
    w->dlgproperties->setMMEnergy(12.5);
    w->dlgproperties->setDipMom(0.25);
    const int page = w->activeTool;
    const qint64 logged = w.log_size();
    w.trigger("Full Energy Printout");
    EXPECT_GT(w.log_size(), logged);
    EXPECT_EQ(w.shown("MM Energy").toDouble(), 12.5);
    EXPECT_EQ(w.shown("Dipole Moment").toDouble(), 0.25);
    EXPECT_EQ(w->activeTool, page);
}

TEST(ComputeCommands, AtomNeedingCommandsDoNothingOnAnEmptyModel)
{
    Window w;
    const int page = w->activeTool;
    const qint64 logged = w.log_size();
    // The commands share one window, and the checks after the loop cover their joint effect: a
    // page change, log output, a box or an open dialog from one of them fails the test.
    for (const char* command : {"Minimize", "Single Point", "Full Energy Printout", "Dynamics", "Dock"})
        w.trigger(command);
    EXPECT_EQ(w->activeTool, page);
    EXPECT_EQ(w.log_size(), logged);
    EXPECT_TRUE(w.boxes.messages.empty());
    // Dialogs that exist but are hidden also turn up among the window's children, so visibility is
    // tested and not their number.
    for (QDialog* d : w->findChildren<QDialog*>())
        EXPECT_FALSE(d->isVisible());
}

TEST(ComputeCommands, GbsaOnThroughTheDialogOffWithoutItCancelLeavesItOff)
{
    Window w;
    QAction* entry = nullptr;
    // The action itself is kept, not just triggered by name, because the test also reads its check
    // mark.
    for (QAction* a : w->findChildren<QAction*>())
        if (a->text() == "Use GBSA Solvation Model")
            entry = a;
    ASSERT_NE(entry, nullptr);

    // Triggering a checkable action flips its mark before the command runs. After Cancel the mark
    // therefore has to be back off, in step with the force field's flag.
    press_in_modal("Cancel");
    entry->trigger();
    EXPECT_EQ(w->forcefield->get_use_gbsa(), 0);
    EXPECT_FALSE(entry->isChecked());

    press_in_modal("Accept");
    entry->trigger();
    EXPECT_EQ(w->forcefield->get_use_gbsa(), 1);
    EXPECT_TRUE(entry->isChecked());

    entry->trigger();  // no dialog: a pending press would fail the test
    EXPECT_EQ(w->forcefield->get_use_gbsa(), 0);
    EXPECT_FALSE(entry->isChecked());
}

TEST(ComputeCommands, ASecondJobIsRefusedWhileTheFirstRuns)
{
    Window w;
    w.read("butane.sdf");
    bool triedDuringJob = false;
    // Set before the first job starts, so that it fires when that job processes events. The busy
    // state is noted before the second Minimize is triggered. If the job never let events through,
    // the flag would stay false and the ASSERT below would stop the test.
    QTimer::singleShot(0, &*w.window, [&] {
        triedDuringJob = w->compute->is_busy();
        w.trigger("Minimize");
    });
    w.trigger("Minimize");
    ASSERT_TRUE(triedDuringJob);
    EXPECT_TRUE(w.boxes.saw_text("A calculation is running. Stop it first, then try again."));
}

TEST(ComputeCommands, DynamicsAndDockOpenANewDialogPerUse)
{
    Window w;
    w.read("butane.sdf");
    // The window may already own dialogs, so the tests count from this baseline. Two uses of
    // Dynamics must add two, which shows that the first dialog is not reused.
    const int before = w->findChildren<QDialog*>().size();
    w.trigger("Dynamics");
    w.trigger("Dynamics");
    EXPECT_EQ(w->findChildren<QDialog*>().size(), before + 2);
    // One molecule: docking needs two.
    w.trigger("Dock");
    EXPECT_EQ(w->findChildren<QDialog*>().size(), before + 2);
}

TEST(ComputeCommands, DockOpensForTwoMoleculesReadFromOneFile)
{
    QTemporaryDir dir;
    const QString native = dir.filePath("waters.qvx");
    {
        // The inner block closes the file at its end, so its contents are flushed to disk before a
        // window reads it.
        QFile out(native);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // Atoms 1 to 3 are one water and 4 to 6 the same water moved by 5 along x: 0.96 becomes
        // 5.96 and -0.24 becomes 4.76. The bond entries stay within each group of three (1-2, 1-3
        // and 4-5, 4-6), which is what makes two molecules.
        out.write("{QVX two waters\nATOMTYPES 7\nAT 1 6 0 0 0 B 2 1 3 1\nAT 2 5 0.96 0 0 B 1 1\n"
                  "AT 3 5 -0.24 0.93 0 B 1 1\nAT 4 6 5 0 0 B 5 1 6 1\nAT 5 5 5.96 0 0 B 4 1\n"
                  "AT 6 5 4.76 0.93 0 B 4 1\n}\n");
    }
    struct Case {
        std::string path;
        int code;
    };
    // Both file types are tried, since the Dock command depends on the molecules being told apart
    // after either reader.
    for (const Case& c : {Case{test_data_dir() + "/compute/methanol_dimer.sdf", 2}, Case{native.toStdString(), 1}}) {
        SCOPED_TRACE(c.path);
        Window w;
        w.CommandWindow::read(c.path, c.code);
        // A failed read would leave the model empty, and Dock does nothing then. Stopping here
        // keeps that apart from a fault in Dock itself.
        ASSERT_GT(w->atom->get_natom(), 0);
        const int before = w->findChildren<QDialog*>().size();
        w.trigger("Dock");
        EXPECT_EQ(w->findChildren<QDialog*>().size(), before + 1);
    }
}

TEST(ComputeCommands, LonePairsUnderMmxGiveTheNoticeOtherFieldsTheFileDialog)
{
    struct Case {
        Field field;
        bool notice;
    };
    for (const Case c : {Case{Field::MMX, true}, Case{Field::MM3, false}}) {
        Window w;
        w.read("water.sdf");
        // The atom is retyped after the read, in both cases alike, so the force field alone
        // decides between the notice and the file dialog.
        w->atom->set_mmx_type(1, 20);
        w->forcefield->set_field(c.field);
        w.trigger("Normal Vibrational Modes");
        EXPECT_EQ(w.boxes.saw_text("This structure has lone pairs and is using the MMX force field."), c.notice);
        // No file answer is queued, so the dialog is recorded and counts as cancelled. The ASSERT
        // also guards the index into fileDialogs below.
        ASSERT_EQ(w.boxes.fileDialogs.size(), c.notice ? 0u : 1u) << c.field;
        if (!c.notice) {
            EXPECT_EQ(w.boxes.fileDialogs[0].title, "Save Vibration File");
            EXPECT_EQ(w.boxes.fileDialogs[0].filter, "Vibration File (*.vib)");
        }
    }
}

TEST(ComputeCommands, NormalModesWriteTheNamedFileACancelChangesNothing)
{
    QTemporaryDir dir;
    Window w;
    w.read("water.sdf");
    w->forcefield->set_field(Field::MM3);
    const int page = w->activeTool;
    w.trigger("Normal Vibrational Modes");  // cancelled
    EXPECT_EQ(w->activeTool, page);
    // The energy is compared as text: a cancelled run must leave the "0" shown for a structure
    // that has not been computed, and the finished run below must replace it.
    EXPECT_EQ(w.shown("MM Energy"), "0");

    // The name is taken as given: no extension is added.
    const QString path = dir.filePath("water_modes");
    w.boxes.answer_file(path.toStdString());
    w.trigger("Normal Vibrational Modes");
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_FALSE(QFileInfo::exists(path + ".vib"));
    EXPECT_EQ(w->activeTool, 11);
    EXPECT_NE(w.shown("MM Energy"), "0");
}

// Eclipsed ethane is a saddle point: the vibration panel lists its turn
// about the C-C bond with a negative wavenumber, marked as imaginary, and
// no other mode so.
TEST(ComputeCommands, NormalModesOfASaddleMarkItsImaginaryMode)
{
    QTemporaryDir dir;
    Window w;
    w.read("ethane_eclipsed.sdf");
    w->forcefield->set_field(Field::MMFF94);
    w.boxes.answer_file(dir.filePath("ethane.vib").toStdString());
    w.trigger("Normal Vibrational Modes");
    ASSERT_EQ(w->activeTool, 11);
    QComboBox* list = w->dlgfreqcontrol->findChild<QComboBox*>();
    ASSERT_NE(list, nullptr);
    // Ethane has 8 atoms, so 3 x 8 = 24 modes are listed. That is its 18 vibrations and the 6
    // translations and rotations, which must not be marked as imaginary either.
    ASSERT_EQ(list->count(), 24);
    QStringList marked;
    for (int i = 0; i < list->count(); ++i)
        if (list->itemText(i).endsWith(" (imaginary)"))
            marked << list->itemText(i);
    ASSERT_EQ(marked.size(), 1) << marked.join(", ").toStdString();
    // The prefix fixes the sign and the whole wavenumbers but leaves the decimals free.
    EXPECT_TRUE(marked[0].startsWith("-336.")) << marked[0].toStdString();
}

namespace {

// Splits an SD file into its records, each with its closing "$$$$" line. For "A$$$$\nB$$$$\n" the
// first end is 1 and the next start 6, giving "A$$$$\n" and then "B$$$$\n". Text after the last
// delimiter is dropped, and a file that cannot be opened gives an empty list. The match needs a
// bare newline after the dollar signs.
std::vector<std::string> records(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const std::string text = file.readAll().toStdString();
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("$$$$\n", start)) != std::string::npos; start = end + 5)
        out.push_back(text.substr(start, end + 5 - start));
    return out;
}
}  // namespace

TEST(ComputeCommands, BatchMinimisesEveryStructureIntoTheOutputFile)
{
    QTemporaryDir dir;
    Window w;
    const QString in = QString::fromStdString(test_data_dir() + "/app/three_structures.sdf");
    const QString out = dir.filePath("minimised.sdf");
    // QSettings values outlive a test, so both filters are set here and do not depend on what an
    // earlier test stored.
    QSettings settings("TalvenWorks", "Quarvex10");
    const QString filter = w->finfo->ftype_to_filter(2);
    settings.setValue("Read Molecule Filter", filter);
    settings.setValue("Save Molecule Filter", filter);
    w->compute->set_batch_min(true);
    w->compute->set_batch_file(false);
    // Answers are used in the order they are queued: the structure file to read first, then the
    // file to write. The titles checked below confirm that order.
    w.boxes.answer_file(in.toStdString());
    w.boxes.answer_file(out.toStdString());
    press_in_modal("Accept");
    w.trigger("Batch Optimization");
    ASSERT_EQ(w.boxes.fileDialogs.size(), 2u);
    EXPECT_EQ(w.boxes.fileDialogs[0].title, "Read Structure File");
    EXPECT_EQ(w.boxes.fileDialogs[1].title, "Save File");
    EXPECT_FALSE(w.boxes.saw_text("Could only find one structure"));
    EXPECT_EQ(w->activeTool, 7);
    const auto written = records(out);
    ASSERT_EQ(written.size(), 3u);
    // Minimised: the records differ from the input ones.
    const auto read = records(in);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NE(written[i], read[i]) << i;
}

TEST(ComputeCommands, BatchRefusesTheInputFileAsOutput)
{
    QTemporaryDir dir;
    const QString in = dir.filePath("in.sdf");
    // The test works on a copy, so the shared test data stays intact even if the command does
    // overwrite its input.
    QFile::copy(QString::fromStdString(test_data_dir() + "/app/three_structures.sdf"), in);
    const auto before = records(in);
    Window w;
    QSettings("TalvenWorks", "Quarvex10").setValue("Read Molecule Filter", w->finfo->ftype_to_filter(2));
    QSettings("TalvenWorks", "Quarvex10").setValue("Save Molecule Filter", w->finfo->ftype_to_filter(2));
    w.boxes.answer_file(in.toStdString());
    // The same file under another spelling. Comparing the two path strings would miss it, so the
    // command has to recognise the file behind the name.
    w.boxes.answer_file(dir.filePath("./in.sdf").toStdString());
    w.boxes.answer(1);  // "Overwrite" at the question whether the file exists
    w.trigger("Batch Optimization");
    EXPECT_TRUE(w.boxes.saw_text("The output file is the file being read."));
    EXPECT_EQ(records(in), before);
    // A batch that runs ends on page 7, as the test above shows, so any other page means that the
    // refusal came before the work.
    EXPECT_NE(w->activeTool, 7);
}

// The command opens a fresh grid search dialog beside the search progress
// panel; while the search runs, the commands that would reset or edit the
// search are refused.
TEST(ComputeCommands, GridSearchOpensItsDialogAndRefusesResetsWhileRunning)
{
    QTemporaryDir dir;
    Window w;
    w.read("butane.sdf");
    w.trigger("Grid Search");
    ASSERT_NE(w->dlggridsearch, nullptr);
    EXPECT_TRUE(w->dlggridsearch->isVisible());
    EXPECT_EQ(w->activeTool, 8);
    dlgGridSearch* dialog = w->dlggridsearch;
    dialog->get_all_bonds();
    // Of butane's three C-C bonds the dialog is expected to offer one for the search.
    ASSERT_EQ(dialog->bonds().size(), 1u);
    // The search's files are pointed into the temporary directory before finishDialog starts the
    // run.
    w->vorn->job_file = dir.filePath("run.grid").toStdString();
    w->vorn->out_file1 = dir.filePath("run1.sdf").toStdString();
    int refused = 0;
    // The signal is emitted during the search, so the two commands are triggered while it is
    // running. Once refusals have been counted, later emissions return at once and the commands
    // are not tried again.
    QObject::connect(w->vorn, &Vorn::updateScreen, [&w, &refused, dialog] {
        if (refused > 0)
            return;
        // Boxes that came up earlier are left out of the count. A message counts if it begins with
        // the refusal text, so one from each command gives the 2 expected below.
        const std::size_t before = w.boxes.messages.size();
        w.trigger("Grid Search");
        w.trigger("Conformational Search");
        for (std::size_t k = before; k < w.boxes.messages.size(); ++k)
            refused += w.boxes.messages[k].text.find("A conformational search is running") == 0 ? 1 : 0;
        EXPECT_EQ(w->dlggridsearch, dialog);
    });
    // Runs the search to its end before returning, with the lambda above called from inside it.
    // That is why the results can be checked on the next lines.
    dialog->finishDialog();
    EXPECT_EQ(refused, 2);
    EXPECT_FALSE(w->vorn->is_running());
    EXPECT_TRUE(w.boxes.saw_text("Grid search is done."));
    EXPECT_EQ(w->vorn->nminim, 7);
    // Butane is C4H10, 4 + 10 = 14 atoms: the search must leave one whole molecule in the window.
    EXPECT_EQ(w->atom->get_natom(), 14);
}

// Each use of a set-up dialog makes a new window; closed, by its own button
// or by the frame, it goes, and no hidden window is left behind.
TEST(ComputeCommands, ClosedSetUpDialogsLeaveNoWindowBehind)
{
    Window w;
    w.read("butane.sdf");
    // A widget released with deleteLater lives on until its deferred delete event is handled.
    // Sending those events first makes the count leave out windows already on their way out, while
    // hidden ones that were not released still count.
    const auto windows = [] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return QApplication::topLevelWidgets().size();
    };
    const int before = windows();
    for (const char* command : {"Conformational Search", "Grid Search", "Dihedral Driver", "Distance Scan",
                                "Angle Scan", "Reset"}) {
        for (const bool button : {true, false}) {
            SCOPED_TRACE(std::string(command) + (button ? " by its button" : " by the frame"));
            w.trigger(command);
            QDialog* dialog = nullptr;
            // Hidden dialogs are passed over. The one just opened is the visible one, since the
            // count at the end of each round shows that its predecessor is gone.
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (auto* d = qobject_cast<QDialog*>(top); d && d->isVisible())
                    dialog = d;
            }
            ASSERT_NE(dialog, nullptr);
            if (button)
                dialog->reject();
            else
                dialog->close();
            EXPECT_EQ(windows(), before);
        }
    }
    EXPECT_TRUE(w.boxes.messages.empty()) << w.last_text();
}

// In the window a double strand's build shows its stages in the progress
// panel, and Stop Job ends it after the stage it is in: the two strands stay
// as that stage left them, the second still set aside, every atom typed and
// bonded, and the nucleic-acid panel comes back.
TEST(ProgressPanel, StopJobEndsADoubleStrandWithItsStrandsKept)
{
    Window w;
    const int nucleic_page = w->toolLayout->indexOf(w->dlgnucleosides);
    // The nucleic-acid page is put on show first, so that the test can tell whether the window
    // returns to it after the progress panel.
    w->set_active_tool(nucleic_page);
    w->dlgnucleosides->setNuc_connect();
    w->dlgnucleosides->nucReadG();
    w->dlgnucleosides->nucReadC();
    QPushButton* stop = nullptr;
    QPushButton* process = nullptr;
    for (QPushButton* b : w->dlgvornabort->findChildren<QPushButton*>()) {
        stop = b->text() == "Stop Job" ? b : stop;
        process = b->text() == "Process Job" ? b : process;
    }
    ASSERT_NE(stop, nullptr);
    ASSERT_NE(process, nullptr);
    bool shown = false;
    // The build blocks until it ends, so the look at the panel and the click on Stop Job have to
    // come from a timer that fires while the build processes events. What it saw is kept in
    // `shown` and checked afterwards.
    QTimer::singleShot(0, [&] {
        // isVisibleTo asks whether the button would show if the panel did, so the answer does not
        // depend on the main window being on screen.
        shown = w->toolLayout->currentWidget() == w->dlgvornabort && w->dlgvornabort->windowTitle() == "Nucleosides" &&
                !process->isVisibleTo(w->dlgvornabort);
        stop->click();
    });
    w->dlgnucleosides->nucBuildDouble();
    EXPECT_TRUE(shown);
    EXPECT_EQ(w->toolLayout->currentIndex(), nucleic_page);

    const Atom& m = *w->atom;
    ASSERT_GT(m.get_natom(), 0);
    std::map<int, Eigen::Vector3d> centre;
    std::map<int, int> count;
    for (int i = 0; i < m.get_natom(); ++i) {
        EXPECT_GT(m.get_type(i), 0) << i;
        EXPECT_GT(m.count_attachments(i), 0) << i;
        centre[m.get_molecule(i)] += m.get_coord(i);
        ++count[m.get_molecule(i)];
    }
    // Exactly two molecule numbers means that the strands are not bonded to each other. It also
    // lets the first and last map entries below stand for the two strands.
    ASSERT_EQ(centre.size(), 2u);
    const Eigen::Vector3d a = centre.begin()->second / count.begin()->second;
    const Eigen::Vector3d b = centre.rbegin()->second / count.rbegin()->second;
    // Fitted by their pairs, the strands would share one axis.
    EXPECT_GT((a - b).norm(), 10.0);
}
