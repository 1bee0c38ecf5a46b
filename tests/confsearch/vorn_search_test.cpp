#include "confsearch/dlgvornabort.h"
#include "confsearch/work_names.h"
#include "tests/confsearch/vorn_job.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <sstream>

namespace {

// A whole search of a test molecule under MMFF94, without a window.
struct Search : VornJob {
    explicit Search(const std::string& molecule, const std::string& folder = "compute")
    {
        read(folder, molecule);
        vorn.initialize_vorn();
        vorn.job_file = path("job.vorn");
        vorn.out_file1 = path("1.sdf");
        vorn.out_file2 = path("2.sdf");
        job.compute.set_output_level(false);
    }
    void bond(int a, int b, int step = 30) { vorn.search_bonds.push_back({a, b, step}); }
    // A searchable ring of atoms in ring order with the ring torsions that
    // the rings dialog gives it.
    void ring(const std::vector<int>& atoms)
    {
        const int n = static_cast<int>(atoms.size());
        vorn.search_rings = {atoms};
        for (int j = 0; j + 2 < n; ++j)
            vorn.ring_torsions[0].push_back({atoms[(j + n - 1) % n], atoms[j], atoms[j + 1], atoms[j + 2]});
    }
    void run()
    {
        vorn.run_vorn();
    }
    static int records(const std::string& sdf)
    {
        const std::string text = read_text(sdf);
        int n = 0;
        for (auto p = text.find("$$$$"); p != std::string::npos; p = text.find("$$$$", p + 1))
            ++n;
        return n;
    }
    MessageRecorder messages;
};

}  // namespace

TEST(MonteCarloSearch, ButaneGivesAntiAndGauche)
{
    Search s("butane.sdf");
    s.bond(1, 2);
    s.run();
    const std::vector<double> de = s.relative_energies();
    ASSERT_EQ(de.size(), 2u) << s.job.log();
    EXPECT_NEAR(de[0], 0.0, 1e-9);
    EXPECT_NEAR(de[1], 0.78, 0.05);
    EXPECT_EQ(Search::records(s.vorn.out_file2), 2);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(s.vorn.out_file1)));
    for (const char* gone : {".tmp", ".rms"})
        EXPECT_FALSE(QFile::exists(QString::fromStdString(with_ending(s.vorn.job_file, gone)))) << gone;
    // The lowest conformer, anti, is in the model.
    EXPECT_NEAR(std::fabs(s.job.atom.dihdrl(0, 1, 2, 3)), 180.0, 5.0);
    ASSERT_EQ(s.messages.messages.size(), 1u);
    EXPECT_NE(s.messages.messages[0].text.find("Vorn job is done. Lowest energy structure will be displayed."),
              std::string::npos);
    EXPECT_FALSE(s.vorn.is_running());
}

TEST(MonteCarloSearch, PentaneGivesThreeConformers)
{
    Search s("pentane.sdf", "confsearch");
    s.bond(1, 2);
    s.bond(2, 3);
    s.run();
    const std::vector<double> de = s.relative_energies();
    ASSERT_EQ(de.size(), 3u) << s.job.log();
    EXPECT_NEAR(de[1], 0.83, 0.05);
    EXPECT_NEAR(de[2], 1.42, 0.05);
}

namespace {

// The 12-membered lactone's search with its ring atoms 1 to 12 searchable.
struct LactoneSearch : Search {
    LactoneSearch() : Search("lactone12.sdf", "confsearch")
    {
        std::vector<int> atoms;
        for (int k = 1; k <= 12; ++k)
            atoms.push_back(k);
        ring(atoms);
    }
    // The kept conformer whose coordinates the model holds; -1 for none.
    int standing_on() const
    {
        const Atom& a = job.atom;
        for (int k = 0; k < static_cast<int>(vorn.walk_starts.size()); ++k) {
            const Vorn::WalkStart& w = vorn.walk_starts[k];
            bool same = true;
            for (int i = 0; i < a.get_natom() && same; ++i)
                same = a.get_x(i) == w.x[i] && a.get_y(i) == w.y[i] && a.get_z(i) == w.z[i];
            if (same)
                return k;
        }
        return -1;
    }
};

}  // namespace

// A trial whose first minimisation stage ends far above the window is left
// unrefined, and the next move starts from a kept conformer: an unrefined
// structure is no minimum to walk on from. The walk goes back to the kept
// conformer within the window that has started the fewest steps, each step
// weighing e times more per kcal/mol above the lowest energy.
TEST(MonteCarloSearch, UnrefinedTrialSendsTheWalkBackToTheLeastUsedConformer)
{
    LactoneSearch s;
    s.vorn.max_minim = 60;
    int unrefined = 0, elsewhere = 0, not_least_used = 0;
    QObject::connect(&s.vorn, &Vorn::updateScreen, [&] {
        if (s.vorn.conf_status != 2 || s.vorn.ecurrent < s.vorn.emin + s.vorn.ewindow + 5.0)
            return;
        ++unrefined;
        const int k = s.standing_on();
        if (k < 0 || k != s.vorn.walk_from) {
            ++elsewhere;
            return;
        }
        const auto used = [&s](const Vorn::WalkStart& w) { return w.uses * std::exp(w.energy - s.vorn.emin); };
        for (const Vorn::WalkStart& w : s.vorn.walk_starts)
            if (w.energy < s.vorn.emin + s.vorn.ewindow && used(w) < used(s.vorn.walk_starts[k]) * (1.0 - 1e-12))
                ++not_least_used;
    });
    s.run();
    EXPECT_GT(unrefined, 0);
    EXPECT_EQ(elsewhere, 0);
    EXPECT_EQ(not_least_used, 0);
}

// A trial that falls back into the conformer its step started from is no
// new find of it: its hit count, which ends the search once the lowest
// conformer has enough, stays.
TEST(MonteCarloSearch, FallingBackIntoTheStartingConformerIsNoFind)
{
    LactoneSearch s;
    s.vorn.max_minim = 80;
    int from = -1, hits = 0, steps_from_kept = 0, counted = 0;
    QObject::connect(&s.vorn, &Vorn::updateScreen, [&] {
        if (from >= 0) {
            ++steps_from_kept;
            if (s.vorn.conf_nfound[s.vorn.walk_starts[from].record] != hits)
                ++counted;
        }
        from = s.vorn.walk_from;
        hits = from >= 0 ? s.vorn.conf_nfound[s.vorn.walk_starts[from].record] : 0;
    });
    s.run();
    EXPECT_GT(steps_from_kept, 20);
    EXPECT_EQ(counted, 0);
}

// The buttons of the panel, pressed while the search refreshes.
TEST(MonteCarloSearch, ProcessJobProcessesAndStopJobDiscards)
{
    for (const int code : {97, 99}) {
        Search s("butane.sdf");
        s.bond(1, 2);
        int steps = 0;
        QObject::connect(&s.vorn, &Vorn::updateScreen, [&s, &steps, code] {
            ++steps;
            if (s.vorn.nminim == 20)
                s.vorn.set_vorn_abort(code);
        });
        s.run();
        EXPECT_EQ(steps, 19);
        const bool processed = QFile::exists(QString::fromStdString(s.vorn.out_file2));
        EXPECT_EQ(processed, code == 97) << code;
        EXPECT_EQ(s.messages.messages.size(), code == 97 ? 1u : 0u) << code;
        EXPECT_EQ(QFile::exists(QString::fromStdString(with_ending(s.vorn.job_file, ".tmp"))), code == 99);
    }
}

// A work file that cannot be written stops the search at once with a box
// naming it, instead of running on with every trial taken for a duplicate.
TEST(MonteCarloSearch, UnwritableWorkFileStopsTheSearchWithABox)
{
    Search s("butane.sdf");
    s.bond(1, 2);
    s.vorn.job_file = s.path("missing/job.vorn");
    s.run();
    // The writer's own box, then the search's.
    ASSERT_EQ(s.messages.messages.size(), 2u);
    EXPECT_NE(s.messages.messages[1].text.find("The search stopped: the file"), std::string::npos);
    EXPECT_NE(s.messages.messages[1].text.find("missing/job.tmpn"), std::string::npos);
    EXPECT_LE(s.vorn.nminim, 1);

    // The conformer file is written but the duplicate file is not.
    Search r("butane.sdf");
    r.bond(1, 2);
    ASSERT_TRUE(QDir(QString::fromStdString(r.path("job.rmsn"))).mkpath("."));
    r.run();
    ASSERT_FALSE(r.messages.messages.empty());
    EXPECT_NE(r.messages.messages.back().text.find("The search stopped: the file"), std::string::npos);
    EXPECT_NE(r.messages.messages.back().text.find("job.rmsn"), std::string::npos);
    EXPECT_LE(r.vorn.nminim, 1);
}

TEST(MonteCarloSearch, OnlyTheStartingStructureRestoresItAndSaysSo)
{
    Search s("butane.sdf");
    const double before = s.job.atom.get_x(0);
    s.vorn.max_minim = 3;  // no searchable bond: every trial is the start again
    s.vorn.search_method = 1;
    s.run();
    EXPECT_DOUBLE_EQ(s.job.atom.get_x(0), before);
    ASSERT_EQ(s.messages.messages.size(), 1u);
    EXPECT_EQ(s.messages.messages[0].text,
              "Vorn job is stopped. No other conformations were found. Try again with a larger energy window");
}

TEST(MonteCarloSearch, WorkNamesComeFromTheFileName)
{
    Search s("butane.sdf");
    s.vorn.job_file = s.path("a.b/job.vorn");
    QDir().mkpath(QString::fromStdString(s.path("a.b")));
    s.vorn.max_minim = 1;
    s.run();
    EXPECT_EQ(s.vorn.tmp_file, s.path("a.b/job.tmpn"));
    EXPECT_EQ(s.vorn.rms_file, s.path("a.b/job.rmsn"));
    EXPECT_EQ(s.vorn.pkm_file, s.path("a.b/job.pkmn"));
    EXPECT_EQ(s.vorn.rst_file, s.path("a.b/job.rstn"));
}

TEST(SearchPanel, ValuesOfTheRefresh)
{
    VornJob j;
    dlgVornAbort panel(nullptr);
    EXPECT_EQ(panel.value_text(1), "");
    const ProgressHandler before =
        set_progress_handler([&panel](const ProgressReport& r) { return panel.show_progress(r); });
    j.vorn.report_progress(PROGRESS_START);
    EXPECT_EQ(panel.value_text(1), "Not Named");
    for (int row = 2; row <= 13; ++row)
        EXPECT_FALSE(panel.value_text(row).isEmpty());

    j.vorn.nsf_low = 0;
    j.vorn.report_progress(PROGRESS_STEP);
    EXPECT_EQ(panel.value_text(8), "0");
    EXPECT_EQ(panel.value_text(13), "0");

    j.vorn.nfound = 3;
    j.vorn.nminim = 8;
    j.vorn.ecurrent = 300.0;
    j.vorn.nduplicate = 7;
    j.vorn.max_ndup = 5;
    j.vorn.dup_found = 50;
    j.vorn.conf_status = 11;
    for (const int kind : {1, 2, 3}) {
        j.vorn.move_type = kind;
        j.vorn.report_progress(PROGRESS_STEP);
        EXPECT_EQ(panel.value_text(9), kind == 1 ? "Bonds" : "Cart");
    }
    EXPECT_EQ(panel.value_text(13), "37.5");
    EXPECT_EQ(panel.value_text(4), "300");
    EXPECT_EQ(panel.value_text(5), "");
    EXPECT_EQ(panel.value_text(11), "7/50");
    EXPECT_EQ(j.vorn.max_ndup, 7);
    j.vorn.nduplicate = 2;
    j.vorn.report_progress(PROGRESS_STEP);
    EXPECT_EQ(panel.value_text(11), "7/50");

    // A press is the answer to the next step's report, once; a press before
    // a search starts is dropped.
    j.vorn.set_vorn_abort(90);
    panel.process_job();
    j.vorn.report_progress(PROGRESS_STEP);
    EXPECT_EQ(j.vorn.get_vorn_abort(), 97);
    j.vorn.set_vorn_abort(90);
    j.vorn.report_progress(PROGRESS_STEP);
    EXPECT_EQ(j.vorn.get_vorn_abort(), 90);
    panel.stop_job();
    j.vorn.report_progress(PROGRESS_STEP);
    EXPECT_EQ(j.vorn.get_vorn_abort(), 99);
    j.vorn.set_vorn_abort(90);
    panel.stop_job();
    j.vorn.report_progress(PROGRESS_START);
    j.vorn.report_progress(PROGRESS_STEP);
    EXPECT_EQ(j.vorn.get_vorn_abort(), 90);
    set_progress_handler(before);
}

TEST(SecondCycle, OrientMoleculePutsTheFrameOnTheAxes)
{
    VornJob j;
    j.job.read("butane.sdf");
    const Atom& a = j.job.atom;
    const double d03 = (a.get_coord(3) - a.get_coord(0)).norm();
    j.vorn.orient_molecule();
    EXPECT_NEAR(a.get_coord(0).norm(), 0.0, 1e-12);
    EXPECT_NEAR(a.get_y(1), 0.0, 1e-9);
    EXPECT_NEAR(a.get_z(1), 0.0, 1e-9);
    EXPECT_GT(a.get_x(1), 0.0);
    EXPECT_NEAR(a.get_z(2), 0.0, 1e-9);
    EXPECT_GT(a.get_y(2), 0.0);
    EXPECT_NEAR((a.get_coord(3) - a.get_coord(0)).norm(), d03, 1e-9);

    VornJob small;
    small.take(build_model({{"O", 1, 2, 3}, {"H", 2, 2, 3}, {"H", 1, 3, 3}}, {{0, 1}, {0, 2}})->atom);
    small.vorn.orient_molecule();
    EXPECT_DOUBLE_EQ(small.job.atom.get_x(0), 1.0);
}

// A search minimises thousands of trials without writing the backup file
// each time; a minimisation after it writes the backup again.
TEST(MonteCarloSearch, SearchWritesNoBackupAndLeavesBackupsOn)
{
    Search s("butane.sdf");
    const QString backup = QString::fromStdString(s.job.finfo.get_qvxBakname());
    QFile::remove(backup);
    s.bond(1, 2);
    s.run();
    EXPECT_FALSE(QFile::exists(backup));
    ASSERT_TRUE(s.job.setup(Field::MMFF94));
    s.job.compute.minimize();
    s.job.compute.end_calculation();
    EXPECT_TRUE(QFile::exists(backup));
}

TEST(MonteCarloSearch, MethylcyclohexaneByRingAndCartesianMovesGivesBothChairs)
{
    Search s("methylcyclohexane.sdf", "confsearch");
    // Ring atoms 1 to 6 in ring order; the corner flaps of a six-ring.
    s.vorn.search_rings = {{1, 2, 3, 4, 5, 6}};
    s.vorn.ring_torsions[0] = {{6, 1, 2, 3}, {1, 2, 3, 4}, {2, 3, 4, 5}, {3, 4, 5, 6}};
    s.vorn.search_method = 3;
    s.run();
    const std::vector<double> de = s.relative_energies();
    ASSERT_EQ(de.size(), 2u) << s.job.log();
    EXPECT_NEAR(de[1], 1.37, 0.10);
}

namespace {

// RDKit's MMFF94 minima below 3.0 kcal/mol, by molecule.
std::vector<double> rdkit_minima(const std::string& name)
{
    std::istringstream in(read_text(test_data_dir() + "/confsearch/search_minima.txt"));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string first;
        words >> first;
        if (first != name)
            continue;
        std::vector<double> e;
        for (double v; words >> v;)
            e.push_back(v);
        return e;
    }
    return {};
}

}  // namespace

// 300 trials find every minimum that RDKit finds from 300 embeddings.
TEST(MonteCarloSearch, FindsEveryRdkitMinimumOfHexaneAndDimethoxyethane)
{
    const std::vector<std::pair<std::string, std::vector<std::array<int, 2>>>> cases = {
        {"hexane", {{1, 2}, {2, 3}, {3, 4}}}, {"dme", {{1, 2}, {2, 3}, {3, 4}}}};
    for (const auto& [name, bonds] : cases) {
        Search s(name + ".sdf", "confsearch");
        for (const auto& b : bonds)
            s.bond(b[0], b[1]);
        s.vorn.min_minim = s.vorn.max_minim = 300;
        s.run();
        const std::vector<double> ours = s.relative_energies();
        const std::vector<double> theirs = rdkit_minima(name);
        ASSERT_FALSE(theirs.empty());
        EXPECT_EQ(ours.size(), theirs.size()) << name << "\n" << s.job.log();
        for (const double e : theirs) {
            const bool found = std::any_of(ours.begin(), ours.end(), [e](double o) { return std::fabs(o - e) < 0.05; });
            EXPECT_TRUE(found) << name << " misses the minimum at " << e;
        }
    }
}

namespace {

// Butane with its atoms in reverse order, hydrogens first: the united-atom
// field deletes atoms 0 to 9 and renumbers carbons 13, 12, 11, 10 as 3 to 0.
struct ReversedButane : Search {
    ReversedButane() : Search("butane.sdf")
    {
        Atom& a = job.atom;
        const int n = a.get_natom();
        std::vector<ModelAtom> atoms;
        std::vector<ModelBond> bonds;
        for (int i = n - 1; i >= 0; --i)
            atoms.push_back({a.get_atom_symbol(i), a.get_x(i), a.get_y(i), a.get_z(i)});
        for (int i = 0; i < n; ++i)
            for (const Partner p : a.partners(i))
                if (p.atom > i)
                    bonds.push_back({n - 1 - i, n - 1 - p.atom});
        take(build_model(atoms, bonds)->atom);
        vorn.initialize_vorn();
        vorn.job_file = path("job.vorn");
        vorn.out_file1 = path("1.sdf");
        vorn.out_file2 = path("2.sdf");
        job.forcefield.set_field(Field::OPLSUA);
    }
};

}  // namespace

// Under the united-atom field the set-up deletes hydrogens: the search lists
// and the starting coordinates follow the renumbering.
TEST(MonteCarloSearch, UnitedAtomSearchFollowsTheRenumbering)
{
    ReversedButane s;
    s.bond(12, 11);
    s.vorn.ncompare = 2;
    s.vorn.compare_atoms[0] = 13;
    s.vorn.compare_atoms[1] = 10;
    s.vorn.pmr_queries = {{0, 1}};          // two hydrogens of a methyl: dropped
    s.vorn.dist_queries = {{13, 10}};       // the two ends
    s.run();
    ASSERT_EQ(s.job.atom.get_natom(), 4);
    ASSERT_EQ(s.vorn.search_bonds.size(), 1u);
    EXPECT_EQ(s.vorn.search_bonds[0].a, 2);
    EXPECT_EQ(s.vorn.search_bonds[0].b, 1);
    EXPECT_EQ(s.vorn.compare_atoms[0], 3);
    EXPECT_EQ(s.vorn.compare_atoms[1], 0);
    EXPECT_TRUE(s.vorn.pmr_queries.empty());
    ASSERT_EQ(s.vorn.dist_queries.size(), 1u);
    EXPECT_EQ(s.vorn.dist_queries[0].a, 3);
    EXPECT_NE(s.job.log().find("Query J 1-2 dropped"), std::string::npos);
    EXPECT_EQ(s.vorn.search_bonds[0].c, 30);
    EXPECT_EQ(s.relative_energies().size(), 2u) << s.job.log();

    // Only the start kept: the carbons get their own coordinates back.
    ReversedButane t;
    const Eigen::Vector3d first_carbon = t.job.atom.get_coord(10);
    t.vorn.search_method = 1;
    t.vorn.max_minim = 3;
    t.run();
    ASSERT_EQ(t.job.atom.get_natom(), 4);
    EXPECT_LT((t.job.atom.get_coord(0) - first_carbon).norm(), 1e-9);
}

TEST(MonteCarloSearch, SearchableAtomRemovedByTheSetUpStopsTheRun)
{
    ReversedButane s;
    s.bond(12, 11);
    s.bond(9, 10);  // a hydrogen of the methyl
    s.run();
    ASSERT_EQ(s.messages.messages.size(), 1u);
    EXPECT_NE(s.messages.messages[0].text.find("was removed in the preparation"), std::string::npos);
    EXPECT_EQ(s.vorn.nminim, 0);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(s.vorn.out_file2)));
}

TEST(SecondCycle, EquivalentPairsOfSubstitutedAromaticRings)
{
    auto pairs = [](const std::string& molecule, const std::string& folder) {
        VornJob j;
        const std::string file = test_data_dir() + "/" + folder + "/" + molecule;
        j.job.finfo.set_read_file(QString::fromStdString(molecule), QString::fromStdString(file), 2);
        j.job.finfo.readfile(1);
        j.job.setup(Field::MMFF94);
        j.job.compute.end_calculation();
        j.vorn.find_equivalent_pairs();
        std::vector<std::array<std::set<int>, 2>> found;
        for (const QUAD& q : j.vorn.equiv_pairs)
            found.push_back({std::set<int>{q.a, q.b}, std::set<int>{q.c, q.d}});
        return found;
    };
    using Sets = std::vector<std::array<std::set<int>, 2>>;
    EXPECT_EQ(pairs("toluene.sdf", "confsearch"), (Sets{{std::set<int>{2, 6}, std::set<int>{3, 5}}}));
    EXPECT_EQ(pairs("p-xylene.sdf", "confsearch"), (Sets{{std::set<int>{2, 7}, std::set<int>{3, 6}}}));
    EXPECT_TRUE(pairs("hexamethylbenzene.sdf", "confsearch").empty());
    EXPECT_TRUE(pairs("cyclohexane.sdf", "compute").empty());
}

// A second cycle whose set-up fails says so instead of announcing results.
TEST(SecondCycle, FailedSetUpIsReported)
{
    VornJob j;
    MessageRecorder messages;
    // No MMFF94 bond parameter and no rule to guess one: the set-up fails.
    j.take(build_model({{"He", 0, 0, 0}, {"He", 1.5, 0, 0}}, {{0, 1}})->atom);
    j.vorn.tmp_file = j.path("job.tmpn");
    j.vorn.out_file1 = j.path("1.sdf");
    j.vorn.out_file2 = j.path("2.sdf");
    {
        j.vorn.run_vorn2_internal(j.path("job.tmpn1"));
    }
    // The set-up's own report, then the cycle's.
    ASSERT_FALSE(messages.messages.empty());
    EXPECT_NE(messages.messages.back().text.find("The second cycle could not be prepared"), std::string::npos);
    for (const MessageRequest& m : messages.messages)
        EXPECT_EQ(m.text.find("Vorn job is done"), std::string::npos);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(j.vorn.out_file2)));
}

// The external cycle reads every structure of the file, minimises each and
// keeps the distinct ones; the lowest ends in the model.
TEST(SecondCycle, ExternalCycleOverTheStructuresOfAFile)
{
    Search s("butane.sdf");
    s.bond(1, 2);
    s.run();
    ASSERT_EQ(Search::records(s.vorn.out_file1), 2);
    VornJob j;
    MessageRecorder messages;
    j.job.finfo.set_read_file("1.sdf", QString::fromStdString(s.vorn.out_file1), 2);
    j.vorn.tmp_file = j.path("ext.tmp");
    j.vorn.rms_file = j.path("ext.rms");
    j.vorn.out_file2 = j.path("ext2.sdf");
    j.job.compute.set_output_level(false);
    {
        j.vorn.run_vorn2_external("");
    }
    EXPECT_EQ(j.vorn.nminim, 2);
    EXPECT_EQ(Search::records(j.vorn.out_file2), 2);
    EXPECT_EQ(j.job.atom.get_natom(), 14);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_NE(messages.messages[0].text.find("log file which needs to be saved upon exit."), std::string::npos);
}

namespace {

// RDKit's global minimum of a ring (tools/make_ring_search_fixtures.py).
double ring_minimum(const std::string& name)
{
    std::istringstream in(read_text(test_data_dir() + "/confsearch/ring_minima.txt"));
    std::string word, smiles;
    double energy = 0.0;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        if (words >> word && word == name && words >> smiles >> energy)
            return energy;
    }
    return 0.0;
}

}  // namespace

// The ring searches of a 12-membered lactone and of cyclododecane with the
// default stop reach RDKit's lowest MMFF94 energy of 2000 embeddings, the
// lactone also with the atoms of its start structure numbered backwards.
// Cyclododecane's walk meets a conformer 2 kcal/mol above the minimum from
// most directions, which ended it by that conformer's hits before the walk
// went back to its least used conformers. A search is a random walk, and any
// change of rounding sends one walk elsewhere: each start gets three walks
// (the program's own sequence and two others), of which two must reach the
// minimum.
TEST(MonteCarloSearch, TwelveRingSearchesReachTheGlobalMinimumWhateverTheNumbering)
{
    struct Case {
        const char* name;
        const char* file;
        int first;  // the ring atoms in ring order are first .. first + 11 as read
        bool reversed;
    };
    for (const Case c : {Case{"lactone12", "lactone12.sdf", 1, false},
                         Case{"lactone12", "lactone12_reversed.sdf", 1, true},
                         Case{"cyclododecane", "cyclododecane.sdf", 0, false}}) {
        const double known = ring_minimum(c.name);
        ASSERT_NE(known, 0.0) << c.name;
        std::vector<double> lowest;
        for (const unsigned seed : {51723u, 1u, 2u}) {
            Search s(c.file, "confsearch");
            const int n = s.job.atom.get_natom();
            std::vector<int> ring;
            for (int k = c.first; k < c.first + 12; ++k)
                ring.push_back(c.reversed ? n - 1 - k : k);
            s.ring(ring);
            std::srand(seed);
            s.run();
            lowest.push_back(s.vorn.emin);
        }
        const auto reached = std::count_if(lowest.begin(), lowest.end(),
                                           [known](double e) { return std::abs(e - known) < 0.01; });
        EXPECT_GE(reached, 2) << c.file << ": " << lowest[0] << " " << lowest[1] << " " << lowest[2];
    }
}
