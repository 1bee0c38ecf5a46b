/*
 * Checks Tinker structure files in both directions, through write_tinker and read_tinker. The
 * layout test and both round trips start from typed_water, whose lone pair must not reach the
 * file, so file numbers and model indices differ. The reading tests use short texts written on the
 * spot, with damaged ones among them, and fixture files compared with their SD records. Files that
 * a test makes go to its own temporary directory.
 */
#include "tests/io/finfo_fixture.h"
#include "tests/io/format_fixture.h"
#include "tests/support/message_recorder.h"

#include "model/atom.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
// Water with a lone pair on its oxygen, typed, and a far chloride.
std::unique_ptr<TestModel> typed_water()
{
    // The lone pair sits at index 1, between the oxygen and the hydrogens, so leaving it out
    // renumbers what follows: the atoms at indices 2, 3 and 4 become file atoms 2, 3 and 4,
    // counted from 1, instead of 3, 4 and 5.
    auto m = build_model({{"O", 0.0, 0.0, 0.1173},
                          {"LP", 0.0, 0.0, 0.7, 20},
                          {"H", 0.0, 0.7572, -0.4692},
                          {"H", 0.0, -0.7572, -0.4692},
                          {"Cl", -1234.56789, 98.7654321, 0.000012}},
                         {{0, 1, 1}, {0, 2, 1}, {0, 3, 1}});
    m->atom.set_atomtype(0, 6, 6, 70, 0, 0);
    m->atom.set_atomtype(2, 21, 21, 31, 0, 0);
    m->atom.set_atomtype(3, 21, 21, 31, 0, 0);
    m->atom.set_struct_title("water and chloride");
    return m;
}

TEST(TinkerFormat, WriteTinker_LayoutWithTypesPartnersAndSixDecimals)
{
    QTemporaryDir dir;
    FormatModel m(typed_water());
    const std::string file = temp_path(dir, "water.xyz");
    m.finfo->write_tinker(file);
    // Types come from the model, so the expected text follows whatever get_type returns for the
    // values set above.
    const std::string type_o = std::to_string(m.atom().get_type(0));
    const std::string type_h = std::to_string(m.atom().get_type(2));
    // The subtraction is unsigned, so s must not be longer than width.
    auto pad = [](const std::string& s, std::size_t width) { return std::string(width - s.size(), ' ') + s; };
    // The oxygen lists partners 2 and 3 only, as its bond to the lone pair goes with that atom.
    // Coordinates take 12 columns, and the chloride's x, "-1234.567890", fills them all yet still
    // has a blank between it and the symbol. Its y, 98.7654321, is rounded to 98.765432.
    const std::vector<std::string> expected = {
        "     4  water and chloride",
        "     1  O    0.000000    0.000000    0.117300" + pad(type_o, 9) + "     2     3",
        "     2  H    0.000000    0.757200   -0.469200" + pad(type_h, 9) + "     1",
        "     3  H    0.000000   -0.757200   -0.469200" + pad(type_h, 9) + "     1",
        "     4 Cl -1234.567890   98.765432    0.000012" + pad(std::to_string(m.atom().get_type(4)), 9),
    };
    EXPECT_EQ(lines_of(file), expected);
    // Writing must leave the lone pair in the model: still five atoms, though the file holds four.
    EXPECT_EQ(m.atom().get_natom(), 5);
}

TEST(TinkerFormat, WriteTinker_RoundTripKeepsCoordinatesAndTitle)
{
    QTemporaryDir dir;
    FormatModel source(typed_water());
    const std::string file = temp_path(dir, "water.xyz");
    source.finfo->write_tinker(file);
    FormatModel read;
    read.finfo->read_tinker(file, 1);
    Atom& a = read.atom();
    EXPECT_EQ(elements_of(a), std::vector<std::string>({"O", "H", "H", "Cl"}));
    EXPECT_EQ(a.get_struct_title(), "water and chloride");
    // Maps each atom read to its source index, stepping over the lone pair at 1.
    const int from[] = {0, 2, 3, 4};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(a.get_x(i), source.atom().get_x(from[i]), 1e-6);
        EXPECT_NEAR(a.get_y(i), source.atom().get_y(from[i]), 1e-6);
        EXPECT_NEAR(a.get_z(i), source.atom().get_z(from[i]), 1e-6);
    }
    // Only the two O-H bonds remain, each about 0.96 long; the chloride lies too far away to gain
    // one.
    EXPECT_EQ(bonds_of(a).size(), 2u);
}

TEST(TinkerFormat, ReadTinker_SecondStructureNamesAndPartnerColumns)
{
    QTemporaryDir dir;
    // The partner columns say 1-2 in the first structure, where the atoms lie
    // far apart, and nothing in the second, where they are close.
    const std::string file = temp_file(dir, "two.xyz",
                                        "     2  far\n     1  C  0 0 0  1  2\n     2  C  5 0 0  1  1\n"
                                        "     3  near: CA\n     1  C  0 0 0  1\n     2  C  1.5 0 0  1\n"
                                        "     3  CA 9 9 9  1\n");
    FormatModel first, second;
    first.finfo->read_tinker(file, 1);
    EXPECT_EQ(elements_of(first.atom()), std::vector<std::string>({"C", "C"}));
    EXPECT_TRUE(bonds_of(first.atom()).empty());
    second.finfo->read_tinker(file, 2);
    // The symbol "CA" is read as the element Ca, while the same letters in the title stay as they
    // are.
    EXPECT_EQ(elements_of(second.atom()), std::vector<std::string>({"C", "C", "Ca"}));
    EXPECT_EQ(second.atom().get_struct_title(), "near: CA");
    EXPECT_EQ(bonds_of(second.atom()), (std::vector<std::tuple<int, int, int>>{{0, 1, 1}}));
}

TEST(TinkerFormat, ReadTinker_ShortOrDamagedFileStopsWithAMessageAndKeepsTheModel)
{
    struct BadFile {
        const char* text;
        const char* says;
    };
    const BadFile cases[] = {
        {"     3  cut\n     1  C  0 0 0  1\n", "the file ends after 1 of its 3 atom lines"},
        {"     2  cut\n     1  C  0 0 0  1\n     2  C  1.5 0\n", "atom line 2 has no x, y and z"},
    };
    QTemporaryDir dir;
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.text);
        MessageRecorder recorder;
        // The model starts with a titled molecule, so a reader that cleared it before finding the
        // damage would fail the checks below.
        FormatModel m(build_model({{"O", 0, 0, 0}, {"H", 0.96, 0, 0}}, {{0, 1, 1}}));
        m.atom().set_struct_title("water");
        m.finfo->read_tinker(temp_file(dir, "bad.xyz", c.text), 1);
        EXPECT_TRUE(recorder.saw_text(c.says));
        EXPECT_EQ(elements_of(m.atom()), std::vector<std::string>({"O", "H"}));
        EXPECT_EQ(m.atom().get_struct_title(), "water");
    }
    // A count of zero is a valid structure and leaves the model empty.
    FormatModel empty;
    empty.finfo->read_tinker(temp_file(dir, "zero.xyz", "     0  none\n"), 1);
    EXPECT_EQ(empty.atom().get_natom(), 0);
}

// Elements and coordinates of the SD records and of the Tinker structures
// Open Babel made of them agree.
TEST(TinkerFormat, ReadTinker_OpenBabelFilesHaveTheAtomsOfTheirSdRecords)
{
    const std::string txyz = io_fixture("obabel_mols.txyz").toStdString();
    const std::string sdf = io_fixture("obabel_mols.sdf").toStdString();
    for (int n = 1; n <= 114; ++n) {
        SCOPED_TRACE(n);
        FormatModel t, s;
        t.finfo->read_tinker(txyz, n);
        s.finfo->read_sdf(sdf, n);
        // Stops the test on a mismatch, because the loop below uses the same indices in both
        // models.
        ASSERT_EQ(elements_of(t.atom()), elements_of(s.atom()));
        // The SD reader centres its structure; compare the distances from atom 1.
        for (int i = 1; i < t.atom().get_natom(); ++i)
            EXPECT_NEAR(t.atom().distjm(0, i), s.atom().distjm(0, i), 2e-4);
    }
}

// Our Tinker file through Open Babel's txyz reader and writer and back.
TEST(TinkerFormat, WriteTinker_RoundTripThroughOpenBabel)
{
    const QString obabel = QStandardPaths::findExecutable("obabel");
    if (obabel.isEmpty())
        GTEST_SKIP() << "Open Babel is not installed";
    QTemporaryDir dir;
    FormatModel source(typed_water());
    const std::string ours = temp_path(dir, "ours.xyz");
    const std::string theirs = temp_path(dir, "theirs.xyz");
    source.finfo->write_tinker(ours);
    QProcess run;
    // Both formats are named outright because the extension .xyz would otherwise select Open
    // Babel's plain XYZ format.
    run.start(obabel, {"-itxyz", QString::fromStdString(ours), "-otxyz", "-O", QString::fromStdString(theirs)});
    ASSERT_TRUE(run.waitForFinished(60000));
    ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    FormatModel read;
    read.finfo->read_tinker(theirs, 1);
    Atom& a = read.atom();
    ASSERT_EQ(elements_of(a), std::vector<std::string>({"O", "H", "H", "Cl"}));
    const int from[] = {0, 2, 3, 4};
    // The tolerance is wider than in the direct round trip, as these coordinates were written by
    // Open Babel.
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(a.get_x(i), source.atom().get_x(from[i]), 1e-4);
        EXPECT_NEAR(a.get_y(i), source.atom().get_y(from[i]), 1e-4);
        EXPECT_NEAR(a.get_z(i), source.atom().get_z(from[i]), 1e-4);
    }
}
}  // namespace
