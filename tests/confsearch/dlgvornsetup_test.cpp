/*
 * Drives the conformational-search set-up dialog without a user: the tests fill its fields, queue
 * the answers to its file boxes, call its methods directly, and then read the labels and the
 * settings behind them. SetupCase builds a fresh molecule, Vorn, recorder and dialog, so a test
 * that needs a clean state makes another one. The dialog works on the same Vorn that the test
 * inspects, so either side can change settings between calls. A file answer has to be queued
 * before the call that asks for it.
 */
#include "confsearch/dlgvornsetup.h"

#include "confsearch/dlgqueryang.h"
#include "confsearch/dlgquerydihed.h"
#include "confsearch/dlgquerydist.h"
#include "confsearch/dlgquerypmr.h"
#include "confsearch/dlgvorncompareopt.h"
#include "confsearch/dlgvornqueries.h"
#include "tests/confsearch/vorn_job.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>
#include <QLabel>
#include <QLineEdit>
#include <fstream>
#include <functional>

namespace {

// The set-up dialog over butane under MMFF94, with the boxes recorded.
struct SetupCase : VornJob {
    SetupCase() : dialog(nullptr, &job.atom, &vorn, &job.compute)
    {
        const std::string file = test_data_dir() + "/compute/butane.sdf";
        job.finfo.set_read_file("butane.sdf", QString::fromStdString(file), 2);
        // The molecule is read before init_dialog, so the dialog is initialised with butane
        // already loaded.
        job.finfo.readfile(1);
        job.compute.set_output_level(false);
        dialog.init_dialog();
    }
    void window(const char* text) { dialog.ewindow_field()->setText(text); }
    MessageRecorder messages;
    dlgVornSetup dialog;
};

}  // namespace

TEST(SearchSetup, StartsFromTheInitialSettings)
{
    SetupCase c;
    EXPECT_EQ(c.dialog.ewindow_field()->text(), "3.5");
    EXPECT_EQ(c.dialog.ewindow2_field()->text(), "3");
    EXPECT_EQ(c.dialog.ring_label()->text(), "0");
    EXPECT_EQ(c.dialog.bond_label()->text(), "0");
    EXPECT_EQ(c.dialog.job_label()->text(), "Need Name");
}

// The job name is the file name up to its first '.'; folders do not count.
TEST(SearchSetup, JobFilesFromTheChosenName)
{
    // A name without the ending gets .vorn added, and one that has it is kept as chosen. The
    // output path is made of the chosen folder, the job name and 1.sdf, so /data/hexane.conf.vorn
    // gives /data/hexane1.sdf, not hexane.conf1.sdf.
    const std::vector<std::array<std::string, 4>> table = {
        {"/work/run", "/work/run.vorn", "run", "/work/run1.sdf"},
        {"/my.data/run", "/my.data/run.vorn", "run", "/my.data/run1.sdf"},
        {"/data/hexane.conf.vorn", "/data/hexane.conf.vorn", "hexane", "/data/hexane1.sdf"}};
    for (const auto& [chosen, file, name, out1] : table) {
        SetupCase c;
        c.messages.answer_file(chosen);
        c.dialog.get_job_name();
        EXPECT_EQ(c.vorn.job_file, file);
        EXPECT_EQ(c.vorn.input_file, file);
        EXPECT_EQ(c.vorn.job_name, name);
        EXPECT_EQ(c.vorn.out_file1, out1);
        EXPECT_EQ(c.dialog.job_label()->text().toStdString(), name);
    }
}

// Only a number above 1 sets the windows; the second-cycle field is never read.
TEST(SearchSetup, EnergyWindowRule)
{
    // The second window is set 0.5 below the first: 6 gives 6.0 and 5.5. Exactly 1 is refused like
    // 0.8 and like text, and a refused entry leaves the old 3.5 and 3.0 in force.
    const std::vector<std::tuple<const char*, double, double>> table = {
        {"0.8", 3.5, 3.0}, {"1", 3.5, 3.0}, {"6", 6.0, 5.5}, {"abc", 3.5, 3.0}};
    for (const auto& [text, window, window2] : table) {
        SetupCase c;
        c.window(text);
        c.dialog.ewindow2_field()->setText("9");
        c.dialog.apply_energy_window();
        EXPECT_DOUBLE_EQ(c.vorn.ewindow, window) << text;
        EXPECT_DOUBLE_EQ(c.vorn.ewindow2, window2) << text;
    }
}

TEST(SearchSetup, RunSearchRefusesWithoutJobFileOrSearchables)
{
    SetupCase c;
    // The typed 6 must not reach the settings on a refused start, which the check of ewindow at
    // the end confirms.
    c.window("6");
    c.dialog.start_job();
    ASSERT_EQ(c.messages.messages.size(), 1u);
    EXPECT_EQ(c.messages.messages[0].title, "Search Dialog");
    EXPECT_EQ(c.messages.messages[0].text,
              "You must set the job name and files before starting a conformational search!");
    EXPECT_EQ(c.messages.messages[0].buttons, MSG_YES);
    c.vorn.job_file = c.path("job.vorn");
    // Methods 1 and 3 need something to search, and the lists are still empty here. One refusal
    // for the missing job file and one for each method add up to the three messages expected
    // below.
    for (int method : {1, 3}) {
        c.vorn.search_method = method;
        c.dialog.start_job();
        EXPECT_EQ(c.messages.messages.back().text,
                  "You must select bonds or rings to search when not doing a Cartesian only search!");
    }
    EXPECT_EQ(c.messages.messages.size(), 3u);
    EXPECT_DOUBLE_EQ(c.vorn.ewindow, 3.5);
    EXPECT_EQ(c.vorn.nminim, 0);
}

// Cartesian moves need no rings or bonds; the dialog closes and the search runs.
TEST(SearchSetup, CartesianRunSearchStarts)
{
    SetupCase c;
    c.vorn.job_file = c.path("job.vorn");
    c.vorn.out_file1 = c.path("job1.sdf");
    c.vorn.out_file2 = c.path("job2.sdf");
    c.vorn.max_minim = 20;
    c.vorn.search_method = 2;
    c.window("6");
    {
        c.dialog.start_job();
    }
    EXPECT_EQ(c.dialog.result(), QDialog::Accepted);
    // The count is read right after start_job returns, so the search has to run inside that call
    // and not be left for later.
    EXPECT_GT(c.vorn.nminim, 0);
    EXPECT_DOUBLE_EQ(c.vorn.ewindow, 6.0);
    EXPECT_DOUBLE_EQ(c.vorn.ewindow2, 5.5);
}

// A written job file read back through the dialog refreshes its labels; a
// bad one leaves the molecule and the settings.
TEST(SearchSetup, WriteAndReadJobFile)
{
    SetupCase c;
    c.vorn.search_bonds.push_back({1, 2, 30});
    // The 4 is only typed, not applied by the test, so the value that d reads back shows that
    // writing the job takes it from the field.
    c.window("4");
    const std::string file = c.path("butane.vorn");
    c.messages.answer_file(file);
    c.dialog.write_vorn_job();
    EXPECT_EQ(c.vorn.job_file, file);

    SetupCase d;
    const int natom = c.job.atom.get_natom();
    // With the molecule reset, the atom count found after reading has to come from the job file.
    d.job.atom.init();
    d.messages.answer_file(file);
    {
        d.dialog.read_vorn_job();
    }
    EXPECT_EQ(d.job.atom.get_natom(), natom);
    EXPECT_EQ(d.dialog.bond_label()->text(), "1");
    EXPECT_EQ(d.dialog.ewindow_field()->text(), "4");
    EXPECT_EQ(d.dialog.job_label()->text().toStdString(), d.vorn.job_name);
    EXPECT_EQ(d.vorn.out_file1, c.path("butane1.sdf"));

    SetupCase e;
    const std::string bad = e.path("bad.vorn");
    // The unnamed stream closes at the end of this statement, so the text is written out before
    // the dialog opens the file.
    std::ofstream(bad) << "Version: 1\n";
    e.messages.answer_file(bad);
    e.dialog.read_vorn_job();
    EXPECT_EQ(e.job.atom.get_natom(), natom);
    EXPECT_TRUE(e.vorn.job_file.empty());
    EXPECT_EQ(e.messages.messages.size(), 1u);
}

// The comparison-atoms and the queries dialogs are made once, with the set-up
// dialog as parent, and shown again with their choices.
TEST(SearchSetup, CompareAndQueriesOpenTheSameDialog)
{
    using Open = std::pair<std::function<void(dlgVornSetup&)>, std::function<QDialog*(const dlgVornSetup&)>>;
    // Each row pairs the call that opens a dialog with the getter for it; returning the base
    // QDialog pointer lets one loop handle both types.
    const std::vector<Open> table = {
        {&dlgVornSetup::setup_vorn_Compare, [](const dlgVornSetup& d) -> QDialog* { return d.compare_dialog(); }},
        {&dlgVornSetup::setup_vorn_Query, [](const dlgVornSetup& d) -> QDialog* { return d.queries_dialog(); }}};
    for (const auto& [open, dialog] : table) {
        SetupCase c;
        open(c.dialog);
        QDialog* first = dialog(c.dialog);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->parent(), &c.dialog);
        first->hide();
        open(c.dialog);
        EXPECT_EQ(dialog(c.dialog), first);
        EXPECT_TRUE(first->isVisible());
    }
}

// Queries made in the dialogs are written by "Write Job File" and come back
// with "Read Job File"; the counts of a new queries dialog show "#" all the same.
TEST(SearchSetup, QueriesTravelThroughTheJobFile)
{
    SetupCase c;
    c.dialog.setup_vorn_Query();
    dlgVornQueries* q = c.dialog.queries_dialog();
    // The update calls take their atoms from the molecule's selection. The second angle must come
    // out as 1, 2, 3 alone, so picks used by one update must not carry over into the next.
    auto select = [&c](std::vector<int> atoms) {
        for (int a : atoms)
            c.job.atom.add_selatom(a);
    };
    q->query_dist();
    select({3, 0});
    q->dist_dialog()->update_dist();
    q->query_angle();
    select({0, 1, 2});
    q->angle_dialog()->update_ang();
    select({1, 2, 3});
    q->angle_dialog()->update_ang();
    q->query_dihed();
    select({0, 1, 2, 3});
    q->dihed_dialog()->update_dihed();
    q->query_pmr();
    select({9, 7});
    q->pmr_dialog()->update_pmr();
    c.vorn.search_bonds.push_back({1, 2, 30});
    const std::string file = c.path("queries.vorn");
    c.messages.answer_file(file);
    c.dialog.write_vorn_job();

    SetupCase d;
    d.job.atom.init();
    d.messages.answer_file(file);
    {
        d.dialog.read_vorn_job();
    }
    ASSERT_EQ(d.job.atom.get_natom(), 14);
    EXPECT_TRUE(d.vorn.qdist && d.vorn.qang && d.vorn.qdihed && d.vorn.qpmr);
    // The rows are grouped by kind, not by order of creation: the pmr pair, the distance, the two
    // angles, the torsion. Pairs come back in ascending order although they were picked as 3, 0
    // and 9, 7.
    EXPECT_EQ(query_rows(d.vorn), (std::vector<std::vector<int>>{{7, 9}, {0, 3}, {0, 1, 2}, {1, 2, 3}, {0, 1, 2, 3}}));
    d.dialog.setup_vorn_Query();
    for (int kind = 0; kind < 4; ++kind)
        EXPECT_EQ(d.dialog.queries_dialog()->count_label(kind)->text(), "#");
}
