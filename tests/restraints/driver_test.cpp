// The dihedral driver and the scans: grid counts, runs through their
// dialogs with the save files and the store they leave, their failure
// boxes, and the restrained minima against RDKit's MMFF94.

#include "compute/minimdisplay.h"
#include "restraints/dlgddrive.h"
#include "restraints/dlgscandist.h"
#include "restraints/plotwindow.h"
#include "restraints/plotwindowdialog.h"
#include "restraints/scangrid.h"
#include "tests/restraints/scan_job.h"
#include "tests/support/note_capture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <map>

namespace {

void set_fields(QLineEdit* start, QLineEdit* stop, QLineEdit* step, const char* a, const char* b, const char* c)
{
    start->setText(a);
    stop->setText(b);
    step->setText(c);
}

// Fills the row of torsion k, whose fields 0, 1 and 2 are start, stop and step.
void set_torsion(dlgDdrive& d, int k, const char* a, const char* b, const char* c)
{
    set_fields(d.field(k, 0), d.field(k, 1), d.field(k, 2), a, b, c);
}

// The driver opens its plot window itself and hands back no pointer, so the windows are looked up
// among the application's top-level widgets.
std::vector<plotWindowDialog*> plots()
{
    std::vector<plotWindowDialog*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<plotWindowDialog*>(w))
            found.push_back(p);
    return found;
}

// Whole degrees of an angle as the driver stores them.
struct Point {
    int a1, a2;
    double e;
};

// The point is zeroed before the call, so that no uninitialised number can reach a comparison.
Point ddrive_point(const Fixed& f, int k)
{
    Point p{};
    f.get_ddrive_data(k, &p.a1, &p.a2, &p.e);
    return p;
}

}  // namespace

TEST(ScanGrid, CountsOfThePartsTables)
{
    struct DriverCase {
        int start, stop, step;
        long long values;
    };
    // The count includes the start: 0 to 180 by 30 gives 180 / 30 + 1 = 7, and 0 to 100 by 30
    // stops at 90 and gives 4. Equal ends give one value whichever way the step points; a zero
    // step or one that leads away from the stop gives 0. The full int range has 4294967296 values,
    // so the result must be wider than an int.
    for (const DriverCase& c : {DriverCase{0, 180, 30, 7}, {0, 100, 30, 4}, {180, -180, -30, 13}, {60, 60, 7, 1},
                                {60, 60, -7, 1}, {0, 180, 0, 0}, {0, 180, -30, 0}, {INT_MIN, INT_MAX, 1, 4294967296LL}})
        EXPECT_EQ(driver_grid_count(c.start, c.stop, c.step), c.values) << c.start << " " << c.stop << " " << c.step;
    struct ScanCase {
        double start, stop, step;
        int steps;
    };
    // This counts steps, not points, and cuts the quotient: 20.5 / 2.5 = 8.2 gives 8, and (2.3 -
    // 2.0) / 0.1 falls just below 3 in double arithmetic and gives 2. The result is -1 for a zero
    // step, a step in the wrong direction, a NaN, or a quotient too large for an int, such as 3e9.
    for (const ScanCase& c : {ScanCase{2.0, 2.3, 0.1, 2}, {1.5, 2.5, 0.1, 10}, {3.0, 2.0, -0.1, 10}, {109.5, 130, 2.5, 8},
                              {100, 120, 5, 4}, {120, 100, -5, 4}, {1.0, 2.0, 0.0, -1}, {0.0, 1e300, 1e-300, -1},
                              {0.0, 3e9, 1.0, -1}, {2.0, 1.0, 0.5, -1}, {0.0, std::nan(""), 1.0, -1}})
        EXPECT_EQ(scan_steps(c.start, c.stop, c.step), c.steps) << c.start << " " << c.stop << " " << c.step;
    // Point 7 of a 4 x 3 torsion grid: angle 1 index 2, angle 2 index 1.
    EXPECT_EQ(grid_point(2, 1, 3), 7);
}

TEST(DihedralDriver, TwoTorsionsGiveTwelveTitledRecordsAndAContourPlot)
{
    ScanJob job("butane.sdf");
    const std::string path = job.save_file("drive.sdf");
    job.select({0, 1, 2, 3});
    dlgDdrive d(nullptr, &job.atom, &job.compute, &job.fixed);
    // Opening takes the four selected atoms as the first torsion, so the second selection has to
    // wait until after it.
    d.init();
    EXPECT_EQ(d.atoms_label(0)->text(), "0-1-2-3");
    job.select({4, 0, 1, 2});
    d.get_second_angle();
    d.get_jobfile();
    // Four values, 0 to 180, times three values, 0 to 120, make the twelve points expected below.
    set_torsion(d, 0, "0", "180", "60");
    set_torsion(d, 1, "0", "120", "60");
    // Windows of earlier runs may still be open, so the test compares with the number before the
    // run.
    const std::size_t open_plots = plots().size();
    {
        d.calculate();
    }
    EXPECT_TRUE(job.boxes.messages.empty()) << job.boxes.messages[0].text;
    ASSERT_EQ(job.fixed.get_ddrive_npts(), 12);
    const std::vector<std::string> titles = ScanJob::titles(path);
    ASSERT_EQ(titles.size(), 12u);
    EXPECT_EQ(titles[7].rfind("dihed 7 ", 0), 0u) << titles[7] << "|" << titles[0];
    // Point 7 has index 2 in the first angle, 120 degrees, and index 1 in the second, 60 degrees.
    // The angles are kept as whole degrees, so a deviation of one is allowed.
    const Point p7 = ddrive_point(job.fixed, 7);
    EXPECT_NEAR(p7.a1, 120, 1);
    EXPECT_NEAR(p7.a2, 60, 1);
    // The driven torsions stay restrained at their last angles.
    ASSERT_EQ(job.fixed.get_nfix_dihed(), 2);
    EXPECT_EQ(job.fixed.get_current_ang1(), 180);
    EXPECT_EQ(job.fixed.get_current_ang2(), 120);
    ASSERT_EQ(plots().size(), open_plots + 1);
    plotWindowDialog* plot = plots().back();
    EXPECT_EQ(plot->plot()->get_npoints1(), 4);
    EXPECT_EQ(plot->plot()->get_npoints2(), 3);
    // The window stays open after the run, so the test deletes it to keep it out of later
    // searches.
    delete plot;
}

// One torsion with the original structure restored at every point: the
// coordinates come back bit for bit, titles and items are those of the
// points, and RDKit reads the SD energies back.
TEST(DihedralDriver, OneTorsionFromTheOriginalStructureRestoresItExactly)
{
    ScanJob job("butane.sdf");
    std::vector<double> x0, y0, z0;
    job.atom.save_coordinates(x0, y0, z0);
    const std::string path = job.save_file("drive.sdf");
    {
        // The file must exist beforehand for the run to show that its old text goes. The inner
        // block closes the stream before the driver writes.
        std::ofstream old(path);
        old << "not a structure\n";
    }
    job.boxes.answer(2);  // "Append": the first point starts the file all the same
    job.select({0, 1, 2, 3});
    dlgDdrive d(nullptr, &job.atom, &job.compute, &job.fixed);
    d.init();
    d.get_jobfile();
    // The start is cut to -59, so the grid is -59, 1 and 61: (61 + 59) / 60 + 1 = 3 points. A
    // start rounded to -60 would also give three points, which is why the first angle is checked
    // as well.
    set_torsion(d, 0, "-59.6", "61", "60");
    std::string out;
    {
        // The capture covers the run alone, and its text is taken before it goes out of scope.
        NoteCapture capture;
        d.calculate();
        out = capture.text();
    }
    ASSERT_EQ(job.fixed.get_ddrive_npts(), 3);
    std::vector<double> x1, y1, z1;
    job.atom.save_coordinates(x1, y1, z1);
    // A byte comparison and not a tolerance: coordinates that were recomputed rather than restored
    // would differ in their last bits.
    EXPECT_EQ(std::memcmp(x0.data(), x1.data(), x0.size() * sizeof(double)), 0);
    EXPECT_EQ(std::memcmp(y0.data(), y1.data(), y0.size() * sizeof(double)), 0);
    EXPECT_EQ(std::memcmp(z0.data(), z1.data(), z0.size() * sizeof(double)), 0);
    const std::vector<std::string> titles = ScanJob::titles(path);
    ASSERT_EQ(titles.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(titles[k].rfind("dihed " + std::to_string(k) + " ", 0), 0u) << titles[k];
        // With one torsion the second angle is written as 0, both in the title and in the stored
        // point.
        EXPECT_EQ(titles[k].substr(titles[k].size() - 2), " 0") << titles[k];
        EXPECT_EQ(ddrive_point(job.fixed, k).a2, 0);
    }
    EXPECT_EQ(ddrive_point(job.fixed, 0).a1, -59);  // -59.6 starts the grid at -59
    EXPECT_EQ(out, "");
    const std::string text = read_text(path);
    EXPECT_EQ(text.find("not a structure"), std::string::npos);
    EXPECT_NE(text.find("> <DDRIVE>"), std::string::npos);
    EXPECT_NE(text.find("> <DD>"), std::string::npos);

    QProcess rdkit;
    // The script prints the energy item of each record on its own line. removeHs=False keeps the
    // hydrogens as they are in the file.
    rdkit.start("/usr/bin/python3",
                {"-c", "import sys\nfrom rdkit import Chem\nfor m in Chem.SDMolSupplier(sys.argv[1], removeHs=False):\n"
                       "    print(m.GetProp('energy'))",
                 QString::fromStdString(path)});
    // Without Python or RDKit the test is skipped here, after the checks above have already run.
    if (!rdkit.waitForFinished(60000) || rdkit.exitCode() != 0)
        GTEST_SKIP() << "python3-rdkit is not available";
    // The output ends with a newline, so empty parts are dropped; they would add a fourth entry.
    const QStringList energies = QString::fromUtf8(rdkit.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(energies.size(), 3);
    // The energies went through the text of the file, so they are compared within 1e-3.
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(energies[k].toDouble(), ddrive_point(job.fixed, k).e, 1e-3);
}

TEST(DihedralDriver, FailureBoxesLeaveNothingStored)
{
    struct Case {
        const char* name;
        const char* start;
        const char* stop;
        const char* step;
        bool save;
        const char* box;
    };
    // Each row breaks one condition and leaves the others valid, so the box can be traced to it. A
    // step of 0 and a step that is no number both count as missing.
    const Case cases[] = {
        {"no save file", "0", "180", "30", false, "The output filename must be set"},
        {"empty start", "", "180", "30", true, "A start angle is required"},
        {"empty stop", "0", "", "30", true, "A final angle is required"},
        {"empty step", "0", "180", "", true, "A step size is required"},
        {"step of 0", "0", "180", "0", true, "A step size is required"},
        {"step of text", "0", "180", "abc", true, "A step size is required"},
        {"stop above start, step below 0", "0", "90", "-10", true,
         "The stop angle is greater than the start angle but the step size is less than zero"},
        {"stop below start, step above 0", "90", "0", "10", true,
         "The stop angle is less than the start angle but the step size is greater than zero"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScanJob job("butane.sdf");
        if (c.save)
            job.save_file();
        job.select({0, 1, 2, 3});
        dlgDdrive d(nullptr, &job.atom, &job.compute, &job.fixed);
        d.init();
        if (c.save)
            d.get_jobfile();
        set_torsion(d, 0, c.start, c.stop, c.step);
        d.calculate();
        // Exactly one box: the run stops at the first failed check and does not go on to report
        // others.
        ASSERT_EQ(job.boxes.messages.size(), 1u);
        EXPECT_EQ(job.boxes.messages[0].title, "Dihedral Driver");
        EXPECT_EQ(job.boxes.messages[0].text, c.box);
        // The torsion must not enter the store before the input has passed, or a refused run would
        // leave a restraint behind.
        EXPECT_EQ(job.fixed.get_nfix_dihed(), 0);
        EXPECT_EQ(job.fixed.get_ddrive_npts(), 0);
    }
}

// Atoms that are not a bonded chain, and a second torsion equal to the
// first either way along the chain, are refused with a box, whether they
// come from the selection or from the store; nothing is driven.
TEST(DihedralDriver, RefusesAtomsNotBondedInAChainAndTheSameTorsionTwice)
{
    // Both texts are kept in named strings because the table stores their c_str() pointers, which
    // stay valid as long as the strings do.
    const std::string not_chain =
        "The atoms 0-1-2-13 are not four atoms bonded in a chain. Select four atoms, each bonded to the next.";
    const std::string same = "The second torsion is the same as the first. Select a different torsion.";
    struct Case {
        const char* name;
        // An empty second list means that the first torsion is the one to be refused.
        std::vector<int> first, second;
        const char* box;
    };
    // In 0-1-0-1 each atom is bonded to the next, so a check of the bonds alone would let it pass;
    // the repeated atom is what rules it out.
    const Case cases[] = {
        {"last atom not bonded to the third", {0, 1, 2, 13}, {}, not_chain.c_str()},
        {"an atom twice", {0, 1, 0, 1}, {}, "The atoms 0-1-0-1 are not four atoms bonded in a chain. Select four "
                                            "atoms, each bonded to the next."},
        {"second torsion not a chain", {0, 1, 2, 3}, {0, 1, 2, 13}, not_chain.c_str()},
        {"second torsion the first", {0, 1, 2, 3}, {0, 1, 2, 3}, same.c_str()},
        {"second torsion the first reversed", {0, 1, 2, 3}, {3, 2, 1, 0}, same.c_str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScanJob job("butane.sdf");
        dlgDdrive d(nullptr, &job.atom, &job.compute, &job.fixed);
        // Nothing is selected yet, so opening takes no atoms and the two buttons are tested on
        // their own.
        d.init();
        int repaints = 0;
        // Connected after init, so that the count covers just the taking of the atoms.
        QObject::connect(&job.compute, &Compute::updateScreen, [&repaints] { ++repaints; });
        job.select({c.first[0], c.first[1], c.first[2], c.first[3]});
        d.get_first_angle();
        // k is the row whose atoms are expected to be refused, and it also picks the label to
        // check.
        const int k = c.second.empty() ? 0 : 1;
        if (k == 1) {
            ASSERT_TRUE(job.boxes.messages.empty());
            // The taken atoms are no longer selected, and the view shows it.
            EXPECT_EQ(job.atom.get_nselatom(), 0);
            EXPECT_EQ(repaints, 1);
            job.select({c.second[0], c.second[1], c.second[2], c.second[3]});
            d.get_second_angle();
        }
        ASSERT_EQ(job.boxes.messages.size(), 1u);
        EXPECT_EQ(job.boxes.messages[0].title, "Dihedral Driver");
        EXPECT_EQ(job.boxes.messages[0].text, c.box);
        // The refused atoms must not reach the label, which keeps its placeholder.
        EXPECT_EQ(d.atoms_label(k)->text(), "at1-at2-at3-at4");
        // The refused atoms stay selected, to be mended.
        EXPECT_EQ(job.atom.get_nselatom(), 4);
        job.save_file();
        d.get_jobfile();
        set_torsion(d, 0, "0", "60", "60");
        set_torsion(d, 1, "0", "60", "60");
        {
            d.calculate();
        }
        // If the second torsion was refused, the first still runs alone: 0 to 60 by 60 gives two
        // points, not the four of a 2 x 2 grid. If the first was refused, there is nothing to
        // drive.
        EXPECT_EQ(job.fixed.get_ddrive_npts(), k == 1 ? 2 : 0);
        for (plotWindowDialog* p : plots())
            delete p;
    }
    // Torsions from the store are checked when the run is asked for.
    for (const auto& stored : std::vector<std::vector<int>>{{0, 1, 2, 13, 0, 1, 2, 3}, {0, 1, 2, 3, 3, 2, 1, 0}}) {
        ScanJob job("butane.sdf");
        // Writing to the store directly goes round the check made when atoms are taken from the
        // selection, so Calculate has to find the bad torsion itself.
        job.fixed.set_fixed_tor_data(stored[0], stored[1], stored[2], stored[3], 0, 60, 60);
        job.fixed.set_fixed_tor_data(stored[4], stored[5], stored[6], stored[7], 0, 60, 60);
        dlgDdrive d(nullptr, &job.atom, &job.compute, &job.fixed);
        d.init();
        job.save_file();
        d.get_jobfile();
        d.calculate();
        ASSERT_EQ(job.boxes.messages.size(), 1u);
        EXPECT_EQ(job.boxes.messages[0].text, stored[3] == 13 ? not_chain : same);
        EXPECT_EQ(job.fixed.get_ddrive_npts(), 0);
        // The refusal leaves both stored torsions in place.
        EXPECT_EQ(job.fixed.get_nfix_dihed(), 2);
    }
}

// Stored torsions are taken over and kept until Calculate; one of the
// torsion dialog (no driver range) gives its angle as the start; more than
// two are refused at Calculate.
TEST(DihedralDriver, StoredTorsionsAreTakenOverWithoutRemovingThem)
{
    ScanJob job("butane.sdf");
    job.fixed.set_fixed_tor_atoms(4, 0, 1, 2, 61.4);
    job.fixed.copy_temp_to_fixtor();
    job.fixed.set_fixed_tor_data(0, 1, 2, 3, -180, 180, 30);
    job.fixed.init_fixed_tor_data();
    ASSERT_EQ(job.fixed.get_nfix_dihed(), 2);
    dlgDdrive d(nullptr, &job.atom, &job.compute, &job.fixed);
    d.init();
    EXPECT_EQ(d.atoms_label(0)->text(), "4-0-1-2");
    // The stored angle of 61.4 appears in whole degrees as 61. The stop field stays empty because
    // this torsion has no range.
    EXPECT_EQ(d.field(0, 0)->text(), "61");
    EXPECT_TRUE(d.field(0, 1)->text().isEmpty());
    EXPECT_EQ(d.atoms_label(1)->text(), "0-1-2-3");
    EXPECT_EQ(d.field(1, 0)->text(), "-180");
    EXPECT_EQ(d.field(1, 2)->text(), "30");
    EXPECT_EQ(job.fixed.get_nfix_dihed(), 2);
    d.close();
    // Closing the dialog without a run must not take the torsions out of the store.
    EXPECT_EQ(job.fixed.get_nfix_dihed(), 2);

    // This is the third torsion in the store, one more than the driver has rows for.
    job.fixed.set_fixed_tor_data(5, 0, 1, 2, 0, 120, 60);
    dlgDdrive many(nullptr, &job.atom, &job.compute, &job.fixed);
    job.select({0, 1, 2, 3});
    many.init();
    job.save_file();
    many.get_jobfile();
    set_torsion(many, 0, "0", "60", "60");
    many.calculate();
    ASSERT_EQ(job.boxes.messages.size(), 1u);
    EXPECT_NE(job.boxes.messages[0].text.find("More than two torsion restraints"), std::string::npos);
    // All three are still there, so the user loses nothing by the refusal.
    EXPECT_EQ(job.fixed.get_nfix_dihed(), 3);
    EXPECT_EQ(job.fixed.get_ddrive_npts(), 0);
}

namespace {

// Sets the stop request at the n-th progress report of the run.
struct StopAt : MinimDisplay {
    int reports = 0;
    int stop_at;
    // Reports are counted from 1, so a value of -1 never matches and the run is not stopped.
    explicit StopAt(int n) : stop_at(n) {}
    void outminstat(Compute* c, ForceField*, int, double, double) override
    {
        if (++reports == stop_at)
            c->set_stopJob(1);
    }
    void writeEnergy(Compute*, ForceField*) override {}
};

}  // namespace

// A stop request standing before the run is cleared; one made during the
// run ends it after the current point, whose cut-short minimisation is not
// stored; the output level is on during the run and put back after it.
TEST(DihedralDriver, AStopDuringTheRunEndsItWithThePointsDone)
{
    for (int stop_at : {0, 1}) {
        // The first pass runs to its end; the second asks for a stop at the first progress report,
        // during the first minimisation. The display is declared before the job that uses it, so
        // it is destroyed later.
        StopAt display(stop_at == 0 ? -1 : 1);
        ScanJob job("butane.sdf", Field::MMFF94, &display);
        // A leftover request from before. If the driver did not clear it, the first pass would end
        // without its three points.
        job.compute.set_stopJob(1);
        job.compute.set_output_level(false);
        job.save_file();
        job.select({0, 1, 2, 3});
        dlgDdrive d(nullptr, &job.atom, &job.compute, &job.fixed);
        d.init();
        d.get_jobfile();
        set_torsion(d, 0, "60", "180", "60");
        {
            d.calculate();
        }
        // The level was off before the run, so it must be off again after it, stopped or not.
        EXPECT_FALSE(job.compute.do_output());
        if (stop_at == 0) {
            // 60, 120 and 180 degrees, the whole grid.
            EXPECT_EQ(job.fixed.get_ddrive_npts(), 3);
            EXPECT_GT(display.reports, 0);  // the run reported progress
        } else {
            // The stop falls in the first point, whose unfinished energy is dropped, so no point
            // remains.
            EXPECT_EQ(job.fixed.get_ddrive_npts(), 0);
        }
        for (plotWindowDialog* p : plots())
            delete p;
    }
}

// The preparation deletes atoms: the driven atoms follow their renumbering,
// and a driven atom that is deleted ends the run with a message.
TEST(DihedralDriver, DrivenAtomsFollowTheDeletionsOfThePreparation)
{
    // Butane with its hydrogens written first: under OPLS united atom they
    // go, and the carbons 10 to 13 become 0 to 3.
    QTemporaryDir dir;
    const std::string fixture = dir.filePath("butane_h_first.sdf").toStdString();
    {
        std::ifstream in(test_data_dir() + "/compute/butane.sdf");
        std::vector<std::string> lines;
        std::string line;
        while (std::getline(in, line))
            lines.push_back(line);
        std::ofstream out(fixture);
        // The first four lines are the header and the counts, which stay valid because only the
        // order of the atoms changes.
        for (int k = 0; k < 4; ++k)
            out << lines[k] << '\n';
        // The ten hydrogen lines are written before the four carbon lines, which stand at 4 to 7
        // in the source.
        for (int k = 8; k < 18; ++k)
            out << lines[k] << '\n';
        for (int k = 4; k < 8; ++k)
            out << lines[k] << '\n';
        // Carbons 1 to 4 become 11 to 14 and hydrogens 5 to 14 become 1 to 10, in step with the
        // moved atom lines.
        auto moved = [](int n) { return n <= 4 ? n + 10 : n - 4; };  // 1-based
        for (int k = 18; k < 31; ++k) {
            // The two atom numbers of a bond line sit in columns of three characters. They are
            // written back at the same width, and the rest of the line is copied unchanged.
            const int a = std::stoi(lines[k].substr(0, 3)), b = std::stoi(lines[k].substr(3, 3));
            out << QString("%1%2").arg(moved(a), 3).arg(moved(b), 3).toStdString() << lines[k].substr(6) << '\n';
        }
        for (std::size_t k = 31; k < lines.size(); ++k)
            out << lines[k] << '\n';
    }
    {
        ScanJob job(fixture, Field::OPLSUA);
        ASSERT_EQ(job.atom.get_natom(), 14);
        // Atom 10 being a carbon shows that the rewritten file was read with the hydrogens first.
        ASSERT_EQ(job.atom.get_atomnum(10), 6);
        job.save_file();
        job.select({10, 11, 12, 13});
        dlgDdrive d(nullptr, &job.atom, &job.compute, &job.fixed);
        d.init();
        d.get_jobfile();
        set_torsion(d, 0, "60", "180", "60");
        {
            d.calculate();
        }
        EXPECT_TRUE(job.boxes.messages.empty()) << job.boxes.messages[0].text;
        ASSERT_EQ(job.atom.get_natom(), 4);
        ASSERT_EQ(job.fixed.get_ddrive_npts(), 3);
        // remainder folds the difference into -180 to 180, so a stored -180 counts as the wanted
        // 180.
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(std::remainder(ddrive_point(job.fixed, k).a1 - (60 + 60 * k), 360.0), 0.0, 1.5) << k;
        int a, b, c, dd, start, stop, step;
        job.fixed.get_fixed_tor_data(0, &a, &b, &c, &dd, &start, &stop, &step);
        // The restraint left in the store must name the new numbers; 10 to 13 no longer exist
        // among four atoms.
        EXPECT_EQ(std::vector<int>({a, b, c, dd}), std::vector<int>({0, 1, 2, 3}));
        for (plotWindowDialog* p : plots())
            delete p;
    }
    {
        ScanJob job("butane.sdf", Field::OPLSUA);
        job.save_file();
        // In the unchanged file atom 4 is a hydrogen, so the united-atom field removes an atom
        // that the torsion needs.
        job.select({4, 0, 1, 2});
        dlgDdrive d(nullptr, &job.atom, &job.compute, &job.fixed);
        d.init();
        d.get_jobfile();
        set_torsion(d, 0, "60", "180", "60");
        {
            d.calculate();
        }
        ASSERT_EQ(job.boxes.messages.size(), 1u);
        EXPECT_NE(job.boxes.messages[0].text.find("removed in the preparation"), std::string::npos);
        EXPECT_EQ(job.fixed.get_ddrive_npts(), 0);
        // The early end must also release the busy state, or the next job could not start.
        EXPECT_FALSE(job.compute.is_busy());
    }
}
