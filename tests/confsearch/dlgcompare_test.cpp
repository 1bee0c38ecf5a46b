/*
 * Drives the structure comparison panel, and the dialog that shows or hides molecules, over a
 * model and view without a user. A test opens a main structure, lets the panel choose its
 * molecules, loads others through the panel's own file request, compares, and reads the outcome
 * from the widgets and from the coordinates left in the model. Molecules are numbered from 0 in
 * reading order and their atoms appended, so atom k of the second structure has index k plus the
 * atom count of the first: 20 for hexane, 15 for butanol. File answers must be queued before the
 * call that asks for them.
 */
#include "confsearch/dlgcompare.h"
#include "confsearch/dlgcompareshow.h"
#include "tests/compute/compute_job.h"
#include "tests/support/message_recorder.h"
#include "view/glwidget.h"

#include <gtest/gtest.h>
#include <Eigen/Geometry>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSettings>
#include <fstream>

namespace {

std::string fixture(const std::string& name) { return test_data_dir() + "/confsearch/" + name; }

// Record k (from 1) of an SD file.
std::string sd_record(const std::string& file, int k)
{
    // The file needs at least k records, each closed by "$$$$" and a newline.
    const std::string text = read_text(file);
    std::size_t start = 0;
    // Skips k - 1 terminators. The terminator is five characters long, so adding 5 lands on the
    // first character of the next record; for k = 1 the loop does not run.
    for (int r = 1; r < k; ++r)
        start = text.find("$$$$\n", start) + 5;
    // The added 5 keeps the terminator in the returned text, so the record is a complete SD file
    // by itself.
    return text.substr(start, text.find("$$$$\n", start) + 5 - start);
}

// The panel over the program's model and view, with file services.
struct Panel {
    Panel() : view(nullptr, &job.atom, &job.parameters, &job.fixed, nullptr, &job.forcefield), panel(nullptr, &job.atom, &view)
    {
        panel.set_file_info(&job.finfo);
        // QSettings persists beyond the process, so the destructor removes this key again to keep
        // it from reaching later tests.
        QSettings("TalvenWorks", "Quarvex10").setValue("Read Molecule Filter", "SDF (*.sdf *.mol)");
    }
    ~Panel() { QSettings("TalvenWorks", "Quarvex10").remove("Read Molecule Filter"); }
    // Reads an SD record as the user would open it, as a new molecule.
    void open(const std::string& record)
    {
        const std::string path = write(record);
        job.finfo.set_read_file(QString::fromStdString(path), QString::fromStdString(path), 2);
        job.finfo.readfile(1);
    }
    // The main structure opened, the panel shown, the other read with "Next Str".
    void compare_with(const std::string& main, const std::string& other)
    {
        // The main structure has to be in the model before initDialog, which picks the main and
        // comparison molecules from those present.
        open(main);
        panel.initDialog();
        next(other);
    }
    // "Next Str" with a file holding this record.
    void next(const std::string& record)
    {
        // Queued first, because do_next_structure asks for the file name while it runs.
        messages.answer_file(write(record));
        panel.do_next_structure();
    }
    std::string write(const std::string& record)
    {
        // The counter gives each record a file of its own (r0.sdf, r1.sdf, ...), so a later record
        // does not overwrite an earlier one.
        const std::string path = job.dir.filePath(QString("r%1.sdf").arg(files++)).toStdString();
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the path is handed to a reader.
        std::ofstream(path) << record;
        return path;
    }
    // Atom indices of molecule m in ascending order, looked up afresh on each call so that they
    // follow added and removed structures; empty if no atom has that number.
    std::vector<int> molecule_atoms(int m) const
    {
        std::vector<int> atoms;
        for (int i = 0; i < job.atom.get_natom(); ++i)
            if (job.atom.get_molecule(i) == m)
                atoms.push_back(i);
        return atoms;
    }
    // Mean position weighted by atomic weight. Molecule m must have atoms, or the division is 0 /
    // 0.
    Eigen::Vector3d mass_centre(int m) const
    {
        Eigen::Vector3d c = Eigen::Vector3d::Zero();
        double w = 0.0;
        for (int i : molecule_atoms(m)) {
            c += job.atom.get_atomwt(i) * job.atom.get_coord(i);
            w += job.atom.get_atomwt(i);
        }
        return c / w;
    }
    // Turns about the origin, not about the molecule's own centre, then shifts. With r a pure
    // rotation the distances and handedness within the molecule are kept.
    void turn(int m, const Eigen::Matrix3d& r, const Eigen::Vector3d& shift)
    {
        for (int i : molecule_atoms(m))
            job.atom.set_coord(i, r * job.atom.get_coord(i) + shift);
    }
    std::vector<std::string> results() const
    {
        std::vector<std::string> lines;
        for (int r = 0; r < panel.results_view()->count(); ++r)
            lines.push_back(panel.results_view()->item(r)->text().toStdString());
        return lines;
    }
    // Declaration order matters: the view holds pointers into job and the panel points to both, so
    // they are built after what they use and destroyed before it.
    MessageRecorder messages;
    Job job;
    GLWidget view;
    dlgCompare panel;
    int files = 0;
};

// The value stands on the line after the field's header. stod stops at the first character that is
// not part of the number, so the rest of the record does no harm; the field must be present.
double heavy_rmsd_of(const std::string& record)
{
    const std::string key = ">  <HEAVY_RMSD>\n";
    return std::stod(record.substr(record.find(key) + key.size()));
}

}  // namespace

// Two ETKDG conformers of hexane: the fit over the carbons gives the RMS
// that RDKit's AlignMol gives with the same atom map.
TEST(ComparePanel, HexaneConformersFitAsAlignMolDoes)
{
    Panel p;
    const std::string second = sd_record(fixture("hexane_pair.sdf"), 2);
    p.open(sd_record(fixture("hexane_pair.sdf"), 1));
    p.panel.initDialog();
    EXPECT_EQ(p.panel.get_main_mol(), 0);
    // -1 means that there is no second structure yet.
    EXPECT_EQ(p.panel.get_sub_mol(), -1);
    p.next(second);
    ASSERT_EQ(p.panel.get_sub_mol(), 1);
    p.panel.do_compare();

    const std::vector<std::string> lines = p.results();
    // A title and one line for each of the six carbons; hydrogens are left out.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "Compare Heavy Atoms");
    double squares = 0.0;
    for (int k = 0; k < 6; ++k) {
        // Hexane has 20 atoms with its carbons first, so carbon k of the second conformer is atom
        // 20 + k: carbon 2 is listed against atom 22.
        const double d = (p.job.atom.get_coord(k) - p.job.atom.get_coord(20 + k)).norm();
        squares += d * d;
        EXPECT_EQ(lines[k + 1], QString("%1 - %2    %3").arg(k).arg(20 + k).arg(d, 0, 'g', 6).toStdString());
    }
    const double expected = heavy_rmsd_of(second);
    // The RMS is worked out here from the stored coordinates as well as read from the label, which
    // shows that the fit moved the atoms in the model.
    EXPECT_NEAR(std::sqrt(squares / 6), expected, 0.01);
    EXPECT_NEAR(p.panel.rms_label()->text().toDouble(), expected, 0.01);
    EXPECT_GT(p.panel.ave_label()->text().toDouble(), 0.0);
    // The carbons of the main structure are centred on the origin.
    Eigen::Vector3d c = Eigen::Vector3d::Zero();
    for (int k = 0; k < 6; ++k)
        c += p.job.atom.get_coord(k) / 6.0;
    EXPECT_LT(c.norm(), 1e-9);
}

// The same conformer turned and moved: the fit puts it back.
TEST(ComparePanel, SameConformerTurnedFitsToZero)
{
    Panel p;
    const std::string record = sd_record(fixture("hexane_pair.sdf"), 1);
    p.compare_with(record, record);
    // Only the comparison structure is moved. Both come from the same record, so a perfect fit
    // exists and the RMS must vanish.
    p.turn(1, Eigen::AngleAxisd(2.1, Eigen::Vector3d(0.3, -0.5, 0.8).normalized()).toRotationMatrix(),
           Eigen::Vector3d(4.0, -2.0, 1.0));
    p.panel.do_compare();
    EXPECT_LT(p.panel.rms_label()->text().toDouble(), 0.005);
    EXPECT_EQ(p.results().size(), 7u);
}

// "Mom of Inertia" puts each centre of mass at the origin and turns each
// structure, never mirrors it: (R)-butan-2-ol stays R whatever its start.
TEST(ComparePanel, MomentsCentreBothAndKeepTheHandedness)
{
    const std::string record = sd_record(fixture("r_butanol.sdf"), 1);
    for (int k = 0; k < 8; ++k) {
        Panel p;
        p.compare_with(record, record);
        // Checked before anything is turned, so that a later change of handedness can only come
        // from the steps below.
        ASSERT_EQ(p.job.atom.find_chirality(1), 1);
        // The z component is at least 0.5, so the axis can be normalised for each k.
        const Eigen::Vector3d axis(std::sin(1.3 * k), std::cos(0.7 * k), 0.5 + 0.1 * k);
        p.turn(0, Eigen::AngleAxisd(0.9 * k, axis.normalized()).toRotationMatrix(), Eigen::Vector3d(1.0, k, -2.0));
        // This axis is perpendicular to the first one, and the extra 0.4 turns the second copy
        // even at k = 0, where the first is only shifted. The two copies thus start in different
        // orientations.
        p.turn(1, Eigen::AngleAxisd(2.3 * k + 0.4, axis.normalized().cross(Eigen::Vector3d::UnitZ()).normalized())
                      .toRotationMatrix(),
               Eigen::Vector3d(-3.0, 0.5, k));
        // Taken after the turns and before the comparison, as the reference for the distances.
        const std::vector<Eigen::Vector3d> before = [&p] {
            std::vector<Eigen::Vector3d> c;
            for (int i = 0; i < p.job.atom.get_natom(); ++i)
                c.push_back(p.job.atom.get_coord(i));
            return c;
        }();
        // Chooses the mode only; do_compare does the work.
        p.panel.compare_inertia();
        p.panel.do_compare();
        for (int m : {0, 1})
            EXPECT_LT(p.mass_centre(m).norm(), 1e-9) << k << " " << m;
        EXPECT_EQ(p.job.atom.find_chirality(1), 1) << k;
        // Atom 16 is atom 1 of the second copy, 15 atoms further on.
        EXPECT_EQ(p.job.atom.find_chirality(16), 1) << k;
        // A rigid motion of each structure: its distances are kept.
        for (int i = 0; i < 15; ++i)
            for (int j : {0, 3, 7})
                EXPECT_NEAR((p.job.atom.get_coord(i) - p.job.atom.get_coord(j)).norm(), (before[i] - before[j]).norm(),
                            1e-9);
        const std::vector<std::string> lines = p.results();
        ASSERT_EQ(lines.size(), 5u);
        EXPECT_EQ(lines[0], "Moments of Inertia");
        EXPECT_EQ(lines[1], "   Main         Sub");
        EXPECT_EQ(lines[2].substr(0, 3), "Ix ");
        // Both copies have the same moments, smallest first.
        const QStringList ix = QString::fromStdString(lines[2]).mid(3).split("     ");
        // After the three-character label a line holds the main and the comparison value, parted
        // by five blanks.
        const QStringList iz = QString::fromStdString(lines[4]).mid(3).split("     ");
        ASSERT_EQ(ix.size(), 2);
        EXPECT_NEAR(ix[0].toDouble(), ix[1].toDouble(), 1e-4);
        EXPECT_LT(ix[0].toDouble(), iz[0].toDouble());
        // No atoms are paired in this mode, so the RMS label keeps its placeholder.
        EXPECT_EQ(p.panel.rms_label()->text(), "#");
    }
}

TEST(ComparePanel, NothingToCompareWithOneMolecule)
{
    Panel p;
    p.open(sd_record(fixture("hexane_pair.sdf"), 1));
    p.panel.initDialog();
    p.panel.do_compare();
    EXPECT_TRUE(p.results().empty());
    EXPECT_EQ(p.panel.rms_label()->text(), "#");
}

TEST(ComparePanel, DifferentAtomCountsAreReportedWithBothCounts)
{
    Panel p;
    p.compare_with(sd_record(fixture("hexane_pair.sdf"), 1), sd_record(fixture("r_butanol.sdf"), 1));
    p.panel.do_compare();
    ASSERT_EQ(p.messages.messages.size(), 1u);
    EXPECT_EQ(p.messages.messages[0].title, "Compare");
    EXPECT_EQ(p.messages.messages[0].text, "The two molecules to compare do not have tne same number of atoms.\nUse "
                                           "Select atoms to compare these structures. \nMain: 20 \nSub: 15");
    // Chosen atoms of unequal number give nothing, and no message.
    p.panel.compare_select();
    p.job.atom.add_selatom(0);
    p.job.atom.add_selatom(1);
    p.panel.update_sel1();
    // update_sel1 moves the model's selection into the main list and clears it, so the next picks
    // start a new selection.
    EXPECT_EQ(p.panel.sel1_field()->text(), "0 1 ");
    EXPECT_EQ(p.job.atom.get_nselatom(), 0);
    p.job.atom.add_selatom(20);
    p.panel.update_sel2();
    p.panel.do_compare();
    // Two atoms against one: the count stays at the one message from the whole-molecule
    // comparison.
    EXPECT_EQ(p.messages.messages.size(), 1u);
    EXPECT_TRUE(p.results().empty());
    // Three against three fits them.
    p.job.atom.add_selatom(21);
    p.job.atom.add_selatom(20);
    p.job.atom.add_selatom(23);
    p.panel.update_sel2();
    p.job.atom.add_selatom(0);
    p.job.atom.add_selatom(1);
    p.job.atom.add_selatom(2);
    p.panel.update_sel1();
    p.panel.do_compare();
    const std::vector<std::string> lines = p.results();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Compare Heavy Atoms");
    // Atoms are paired in the order they were picked, not by index: 21 was picked first, so it
    // goes with 0. Each update replaces the earlier list, which leaves three pairs and a title.
    EXPECT_EQ(lines[1].substr(0, 10), "0 - 21    ");
}

TEST(ComparePanel, AnAtomOfTheOtherStructureEmptiesTheList)
{
    Panel p;
    const std::string record = sd_record(fixture("hexane_pair.sdf"), 1);
    p.compare_with(record, record);
    p.job.atom.add_selatom(3);
    p.panel.update_sel1();
    EXPECT_EQ(p.panel.sel1_field()->text(), "3 ");
    // Atom 2 belongs to the main structure but 22 does not (the second copy starts at 20), and one
    // wrong atom is enough to refuse the whole selection.
    p.job.atom.add_selatom(2);
    p.job.atom.add_selatom(22);
    p.panel.update_sel1();
    ASSERT_EQ(p.messages.messages.size(), 1u);
    EXPECT_EQ(p.messages.messages[0].text,
              "This atom does not belong to the main structure. \nAtom Number: 22\nHas Molecule Number: 1");
    EXPECT_EQ(p.job.atom.get_nselatom(), 0);
    // The field keeps its text; the list is empty, so nothing is compared.
    EXPECT_EQ(p.panel.sel1_field()->text(), "3 ");
    // The same check from the other side: a main atom offered to the comparison list.
    p.job.atom.add_selatom(2);
    p.panel.update_sel2();
    EXPECT_TRUE(p.messages.saw_text("This atom does not belong to the comparison structure. \nAtom Number: 2"));
}

// After three "Next Str" the default shows the main and the newest structure.
TEST(ComparePanel, DefaultShowsMoleculesZeroAndThree)
{
    Panel p;
    const std::string record = sd_record(fixture("r_butanol.sdf"), 1);
    p.open(record);
    p.panel.initDialog();
    for (int k = 0; k < 3; ++k)
        p.next(record);
    EXPECT_EQ(p.panel.get_sub_mol(), 3);
    dlgCompareShow show(nullptr, &p.job.atom, &p.view);
    auto texts = [&show] {
        std::vector<std::string> t;
        for (int r = 0; r < show.list_view()->count(); ++r)
            t.push_back(show.list_view()->item(r)->text().toStdString());
        return t;
    };
    // Each "Next Str" hid the molecules above 0 before reading.
    EXPECT_EQ(texts(), (std::vector<std::string>{"Structure Visibility", "0  V ", "1  I ", "2  I ", "3  V "}));
    show.show_all();
    EXPECT_EQ(texts(), (std::vector<std::string>{"Structure Visibility", "0  V ", "1  V ", "2  V ", "3  V "}));
    // Row 0 is the title, so row r stands for molecule r - 1 and row 3 toggles molecule 2.
    show.list_view()->setCurrentRow(3);
    show.toggle();
    EXPECT_FALSE(p.job.atom.get_molecule_visible(2));
    // Toggling the title row must leave molecule 0 visible.
    show.list_view()->setCurrentRow(0);
    show.toggle();
    EXPECT_EQ(texts()[1], "0  V ");
    show.set_default();
    EXPECT_EQ(texts(), (std::vector<std::string>{"Structure Visibility", "0  V ", "1  I ", "2  I ", "3  V "}));
}

// "Done" gives the view its style back and removes only what "Next Str" read.
TEST(ComparePanel, DoneRestoresTheStyleAndKeepsTheUsersMolecules)
{
    Panel p;
    p.open(sd_record(fixture("hexane_pair.sdf"), 1));
    p.open(sd_record(fixture("r_butanol.sdf"), 1));
    // get_nmolecule gives the highest molecule number, not a count: 1 for molecules 0 and 1.
    ASSERT_EQ(p.job.atom.get_nmolecule(), 1);
    const int users = p.job.atom.get_natom();
    // Differs from the 12 that initDialog sets, so that the restored value can be told from the
    // panel's own.
    p.view.set_labelStyle(3);
    p.panel.initDialog();
    EXPECT_EQ(p.view.get_labelStyle(), 12);
    EXPECT_EQ(p.panel.get_main_mol(), 0);
    EXPECT_EQ(p.panel.get_sub_mol(), 1);
    p.next(sd_record(fixture("hexane_pair.sdf"), 2));
    p.next(sd_record(fixture("r_butanol.sdf"), 1));
    EXPECT_EQ(p.job.atom.get_nmolecule(), 3);
    p.panel.clean_up();
    EXPECT_EQ(p.view.get_labelStyle(), 3);
    EXPECT_EQ(p.job.atom.get_natom(), users);
    EXPECT_EQ(p.job.atom.get_nmolecule(), 1);
    // Sizes by number show that molecules 0 and 1 kept their atoms and numbers, which the total of
    // 35 alone would not.
    EXPECT_EQ(p.molecule_atoms(0).size(), 20u);
    EXPECT_EQ(p.molecule_atoms(1).size(), 15u);
    // The next structure read takes the freed number again.
    p.open(sd_record(fixture("r_butanol.sdf"), 1));
    EXPECT_EQ(p.job.atom.get_nmolecule(), 2);
    EXPECT_EQ(p.molecule_atoms(2).size(), 15u);
}
