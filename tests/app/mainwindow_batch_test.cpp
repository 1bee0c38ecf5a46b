// The two batch commands of the main window: a conformer file made into
// Gaussian inputs through the dialogs, and the Gaussian logs of a batch
// collected back into the batch set, with the conformers that have an
// imaginary frequency or repeat an earlier one dropped.

#include "tests/app/command_window.h"
#include "tests/support/file_text.h"
#include "tests/support/modal.h"
#include "tests/support/refdata.h"

#include "app/extpaths.h"
#include "model/atom.h"
#include "model/gcontrol.h"
#include "qm/batch_submit.h"
#include "spectra/dlggausscontrol.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QRadioButton>
#include <QSettings>
#include <QStackedLayout>
#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {
using Window = CommandWindow;

std::string conformers_sdf() { return test_data_dir() + "/qm/butane5.sdf"; }
std::string batch_log(int c) { return test_data_dir() + "/qm/batch/job_c" + std::to_string(c) + ".out"; }

// The x, y, z of each atom of a log's last orientation block, as printed.
std::vector<std::array<double, 3>> log_geometry(const std::string& log)
{
    std::ifstream in(log);
    std::string line, block;
    std::vector<std::string> lines;
    while (std::getline(in, line))
        lines.push_back(line);
    std::size_t marker = 0;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].find("orientation:") != std::string::npos)
            marker = i;
    std::vector<std::array<double, 3>> xyz;
    for (std::size_t i = marker + 5; i < marker + 19; ++i) {
        std::istringstream row(lines[i]);
        int centre = 0, z = 0, type = 0;
        std::array<double, 3> p{};
        row >> centre >> z >> type >> p[0] >> p[1] >> p[2];
        xyz.push_back(p);
    }
    return xyz;
}

// A batch of the chosen structures of the five butane conformers written as
// Gaussian inputs job_c<i>.gjf with the control file job.gctrl in dir; the
// window's set and molecule are emptied afterwards, and another molecule
// (water) is put on show.
void prepare_batch(Window& w, const QTemporaryDir& dir, const std::deque<bool>& use)
{
    w->finfo->set_read_file("butane5.sdf", QString::fromStdString(conformers_sdf()), 2);
    BatchJob job;
    job.program = BatchJob::GAUSSIAN;
    job.one_file = false;
    job.use = use;
    job.output = dir.filePath("job.gjf").toStdString();
    job.keywords = "# B3LYP/6-31G(d) Freq";
    ASSERT_TRUE(write_batch(job, *w->finfo, *w->atom, *w->gcontrol));
    w->gcontrol->init();
    w->atom->make_atom("O", 0.0, 0.0, 0.0);
    w->atom->make_atom("H", 0.96, 0.0, 0.0);
    w->atom->make_atom("H", -0.24, 0.93, 0.0);
}

void copy_log(int c, const QTemporaryDir& dir, const QString& name)
{
    ASSERT_TRUE(QFile::copy(QString::fromStdString(batch_log(c)), dir.filePath(name)));
}

std::vector<std::string> titles(const MessageRecorder& boxes)
{
    std::vector<std::string> t;
    for (const MessageRequest& r : boxes.messages)
        t.push_back(r.title);
    return t;
}
}  // namespace

// All five logs: the optimisation's last geometry and energy, every mode of
// the IR-only log, the VCD log's rotational strengths, the shieldings and the
// log without symmetry are read; the duplicate of conformer 1 and the
// conformer with a mode at -50 cm-1 are dropped; the new control file is
// written and the panel shows the three left.
TEST(MainWindowBatch, ProcessingCollectsTheLogsAndDropsDuplicatesAndSaddlePoints)
{
    QTemporaryDir dir;
    Window w;
    prepare_batch(w, dir, {true, true, true, true, true});
    for (int c = 0; c < 5; ++c)
        copy_log(c, dir, QString("job_c%1.out").arg(c));
    w.boxes.answer_file(dir.filePath("job.gctrl").toStdString());
    w.boxes.answer_file(dir.filePath("collected.gctrl").toStdString());
    w.trigger("Batch Process Gaussian Results");

    EXPECT_EQ(titles(w.boxes), (std::vector<std::string>{"Batch Process Gaussian Data", "Batch Process Gaussian",
                                                          "Batch Process Gaussian Data"}));
    EXPECT_EQ(w.boxes.messages[1].text, "Duplicate Conformers found  and will be deleted");
    ASSERT_EQ(w.boxes.fileDialogs.size(), 2u);
    EXPECT_EQ(w.boxes.fileDialogs[0].title, "Read Gauss Control File");
    EXPECT_EQ(w.boxes.fileDialogs[0].filter, "Gauss Control File (*.gctrl);;VCD_JOB file (*.vcd_job)");
    EXPECT_EQ(w.boxes.fileDialogs[1].title, "Write Gaussian Control File");
    EXPECT_EQ(w.boxes.fileDialogs[1].filter, "Gauss Control (*.gctrl)");

    gControl& set = *w->gcontrol;
    ASSERT_EQ(set.get_nconformer(), 3);
    EXPECT_EQ(set.get_natom(), 14);
    // The batch's molecule replaced the water that was shown.
    EXPECT_EQ(w->atom->get_natom(), 14);
    const double energies[] = {-158.4560000, -158.4570000, -158.4560600};
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(set.get_conformer_checkpoint(c), "job_c" + std::to_string(c) + ".chk");
        EXPECT_DOUBLE_EQ(set.get_qm_energy(c), energies[c]);
        const auto xyz = log_geometry(batch_log(c));
        for (int i = 0; i < 14; ++i) {
            EXPECT_DOUBLE_EQ(set.get_conformer_xcoord(c, i), xyz[i][0]) << i;
            EXPECT_DOUBLE_EQ(set.get_conformer_zcoord(c, i), xyz[i][2]) << i;
        }
        for (int k = 0; k < 36; ++k) {
            EXPECT_DOUBLE_EQ(set.get_conformer_frequency(c, k), 100.0 + 20.0 * k + c) << k;
            EXPECT_DOUBLE_EQ(set.get_conformer_ir_intensity(c, k), 1.0 + k) << k;
            EXPECT_DOUBLE_EQ(set.get_conformer_rot_strength(c, k), c == 1 ? (k - 10) / 100.0 : 0.0) << k;
        }
        EXPECT_EQ(set.get_conformer_frequency(c, 36), 0.0);
        for (int i = 0; i < 14; ++i)
            EXPECT_DOUBLE_EQ(set.get_conformer_nmrShift(c, i), c == 0 ? 200.0 - 5.0 * i : 0.0) << i;
    }
    // The mechanics energies of the submission stay with their conformers.
    EXPECT_DOUBLE_EQ(set.get_mm_energy(2), -4.2936);

    gControl saved(w->atom);
    w->finfo->read_gaussjob(dir.filePath("collected.gctrl").toStdString(), &saved);
    ASSERT_EQ(saved.get_nconformer(), 3);
    EXPECT_EQ(saved.get_conformer_checkpoint(2), "job_c2.chk");
    EXPECT_NEAR(saved.get_qm_energy(1), -158.457, 1e-4);

    EXPECT_EQ(w->toolLayout->currentWidget(), w->dlggausscontrol);
    EXPECT_EQ(w->dlggausscontrol->get_conformer_list()->count(), 3);

    // Processing the collected file again finds the same three and drops none.
    w.boxes.messages.clear();
    w.boxes.answer_file(dir.filePath("collected.gctrl").toStdString());
    w.trigger("Batch Process Gaussian Results");
    EXPECT_EQ(titles(w.boxes),
              (std::vector<std::string>{"Batch Process Gaussian Data", "Batch Process Gaussian Data"}));
    ASSERT_EQ(set.get_nconformer(), 3);
    for (int c = 0; c < 3; ++c) {
        EXPECT_DOUBLE_EQ(set.get_qm_energy(c), energies[c]);
        EXPECT_DOUBLE_EQ(set.get_conformer_frequency(c, 35), 100.0 + 20.0 * 35 + c);
    }
}

// Only .log files beside the control file: every conformer is read as .log,
// a missing one is reported by the reader and keeps its control values; with
// nothing dropped the set is not rebuilt and no duplicate box comes up. A
// cancelled save writes nothing and still shows the panel.
TEST(MainWindowBatch, LogExtensionChosenOnTheFirstConformer)
{
    QTemporaryDir dir;
    Window w;
    prepare_batch(w, dir, {false, true, false, true, false});
    copy_log(1, dir, "job_c1.log");
    w.boxes.answer_file(dir.filePath("job.gctrl").toStdString());
    w.trigger("Batch Process Gaussian Results");

    EXPECT_EQ(titles(w.boxes),
              (std::vector<std::string>{"Batch Process Gaussian Data", "Read GaussLog", "Batch Process Gaussian Data"}));
    EXPECT_EQ(w.boxes.messages[1].text, "Error opening Gaussian Log File: " + dir.filePath("job_c3.log").toStdString());
    ASSERT_EQ(w->gcontrol->get_nconformer(), 2);
    EXPECT_DOUBLE_EQ(w->gcontrol->get_qm_energy(0), -158.457);
    EXPECT_EQ(w->gcontrol->get_qm_energy(1), 0.0);
    EXPECT_DOUBLE_EQ(w->gcontrol->get_mm_energy(1), -5.0104);
    EXPECT_EQ(QDir(dir.path()).entryList({"*.gctrl"}), QStringList{"job.gctrl"});
    EXPECT_EQ(w->toolLayout->currentWidget(), w->dlggausscontrol);
}

// No log under either name: the user is asked for each conformer's log in
// turn; Cancel on the second ends the command with the first one read.
TEST(MainWindowBatch, MissingLogsAreChosenByTheUserUntilCancel)
{
    QTemporaryDir dir;
    Window w;
    prepare_batch(w, dir, {false, true, false, true, false});
    ASSERT_TRUE(QDir(dir.path()).mkdir("elsewhere"));
    copy_log(1, dir, "elsewhere/first.out");
    w.boxes.answer_file(dir.filePath("job.gctrl").toStdString());
    w.boxes.answer_file(dir.filePath("elsewhere/first.out").toStdString());
    const int page = w->toolLayout->currentIndex();
    w.trigger("Batch Process Gaussian Results");

    EXPECT_EQ(titles(w.boxes), (std::vector<std::string>{"Batch Process Gaussian Data", "Batch Process"}));
    EXPECT_EQ(w.boxes.messages[1].text,
              "Looking for Gaussian output file: job_c1.chk as .out or .log. The file was not found. Please select "
              "the files to use");
    ASSERT_EQ(w.boxes.fileDialogs.size(), 3u);
    EXPECT_EQ(w.boxes.fileDialogs[1].title, "Read Gaussian Output File");
    EXPECT_EQ(w.boxes.fileDialogs[1].filter, "Gaussian Output (*.out *.log)");
    EXPECT_EQ(w.boxes.fileDialogs[2].title, "Read Gaussian Output File");
    EXPECT_DOUBLE_EQ(w->gcontrol->get_qm_energy(0), -158.457);
    EXPECT_EQ(w->gcontrol->get_qm_energy(1), 0.0);
    EXPECT_EQ(w->toolLayout->currentIndex(), page);
}

// The whole submission through its dialogs: Gaussian, one file per
// conformer, structures 2 and 4 of the five.
TEST(MainWindowBatch, SubmissionThroughTheDialogsWritesTheInputsAndTheControlFile)
{
    QTemporaryDir dir;
    Window w;
    QSettings("TalvenWorks", "Quarvex10").setValue("Read Molecule Filter", w->finfo->ftype_to_filter(2));
    w.boxes.answer_file(conformers_sdf());
    w.boxes.answer_file(dir.filePath("job.gjf").toStdString());
    bool setup = false;
    when_modal([&setup](QWidget* batch) {
        for (QRadioButton* r : batch->findChildren<QRadioButton*>())
            if (r->text() == "Gaussian" || r->text() == "Multiple Files each with a Single Conformer")
                r->click();
        when_modal([&setup](QWidget* choose) {
            auto* list = choose->findChild<QListWidget*>();
            for (int row : {0, 2, 4}) {
                list->clearSelection();
                list->item(row)->setSelected(true);
                click_button(choose, "Change Use");
            }
            when_modal([&setup](QWidget* gaussian) { setup = click_button(gaussian, "OK"); });
            click_button(choose, "OK");
        });
        click_button(batch, "OK");
    });
    w.trigger("Batch Submit to QM");

    EXPECT_TRUE(setup);
    ASSERT_EQ(w.boxes.fileDialogs.size(), 2u);
    EXPECT_EQ(w.boxes.fileDialogs[0].title, "Read Conformer Structure File");
    EXPECT_EQ(w.boxes.fileDialogs[1].title, "Save Gaussian File");
    EXPECT_TRUE(w.boxes.messages.empty()) << w.last_text();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name),
              (QStringList{"job.gctrl", "job_c1.gjf", "job_c3.gjf"}));
    ASSERT_EQ(w->gcontrol->get_nconformer(), 2);
    EXPECT_EQ(w->gcontrol->get_conformer_checkpoint(1), "job_c3.chk");
    EXPECT_EQ(w->atom->get_natom(), 0);
    EXPECT_EQ(w->finfo->get_full_read_name().toStdString(), conformers_sdf());
}

// A file of one structure ends the command with a box; a MOPAC file for all
// conformers offers a run, which needs a program that can be started.
TEST(MainWindowBatch, OneStructureFileAndMopacRunsThatCannotStart)
{
    {
        Window w;
        QSettings("TalvenWorks", "Quarvex10").setValue("Read Molecule Filter", w->finfo->ftype_to_filter(2));
        w.boxes.answer_file(test_data_dir() + "/compute/butane.sdf");
        when_modal([](QWidget* batch) { click_button(batch, "OK"); });
        w.trigger("Batch Submit to QM");
        ASSERT_EQ(w.boxes.messages.size(), 1u);
        EXPECT_EQ(w.boxes.messages[0].title, "Batch Quantum Input Setup");
        EXPECT_EQ(w.boxes.messages[0].text, "There appears to be only one structure in this file.");
    }
    for (const QString& program : {QString(), QString("/nonexistent/mopac")}) {
        SCOPED_TRACE(program.toStdString());
        QTemporaryDir dir;
        Window w;
        w->extpaths->set_mopacPath(program);
        QSettings("TalvenWorks", "Quarvex10").setValue("Read Molecule Filter", w->finfo->ftype_to_filter(2));
        w.boxes.answer_file(conformers_sdf());
        w.boxes.answer_file(dir.filePath("all.mop").toStdString());
        w.boxes.answer(MSG_YES);
        when_modal([](QWidget* batch) {
            when_modal([](QWidget* choose) {
                when_modal([](QWidget* mopac) { click_button(mopac, "OK"); });
                click_button(choose, "OK");
            });
            click_button(batch, "OK");
        });
        w.trigger("Batch Submit to QM");
        ASSERT_EQ(w.boxes.messages.size(), 2u) << w.last_text();
        EXPECT_EQ(w.boxes.messages[0].text, "Mopac file has been written. Do you want to run this job now?");
        EXPECT_EQ(w.boxes.messages[1].title, "Run Mopac");
        if (program.isEmpty())
            EXPECT_EQ(w.boxes.messages[1].text,
                      "Path to Mopac is not set. Use Options Menu to set the path to the Mopac executable.");
        else
            EXPECT_EQ(w.boxes.messages[1].text.rfind("Mopac could not be started (/nonexistent/mopac)", 0), 0u);
        const std::string text = file_text(dir.filePath("all.mop").toStdString());
        for (int n = 1; n <= 5; ++n)
            EXPECT_GE(count_of(text, "conformer " + std::to_string(n) + "  Energy"), 1) << n;
        EXPECT_TRUE(w->finfo->get_append());
    }
}
