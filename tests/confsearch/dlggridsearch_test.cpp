#include "confsearch/dlggridsearch.h"
#include "confsearch/dlgvornqueries.h"
#include "tests/confsearch/vorn_job.h"
#include "tests/support/message_recorder.h"
#include "tests/support/note_capture.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSettings>

namespace {

using Pairs = std::vector<std::pair<int, int>>;

std::unique_ptr<TestModel> chain(int n)
{
    std::vector<ModelBond> bonds;
    for (int k = 1; k < n; ++k)
        bonds.push_back({k - 1, k});
    return heavy(carbon_atoms(n), bonds);
}

Pairs pairs_of(const dlgGridSearch& dialog)
{
    Pairs p;
    for (const dlgGridSearch::BondData& d : dialog.bonds())
        p.emplace_back(d.a, d.b);
    return p;
}

std::vector<std::string> rows_of(const dlgGridSearch& dialog)
{
    std::vector<std::string> rows;
    for (int r = 0; r < dialog.bond_view()->count(); ++r)
        rows.push_back(dialog.bond_view()->item(r)->text().toStdString());
    return rows;
}

// The dialog over the program's objects, a molecule of the test data read in.
struct GridDialog : VornJob {
    explicit GridDialog(const std::string& molecule, const std::string& folder = "compute")
    {
        read(folder, molecule);
        job.compute.set_output_level(false);
        dialog = std::make_unique<dlgGridSearch>(nullptr, &job.atom, &vorn, &job.compute);
    }
    std::string run()
    {
        NoteCapture out;
        dialog->finishDialog();
        return out.text();
    }
    MessageRecorder messages;
    std::unique_ptr<dlgGridSearch> dialog;
};

}  // namespace

// The finder, without and with the include boxes; every bond keeps the resolution it was listed at.
TEST(GridSearchDialog, FoundBonds)
{
    std::vector<FinderRow> table;
    table.push_back({"ethane", chain(2), {}, {}, false});
    table.push_back({"butane", chain(4), {{1, 2}}, {{1, 2}}, false});
    table.push_back({"N-ethylacetamide",
                     ethylacetamide(),
                     {{3, 4}}, {{1, 3}, {3, 4}}, true});
    table.push_back({"3-hexene", hex_3_ene(), {{1, 2}, {3, 4}},
                     {{1, 2}, {2, 3}, {3, 4}}, false});
    table.push_back({"cyclohexane", heavy(carbon_atoms(6), ring_bonds(atom_range(0, 6))), {}, {}, false});
    table.push_back({"ethylcyclohexane", ethylcyclohexane(),
                     {{0, 6}}, {{0, 6}}, false});
    table.push_back({"biphenyl", biphenyl(),
                     {{0, 6}}, {{0, 6}}, false});
    table.push_back({"ethanol", heavy(atoms_of({"C", "C", "O"}), {{0, 1}, {1, 2}}), {{1, 2}}, {{1, 2}}, false});
    for (FinderRow& row : table) {
        Vorn vorn(&row.model->atom, nullptr, nullptr);
        dlgGridSearch dialog(nullptr, &row.model->atom, &vorn, nullptr);
        dialog.get_all_bonds();
        EXPECT_EQ(pairs_of(dialog), row.plain) << row.name;
        if (row.amide_box)
            dialog.addAmide();
        else
            dialog.addAlkene();
        dialog.setRes30();
        dialog.get_all_bonds();
        EXPECT_EQ(pairs_of(dialog), row.widened) << row.name;
        EXPECT_EQ(dialog.bond_view()->count(), static_cast<int>(row.widened.size())) << row.name;
        for (const dlgGridSearch::BondData& d : dialog.bonds())
            EXPECT_EQ(d.res, 30) << row.name;
    }
}

// Selected bonds are added once each, a double bond also without the
// alkene box; ticking the box afterwards lists all rotatable bonds instead.
TEST(GridSearchDialog, SelectedBondsTwiceListsEachOnce)
{
    auto model = hex_3_ene();
    Atom& atom = model->atom;
    Vorn vorn(&atom, nullptr, nullptr);
    dlgGridSearch dialog(nullptr, &atom, &vorn, nullptr);
    atom.add_selbnd({3, 2});
    atom.add_selbnd({0, 1});   // a methyl end
    atom.add_selbnd({0, 6});   // to a hydrogen
    atom.add_selbnd({1, 2});
    dialog.update_bonds();
    dialog.update_bonds();
    EXPECT_EQ(pairs_of(dialog), (Pairs{{2, 3}, {1, 2}}));
    EXPECT_EQ(rows_of(dialog), (std::vector<std::string>{"2 3", "1 2"}));
    EXPECT_EQ(dialog.count_label()->text(), "36");
    dialog.addAlkene();
    EXPECT_EQ(pairs_of(dialog), (Pairs{{1, 2}, {2, 3}, {3, 4}}));
}

// "Number of Structures": five significant digits; the resolution changes
// an empty list's count not at all.
TEST(GridSearchDialog, NumberOfStructures)
{
    struct Row {
        int carbons;
        int resolution;
        const char* text;
    };
    for (const Row& row : {Row{6, 60, "216"}, Row{7, 30, "20736"}, Row{8, 30, "2.4883e+05"}, Row{5, 120, "9"}}) {
        auto model = chain(row.carbons);
        Vorn vorn(&model->atom, nullptr, nullptr);
        dlgGridSearch dialog(nullptr, &model->atom, &vorn, nullptr);
        if (row.resolution == 30)
            dialog.setRes30();
        if (row.resolution == 120)
            dialog.setRes120();
        EXPECT_EQ(dialog.count_label()->text(), "0");
        dialog.get_all_bonds();
        EXPECT_EQ(dialog.count_label()->text(), row.text) << row.carbons;
        // Deleting row by row down to an empty list shows 1; without a current row nothing goes.
        dialog.delete_bond();
        EXPECT_EQ(dialog.bonds().size(), static_cast<size_t>(row.carbons - 3));
        while (!dialog.bonds().empty()) {
            dialog.bond_view()->setCurrentRow(0);
            dialog.delete_bond();
        }
        EXPECT_EQ(dialog.count_label()->text(), "1");
    }
    auto ethane = chain(2);
    Vorn vorn(&ethane->atom, nullptr, nullptr);
    dlgGridSearch dialog(nullptr, &ethane->atom, &vorn, nullptr);
    dialog.get_all_bonds();
    EXPECT_EQ(dialog.count_label()->text(), "1");
}

TEST(GridSearchDialog, DeletesTheBondOfTheCurrentRow)
{
    auto model = chain(6);
    Vorn vorn(&model->atom, nullptr, nullptr);
    dlgGridSearch dialog(nullptr, &model->atom, &vorn, nullptr);
    dialog.get_all_bonds();
    dialog.bond_view()->setCurrentRow(1);
    dialog.delete_bond();
    EXPECT_EQ(pairs_of(dialog), (Pairs{{1, 2}, {3, 4}}));
    EXPECT_EQ(dialog.count_label()->text(), "36");
}

// Opening the dialog resets the search: queries, bonds and the job's name
// go, the job file stays.
TEST(GridSearchDialog, OpeningResetsTheSearch)
{
    auto model = chain(4);
    Vorn vorn(&model->atom, nullptr, nullptr);
    vorn.dihed_queries = {{0, 1, 2, 3}};
    vorn.search_bonds = {{1, 2, 60}};
    vorn.job_name = "old";
    vorn.job_file = "/data/old.vorn";
    vorn.ewindow = 9.0;
    dlgGridSearch dialog(nullptr, &model->atom, &vorn, nullptr);
    EXPECT_TRUE(vorn.dihed_queries.empty());
    EXPECT_TRUE(vorn.search_bonds.empty());
    EXPECT_EQ(vorn.job_name, "Not Named");
    EXPECT_EQ(vorn.job_file, "/data/old.vorn");
    EXPECT_EQ(vorn.ewindow, 3.5);
    EXPECT_EQ(dialog.job_label()->text(), "not set");
    EXPECT_EQ(dialog.ewindow_field()->text(), "3.5");
    EXPECT_EQ(dialog.resolution(), 60);
}

// The job file names the result files beside it, also in a folder whose
// name holds a '.'.
TEST(GridSearchDialog, JobFileNamesTheResults)
{
    GridDialog g("butane.sdf");
    QSettings("TalvenWorks", "Quarvex10").setValue("Save Molecule Filter", "SDF (*.sdf *.mol)");
    const std::string folder = g.path("data.d");
    g.messages.answer_file(folder + "/run");
    g.dialog->getJobName();
    ASSERT_EQ(g.messages.fileDialogs.size(), 1u);
    EXPECT_EQ(g.messages.fileDialogs[0].title, "Set Gridsearch Output Name");
    EXPECT_EQ(g.messages.fileDialogs[0].filter, "SDF (*.sdf *.mol)");
    EXPECT_EQ(g.vorn.job_file, folder + "/run.sdf");
    EXPECT_EQ(g.vorn.job_name, "run");
    EXPECT_EQ(g.vorn.input_file, folder + "/run.sdf");
    EXPECT_EQ(g.vorn.out_file1, folder + "/run1.sdf");
    EXPECT_EQ(g.vorn.out_file2, folder + "/run2.sdf");
    EXPECT_EQ(g.dialog->job_label()->text(), "run");
    // Cancelling keeps the names.
    g.dialog->getJobName();
    EXPECT_EQ(g.vorn.job_file, folder + "/run.sdf");
    QSettings("TalvenWorks", "Quarvex10").remove("Save Molecule Filter");
}

// Nothing listed: nothing happens. No job file, or an energy window that is
// no number above 0: a box, and the dialog and the search stay as they were.
TEST(GridSearchDialog, RunIsRefusedWithoutBondsJobFileOrAPositiveWindow)
{
    GridDialog g("butane.sdf");
    g.vorn.job_file.clear();
    g.run();
    EXPECT_TRUE(g.messages.messages.empty());
    g.dialog->get_all_bonds();
    g.run();
    ASSERT_EQ(g.messages.messages.size(), 1u);
    EXPECT_EQ(g.messages.messages[0].title, "Search Dialog");
    EXPECT_EQ(g.messages.messages[0].text, "You must set the Job File before running!");
    g.vorn.job_file = g.path("job.grid");
    for (const char* window : {"abc", "0", "-2", "", "1e999"}) {
        g.messages.messages.clear();
        g.dialog->ewindow_field()->setText(window);
        g.run();
        ASSERT_EQ(g.messages.messages.size(), 1u) << window;
        EXPECT_EQ(g.messages.messages[0].title, "Search Dialog");
        EXPECT_TRUE(g.vorn.dihed_queries.empty()) << window;
        EXPECT_EQ(g.vorn.nminim, 0) << window;
        EXPECT_EQ(g.vorn.ewindow, 3.5) << window;
        EXPECT_NE(g.dialog->result(), QDialog::Accepted);
    }
}

// A dihedral query set up before the start is driven too, as the outermost
// torsion; the bonds follow as torsions over their heavy neighbours.
TEST(GridSearchDialog, QueryIsDrivenBeforeTheChosenBonds)
{
    GridDialog g("pentane.sdf", "confsearch");
    for (int i = 0; i < g.job.atom.get_natom(); ++i)
        g.job.fixed.set_fixed_atoms(i);
    g.vorn.dihed_queries = {{0, 1, 2, 3}};
    g.job.atom.add_selbnd({2, 3});
    g.dialog->update_bonds();
    g.dialog->setRes120();
    g.dialog->setCompInertia();
    g.vorn.job_file = g.path("job.grid");
    g.vorn.out_file1 = g.path("job1.sdf");
    std::vector<std::pair<double, double>> points;
    QObject::connect(&g.vorn, &Vorn::updateScreen, [&g, &points] {
        points.emplace_back(g.job.atom.dihdrl(0, 1, 2, 3), g.job.atom.dihdrl(1, 2, 3, 4));
    });
    g.run();
    EXPECT_EQ(g.dialog->result(), QDialog::Accepted);
    ASSERT_EQ(g.vorn.dihed_queries.size(), 2u);
    const QUAD bond = g.vorn.dihed_queries[1];
    EXPECT_EQ(std::vector<int>({bond.a, bond.b, bond.c, bond.d}), std::vector<int>({1, 2, 3, 4}));
    EXPECT_EQ(g.vorn.vorn_comp, 6);
    ASSERT_EQ(points.size(), 9u);
    for (int k = 0; k < 9; ++k) {
        const double query[] = {180, 60, -60};
        EXPECT_NEAR(std::cos((points[k].first - query[k / 3]) * M_PI / 180.0), 1.0, 1e-6) << k;
        EXPECT_NEAR(std::cos((points[k].second - query[k % 3]) * M_PI / 180.0), 1.0, 1e-6) << k;
    }
    EXPECT_TRUE(g.messages.saw_text("Grid search is done."));
    // The job file "job.grid" gives the work file "job.tmpd".
    EXPECT_TRUE(QFile::exists(QString::fromStdString(g.path("job.tmpd"))));
}

// The C-O bond of ethanol: the oxygen's outer atom is its hydrogen.
TEST(GridSearchDialog, HydroxylTorsionEndsAtItsHydrogen)
{
    GridDialog g("ethanol.sdf");
    g.dialog->get_all_bonds();
    g.vorn.job_file = g.path("job.grid");
    g.vorn.out_file1 = g.path("job1.sdf");
    g.run();
    ASSERT_EQ(g.vorn.dihed_queries.size(), 1u);
    const QUAD t = g.vorn.dihed_queries[0];
    EXPECT_EQ(std::vector<int>({t.a, t.b, t.c, t.d}), std::vector<int>({0, 1, 2, 8}));
    EXPECT_EQ(g.vorn.nminim, 7);
}

// "Setup Queries" makes the queries dialog once, with the grid dialog as
// its parent, and shows the same one again after.
TEST(GridSearchDialog, SetupQueriesKeepsItsDialog)
{
    auto model = chain(4);
    Vorn vorn(&model->atom, nullptr, nullptr);
    dlgGridSearch dialog(nullptr, &model->atom, &vorn, nullptr);
    EXPECT_EQ(dialog.queries_dialog(), nullptr);
    dialog.setupQuery();
    dlgVornQueries* first = dialog.queries_dialog();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->parent(), &dialog);
    first->hide();
    dialog.setupQuery();
    EXPECT_EQ(dialog.queries_dialog(), first);
    EXPECT_TRUE(first->isVisible());
}
