/*
 * Drives the open, save, backup and recent-file commands through a real window and real files,
 * most written to a temporary folder. Window::open() queues a path for the file dialog and starts
 * the command; when a structure is present, the answer to the keep-or-delete question must be
 * queued before that. The name filter lives in QSettings, which outlasts a Window, so the
 * constructor resets it and a test wanting another type sets it after construction. The tests then
 * compare atom counts, restraints, recent files and recorded boxes, above all to show that a
 * failed or cancelled read leaves the structure as it was.
 */
#include "app/mainwindow.h"
#include "crystal/dlgsupercell.h"
#include "tests/app/command_window.h"
#include "io/finfo.h"
#include "model/atom.h"
#include "model/fixed.h"
#include "spectra/dlgmovie.h"
#include "tests/support/failing_save.h"
#include "tests/support/message_recorder.h"
#include "tests/support/modal.h"
#include "tests/support/refdata.h"
#include "view/glwidget.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QSettings>
#include <QStackedLayout>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <vector>

namespace {

// One V2000 record of 3 atoms (O, H, H) and 2 bonds. The format has fixed columns, so the spaces
// within these strings count.
const char* const water_sdf =
    "water\n  test\n\n"
    "  3  2  0  0  0  0  0  0  0  0999 V2000\n"
    "    0.0000    0.0000    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "    0.9572    0.0000    0.0000 H   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "   -0.2400    0.9266    0.0000 H   0  0  0  0  0  0  0  0  0  0  0  0\n"
    "  1  2  1  0\n  1  3  1  0\nM  END\n$$$$\n";

// Cut short in its first atom line.
const char* const broken_sdf = "broken\n  test\n\n  3  2  0  0  0  0  0  0  0  0999 V2000\n    0.0 x\n";

// Positions of the buttons in the keep-or-delete question, as boxes.answer() takes them; they
// follow the order Cancel, Keep, Delete that a test below checks.
enum { CANCEL = 0, KEEP = 1, DELETE = 2 };

struct Window : CommandWindow {
    QTemporaryDir dir;
    Window()
    {
        QSettings("TalvenWorks", "Quarvex10").setValue("Read Molecule Filter", "SDF (*.sdf *.mol)");
    }
    Atom* atom() { return window->atom; }
    QString sdf(const QString& name, const char* text = water_sdf)
    {
        const QString path = dir.filePath(name);
        // f is closed when the function returns, so the text is on disk before the caller opens
        // the path.
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text);
        return path;
    }
    void open(const QString& path)
    {
        boxes.answer_file(path.toStdString());
        window->open();
    }
    // A structure with a restraint and a query on its atoms.
    void present_structure()
    {
        // Meant for an empty window, where opening asks nothing and the new atoms are 0 to 2.
        open(sdf("present.sdf"));
        window->fixed->set_fixed_dist(0, 1, 1.0, 2.0);
        window->glwidget->set_query_atom(0, 0);
        window->glwidget->set_query_atom(1, 1);
        window->glwidget->place_query(Eigen::Vector3d::Zero());
    }
    QStringList recent_texts()
    {
        QStringList texts;
        for (QAction* a : window->recentFileActions) {
            if (a->isVisible())
                texts << a->text();
        }
        return texts;
    }
};

}  // namespace

TEST(FileCommands, OpenReadsTheMoleculeAndShowsTheProperties)
{
    Window w;
    w.open(w.sdf("a.sdf"));
    EXPECT_EQ(w.atom()->get_natom(), 3);
    EXPECT_EQ(w->toolLayout->currentIndex(), 12);
    EXPECT_TRUE(w.boxes.messages.empty());
}

TEST(FileCommands, KeepAddsAMoleculeAndDeleteThenCancelKeepsTheStructure)
{
    Window w;
    w.open(w.sdf("a.sdf"));
    w.boxes.answer(KEEP);
    w.open(w.sdf("b.sdf"));
    ASSERT_EQ(w.boxes.messages.size(), 1u);
    EXPECT_EQ(w.boxes.messages[0].text, "A structure is present. Do you want to keep the current structure?");
    EXPECT_EQ(w.boxes.messages[0].choices, (std::vector<std::string>{"Cancel", "Keep", "Delete"}));
    EXPECT_EQ(w.atom()->get_natom(), 6);

    // "Delete", then the file dialog cancelled: nothing may be lost.
    w.boxes.answer(DELETE);
    w->open();
    EXPECT_EQ(w.atom()->get_natom(), 6);
    // Cancel stops the command at the question, so the count stays at 6 even though c.sdf waits as
    // the file answer.
    w.boxes.answer(CANCEL);
    w.open(w.sdf("c.sdf"));
    EXPECT_EQ(w.atom()->get_natom(), 6);
}

// A file opened on the Movie page joins the recent files at once.
TEST(FileCommands, AFileOpenedOnTheMoviePageIsARecentFile)
{
    Window w;
    const QString path = w.dir.filePath("two.xyz");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    for (int f = 0; f < 2; ++f)
        file.write(QString("2\nframe\nH %1 0 0\nH 0.74 0 0\n").arg(f).toUtf8());
    // The file object stays in scope, so it is closed by hand to have both frames on disk before
    // the read.
    file.close();
    QSettings("TalvenWorks", "Quarvex10").setValue("Read Molecule Filter", w->finfo->ftype_to_filter(3));
    w.trigger("Movie");
    w.boxes.answer_file(path.toStdString());
    w->dlgmovie->read_file();
    EXPECT_EQ(w.recent_texts(), QStringList{"&1  two.xyz"});
}

TEST(FileCommands, DeleteAlsoDropsRestraintsAndQueriesOfTheOldAtoms)
{
    Window w;
    w.present_structure();
    ASSERT_EQ(w->fixed->get_nfix_dist(), 1);
    ASSERT_EQ(w->glwidget->get_nquery(), 1);
    w.boxes.answer(DELETE);
    w.open(w.sdf("b.sdf"));
    // Old and new structure both have 3 atoms, so the count cannot show the swap. The restraint
    // and the query can: atoms 0 and 1 exist in the new molecule too, and leftovers would tie
    // themselves to it unnoticed.
    EXPECT_EQ(w.atom()->get_natom(), 3);
    EXPECT_EQ(w->fixed->get_nfix_dist(), 0);
    EXPECT_EQ(w->glwidget->get_nquery(), 0);
}

TEST(FileCommands, RecentFilesAreNumberedNewestFirstAndKeepFive)
{
    Window w;
    w.open(w.sdf("A.sdf"));
    for (const char* name : {"B.sdf", "C.sdf"}) {
        w.boxes.answer(KEEP);
        w.open(w.sdf(name));
    }
    EXPECT_EQ(w.recent_texts(), (QStringList{"&1  C.sdf", "&2  B.sdf", "&3  A.sdf"}));
    for (const char* name : {"D.sdf", "E.sdf", "F.sdf"}) {
        w.boxes.answer(KEEP);
        w.open(w.sdf(name));
    }
    // Six files were opened, so the oldest, A.sdf, has dropped out.
    EXPECT_EQ(w.recent_texts(),
              (QStringList{"&1  F.sdf", "&2  E.sdf", "&3  D.sdf", "&4  C.sdf", "&5  B.sdf"}));

    // Opening a recent file reads it and leaves the list's order.
    w.boxes.answer(DELETE);
    // Slot 3 is "&4", C.sdf. The six kept files made 18 atoms, so a count of 3 shows that Delete
    // took them away.
    w->recentFileActions[3]->trigger();
    EXPECT_EQ(w.atom()->get_natom(), 3);
    EXPECT_EQ(w.recent_texts(),
              (QStringList{"&1  F.sdf", "&2  E.sdf", "&3  D.sdf", "&4  C.sdf", "&5  B.sdf"}));
}

TEST(FileCommands, AVanishedRecentFileIsReportedAndTheModelKept)
{
    Window w;
    const QString gone = w.sdf("gone.sdf");
    w.open(gone);
    w.open(w.sdf("present.sdf"));
    ASSERT_TRUE(QFile::remove(gone));
    const int before = w.atom()->get_natom();
    // Taken after the set-up, so only boxes from the click count. One more means that the notice
    // came alone, without the keep-or-delete question for which an answer waits.
    const std::size_t boxes = w.boxes.messages.size();
    w.boxes.answer(DELETE);
    w->recentFileActions[1]->trigger();
    EXPECT_EQ(w.atom()->get_natom(), before);
    ASSERT_EQ(w.boxes.messages.size(), boxes + 1);
    EXPECT_NE(w.boxes.messages.back().text.find("no longer exists"), std::string::npos);
}

TEST(FileCommands, NewEmptiesEverythingWithoutAQuestion)
{
    Window w;
    w.present_structure();
    QAction* added = w.action("Use Added Parameters");
    ASSERT_NE(added, nullptr);
    // setChecked() turns the mark on without emitting triggered(), unlike a click.
    added->setChecked(true);
    const std::size_t boxes = w.boxes.messages.size();
    w->newFile();
    EXPECT_EQ(w.boxes.messages.size(), boxes);
    EXPECT_EQ(w.atom()->get_natom(), 0);
    EXPECT_EQ(w->fixed->get_nfix_dist(), 0);
    EXPECT_FALSE(added->isChecked());
    EXPECT_EQ(w->toolLayout->currentIndex(), 2);
}

TEST(FileCommands, BackupRoundTripsAndDeleteWaitsForAnExistingBackup)
{
    Window w;
    // A backup may be left from an earlier test or run; the first half needs it gone.
    QFile::remove(QString::fromStdString(w->finfo->get_qvxBakname()));
    w.open(w.sdf("a.sdf"));
    w.boxes.answer(DELETE);
    w->read_backup();
    EXPECT_EQ(w.atom()->get_natom(), 3);
    EXPECT_TRUE(w.boxes.saw_text("No backup file"));

    w->write_backup();
    // The backup holds 3 atoms: Keep adds them to the 3 present for 6, and Delete then replaces
    // those 6 by the 3 of the backup.
    w.boxes.answer(KEEP);
    w->read_backup();
    EXPECT_EQ(w.atom()->get_natom(), 6);
    w.boxes.answer(DELETE);
    w->read_backup();
    EXPECT_EQ(w.atom()->get_natom(), 3);
}

namespace {

// Chooses the file type through the stored filter, queues the path and saves. An answer to a
// further question, such as that for an existing file or the Lammps force field, has to be queued
// by the caller before this.
void save_as(Window& w, const char* filter, const QString& path)
{
    QSettings("TalvenWorks", "Quarvex10").setValue("Save Molecule Filter", filter);
    w.boxes.answer_file(path.toStdString());
    w->save();
}

int count_records(const QString& path)
{
    QFile f(path);
    // -1 keeps a file that cannot be opened apart from one that holds no record; $$$$ ends each
    // SDF record.
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    return QString::fromLatin1(f.readAll()).count("$$$$");
}

}  // namespace

TEST(SaveCommand, SdfGetsItsExtensionAndAppendAddsARecord)
{
    Window w;
    w.open(w.sdf("a.sdf"));
    // The name has no extension; the save adds .sdf. The second save passes the full name and its
    // record lands in the same file, so the extension is not doubled.
    const QString base = w.dir.filePath("out");
    save_as(w, "SDF (*.sdf *.mol)", base);
    EXPECT_EQ(count_records(base + ".sdf"), 1);
    EXPECT_EQ(w->finfo->get_output_file(), "out.sdf");

    w.boxes.answer(2);  // "Append"
    save_as(w, "SDF (*.sdf *.mol)", base + ".sdf");
    EXPECT_EQ(count_records(base + ".sdf"), 2);
}

TEST(SaveCommand, TheLammpsQuestionWritesNothingOnCancelAndAReaxFFFile)
{
    Window w;
    w.open(w.sdf("a.sdf"));
    const QString path = w.dir.filePath("water.lammp");
    w.boxes.answer(0);
    save_as(w, "Lammps Input File (*.lammp)", path);
    EXPECT_EQ(w.boxes.messages.back().text, "What Lammps Force Field do you want to use?");
    EXPECT_EQ(w.boxes.messages.back().choices,
              (std::vector<std::string>{"Cancel", "ReaxFF", "OplsAA", "United Atom"}));
    // A cancelled question must leave no file, not even an empty one. It also keeps the second
    // save free of the existing-file question, so its one answer goes to the force field.
    EXPECT_FALSE(QFile::exists(path));
    w.boxes.answer(1);
    save_as(w, "Lammps Input File (*.lammp)", path);
    EXPECT_TRUE(QFile::exists(path));
}

TEST(SaveCommand, SavedSdfReopensAsTheSameMolecule)
{
    Window w;
    w.open(w.sdf("a.sdf"));
    const QString path = w.dir.filePath("round.sdf");
    save_as(w, "SDF (*.sdf *.mol)", path);
    Window again;
    again.open(path);
    ASSERT_EQ(again.atom()->get_natom(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(again.atom()->get_atomnum(i), w.atom()->get_atomnum(i));
        // The format writes coordinates with four decimals, so equality holds to 1e-4 and not to
        // the last digit.
        EXPECT_NEAR(again.atom()->get_x(i), w.atom()->get_x(i), 1e-4);
        EXPECT_NEAR(again.atom()->get_y(i), w.atom()->get_y(i), 1e-4);
    }
}

TEST(FileCommands, OpeningACifShowsTheSupercellPanelThatBuildsItsCell)
{
    Window w;
    QSettings("TalvenWorks", "Quarvex10").setValue("Read Molecule Filter", "CIF (*.cif)");
    w.open(QString(QUARVEX_SOURCE_DIR) + "/tests/data/crystal/cif/nacl.cif");
    EXPECT_EQ(w.atom()->get_natom(), 2);
    EXPECT_EQ(w->toolLayout->currentIndex(), 15);
    QListWidget* sites = w->dlgsupercell->findChild<QListWidget*>("cellAtomList");
    ASSERT_NE(sites, nullptr);
    EXPECT_EQ(sites->count(), 2);
    w->dlgsupercell->build_cell();
    // The file lists two sites, one for each ion; the rock salt cell holds four of each, which
    // makes 8 atoms.
    EXPECT_EQ(w.atom()->get_natom(), 8);
    EXPECT_TRUE(w.boxes.messages.empty());
}

// Saving as a Gaussian input runs the job set-up first and writes the job
// only when it is accepted.
TEST(FileCommands, SaveAsGaussianInputWritesTheAcceptedJobOnly)
{
    Window w;
    w.open(w.sdf("water.sdf"));
    QSettings settings("TalvenWorks", "Quarvex10");
    // Stored job settings are dropped so the set-up dialog starts from its defaults; the first
    // line checked below rests on them.
    settings.remove("Gaussian");
    settings.setValue("Save Molecule Filter", w->finfo->ftype_to_filter(14));
    for (const char* button : {"Cancel", "OK"}) {
        const QString path = w.dir.filePath(QString("job_%1.gjf").arg(button));
        w.boxes.answer_file(path.toStdString());
        // save() blocks in the modal dialog, so the click is arranged beforehand; button is
        // captured by value because the lambda runs later.
        when_modal([button](QWidget* modal) { click_button(modal, button); });
        w->save();
        EXPECT_EQ(QFile::exists(path), std::string(button) == "OK") << button;
        if (QFile::exists(path)) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_TRUE(f.readAll().startsWith("# HF/3-21G \n\n"));
        }
    }
}

// Saving as an NWChem input runs its job set-up first, likewise.
TEST(FileCommands, SaveAsNWChemInputWritesTheAcceptedJobOnly)
{
    Window w;
    w.open(w.sdf("water.sdf"));
    QSettings settings("TalvenWorks", "Quarvex10");
    settings.remove("NWChem");
    settings.setValue("Save Molecule Filter", w->finfo->ftype_to_filter(43));
    for (const char* button : {"Cancel", "OK"}) {
        const QString path = w.dir.filePath(QString("job_%1.nw").arg(button));
        w.boxes.answer_file(path.toStdString());
        when_modal([button](QWidget* modal) { click_button(modal, button); });
        w->save();
        EXPECT_EQ(QFile::exists(path), std::string(button) == "OK") << button;
        if (QFile::exists(path)) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            // The name after start is the file's base name: job_OK.nw gives job_OK.
            EXPECT_TRUE(f.readAll().startsWith("start job_OK\n\ngeometry \n"));
        }
    }
}

// A name filter left chosen by an earlier dialog (the Movie page's, say)
// does not decide the type of a file whose name says another: a .pdb is read
// as PDB. A name that fits several filters, or none, leaves the chosen one.
TEST(FileCommands, AFileIsReadAsItsNameSaysWhateverFilterWasLeft)
{
    // In the first two rows the name overrules the filter left behind; in the third they agree.
    // frames.xyz fits two filters, so type 2 stays in force, and XYZ text read as that type yields
    // no atoms.
    const struct {
        const char* file;
        int left;  // type of the filter left chosen
        int read;  // type the file is read as
        int atoms;
    } rows[] = {
        {"io/long_chain.pdb", 2, 4, 1281},
        {"compute/water.sdf", 4, 2, 3},
        {"compute/water.sdf", 2, 2, 3},
        {"io/frames.xyz", 2, 2, 0},  // XYZ or Tinker: the name cannot tell
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file);
        Window w;
        QSettings("TalvenWorks", "Quarvex10").setValue("Read Molecule Filter", w->finfo->ftype_to_filter(row.left));
        w.open(QString::fromStdString(test_data_dir() + "/" + row.file));
        EXPECT_EQ(w->finfo->get_input_file_type(), row.read);
        EXPECT_EQ(w.atom()->get_natom(), row.atoms);
        // The stored filter follows the type that was read, not the one left before.
        EXPECT_EQ(QSettings("TalvenWorks", "Quarvex10").value("Read Molecule Filter").toString(),
                  w->finfo->ftype_to_filter(row.read));
    }
}

// "Delete" takes the present structure away only once the file gave atoms: a
// file that cannot be read, one without atoms, or a file whose text is not
// of the type its name and filter say leave the structure and its restraints
// as they were, and the user always gets a box.
TEST(FileCommands, FailedReadsKeepTheStructureAndAlwaysShowABox)
{
    const struct {
        const char* name;
        const char* text;
        const char* filter;
    } rows[] = {
        {"broken.sdf", broken_sdf, "SDF (*.sdf *.mol)"},
        {"empty.sdf", "empty\n  test\n\n  0  0  0  0  0  0  0  0  0  0999 V2000\nM  END\n$$$$\n", "SDF (*.sdf *.mol)"},
        {"water.qvx", water_sdf, "Quarvex (*.qvx)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Both answers must end alike: Delete must not lose the 3 atoms, and Keep must not add to
        // them.
        for (const int answer : {DELETE, KEEP}) {
            Window w;
            w.present_structure();
            QSettings("TalvenWorks", "Quarvex10").setValue("Read Molecule Filter", row.filter);
            const QString path = w.dir.filePath(row.name);
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(row.text);
            f.close();
            // Cleared so that the two boxes counted below are the question and the notice of the
            // failed read.
            w.boxes.messages.clear();
            w.boxes.answer(answer);
            w.open(path);
            EXPECT_EQ(w.atom()->get_natom(), 3);
            EXPECT_EQ(w->fixed->get_nfix_dist(), 1);
            ASSERT_EQ(w.boxes.messages.size(), 2u);
            EXPECT_NE(w.boxes.messages[1].text.find("The current structure is unchanged"), std::string::npos)
                << w.boxes.messages[1].text;
        }
    }
}

// "Delete" and a file that cannot be read while no save can reach a disk
// (a failing device, or the temporary folder on a full disk): the present
// structure is kept in memory, so it stays to the last digit of its
// coordinates and energy, with its restraints, and the one box is the
// failed read's.
TEST(FileCommands, DeleteAndAnUnreadableFileKeepTheStructureWhereNoBackupCanBeWritten)
{
    for (const bool fullTemp : {false, true}) {
        Window w;
        w.present_structure();
        // Written before noRoom exists, as later writes are meant to fail.
        const QString path = w.sdf("broken.sdf", broken_sdf);
        NoRoomForSaves noRoom(fullTemp);
        // Where the rig cannot be set up, this pass is left out with a printed line and does not
        // fail the test.
        if (!noRoom.ready) {
            std::cout << "[  SKIPPED ] " << noRoom.name() << ": needs root to mount a small tmpfs" << std::endl;
            continue;
        }
        SCOPED_TRACE(noRoom.name());
        std::vector<double> x, y, z;
        w.atom()->save_coordinates(x, y, z);
        // Set by hand to a value that the opened file does not hold, so reading that file again
        // could not bring it back.
        w.atom()->set_struct_energy(-12.345678);
        w.boxes.messages.clear();
        w.boxes.answer(DELETE);
        w.open(path);
        EXPECT_EQ(w.atom()->get_natom(), 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(w.atom()->get_x(i), x[i]);
            EXPECT_EQ(w.atom()->get_y(i), y[i]);
            EXPECT_EQ(w.atom()->get_z(i), z[i]);
        }
        EXPECT_EQ(w.atom()->get_struct_energy(), -12.345678);
        EXPECT_EQ(w->fixed->get_nfix_dist(), 1);
        ASSERT_EQ(w.boxes.messages.size(), 2u);
        EXPECT_NE(w.boxes.messages[1].text.find("The current structure is unchanged"), std::string::npos)
            << w.boxes.messages[1].text;
    }
}

// Only a file that gave a structure joins the recent files.
TEST(FileCommands, AFileThatCannotBeReadIsNoRecentFile)
{
    Window w;
    const QString broken = w.sdf("broken.sdf", broken_sdf);
    // In an empty window the failed read has no structure to fall back on, so the model and the
    // list stay empty. The second try, with a good file present, must not push that file down.
    w.open(broken);
    EXPECT_EQ(w.atom()->get_natom(), 0);
    EXPECT_TRUE(w.recent_texts().isEmpty());
    w.open(w.sdf("good.sdf"));
    w.boxes.answer(KEEP);
    w.open(broken);
    EXPECT_EQ(w.recent_texts(), QStringList{"&1  good.sdf"});
}

// After a failed read with "Delete" the structure comes back with its view
// box, not with the small box of the emptied model that showed its middle.
TEST(FileCommands, AFailedReadKeepsTheViewOfTheStructure)
{
    Window w;
    w.read(test_data_dir() + "/compute/peptide.sdf", 2);
    const double radius = w.atom()->get_mol_radius();
    // The radius must be well above that of an emptied model, or the last check would pass without
    // showing anything.
    ASSERT_GT(radius, 10.0);
    const QString bad = w.dir.filePath("bad.sdf");
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The fourth line of an SDF holds the atom and bond counts; text there makes the read fail.
    f.write("bad\n\n\n  x\n");
    f.close();
    w.boxes.answer(DELETE);
    w.open(bad);
    EXPECT_EQ(w.atom()->get_natom(), 304);
    EXPECT_DOUBLE_EQ(w.atom()->get_mol_radius(), radius);
}
