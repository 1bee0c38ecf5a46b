// Restrained minima of the driver and the scans against RDKit's MMFF94
// (tests/data/restraints/scan_reference.txt, written by
// tools/make_scan_reference.py): the butane torsion, the ethane C-C
// distance and the propane C-C-C angle, each energy with its restraint.

#include "restraints/dlgddrive.h"
#include "restraints/dlgscandist.h"
#include "restraints/plotwindowdialog.h"
#include "tests/restraints/scan_job.h"

#include <QApplication>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>

namespace {

// Reference energy by kind and grid value (value in hundredths).
std::map<std::pair<std::string, long>, double> reference()
{
    std::map<std::pair<std::string, long>, double> table;
    // If the file cannot be opened the table stays empty, and table.at then throws in the tests,
    // so a missing reference shows as a failure and not as a pass.
    std::ifstream in(std::string(QUARVEX_SOURCE_DIR) + "/tests/data/restraints/scan_reference.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string kind;
        double value, energy;
        fields >> kind >> value >> energy;
        // The key is a rounded whole number because doubles read from text and doubles computed by
        // a loop may differ in the last bit. A distance of 1.45 becomes 145 and an angle of -165
        // becomes -16500.
        table[{kind, std::lround(value * 100)}] = energy;
    }
    return table;
}

void close_plots()
{
    // The runs leave their plot windows open as top-level widgets. The loop walks a list fetched
    // beforehand, so deleting a window does not disturb it.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<plotWindowDialog*>(w))
            delete p;
}

}  // namespace

TEST(ScanReference, ButaneTorsionDriveMatchesRdkit)
{
    const auto table = reference();
    double worst = 0.0;
    ScanJob job("butane.sdf");
    // The answer is queued before get_jobfile, which asks for the save file; the same order holds
    // in the other tests.
    job.save_file();
    job.select({0, 1, 2, 3});
    dlgDdrive d(nullptr, &job.atom, &job.compute, &job.fixed);
    d.init();
    d.get_jobfile();
    d.field(0, 0)->setText("-180");
    d.field(0, 1)->setText("180");
    d.field(0, 2)->setText("15");
    {
        d.calculate();
    }
    close_plots();
    // From -180 to 180 by 15 is 24 steps, so 25 points with both ends included. ASSERT stops the
    // test here, before the loop reads points that do not exist.
    ASSERT_EQ(job.fixed.get_ddrive_npts(), 25);
    for (int k = 0; k < 25; ++k) {
        int a1, a2;
        double e;
        job.fixed.get_ddrive_data(k, &a1, &a2, &e);
        // The reference is looked up by the angle asked for, not by the one stored with the point.
        // For k = 3 the target is -135 and the key -13500.
        const int target = -180 + 15 * k;
        EXPECT_NEAR(e, table.at({"torsion", target * 100L}), 0.05) << target;
        worst = std::max(worst, std::fabs(e - table.at({"torsion", target * 100L})));
    }
    // The largest deviation goes into the test report, where a slow drift shows before it breaks
    // the tolerance.
    RecordProperty("largest_difference", std::to_string(worst));
}

TEST(ScanReference, EthaneDistanceScanMatchesRdkit)
{
    const auto table = reference();
    double worst = 0.0;
    ScanJob job("ethane.sdf");
    job.save_file();
    job.select({0, 1});
    dlgScanDist d(nullptr, &job.atom, &job.compute, &job.fixed);
    d.init();
    d.get_jobfile();
    d.field(0, 0)->setText("1.40");
    d.field(0, 1)->setText("1.70");
    d.field(0, 2)->setText("0.05");
    {
        d.calculate();
    }
    close_plots();
    ASSERT_EQ(job.fixed.get_scan_dist_npts(), 7);
    for (int k = 0; k < 7; ++k) {
        // The target is already in hundredths, so it is the key itself: k = 2 gives 150, a
        // distance of 1.50. Whole numbers avoid the rounding of repeated steps of 0.05.
        const long target = 140 + 5 * k;
        const double e = job.fixed.get_scan_dist_data(k).energy;
        EXPECT_NEAR(e, table.at({"distance", target}), 0.1) << target;
        worst = std::max(worst, std::fabs(e - table.at({"distance", target})));
    }
    RecordProperty("largest_difference", std::to_string(worst));
}

TEST(ScanReference, PropaneAngleScanMatchesRdkit)
{
    const auto table = reference();
    double worst = 0.0;
    ScanJob job("propane.sdf");
    job.save_file();
    job.select({0, 1, 2});
    dlgScanAngle d(nullptr, &job.atom, &job.compute, &job.fixed);
    d.init();
    d.get_jobfile();
    d.field(0)->setText("100");
    d.field(1)->setText("130");
    d.field(2)->setText("5");
    {
        d.calculate();
    }
    close_plots();
    ASSERT_EQ(job.fixed.get_scan_angle_npts(), 7);
    for (int k = 0; k < 7; ++k) {
        // Here the target is in whole degrees and needs the factor of 100 for the key: 105 becomes
        // 10500.
        const long target = 100 + 5 * k;
        const double e = job.fixed.get_scan_angle_data(k).energy;
        EXPECT_NEAR(e, table.at({"angle", target * 100}), 0.05) << target;
        worst = std::max(worst, std::fabs(e - table.at({"angle", target * 100})));
    }
    RecordProperty("largest_difference", std::to_string(worst));
}
