#include "confsearch/work_names.h"
#include "tests/confsearch/vorn_job.h"
#include "tests/support/message_recorder.h"
#include "tests/support/note_capture.h"

#include <gtest/gtest.h>
#include <QFile>
#include <cmath>

namespace {

// A grid search of a test molecule under MMFF94, without a window.
struct Grid : VornJob {
    explicit Grid(const std::string& molecule, const std::string& folder = "compute")
    {
        read(folder, molecule);
        vorn.initialize_vorn();
        vorn.job_file = path("job.grid");
        vorn.out_file1 = path("job1.sdf");
        vorn.out_file2 = path("job2.sdf");
        job.compute.set_output_level(false);
    }
    // Every atom fixed: the minimisations leave each grid point as it was set.
    void freeze()
    {
        for (int i = 0; i < job.atom.get_natom(); ++i)
            job.fixed.set_fixed_atoms(i);
    }
    std::string run(int resolution)
    {
        NoteCapture out;
        vorn.grid_search(resolution);
        return out.text();
    }
    bool exists(const std::string& file) const { return QFile::exists(QString::fromStdString(file)); }
    MessageRecorder messages;
};

// An angle in degrees as one of the grid's values, -180 read as 180.
int grid_value(double degrees)
{
    int a = static_cast<int>(std::lround(degrees));
    return a == -180 ? 180 : a;
}

const char* const kDone =
    "Grid search is done. Lowest energy structure will be displayed. Search queries were written to the logfile.";

}  // namespace

// With the atoms held, each grid point keeps the angles rotb set: the first
// torsion varies slowest.
TEST(GridSearch, VisitsTwentySevenPointsInOrderAt120Degrees)
{
    Grid g("hexane.sdf", "confsearch");
    g.freeze();
    g.vorn.dihed_queries = {{0, 1, 2, 3}, {1, 2, 3, 4}, {2, 3, 4, 5}};
    std::vector<std::array<int, 3>> visited;
    QObject::connect(&g.vorn, &Vorn::updateScreen, [&g, &visited] {
        const Atom& a = g.job.atom;
        visited.push_back({grid_value(a.dihdrl(0, 1, 2, 3)), grid_value(a.dihdrl(1, 2, 3, 4)),
                           grid_value(a.dihdrl(2, 3, 4, 5))});
    });
    g.run(120);
    std::vector<std::array<int, 3>> expected;
    for (int a : {180, 60, -60})
        for (int b : {180, 60, -60})
            for (int c : {180, 60, -60})
                expected.push_back({a, b, c});
    EXPECT_EQ(visited, expected);
    EXPECT_EQ(g.vorn.nminim, 28);
}

TEST(GridSearch, ButaneGivesAntiAndGaucheInBothComparisonModes)
{
    for (const int mode : {0, 6}) {
        Grid g("butane.sdf");
        g.vorn.dihed_queries = {{0, 1, 2, 3}};
        g.vorn.set_vorn_comp(mode);
        const std::string out = g.run(120);
        const std::vector<double> de = g.relative_energies();
        ASSERT_EQ(de.size(), 2u) << mode << g.job.log();
        EXPECT_NEAR(de[0], 0.0, 1e-9) << mode;
        EXPECT_NEAR(de[1], 0.78, 0.05) << mode;
        EXPECT_EQ(g.vorn.nminim, 4) << mode;
        ASSERT_EQ(g.messages.messages.size(), 1u) << mode;
        EXPECT_EQ(g.messages.messages[0].title, "Grid Search");
        EXPECT_EQ(g.messages.messages[0].text, kDone);
        // The lowest, anti, is the structure now; the work files stay.
        EXPECT_NEAR(std::fabs(g.job.atom.dihdrl(0, 1, 2, 3)), 180.0, 5.0) << mode;
        EXPECT_TRUE(g.exists(g.path("job.tmpd"))) << mode;
        EXPECT_TRUE(g.exists(g.path("job.tmpd1"))) << mode;
        EXPECT_EQ(g.exists(g.path("job.rmsd")), mode == 0) << mode;
        EXPECT_EQ(out, "") << mode;
        EXPECT_FALSE(g.vorn.is_running());
    }
}

// "Process Job" and the limit of minimisations keep what was found; only
// "Stop Job" discards the run.
TEST(GridSearch, ProcessJobAndTheLimitFinishWhileStopJobDiscards)
{
    struct Row {
        const char* name;
        int code;     // set by the panel at the tenth minimisation, 0 for none
        int limit;    // the most minimisations
        bool results;
    };
    for (const Row& row : {Row{"process", 97, 50000, true}, Row{"stop", 99, 50000, false},
                           Row{"limit", 0, 20, true}}) {
        Grid g("pentane.sdf", "confsearch");
        g.vorn.dihed_queries = {{0, 1, 2, 3}, {1, 2, 3, 4}};
        g.vorn.max_minim = row.limit;
        QObject::connect(&g.vorn, &Vorn::updateScreen, [&g, &row] {
            if (row.code && g.vorn.nminim == 10)
                g.vorn.set_vorn_abort(row.code);
        });
        g.run(30);
        // The walk ends at the end of the sweep of the last torsion.
        EXPECT_EQ(g.vorn.nminim, row.code ? 13 : 25) << row.name;
        EXPECT_EQ(g.exists(g.vorn.out_file1), row.results) << row.name;
        EXPECT_EQ(!g.relative_energies().empty(), row.results) << row.name;
        EXPECT_EQ(g.messages.saw_text(kDone), row.results) << row.name;
        EXPECT_EQ(g.messages.messages.size(), row.results ? 1u : 0u) << row.name;
        EXPECT_TRUE(g.exists(with_ending(g.vorn.job_file, ".tmp"))) << row.name;
        EXPECT_FALSE(g.vorn.is_running());
    }
}

// Chloride ions stand about the places that atoms of hexane take when its
// first torsion (turning the side of C3 to C5) is set to 60 degrees: inner
// points clash with more than ten pairs, and their subtrees are left out
// without a line or a box.
TEST(GridSearch, InnerClashesPruneSilently)
{
    Grid g("hexane.sdf", "confsearch");
    Atom& a = g.job.atom;
    const int n = a.get_natom();
    const std::vector<Eigen::Vector3d> before = coords(a);
    a.rotb(3, 2, 1, 0, 60.0);
    const std::vector<Eigen::Vector3d> turned = coords(a);
    a.rotb(3, 2, 1, 0, 180.0);
    std::vector<Eigen::Vector3d> places;
    // Only places that no atom holds at the start, nor at -60 degrees.
    a.rotb(3, 2, 1, 0, -60.0);
    const std::vector<Eigen::Vector3d> other = coords(a);
    a.rotb(3, 2, 1, 0, 180.0);
    auto free = [&](const Eigen::Vector3d& p) {
        for (int j = 0; j < n; ++j)
            if ((p - before[j]).norm() < 1.0 || (p - other[j]).norm() < 1.0)
                return false;
        return true;
    };
    // Three ions about each place, 0.52 A apart from one another as the
    // clash rule measures: more than ten clashing pairs at that point.
    for (int i = 0; i < n; ++i)
        if (free(turned[i]))
            for (const Eigen::Vector3d& d : {Eigen::Vector3d(0.26, 0, 0), Eigen::Vector3d(-0.26, 0, 0),
                                             Eigen::Vector3d(0, 0.26, 0)})
                places.push_back(turned[i] + d);
    ASSERT_GE(places.size(), 12u);
    for (const Eigen::Vector3d& p : places)
        a.make_atom("Cl", p.x(), p.y(), p.z());
    ASSERT_TRUE(a.clash_free());
    a.generate_bonds();
    g.freeze();
    g.vorn.dihed_queries = {{3, 2, 1, 0}, {1, 2, 3, 4}};
    const std::string out = g.run(120);
    // Without the pruning there would be 1 + 3 * 3 minimisations.
    EXPECT_LT(g.vorn.nminim, 10);
    EXPECT_EQ(out.find("bad pair"), std::string::npos) << out;
    EXPECT_FALSE(g.messages.saw_text("too close"));
    EXPECT_EQ(g.messages.messages.size(), 1u);
}

// The duplicate test by moments: both differences must lie strictly below
// their limits, 0.1 kcal/mol and 0.3 in the sum of the moments.
TEST(GridSearch, CompareMomentsBoundaries)
{
    struct Row {
        double energy;             // of the structure tested; the registered one has 0
        Vorn::CompData stored;     // the moments of a single atom are 0, 0, 0
        int fresh;
    };
    const Row table[] = {
        {0.0, {0.0, 0.0, 0.0}, 0},   {0.0999, {0.0, 0.0, 0.0}, 0},  {0.1, {0.0, 0.0, 0.0}, 1},
        {-0.1, {0.0, 0.0, 0.0}, 1},  {0.0, {0.2999, 0.0, 0.0}, 0},  {0.0, {0.3, 0.0, 0.0}, 1},
        {0.0, {0.0, 0.25, 0.0}, 0},  {0.0, {0.0, 0.2, 0.1}, 1},     {0.05, {0.0, 0.0, 0.29}, 0},
    };
    for (const Row& row : table) {
        VornModel m(build_model({{"C", 1.0, 2.0, 3.0}}, {}));
        Vorn& v = m.vorn;
        v.conf_moments = {row.stored};
        v.conf_energy[0] = 0.0;
        v.nconf = 1;
        v.ecurrent = row.energy;
        EXPECT_EQ(v.compareMoments(), row.fresh) << row.energy << " " << row.stored.m1 << " " << row.stored.m2;
        EXPECT_EQ(v.nconf, 1 + row.fresh);
        EXPECT_EQ(v.conf_moments.size(), 1u + row.fresh);
        if (row.fresh) {
            EXPECT_EQ(v.conf_energy[1], row.energy);
            EXPECT_EQ(v.conf_nfound[1], 1);
        }
    }
}

// Near the end of the tables the search is asked to finish, as the test by
// superposition asks; full tables register nothing more.
TEST(GridSearch, CompareMomentsAtTheEndOfTheTables)
{
    struct Row {
        int nconf;
        int fresh;
        int abort;
    };
    for (const Row& row : {Row{49995, 1, 90}, Row{49996, 1, 97}, Row{49999, 1, 97}, Row{50000, 0, 90}}) {
        VornModel m(build_model({{"C"}}, {}));
        Vorn& v = m.vorn;
        v.nconf = row.nconf;
        v.vorn_abort = 90;
        EXPECT_EQ(v.compareMoments(), row.fresh) << row.nconf;
        EXPECT_EQ(v.nconf, row.nconf + row.fresh) << row.nconf;
        EXPECT_EQ(v.vorn_abort, row.abort) << row.nconf;
    }
}

TEST(GridSearch, RefusedWhileRunning)
{
    Grid g("butane.sdf");
    g.vorn.dihed_queries = {{0, 1, 2, 3}};
    int nested_minimisations = -1;
    QObject::connect(&g.vorn, &Vorn::updateScreen, [&g, &nested_minimisations] {
        if (nested_minimisations >= 0)
            return;
        const int before = g.vorn.nminim;
        g.vorn.grid_search(120);
        nested_minimisations = g.vorn.nminim - before;
    });
    g.run(120);
    EXPECT_EQ(nested_minimisations, 0);
    EXPECT_EQ(g.vorn.nminim, 4);
}
