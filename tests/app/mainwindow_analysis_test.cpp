// The Display menu of the main window: the point group, the dihedral driver
// data written as a text table, and the commands that need data the model
// does not have.

#include "app/mainwindow.h"
#include "confsearch/dlgcompare.h"
#include "io/finfo.h"
#include "model/atom.h"
#include "model/fixed.h"
#include "model/freqdata.h"
#include "model/gcontrol.h"
#include "model/messages.h"
#include "restraints/plotwindow.h"
#include "restraints/plotwindowdialog.h"
#include "spectra/dlgfreqcontrol.h"
#include "spectra/dlggausscontrol.h"
#include "spectra/dlgmovie.h"
#include "spectra/plotspec_dialog.h"
#include "tests/app/command_window.h"
#include "tests/support/failing_save.h"
#include "tests/support/modal.h"
#include "tests/support/refdata.h"
#include "view/glwidget.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QStackedLayout>
#include <QProgressBar>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <iostream>
#include <utility>

namespace {

using Window = CommandWindow;

// Empty parts are skipped so that the newline at the end of the file does not count as a line. A
// file that cannot be opened gives an empty list, which the callers' size check then reports.
QStringList lines_of(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly | QIODevice::Text);
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

// One driven dihedral's range in whole degrees, with both ends included: -60 to 60 by 60 stands
// for the three angles -60, 0 and 60.
struct Torsion {
    int start, stop, step;
};

// Writes a driver run over butane with the native writer: one structure per
// point, each carrying the restraints and its own point.
void write_driver_file(const QString& path, const std::vector<Torsion>& torsions, int points)
{
    // The file is written from a window of its own, so none of the restraints or points set here
    // reach the window a test opens later to read it.
    Window w;
    w.read(test_data_dir() + "/compute/butane.sdf", 2);
    int a[4] = {0, 1, 2, 3};
    for (const Torsion& t : torsions)
        w->fixed->set_fixed_tor_data(a[0], a[1], a[2], a[3], t.start, t.stop, t.step);
    w->finfo->set_write_file("driver.qvx", path, 1);
    for (int k = 0; k < points; ++k) {
        // The number of angles of the second torsion, or 1 when there is just one: 0 to 120 by 30
        // gives 120 / 30 + 1 = 5. The division means the second step must not be 0 here; a test
        // that wants a bad step edits the written file instead.
        const int n2 = torsions.size() == 2 ? (torsions[1].stop - torsions[1].start) / torsions[1].step + 1 : 1;
        // The second angle runs fastest. With ranges of 3 and 5 angles, k = 7 gives a1 = -60 + (7
        // / 5) * 60 = 0 and a2 = 0 + (7 % 5) * 30 = 60. With one torsion n2 is 1, so k itself
        // counts the steps of the first.
        const int a1 = torsions[0].start + (k / n2) * torsions[0].step;
        const int a2 = torsions.size() == 2 ? torsions[1].start + (k % n2) * torsions[1].step : 0;
        // The energy grows by 0.25 per point, so each point has its own value and a test can tell
        // from it which point a line came from: point 14 carries 1.5 + 3.5 = 5.
        w->fixed->set_ddrive_data(a1, a2, 1.5 + 0.25 * k);
        // The first point starts the file and the later ones are added behind it.
        w->finfo->set_append(k > 0);
        w->finfo->writefile();
    }
}

// Replaces the range of the first driven torsion in a written driver file.
void replace_first_range(const QString& path, const QString& range)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    QString text = QString::fromUtf8(file.readAll());
    file.close();
    // The searched text must match the writer's column spacing exactly, with two spaces before
    // each bound. It fits only files whose first torsion was written as -60 to 60 by 60; with any
    // other the file stays as it was.
    text.replace("DD 0 1 2 3 FROM  -60 TO  60 BY 60", "DD 0 1 2 3 FROM  " + range);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(text.toUtf8());
}

// What the modal plot window held when it came up.
struct Shown {
    // The counts start at -1 so that a window that never came up cannot be mistaken for one
    // holding an empty grid of 0 points.
    bool shown = false;
    int points1 = -1, points2 = -1;
};

// Paints the modal plot window, then ends it with "Close" or the frame.
void close_plot_when_shown(Shown* shown, bool accept)
{
    // Must be called before the command is triggered, because the modal window holds up the
    // trigger call until it is closed. The result is written through the pointer, so the caller's
    // Shown has to outlive the command.
    when_modal([shown, accept](QWidget* modal) {
        auto* dialog = qobject_cast<plotWindowDialog*>(modal);
        // Another modal window, such as an unexpected question, is closed so that the test does
        // not hang. The shown flag then stays false and the caller's check fails.
        if (!dialog) {
            modal->close();
            return;
        }
        shown->shown = true;
        shown->points1 = dialog->plot()->get_npoints1();
        shown->points2 = dialog->plot()->get_npoints2();
        // Grabbing renders the plot into a pixmap, which runs its painting code even for an empty
        // grid.
        dialog->plot()->grab();
        if (accept)
            click_button(dialog, "Close");
        else
            dialog->reject();
    });
}

}  // namespace

// The title, the button and the start of the text are compared, but not the moments themselves.
// The coordinate sums afterwards show that the command also moved the atoms.
TEST(AnalysisCommands, PointGroupOfWaterIsC2vAndTheMoleculeIsCentred)
{
    Window w;
    w.read(test_data_dir() + "/compute/water.sdf", 2);
    // The shift by 3 along x makes sure there is something to centre: a structure read in already
    // centred would pass the sums below without being moved.
    for (int i = 0; i < w->atom->get_natom(); ++i)
        w->atom->set_x(i, w->atom->get_x(i) + 3.0);
    w.trigger("Assign Point Group");
    ASSERT_EQ(w.boxes.messages.size(), 1u);
    EXPECT_EQ(w.boxes.messages[0].title, "Point Group and Moments of Inertia");
    EXPECT_EQ(w.boxes.messages[0].buttons, MSG_OK);
    EXPECT_EQ(w.last_text().rfind("Point Group: C2v \n\n Moments of Inertia: ", 0), 0u) << w.last_text();
    double sum[3] = {0, 0, 0};
    for (int i = 0; i < w->atom->get_natom(); ++i) {
        sum[0] += w->atom->get_x(i);
        sum[1] += w->atom->get_y(i);
        sum[2] += w->atom->get_z(i);
    }
    // The sums carry no masses, so it is the mean atom position that must lie at the origin. Water
    // centred on its mass would leave them clearly different from zero.
    for (double s : sum)
        EXPECT_NEAR(s, 0.0, 1e-9);
}

// Exports a grid of two angles and a curve of one. Each line holds the angles and then the energy,
// which makes three columns for the first case and two for the second.
TEST(AnalysisCommands, DriverDataExportGivesOneLinePerPoint)
{
    struct Case {
        std::vector<Torsion> torsions;
        int points;
        int choice;  // "File for Excel or Gnuplot"
        int columns;
    };
    // The point counts follow from the ranges: 3 * 5 = 15 for the pair and 360 / 10 + 1 = 37 for
    // the single torsion. The file button is the third choice when two angles were driven and the
    // second when there was one.
    const Case cases[] = {{{{-60, 60, 60}, {0, 120, 30}}, 15, 3, 3}, {{{-180, 180, 10}}, 37, 2, 2}};
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString driver = dir.filePath("driver.qvx");
        write_driver_file(driver, c.torsions, c.points);
        Window w;
        // The stored filter selects file type 1, the type write_driver_file writes, for the open
        // dialog whose answer is queued below.
        QSettings("TalvenWorks", "Quarvex10").setValue("Read Molecule Filter", w->finfo->ftype_to_filter(1));
        const QString out = dir.filePath("table");
        // The answers are queued before the trigger, since the whole command, with its dialogs and
        // its question, runs inside that one call.
        w.boxes.answer_file(driver.toStdString());
        w.boxes.answer(c.choice);
        w.boxes.answer_file(out.toStdString());
        w.trigger("Dihedral Plot");
        ASSERT_EQ(w.boxes.fileDialogs.size(), 2u) << c.points << " " << w.last_text();
        EXPECT_EQ(w.boxes.fileDialogs[1].title, "Save Dihedral Data");
        EXPECT_EQ(w.boxes.fileDialogs[1].filter, "Dihedral Text Files (*.txt)");
        // The table is read under the name exactly as answered, so the export must not add the
        // .txt of its filter.
        const QStringList lines = lines_of(out);
        ASSERT_EQ(lines.size(), c.points);
        EXPECT_EQ(lines[0].split(' ', Qt::SkipEmptyParts).size(), c.columns) << lines[0].toStdString();
        EXPECT_EQ(lines[0].split(' ', Qt::SkipEmptyParts).last(), "1.5");
        if (c.points == 15) {
            // The last line is point 14: the first angle is -60 + 2 * 60 = 60, the second 4 * 30 =
            // 120 and the energy 5. In the other case point 36 lies at -180 + 360 = 180 with 1.5 +
            // 9 = 10.5.
            EXPECT_EQ(lines[0], "-60  0 1.5");
            EXPECT_EQ(lines[1], "-60  30 1.75");
            EXPECT_EQ(lines[14], "60  120 5");
        } else {
            EXPECT_EQ(lines[36], "180 10.5");
        }
    }
}

// A table is refused when the ranges in the file cannot account for its points. The message must
// name the reason, and no output file may be left behind.
TEST(AnalysisCommands, DriverExportRefusesAStepOfZeroAndCountsThatMissThePoints)
{
    struct Case {
        std::vector<Torsion> torsions;
        int points;
        const char* message;
    };
    // The first case holds a full 15 points but gets a step of 0. The second keeps its good
    // ranges, which call for 3 * 5 points, and stops after 12, two points into the third row.
    const Case cases[] = {{{{-60, 60, 0}, {0, 120, 30}}, 15, "has a step of 0"},
                          {{{-60, 60, 60}, {0, 120, 30}}, 12, "give 3 x 5 points but the file holds 12."}};
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString driver = dir.filePath("driver.qvx");
        // The file is written with steps that count its points; the case's
        // restraints replace them before the export.
        write_driver_file(driver, {{-60, 60, 60}, {0, 120, 30}}, c.points);
        Window w;
        QSettings("TalvenWorks", "Quarvex10").setValue("Read Molecule Filter", w->finfo->ftype_to_filter(1));
        QFile file(driver);
        file.open(QIODevice::ReadOnly);
        QString text = QString::fromUtf8(file.readAll());
        file.close();
        // Only the first torsion's step is put in. For the second case this writes the same 60
        // back, so that file differs from a good one only in its number of points.
        text.replace("DD 0 1 2 3 FROM  -60 TO  60 BY 60",
                     QString("DD 0 1 2 3 FROM  -60 TO  60 BY %1").arg(c.torsions[0].step));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(text.toUtf8());
        file.close();
        w.boxes.answer_file(driver.toStdString());
        w.boxes.answer(3);
        // An output name is queued although the export should be refused. If the command went on
        // to ask for one it would get it, and the table would then exist and fail the check below.
        w.boxes.answer_file(dir.filePath("table").toStdString());
        w.trigger("Dihedral Plot");
        EXPECT_TRUE(w.boxes.saw_text(c.message)) << w.last_text();
        EXPECT_FALSE(QFile::exists(dir.filePath("table")));
    }
}

// The output path runs through a directory that was never created, so opening fails for every
// user, root included, which a test built on file permissions could not promise.
TEST(AnalysisCommands, AnExportFileThatCannotBeOpenedIsReported)
{
    QTemporaryDir dir;
    const QString driver = dir.filePath("driver.qvx");
    write_driver_file(driver, {{-180, 180, 10}}, 37);
    Window w;
    QSettings("TalvenWorks", "Quarvex10").setValue("Read Molecule Filter", w->finfo->ftype_to_filter(1));
    w.boxes.answer_file(driver.toStdString());
    w.boxes.answer(2);
    w.boxes.answer_file(dir.filePath("missing/table").toStdString());
    w.trigger("Dihedral Plot");
    EXPECT_TRUE(w.boxes.saw_text("error writing file: ")) << w.last_text();
}

TEST(AnalysisCommands, AFailedExportKeepsTheOldFileAndSaysSo)
{
    QTemporaryDir dir;
    const QString driver = dir.filePath("driver.qvx");
    write_driver_file(driver, {{-180, 180, 10}}, 37);
    Window w;
    QSettings("TalvenWorks", "Quarvex10").setValue("Read Molecule Filter", w->finfo->ftype_to_filter(1));
    FailingDevice device;
    // The helper supplies the path and the recorder for the save, so the answers are queued in the
    // boxes it passes in and not in w.boxes. The window itself is shared with the callback by
    // reference.
    expect_failed_save_keeps_old_file("dihedral data", dir.path(), "table.txt",
                                      [&](const std::string& path, MessageRecorder& boxes) {
                                          boxes.answer_file(driver.toStdString());
                                          boxes.answer(2);
                                          boxes.answer_file(path);
                                          w.trigger("Dihedral Plot");
                                      });
}

// Dihedral Plot with "Delete", a driver file whose first structure cannot be
// read, and no save that can reach a disk: the present structure stays, with
// its restraints, and the one box is the failed read's.
TEST(AnalysisCommands, DeleteAndAnUnreadableDriverStructureKeepTheStructure)
{
    QTemporaryDir dir;
    const QString driver = dir.filePath("driver.qvx");
    write_driver_file(driver, {{-180, 180, 10}}, 37);
    QFile file(driver);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(file.readAll());
    file.close();
    // Adding 1 steps over the newline to the start of the atom line. A search that finds nothing
    // returns -1, which becomes 0 and is caught by the check that follows.
    const int first_atom = text.indexOf("\nAT ") + 1;
    ASSERT_GT(first_atom, 0);
    // Replaces the line up to its newline with an atom of the symbol Qq, which is no element. The
    // other lines keep their places, so it is this atom that makes the first structure unreadable.
    text.replace(first_atom, text.indexOf('\n', first_atom) - first_atom, "AT 1 Qq 0.0 0.0 0.0");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
    file.close();
    for (const bool fullTemp : {false, true}) {
        Window w;
        w.read(test_data_dir() + "/compute/water.sdf", 2);
        w->fixed->set_fixed_dist(0, 1, 1.0, 2.0);
        QSettings("TalvenWorks", "Quarvex10").setValue("Read Molecule Filter", w->finfo->ftype_to_filter(1));
        // Set up after the water has been read and given its restraint, so the lack of room
        // applies to the command under test and not to the preparation.
        NoRoomForSaves noRoom(fullTemp);
        if (!noRoom.ready) {
            // A setup that cannot be made is noted and passed over with continue, since GTEST_SKIP
            // would leave the test and drop the other setup as well.
            std::cout << "[  SKIPPED ] " << noRoom.name() << ": needs root to mount a small tmpfs" << std::endl;
            continue;
        }
        SCOPED_TRACE(noRoom.name());
        w.boxes.answer_file(driver.toStdString());
        w.boxes.answer(2);  // "Delete"
        w.trigger("Dihedral Plot");
        // Three atoms and one distance restraint are the water as prepared above. Any driver point
        // left in the store would mean that part of the failed file had been taken over.
        EXPECT_EQ(w->atom->get_natom(), 3);
        EXPECT_EQ(w->fixed->get_nfix_dist(), 1);
        EXPECT_EQ(w->fixed->get_ddrive_npts(), 0);
        ASSERT_EQ(w.boxes.messages.size(), 2u);
        EXPECT_EQ(w.boxes.messages[0].text, "A structure is present. Do you want to keep the current structure?");
        EXPECT_NE(w.boxes.messages[1].text.find("The current structure is unchanged"), std::string::npos)
            << w.boxes.messages[1].text;
    }
}

// Triggers eight commands on an empty window. The first three each answer with one box, in the
// order they were triggered, and the five plot commands after them must add none.
TEST(AnalysisCommands, CommandsWithoutTheirDataSayOrStaySilent)
{
    Window w;
    w.trigger("Orbitals");
    w.trigger("Plot Cube Data");
    w.trigger("IR Spectra");
    for (const char* plot : {"Plot IR Spectrum", "Plot VCD Spectrum", "Plot NMR Spectrum", "Plot UV Spectrum",
                             "Dot Map"})
        w.trigger(plot);
    ASSERT_EQ(w.boxes.messages.size(), 3u);
    EXPECT_EQ(w.boxes.messages[0].text, "No orbital data loaded. Read a file with orbitals first.");
    EXPECT_EQ(w.boxes.messages[1].text, "No cube data loaded. Read a cube file first.");
    EXPECT_EQ(w.boxes.messages[2].title, "IR Setup");
    EXPECT_EQ(w.boxes.messages[2].text, "No vibration data found.");
    for (const MessageRequest& m : w.boxes.messages)
        EXPECT_EQ(m.buttons, MSG_OK);
}

// Goes through the menu entries in one window, so each page is also reached from whatever state
// the entry before it left behind.
TEST(TemplateCommands, EachEntryShowsItsPage)
{
    struct Case {
        const char* entry;
        int page;
    };
    const Case cases[] = {{"Atom Types", 2},      {"Rings", 1},           {"Amino Acids", 3},
                          {"Sugars", 4},          {"Nucleosides", 5},     {"Organo-Metallics", 6},
                          {"Polymer Builder", 17}, {"Crystallography", 15}, {"Compare", 9},
                          {"Movie", 14},          {"Display Gaussian Data from Batch Process", 16}};
    Window w;
    for (const Case& c : cases) {
        // Starts from a page other than the expected one, 3 when page 2 is due and 2 otherwise. An
        // entry that did nothing would then fail instead of finding its page already showing.
        w->set_active_tool(c.page == 2 ? 3 : 2);
        w.trigger(c.entry);
        EXPECT_EQ(w->activeTool, c.page) << c.entry;
    }
    EXPECT_TRUE(w.boxes.messages.empty());
}

// With data present each plot command opens a new window, even for a plot that is already open,
// and closing such a window destroys it. The vibration panel lists the same modes.
TEST(AnalysisCommands, SpectrumCommandsOpenOneWindowEachAndTheVibrationsShowTheirPage)
{
    Window w;
    w->atom->make_atom("O", 0.0, 0.0, 0.0);
    // Three modes at 1000, 2000 and 3000 cm-1, whose intensities are allocated but not set here.
    // With the NMR shift and the UV line added below, each of the plots has data of its own kind.
    FreqData* f = w->freqdata;
    f->set_nvib(3);
    f->allocate_frequency(3);
    f->allocate_normal_modes(3);
    f->allocate_intensity(3);
    for (int i = 0; i < 3; ++i)
        f->set_frequency(i, 1000.0 * (i + 1));
    f->set_nmr_shift(30.0);
    f->set_uvFreq(400.0, 0.1);
    // The IR plot is asked for twice, so the five windows expected below also show that the second
    // request does not reuse the first window.
    for (const char* plot : {"Plot IR Spectrum", "Plot VCD Spectrum", "Plot NMR Spectrum", "Plot UV Spectrum",
                             "Plot IR Spectrum"})
        w.trigger(plot);
    int windows = 0;
    for (QWidget* top : QApplication::topLevelWidgets())
        windows += qobject_cast<plotSpec_dialog*>(top) != nullptr && top->isVisible();
    EXPECT_EQ(windows, 5);
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (qobject_cast<plotSpec_dialog*>(top))
            top->close();
    }
    // Closed windows are only marked for deletion. No event loop runs here to carry that out, so
    // the deferred deletes are delivered by hand before the windows are counted again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    windows = 0;
    for (QWidget* top : QApplication::topLevelWidgets())
        windows += qobject_cast<plotSpec_dialog*>(top) != nullptr;
    // This count leaves out the visibility test used above, so a window that was merely hidden
    // would still be found.
    EXPECT_EQ(windows, 0);
    w.trigger("IR Spectra");
    EXPECT_EQ(w->activeTool, 11);
    // The mode list has one entry for each of the three frequencies.
    EXPECT_EQ(w->dlgfreqcontrol->findChild<QComboBox*>()->count(), 3);
}

// Plays a short movie and, from inside the run, tries commands that would change the model. They
// must be refused with a message, and the window must accept commands again once the run has
// ended.
TEST(AnalysisCommands, WhileAMoviePlaysTheWindowRefusesCommandsThatChangeTheModel)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("three.xyz");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Three frames of two hydrogens, the first atom at x = 0, 1 and 2 and the second fixed at
    // 0.74.
    for (int f = 0; f < 3; ++f)
        file.write(QString("2\nframe\nH %1 0 0\nH 0.74 0 0\n").arg(f).toUtf8());
    file.close();
    Window w;
    w.trigger("Movie");
    EXPECT_EQ(w->activeTool, 14);
    w->finfo->set_read_file("three.xyz", path, 3);
    w->finfo->check_numstr();
    w->dlgmovie->update_dialog();
    QProgressBar* progress = w->dlgmovie->findChild<QProgressBar*>();
    bool refused = false;
    // The handler runs inside loop_movie each time the progress bar moves, which is how the test
    // gets to act while the movie is playing. Frame 2 of 3 is chosen so that the run is well under
    // way and not yet over.
    QObject::connect(progress, &QProgressBar::valueChanged, [&](int frame) {
        if (frame != 2)
            return;
        refused = w->refuse_while_busy();
        w.trigger("Movie");  // would reset the panel under the run
        // Asks for the stop from within the run, so that loop_movie below returns and the checks
        // after it can be reached.
        w->dlgmovie->stop_movie();
    });
    w->dlgmovie->loop_movie();
    EXPECT_TRUE(refused);
    ASSERT_FALSE(w.boxes.messages.empty());
    EXPECT_EQ(w.boxes.messages.back().text, "A movie is running. Stop it first, then try again.");
    EXPECT_FALSE(w->refuse_while_busy());
    // The last frame is still 3, so the Movie command triggered during the run did not reset the
    // panel.
    EXPECT_EQ(w->dlgmovie->get_last_frame(), 3);
}

// A driver file plotted as contours or a surface: the modal window holds the
// file's grid; "Close" empties the restraints and points again, closing the
// window otherwise keeps them.
TEST(AnalysisCommands, DihedralPlotShowsTheDriverGridModally)
{
    struct Case {
        int choice;  // 1 "Contours", 2 "Surface"
        bool accept;
    };
    for (const Case& c : {Case{1, true}, Case{2, false}}) {
        QTemporaryDir dir;
        const QString driver = dir.filePath("driver.qvx");
        write_driver_file(driver, {{-60, 60, 60}, {0, 120, 30}}, 15);
        Window w;
        QSettings("TalvenWorks", "Quarvex10").setValue("Read Molecule Filter", w->finfo->ftype_to_filter(1));
        w.boxes.answer_file(driver.toStdString());
        w.boxes.answer(c.choice);
        Shown shown;
        // Armed ahead of the trigger, which does not return until the modal window is closed.
        close_plot_when_shown(&shown, c.accept);
        w.trigger("Dihedral Plot");
        ASSERT_TRUE(shown.shown);
        // The counts are the angles of each range: -60 to 60 by 60 makes 3 and 0 to 120 by 30
        // makes 5.
        EXPECT_EQ(shown.points1, 3);
        EXPECT_EQ(shown.points2, 5);
        // Kept data means all 3 * 5 = 15 points and both driven torsions; after Close neither may
        // remain.
        EXPECT_EQ(w->fixed->get_ddrive_npts(), c.accept ? 0 : 15);
        EXPECT_EQ(w->fixed->get_nfix_dihed(), c.accept ? 0 : 2);
    }
}

// The molecule colours belong to the comparison panel: showing another tool
// page gives the view its own style back, and so does "Done" after the panel
// was opened twice.
TEST(AnalysisCommands, LeavingTheComparePanelRestoresTheLabelStyle)
{
    Window w;
    w.read(test_data_dir() + "/compute/butane.sdf", 2);
    // Taken before the panel is first opened, as the style that must come back both times.
    const int own = w->glwidget->get_labelStyle();
    w.trigger("Compare");
    EXPECT_NE(w->glwidget->get_labelStyle(), own);
    w.trigger("Movie");
    EXPECT_EQ(w->glwidget->get_labelStyle(), own);
    w.trigger("Compare");
    // The second opening finds the comparison colours already in use. If the panel stored those as
    // the view's own style, clean_up would restore the wrong one.
    w.trigger("Compare");
    w->dlgcompare->clean_up();
    EXPECT_EQ(w->glwidget->get_labelStyle(), own);
}

// A driver file brings its first structure into the model: with a structure
// present the keep question comes first, as File > Open asks it. Cancel
// leaves the model and the restraint store as they were and plots nothing.
TEST(AnalysisCommands, DihedralPlotAsksWhetherToKeepThePresentStructure)
{
    struct Case {
        int keep;  // 0 "Cancel", 1 "Keep", 2 "Delete"
        int atoms;
        bool plotted;
    };
    QTemporaryDir dir;
    const QString driver = dir.filePath("driver.qvx");
    write_driver_file(driver, {{-60, 60, 60}}, 3);
    // The atom counts tell the outcomes apart: 3 is the water alone, 17 the water with the 14
    // atoms of butane beside it, and 14 the butane alone.
    for (const Case& c : {Case{0, 3, false}, Case{1, 17, true}, Case{2, 14, true}}) {
        SCOPED_TRACE(c.keep);
        Window w;
        w->atom->make_atom("O", 0.0, 0.0, 0.0);
        w->atom->make_atom("H", 0.96, 0.0, 0.0);
        w->atom->make_atom("H", -0.24, 0.93, 0.0);
        w->atom->generate_bonds();
        // Gives the store one driven torsion before the file is read, so the cancelled case can
        // show that it is still there.
        w->fixed->set_fixed_tor_data(0, 1, 2, 0, 0, 60, 30);
        QSettings("TalvenWorks", "Quarvex10").setValue("Read Molecule Filter", w->finfo->ftype_to_filter(1));
        w.boxes.answer_file(driver.toStdString());
        // The first answer goes to the keep question and the second to the choice of plot. After
        // Cancel the second question is not asked, which the count of one message confirms.
        w.boxes.answer(c.keep);
        w.boxes.answer(1);  // "One Angle Plot"
        Shown shown;
        if (c.plotted)
            close_plot_when_shown(&shown, false);
        w.trigger("Dihedral Plot");
        ASSERT_FALSE(w.boxes.messages.empty());
        EXPECT_EQ(w.boxes.messages[0].text, "A structure is present. Do you want to keep the current structure?");
        EXPECT_EQ(shown.shown, c.plotted);
        EXPECT_EQ(w->atom->get_natom(), c.atoms);
        // After Cancel the one torsion is the window's own. A file read by mistake would have left
        // its three points in the store.
        if (!c.plotted) {
            EXPECT_EQ(w.boxes.messages.size(), 1u);
            EXPECT_EQ(w->fixed->get_nfix_dihed(), 1);
            EXPECT_EQ(w->fixed->get_ddrive_npts(), 0);
        }
    }
}

// Ranges of a re-plotted file that give no grid (a step of 0, a step
// against the direction, a range of 2^31) open an empty plot, not a crash.
TEST(AnalysisCommands, DihedralPlotOfAFileWithBadRangesIsEmpty)
{
    // The last range spans 2 * 1073741824 = 2^31, one more than the largest int, so its length
    // cannot be worked out in plain int arithmetic.
    for (const char* range : {"-60 TO  60 BY 0", "-60 TO  60 BY -1", "-1073741824 TO  1073741824 BY 1"}) {
        // Both kinds of plot are opened for each range, since each has to cope with an empty grid
        // when close_plot_when_shown paints it.
        for (int choice : {1, 2}) {
            QTemporaryDir dir;
            const QString driver = dir.filePath("driver.qvx");
            write_driver_file(driver, {{-60, 60, 60}, {0, 120, 30}}, 15);
            replace_first_range(driver, range);
            Window w;
            QSettings("TalvenWorks", "Quarvex10").setValue("Read Molecule Filter", w->finfo->ftype_to_filter(1));
            w.boxes.answer_file(driver.toStdString());
            w.boxes.answer(choice);
            Shown shown;
            close_plot_when_shown(&shown, true);
            w.trigger("Dihedral Plot");
            ASSERT_TRUE(shown.shown) << range;
            EXPECT_EQ(shown.points1, 0) << range;
        }
    }
}

// A distance-scan file is plotted as energy over distance 1 without a question.
TEST(AnalysisCommands, DihedralPlotOfAScanFileShowsTheCurve)
{
    QTemporaryDir dir;
    const QString scan = dir.filePath("scan.qvx");
    {
        // The window that writes the scan is gone at the end of this block, so the one below
        // starts with no structure and has no reason to ask whether to keep one.
        Window w;
        w.read(test_data_dir() + "/compute/butane.sdf", 2);
        w->finfo->set_write_file("scan.qvx", scan, 1);
        for (int k = 0; k < 4; ++k) {
            // Four points, with distance 1 going from 1.5 to 1.8 in steps of 0.1 and the energy
            // from 2 to 5. The second distance stays at 0.
            w->fixed->set_scan_dist_data(1.5 + 0.1 * k, 0.0, 2.0 + k);
            w->finfo->set_append(k > 0);
            w->finfo->writefile();
        }
    }
    Window w;
    QSettings("TalvenWorks", "Quarvex10").setValue("Read Molecule Filter", w->finfo->ftype_to_filter(1));
    w.boxes.answer_file(scan.toStdString());
    Shown shown;
    close_plot_when_shown(&shown, true);
    w.trigger("Dihedral Plot");
    EXPECT_TRUE(shown.shown);
    // An empty list means that neither the keep question nor a choice of plot came up.
    EXPECT_TRUE(w.boxes.messages.empty()) << w.last_text();
    // The plot was ended with Close, which empties the scan points as it does the driver's.
    EXPECT_EQ(w->fixed->get_scan_dist_npts(), 0);
}

// The batch data is put straight into the store, with two atoms and two conformers, so no Gaussian
// file is needed. Opening the page must then fill its list.
TEST(MainWindowAnalysis, GaussianBatchDataFillsThePanelOnPage16)
{
    Window w;
    w->gcontrol->set_natom(2);
    w->gcontrol->set_atom_information(0, "C", 1, 6, 0.0, 0.0, 0.0);
    w->gcontrol->set_atom_information(1, "O", 6, 8, 1.2, 0.0, 0.0);
    w->gcontrol->set_nconformer(2);
    w.trigger("Display Gaussian Data from Batch Process");
    EXPECT_EQ(w->toolLayout->currentWidget(), w->dlggausscontrol);
    ASSERT_EQ(w->dlggausscontrol->get_conformer_list()->count(), 2);
    // The list counts rows from 0 and the names count from 1, so row 1 reads Str2. The zeroes
    // belong to a conformer for which no values were stored.
    EXPECT_EQ(w->dlggausscontrol->get_conformer_list()->item(1)->text(), "x  Str2  0  0");
    EXPECT_TRUE(w.boxes.messages.empty());
}

// A benzene of exact hexagonal symmetry, where six van der Waals spheres
// meet at one point on each side of the ring, gets its area and volume.
TEST(AnalysisCommands, SurfaceAreaOfASymmetricBenzene)
{
    Window w;
    w->atom->nmolecule = 0;
    // Puts both rings at the same multiples of 60 degrees, so each hydrogen lies straight out from
    // its carbon at 2.48 - 1.39 = 1.09. Computing the positions keeps the symmetry to rounding
    // error, which coordinates rounded in a file would spoil.
    for (const auto& [symbol, r] : {std::pair<const char*, double>{"C", 1.39}, {"H", 2.48}})
        for (int k = 0; k < 6; ++k)
            w->atom->make_atom(symbol, r * std::cos(k * M_PI / 3), r * std::sin(k * M_PI / 3), 0.0);
    w.trigger("Surface Area and Volume");
    ASSERT_EQ(w.boxes.messages.size(), 1u);
    EXPECT_EQ(w.boxes.messages[0].title, "Area/Volume Results");
    // The text is compared as a whole, so a change in the numbers, their digits or the units makes
    // the test fail.
    EXPECT_EQ(w.last_text(), "Area: 134.072 sq A\n Volume: 116.239 cu A");
}
