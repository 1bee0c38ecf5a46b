// The distance and angle scans through their dialogs: point counts,
// titles, save-file items, sync mode, the two-distance map, the checks of
// Calculate and the problem lines of the run.

#include "restraints/dlgscandist.h"
#include "restraints/plotwindow.h"
#include "restraints/plotwindowdialog.h"
#include "tests/restraints/scan_job.h"
#include "tests/support/note_capture.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

// The values are passed as text, as a user would type them, so a test can also enter an empty
// field or one that is not a number.
void fill(QLineEdit* start, QLineEdit* stop, QLineEdit* step, const char* a, const char* b, const char* c)
{
    start->setText(a);
    stop->setText(b);
    step->setText(c);
}

void fill_distance(dlgScanDist& d, int k, const char* a, const char* b, const char* c)
{
    fill(d.field(k, 0), d.field(k, 1), d.field(k, 2), a, b, c);
}

// Closes the plot windows the runs left open; the type of the last.
int close_plots()
{
    // The result is -1 if no plot window was open, which the tests use to show that a refused scan
    // plots nothing.
    int type = -1;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<plotWindowDialog*>(w)) {
            // The type is inferred from the grid: a window with grid rows counts as 5, the
            // two-distance map, and one without as 4. An angle scan would also come out as 4, so
            // the result means something only after a distance scan.
            type = p->plot()->get_npoints1() > 0 ? 5 : 4;
            delete p;
        }
    return type;
}

}  // namespace

TEST(DistanceScan, OneDistanceGivesItsPointsWithTitlesEndingInZero)
{
    ScanJob job("butane.sdf");
    const std::string path = job.save_file();
    job.select({0, 3});
    dlgScanDist d(nullptr, &job.atom, &job.compute, &job.fixed);
    d.init();
    EXPECT_EQ(d.atoms_label(0)->text(), "0-3");
    d.get_jobfile();
    fill_distance(d, 0, "3.0", "3.3", "0.1");  // the quotient comes out below 3: 3.0, 3.1, 3.2
    {
        d.calculate();
    }
    ASSERT_EQ(job.fixed.get_scan_dist_npts(), 3);
    const std::vector<std::string> titles = ScanJob::titles(path);
    ASSERT_EQ(titles.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        // Searching backwards from position 0 can match only at the start, so this checks the
        // prefix of the title.
        EXPECT_EQ(titles[k].rfind("ScanDist " + std::to_string(k) + " ", 0), 0u) << titles[k];
        EXPECT_EQ(titles[k].substr(titles[k].size() - 3), "  0") << titles[k];
        EXPECT_EQ(job.fixed.get_scan_dist_data(k).dist2, 0.0);
        // The stored distance is compared loosely, since a restraint of finite strength lets the
        // minimum settle a little off its target. The restraint value checked further down is the
        // target itself and is held to 1e-12.
        EXPECT_NEAR(job.fixed.get_scan_dist_data(k).dist1, 3.0 + 0.1 * k, 0.05);
    }
    EXPECT_NE(read_text(path).find("> <SCANDIST>"), std::string::npos);
    // The restraint stays at the last value with force constant 20.
    int a, b;
    double value, fc;
    job.fixed.get_fixed_distance(0, &a, &b, &value, &fc);
    EXPECT_NEAR(value, 3.2, 1e-12);
    EXPECT_EQ(fc, 20.0);
    close_plots();
}

// Distance 1 sets the number of points, 2.4, 2.5 and 2.6, and distance 2 moves along with it by
// its own step to 2.5, 2.6 and 2.7. Its own stop does not end the run.
TEST(DistanceScan, SyncModeMovesDistanceTwoPastItsStop)
{
    ScanJob job("butane.sdf");
    const std::string path = job.save_file();
    job.select({0, 2});
    dlgScanDist d(nullptr, &job.atom, &job.compute, &job.fixed);
    d.init();
    // The first pair was taken from the selection by init, so the selection can now be replaced
    // for get_second_dist to read the second pair.
    job.select({1, 3});
    d.get_second_dist();
    d.sync_box()->click();
    d.get_jobfile();
    fill_distance(d, 0, "2.4", "2.6", "0.1");
    fill_distance(d, 1, "2.5", "2.55", "0.1");
    {
        d.calculate();
    }
    ASSERT_EQ(job.fixed.get_scan_dist_npts(), 3);
    int a, b;
    double value, fc;
    job.fixed.get_fixed_distance(1, &a, &b, &value, &fc);
    EXPECT_NEAR(value, 2.7, 1e-12);  // 2.5 + 2 x 0.1, past its stop of 2.55
    const std::vector<std::string> titles = ScanJob::titles(path);
    ASSERT_EQ(titles.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        // In sync mode the stored second distance stays 0, which keeps the result a plain curve.
        // The actual distance 2 appears only in the title, as the field after the last double
        // space.
        EXPECT_EQ(job.fixed.get_scan_dist_data(k).dist2, 0.0);
        const std::string tail = titles[k].substr(titles[k].rfind("  ") + 2);
        EXPECT_NEAR(std::stod(tail), 2.5 + 0.1 * k, 0.05) << titles[k];
    }
    EXPECT_EQ(close_plots(), 4);
}

// Without sync mode the two distances are combined freely: three values each give 3 x 3 = 9
// points. The stop of 2.66 lies a little past the last value, 2.65, so rounding of the quotient
// cannot lose a point.
TEST(DistanceScan, TwoIndependentDistancesGiveAGridAndTheTwoDistanceMap)
{
    ScanJob job("butane.sdf");
    const std::string path = job.save_file();
    job.select({0, 2});
    dlgScanDist d(nullptr, &job.atom, &job.compute, &job.fixed);
    d.init();
    job.select({1, 3});
    d.get_second_dist();
    d.get_jobfile();
    fill_distance(d, 0, "2.4", "2.6", "0.1");
    fill_distance(d, 1, "2.45", "2.66", "0.1");
    {
        d.calculate();
    }
    ASSERT_EQ(job.fixed.get_scan_dist_npts(), 9);
    const std::vector<std::string> titles = ScanJob::titles(path);
    ASSERT_EQ(titles.size(), 9u);
    EXPECT_EQ(titles[0].rfind("ScanDist 0 ", 0), 0u);
    EXPECT_EQ(titles[8].rfind("ScanDist 8 ", 0), 0u);
    // Point 1 is the second value of distance 2 with distance 1 still at 2.4; point 3 is the first
    // one after distance 1 has moved on to 2.5.
    EXPECT_NEAR(job.fixed.get_scan_dist_data(1).dist2, 2.55, 0.05);  // distance 2 fastest
    EXPECT_NEAR(job.fixed.get_scan_dist_data(3).dist1, 2.5, 0.05);
    EXPECT_EQ(close_plots(), 5);
}

// Bad input is caught at two stages. Empty fields, a step of the wrong sign and a scan down to 0
// bring up a message box; a step count that cannot be used passes those checks and is reported as
// a line of text by the run. Neither stage may leave points or a plot.
TEST(DistanceScan, CalculateChecksAndTheRunsProblemLines)
{
    struct Case {
        const char* name;
        const char* start;
        const char* stop;
        const char* step;
        const char* box;   // empty: no box
        const char* line;  // on standard output
    };
    // In the case that reaches 0 the values would be 1.0, 0.5 and 0.0. In the last case 1e300 /
    // 1e-300 overflows even a double, so no int can hold the count.
    const Case cases[] = {
        {"empty start", "", "3", "0.1", "A start distance is required", ""},
        {"empty stop", "2", "", "0.1", "A final distance is required", ""},
        {"empty step", "2", "3", "", "A step size is required", ""},
        {"stop below start", "3", "2", "0.1",
         "The stop distance is less than the start distance but the step size is greater than zero", ""},
        {"stop above start", "2", "3", "-0.1",
         "The stop distance is greater than the start distance but the step size is less than zero", ""},
        {"reaches 0", "1.0", "0.0", "-0.5", "The scan reaches a distance of 0 or less.", ""},
        {"step of 0", "2", "3", "0", "", "scan dist data problem - nsteps: -1 start 2 stop 3 step 0"},
        {"step of text", "2", "3", "x", "", "scan dist data problem - nsteps: -1"},
        {"count past an int", "1", "1e300", "1e-300", "", "scan dist data problem - nsteps: -1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh job for each case keeps messages, restraints and points of one case from being
        // counted in the next.
        ScanJob job("butane.sdf");
        job.save_file();
        job.select({0, 3});
        dlgScanDist d(nullptr, &job.atom, &job.compute, &job.fixed);
        d.init();
        d.get_jobfile();
        fill_distance(d, 0, c.start, c.stop, c.step);
        std::string out;
        {
            NoteCapture capture;
            d.calculate();
            out = capture.text();
        }
        if (*c.box) {
            ASSERT_EQ(job.boxes.messages.size(), 1u);
            EXPECT_EQ(job.boxes.messages[0].title, "ScanDistance");
            EXPECT_EQ(job.boxes.messages[0].text, c.box);
            // A refusal by message box must come before the scan is entered in the restraints, so
            // none may be registered.
            EXPECT_EQ(job.fixed.get_nscan_dist(), 0);
        } else {
            EXPECT_TRUE(job.boxes.messages.empty());
            EXPECT_NE(out.find(c.line), std::string::npos) << out;
        }
        EXPECT_EQ(job.fixed.get_scan_dist_npts(), 0);
        EXPECT_EQ(close_plots(), -1);
    }
    // Sync mode still counts distance 2 and refuses its step of 0.
    ScanJob job("butane.sdf");
    job.save_file();
    job.select({0, 2});
    dlgScanDist d(nullptr, &job.atom, &job.compute, &job.fixed);
    d.init();
    job.select({1, 3});
    d.get_second_dist();
    d.sync_box()->click();
    d.get_jobfile();
    fill_distance(d, 0, "2.4", "2.6", "0.1");
    // Distance 1 is valid here, so the problem can come only from distance 2. The 2 in the
    // expected text tells the two lines apart.
    fill_distance(d, 1, "2.5", "2.5", "0");
    std::string out;
    {
        NoteCapture capture;
        d.calculate();
        out = capture.text();
    }
    EXPECT_NE(out.find("scan dist data problem 2- nsteps: "), std::string::npos) << out;
    EXPECT_EQ(job.fixed.get_scan_dist_npts(), 0);
}

TEST(AngleScan, PointsTitlesAndChecks)
{
    ScanJob job("propane.sdf");
    const std::string path = job.save_file();
    job.select({0, 1, 2});
    dlgScanAngle d(nullptr, &job.atom, &job.compute, &job.fixed);
    d.init();
    EXPECT_EQ(d.atoms_label()->text(), "0-1-2");
    d.get_jobfile();
    fill(d.field(0), d.field(1), d.field(2), "109.5", "130", "2.5");
    std::string out;
    {
        NoteCapture capture;
        d.calculate();
        out = capture.text();
    }
    // A valid scan must not print a problem line.
    EXPECT_EQ(out, "");
    // The range 20.5 divided by 2.5 is 8.2, so there are 8 whole steps and 9 points. The last is
    // 109.5 + 8 x 2.5 = 129.5, short of the stop of 130.
    ASSERT_EQ(job.fixed.get_scan_angle_npts(), 9);
    const std::vector<std::string> titles = ScanJob::titles(path);
    ASSERT_EQ(titles.size(), 9u);
    EXPECT_EQ(titles[2].rfind("ScanAngle 2 ", 0), 0u) << titles[2];
    EXPECT_NE(read_text(path).find("> <SCANANGLE>"), std::string::npos);
    int a, b, c;
    double value, fc;
    job.fixed.get_fixed_angle(0, &a, &b, &c, &value, &fc);
    // Multiples of 0.5 are exact in binary, so the last restraint can be compared without a
    // tolerance.
    EXPECT_EQ(value, 129.5);
    EXPECT_EQ(fc, 20.0);
    close_plots();

    struct Case {
        const char* start;
        const char* stop;
        const char* step;
        const char* box;
    };
    // The signs are tested both ways: a downward range with a positive step and an upward one with
    // a negative step. The last case has a matching sign but passes through 0 on its way from 10
    // to -10.
    for (const Case& k : {Case{"120", "100", "5", "The end angle is less than the start angle but the step size is greater than zero"},
                          Case{"100", "120", "-5", "The end angle is greater than the start angle but the step size is less than zero"},
                          Case{"", "120", "5", "A start angle is required"},
                          Case{"10", "-10", "-5", "The scan reaches an angle of 0 or less."}}) {
        ScanJob bad("propane.sdf");
        bad.save_file();
        bad.select({0, 1, 2});
        dlgScanAngle s(nullptr, &bad.atom, &bad.compute, &bad.fixed);
        s.init();
        s.get_jobfile();
        fill(s.field(0), s.field(1), s.field(2), k.start, k.stop, k.step);
        s.calculate();
        ASSERT_EQ(bad.boxes.messages.size(), 1u) << k.box;
        EXPECT_EQ(bad.boxes.messages[0].title, "ScanAngle");
        EXPECT_EQ(bad.boxes.messages[0].text, k.box);
        EXPECT_EQ(bad.fixed.get_nscan_angle(), 0);
    }
}

// The dialogs outlive edits of the molecule: Calculate refuses atoms that
// are gone.
TEST(ScanDialogs, CalculateRefusesAtomsThatAreGone)
{
    ScanJob job("butane.sdf");
    job.save_file();
    // Butane has 14 atoms, so 13 is the last index. After the deletion the indices end at 12, and
    // the 13 the dialog took over in init points past the end.
    job.select({0, 13});
    dlgScanDist d(nullptr, &job.atom, &job.compute, &job.fixed);
    d.init();
    d.get_jobfile();
    fill_distance(d, 0, "2.0", "2.2", "0.1");
    job.atom.delete_atom(13);
    job.atom.reseq();
    ASSERT_EQ(job.atom.get_natom(), 13);
    d.calculate();
    ASSERT_EQ(job.boxes.messages.size(), 1u);
    EXPECT_NE(job.boxes.messages[0].text.find("no longer in the molecule"), std::string::npos);
    // The refusal must come before anything is registered, or a restraint would be left on an atom
    // that does not exist.
    EXPECT_EQ(job.fixed.get_nscan_dist(), 0);
}
