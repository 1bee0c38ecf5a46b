#include "builders/nucleic_acid_builder.h"
#include "model/atom.h"
#include "model/fixed.h"
#include "restraints/distance_scan.h"
#include "restraints/torsion_drive.h"
#include "tests/confsearch/vorn_job.h"
#include "tests/restraints/scan_job.h"
#include "tests/support/model_builder.h"

#include <deque>

namespace {

// Records the progress reports of a computation and answers its steps from
// a script, then with continue.
struct ProgressRecorder {
    ProgressRecorder()
        : before(set_progress_handler([this](const ProgressReport& r) {
              reports.push_back(r);
              if (r.stage != PROGRESS_STEP || answers.empty())
                  return static_cast<int>(PROGRESS_CONTINUE);
              const int a = answers.front();
              answers.pop_front();
              return a;
          }))
    {
    }
    ~ProgressRecorder() { set_progress_handler(before); }
    int count(ProgressStage stage) const
    {
        int n = 0;
        for (const ProgressReport& r : reports)
            n += r.stage == stage;
        return n;
    }
    std::vector<ProgressReport> reports;
    std::deque<int> answers;
    ProgressHandler before;
};

}  // namespace

// Stop Job and Process Job reach a search run without a window through its
// progress reports. Stop ends it at the step answered; Process ends the first
// cycle there and goes on to the second, which reminimises what was kept.
TEST(Windowless, ConformerSearchStopsWhereItsProgressIsAnswered)
{
    for (const int answer : {PROGRESS_STOP, PROGRESS_FINISH}) {
        VornJob j;
        j.butane_search(40);
        ProgressRecorder progress;
        progress.answers = {PROGRESS_CONTINUE, PROGRESS_CONTINUE, answer};
        {
            MessageRecorder messages;
            j.vorn.run_vorn();
        }
        ASSERT_FALSE(progress.reports.empty());
        EXPECT_EQ(progress.reports.front().stage, PROGRESS_START);
        EXPECT_EQ(progress.reports.front().title, Vorn::progress_title);
        EXPECT_EQ(progress.reports.front().values.size(), 13u);
        if (answer == PROGRESS_STOP) {
            EXPECT_EQ(progress.count(PROGRESS_STEP), 3);
        } else {
            EXPECT_GT(j.vorn.nminim, 0);
            EXPECT_EQ(progress.count(PROGRESS_STEP), 3 + j.vorn.nminim);
        }
        EXPECT_LT(j.vorn.nminim, 10) << answer;
        EXPECT_FALSE(j.vorn.is_running());
    }
}

// A distance scan and a torsion drive of butane, run without a window: each
// point is reported under the run's title, and a stop answered to the
// second report ends the run with two points stored and written.
TEST(Windowless, ScansReportEveryPointAndStopWhereAnswered)
{
    for (const bool drive : {false, true}) {
        for (const bool stop : {false, true}) {
            ScanJob job("butane.sdf");
            const std::string path = job.dir.filePath("scan.sdf").toStdString();
            job.finfo.set_write_file("scan.sdf", QString::fromStdString(path), 2);
            job.compute.set_output_level(false);
            ProgressRecorder progress;
            if (stop)
                progress.answers = {PROGRESS_CONTINUE, PROGRESS_STOP};
            bool plotted = false;
            int points = 0;
            {
                if (drive) {
                    job.fixed.init_fixed_tor();
                    job.fixed.set_fixed_tor_data(0, 1, 2, 3, 60, 180, 60);
                    DrivenTorsions t{{{0, 1, 2, 3}, {0, 0, 0, 0}}, {60, 0}, {180, 0}, {60, 0}, false};
                    plotted = TorsionDrive(&job.atom, &job.compute, &job.fixed).run(t);
                    points = job.fixed.get_ddrive_npts();
                } else {
                    job.fixed.scan_dist_init();
                    job.fixed.set_scan_dist_info(0, 3, 3.0, 3.5, 0.25);
                    plotted = DistanceScan(&job.atom, &job.compute, &job.fixed).run(false);
                    points = job.fixed.get_scan_dist_npts();
                }
            }
            const int expected = stop ? 2 : 3;
            EXPECT_TRUE(plotted);
            EXPECT_EQ(points, expected) << drive;
            EXPECT_EQ(ScanJob::titles(path).size(), static_cast<std::size_t>(expected)) << drive;
            ASSERT_EQ(progress.count(PROGRESS_STEP), expected) << drive;
            EXPECT_EQ(progress.reports.front().title, drive ? "Dihedral Driver" : "ScanDistance");
            EXPECT_TRUE(job.boxes.messages.empty()) << job.boxes.messages[0].text;
        }
    }
}

// A double strand built without a window reports each of its stages; a
// stop answered to the fit's report leaves the strands as the fit placed
// them, typed and bonded, with no box.
TEST(Windowless, DuplexReportsItsStagesAndStopsWhereAnswered)
{
    std::vector<Eigen::Vector3d> whole;
    for (const bool stop : {false, true}) {
        TestModel model(Field::MMFF94);
        {
            MessageRecorder quiet;
            model.parameters.read_startup_files(QUARVEX_SOURCE_DIR "/data");
        }
        ProgressRecorder progress;
        if (stop)
            progress.answers = {PROGRESS_CONTINUE, PROGRESS_STOP};
        MessageRecorder messages;
        NucleicAcidBuilder builder(&model.atom);
        ASSERT_TRUE(builder.build_double_strand("GC", 1, 2));
        EXPECT_TRUE(messages.messages.empty()) << messages.messages[0].text;
        ASSERT_FALSE(progress.reports.empty());
        EXPECT_EQ(progress.reports.front().stage, PROGRESS_START);
        EXPECT_EQ(progress.reports.front().title, NucleicAcidBuilder::title);
        EXPECT_EQ(progress.reports.back().stage, PROGRESS_END);
        EXPECT_EQ(progress.count(PROGRESS_STEP), stop ? 2 : 5);
        EXPECT_NE(builder.strand_mol[0], builder.strand_mol[1]);
        EXPECT_EQ(model.atom.get_molecule(model.atom.get_natom() - 1), builder.strand_mol[1]);
        std::vector<Eigen::Vector3d> coords;
        for (int i = 0; i < model.atom.get_natom(); ++i) {
            EXPECT_GT(model.atom.get_mmx_type(i), 0) << i;
            coords.push_back(model.atom.get_coord(i));
        }
        if (stop)
            EXPECT_NE(coords, whole);
        else
            whole = coords;
    }
}
