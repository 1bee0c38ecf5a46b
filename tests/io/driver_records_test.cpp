/*
 * Checks the text records of driven torsions and of distance and angle scans, from single lines up
 * to whole files. The record functions turn values into a line; read_driver_record tells other
 * lines from readable and broken records and adds what it reads to a Fixed. get_ddrive_data
 * collects the records of the file set on finfo. Older files use fixed widths with nothing between
 * the fields, so many lines here have numbers that touch. Points add up in a Fixed in the order
 * they are read.
 */
#include "io/driver_records.h"
#include "model/tokenizer.h"
#include "tests/io/finfo_fixture.h"
#include "tests/io/qvx_fixture.h"
#include "tests/support/note_capture.h"

#include <gtest/gtest.h>

TEST(DriverRecords, FullFieldsStillStandApartAndReadBack)
{
    struct Point {
        int index, a1, a2;
        double energy;
    };
    // Values as wide as -180 or -1234.567 leave no padding in narrow columns, so they would touch
    // their neighbours if no blank were written between them.
    const Point points[] = {{0, -180, -180, -100.25}, {1000, 180, -180, 1000.5},
                            {9999, -90, 0, -1234.567}, {3, 5, 175, 0.0}};
    for (const Point& p : points) {
        const std::string line = ddrive_record(p.index, p.a1, p.a2, p.energy);
        Tokenizer t(line, STANDARD_DELIMITERS);
        // The keyword, the index, two angles and the energy make five parts only if each stands
        // apart.
        EXPECT_EQ(t.split().size(), 5u) << line;
        // A new Fixed for each point, so the point just read is at index 0.
        Fixed fixed;
        ASSERT_EQ(read_driver_record(line, fixed, QVX_DECIMALS), RECORD_READ) << line;
        int a1 = 0, a2 = 0;
        double e = 0.0;
        fixed.get_ddrive_data(0, &a1, &a2, &e);
        EXPECT_EQ(a1, p.a1) << line;
        EXPECT_EQ(a2, p.a2) << line;
        // The tolerance is half a unit of the third decimal.
        EXPECT_NEAR(e, p.energy, 5e-4) << line;
    }
    Fixed fixed;
    const std::string dist = scandist_record(12, {1000.125, -100.5, -9999.5}, QVX_DECIMALS);
    const std::string angle = scanangle_record(7, {-179.5, 12345.25}, QVX_DECIMALS);
    EXPECT_EQ(dist, "scandist 12 1000.125 -100.500 -9999.500");
    EXPECT_EQ(angle, "scanangle 7 -179.500 12345.250");
    EXPECT_EQ(read_driver_record(dist, fixed, QVX_DECIMALS), RECORD_READ);
    EXPECT_EQ(read_driver_record(angle, fixed, QVX_DECIMALS), RECORD_READ);
    EXPECT_DOUBLE_EQ(fixed.get_scan_dist_data(0).dist2, -100.5);
    EXPECT_DOUBLE_EQ(fixed.get_scan_dist_data(0).energy, -9999.5);
    EXPECT_DOUBLE_EQ(fixed.get_scan_angle_data(0).energy, 12345.25);
}

TEST(DriverRecords, RunTogetherFieldsOfOlderFilesAreTakenApart)
{
    Fixed fixed;
    // A sign shows where some fields begin, but "1801000.000" has none: it is 180, which ends a
    // field of four, and then 1000.000 in a field of eight. In the same way "1.5401000.000" is cut
    // after the third decimal into 1.540 and 1000.000.
    const char* lines[] = {
        "ddrive    0-180-180-123.456",
        "ddrive    1-165 1801000.000",
        "ddrive 1000 -60 120  -5.000",
        "scandist 3   1.540   0.000-123.456",
        "scandist 4   1.5401000.000-100.000",
        "scanangle 5 109.5001234.500",
    };
    for (const char* line : lines)
        EXPECT_EQ(read_driver_record(line, fixed, QVX_DECIMALS), RECORD_READ) << line;
    // The six lines share one Fixed, which keeps each kind of record in a list of its own: three
    // torsion points, two distances and one angle.
    ASSERT_EQ(fixed.get_ddrive_npts(), 3);
    int a1 = 0, a2 = 0;
    double e = 0.0;
    fixed.get_ddrive_data(0, &a1, &a2, &e);
    EXPECT_EQ(std::make_tuple(a1, a2, e), std::make_tuple(-180, -180, -123.456));
    fixed.get_ddrive_data(1, &a1, &a2, &e);
    EXPECT_EQ(std::make_tuple(a1, a2, e), std::make_tuple(-165, 180, 1000.0));
    fixed.get_ddrive_data(2, &a1, &a2, &e);
    EXPECT_EQ(std::make_tuple(a1, a2, e), std::make_tuple(-60, 120, -5.0));
    ASSERT_EQ(fixed.get_scan_dist_npts(), 2);
    EXPECT_DOUBLE_EQ(fixed.get_scan_dist_data(0).energy, -123.456);
    EXPECT_DOUBLE_EQ(fixed.get_scan_dist_data(1).dist2, 1000.0);
    EXPECT_DOUBLE_EQ(fixed.get_scan_dist_data(1).energy, -100.0);
    EXPECT_DOUBLE_EQ(fixed.get_scan_angle_data(0).angle, 109.5);
    EXPECT_DOUBLE_EQ(fixed.get_scan_angle_data(0).energy, 1234.5);
}

TEST(DriverRecords, OtherLinesAreNoRecordsAndBrokenRecordsAddNothing)
{
    Fixed fixed;
    EXPECT_EQ(read_driver_record("AT 1 C 0 0 0", fixed, QVX_DECIMALS), NOT_A_RECORD);
    EXPECT_EQ(read_driver_record("", fixed, QVX_DECIMALS), NOT_A_RECORD);
    // A known keyword with missing or non-numeric fields is reported as unreadable, which a caller
    // can tell from a line that is no record.
    EXPECT_EQ(read_driver_record("ddrive", fixed, QVX_DECIMALS), RECORD_UNREADABLE);
    EXPECT_EQ(read_driver_record("ddrive 0 a b c", fixed, QVX_DECIMALS), RECORD_UNREADABLE);
    EXPECT_EQ(read_driver_record("scandist 1 2.0", fixed, QVX_DECIMALS), RECORD_UNREADABLE);
    EXPECT_EQ(read_driver_record("scanangle 1 x 2", fixed, QVX_DECIMALS), RECORD_UNREADABLE);
    // A broken record must not leave a half-filled point behind.
    EXPECT_EQ(fixed.get_ddrive_npts() + fixed.get_scan_dist_npts() + fixed.get_scan_angle_npts(), 0);
}

namespace {
struct ScanCase {
    const char* line;
    // Values expected after the index: three for scandist (two distances and an energy), two for
    // scanangle (an angle and an energy).
    int count;
    // Digits after the point, which show where a value ends when the next one touches it.
    int decimals;
    std::vector<double> values;  // empty: not readable
};

TEST(ScanValues, ReadScanValues_NewAndOlderRecords)
{
    // In "scanangle 3120.0000-12.3456" the index 3 touches a value of width 8, so the answer is
    // 120.0 and not 3120.0. "-100.2500" has nine characters and must not lose its sign to the
    // index before it. A carriage return at the end is ignored.
    const ScanCase cases[] = {
        // Written with a blank before every value.
        {"scanangle 3 120.0000 -12.3456", 2, 4, {120.0, -12.3456}},
        {"scandist 0   1.5000 100.2500 -123.5000", 3, 4, {1.5, 100.25, -123.5}},
        // Older records: width 8 and nothing between.
        {"scanangle 3120.0000-12.3456", 2, 4, {120.0, -12.3456}},
        {"scanangle 12  95.0000  -3.5000", 2, 4, {95.0, -3.5}},
        {"scandist 5  1.5000  0.0000-12.5000", 3, 4, {1.5, 0.0, -12.5}},
        {"scandist 7100.2500  2.0000-123.5000", 3, 4, {100.25, 2.0, -123.5}},
        {"scanangle 2 120.000-12.345", 2, 3, {120.0, -12.345}},
        {"scanangle 2 120.000-150.000\r", 2, 3, {120.0, -150.0}},
        // A value wider than its field keeps its sign.
        {"scanangle 7-100.2500  1.0000", 2, 4, {-100.25, 1.0}},
        // Too few values.
        {"scanangle 3 120.0000", 2, 4, {}},
        {"scandist 5  1.5000  0.0000", 3, 4, {}},
        {"scanangle", 2, 4, {}},
        {"scanangle 3 12.0", 2, 4, {}},
    };
    for (const ScanCase& c : cases) {
        SCOPED_TRACE(c.line);
        // Starts filled, so a reader that added to the vector instead of replacing its contents
        // would fail. After a refusal the contents are not checked.
        std::vector<double> values{99.0};
        EXPECT_EQ(read_scan_values(c.line, c.count, c.decimals, &values), !c.values.empty());
        if (!c.values.empty()) {
            EXPECT_EQ(values, c.values);
        }
    }
}
}  // namespace

TEST(GetDdriveData, CollectsThePointsOfEveryBlock)
{
    QTemporaryDir dir;
    QvxModel q;
    add_typed_atoms(q.atom(), {{"C", 1, 0, 0, 0}});
    const std::string path = temp_file(dir, "run.qvx");
    // A driver run writes one block per point, appending after the first.
    for (int k = 0; k < 3; ++k) {
        q.fixed.set_ddrive_data(-180 + 30 * k, 60, -100.0 - k);
        q.fixed.set_scan_dist_data(1.5 + k, 0.0, 1000.0 + k);
        q.finfo.set_append(k > 0);
        q.finfo.write_qvx(path);
    }
    QvxModel reader;
    reader.finfo.set_read_file("run.qvx", QString::fromStdString(path), 1);
    EXPECT_TRUE(reader.finfo.get_ddrive_data());
    // One point for each block; a reader that stopped after the first block would give 1.
    ASSERT_EQ(reader.fixed.get_ddrive_npts(), 3);
    ASSERT_EQ(reader.fixed.get_scan_dist_npts(), 3);
    for (int k = 0; k < 3; ++k) {
        int a1 = 0, a2 = 0;
        double e = 0.0;
        reader.fixed.get_ddrive_data(k, &a1, &a2, &e);
        EXPECT_EQ(std::make_tuple(a1, a2, e), std::make_tuple(-180 + 30 * k, 60, -100.0 - k));
        EXPECT_DOUBLE_EQ(reader.fixed.get_scan_dist_data(k).energy, 1000.0 + k);
    }

    // An SD file carries the same lines.
    const QString sdf = write_with_line_ends(dir, "run.sdf", "x\n\n\nddrive 0 10 20 -1.5\n$$$$\n", "\r\n");
    reader.finfo.set_read_file("run.sdf", sdf, 2);
    EXPECT_TRUE(reader.finfo.get_ddrive_data());
    // The reader still holds the three points of the first file, so a further call adds to them
    // and does not start anew.
    EXPECT_EQ(reader.fixed.get_ddrive_npts(), 4);
}

TEST(GetDdriveData, OtherFormatsAreRefused)
{
    QTemporaryDir dir;
    const QString file = write_with_line_ends(dir, "a.mol2", "ddrive 0 1 2 3.0\n", "\n");
    QvxModel q;
    {
        // Type 5 is refused without a word and type 4 with a note. Each capture has its own block,
        // so the texts are checked apart.
        NoteCapture out;
        q.finfo.set_read_file("a.mol2", file, 5);
        EXPECT_FALSE(q.finfo.get_ddrive_data());
        EXPECT_EQ(out.text(), "");
    }
    {
        NoteCapture out;
        q.finfo.set_read_file("a.pdb", file, 4);
        EXPECT_FALSE(q.finfo.get_ddrive_data());
        EXPECT_EQ(out.text(), "Driven torsions are read from Quarvex and SDF files only\n");
    }
    // The type is accepted here, but the file does not exist, which gives false as well.
    q.finfo.set_read_file("none.qvx", dir.filePath("none.qvx"), 1);
    EXPECT_FALSE(q.finfo.get_ddrive_data());
    EXPECT_EQ(q.fixed.get_ddrive_npts(), 0);
}

TEST(GetDdriveData, OlderFileWithRunTogetherFieldsGivesEveryPoint)
{
    QvxModel q;
    q.finfo.set_read_file("driver_run.qvx", io_fixture("driver_run.qvx"), 1);
    EXPECT_TRUE(q.finfo.get_ddrive_data());
    ASSERT_EQ(q.fixed.get_ddrive_npts(), 2);
    int a1 = 0, a2 = 0;
    double e = 0.0;
    q.fixed.get_ddrive_data(0, &a1, &a2, &e);
    EXPECT_EQ(std::make_tuple(a1, a2, e), std::make_tuple(-180, 0, -100.25));
    q.fixed.get_ddrive_data(1, &a1, &a2, &e);
    EXPECT_EQ(std::make_tuple(a1, a2, e), std::make_tuple(-120, 0, 1000.5));
    ASSERT_EQ(q.fixed.get_scan_dist_npts(), 1);
    EXPECT_DOUBLE_EQ(q.fixed.get_scan_dist_data(0).dist2, 2.05);
    EXPECT_DOUBLE_EQ(q.fixed.get_scan_dist_data(0).energy, -123.456);
    ASSERT_EQ(q.fixed.get_scan_angle_npts(), 1);
    EXPECT_DOUBLE_EQ(q.fixed.get_scan_angle_data(0).energy, -100.0);
}

TEST(GetDdriveData, SdFileWithRunTogetherScanFieldsIsSplitByFourDecimals)
{
    QTemporaryDir dir;
    // The Quarvex records above have three decimals; here a value ends after four.
    // "0120.0000-12.3456" is therefore index 0, angle 120.0 and energy -12.3456. The records stand
    // among the data items of the SD file, and the lines end in CR LF.
    const QString sdf = write_with_line_ends(
        dir, "scan.sdf",
        "x\n\n\n> <SCANDIST>\nscandist 0  1.5000  0.0000-12.5000\n\n"
        "> <SCANANGLE>\nscanangle 0120.0000-12.3456\n$$$$\n",
        "\r\n");
    QvxModel q;
    q.finfo.set_read_file("scan.sdf", sdf, 2);
    EXPECT_TRUE(q.finfo.get_ddrive_data());
    ASSERT_EQ(q.fixed.get_scan_dist_npts(), 1);
    EXPECT_DOUBLE_EQ(q.fixed.get_scan_dist_data(0).dist1, 1.5);
    EXPECT_DOUBLE_EQ(q.fixed.get_scan_dist_data(0).dist2, 0.0);
    EXPECT_DOUBLE_EQ(q.fixed.get_scan_dist_data(0).energy, -12.5);
    ASSERT_EQ(q.fixed.get_scan_angle_npts(), 1);
    EXPECT_DOUBLE_EQ(q.fixed.get_scan_angle_data(0).angle, 120.0);
    EXPECT_DOUBLE_EQ(q.fixed.get_scan_angle_data(0).energy, -12.3456);
}
