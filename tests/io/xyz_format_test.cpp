/*
 * Checks the XYZ writer and reader against exact text and against each other. Models are built in
 * memory and written to a temporary folder, then compared line by line or read into a fresh model;
 * other tests hand the reader short texts of their own. They settle how structures are numbered in
 * a file of several, which lines become atoms, and that a damaged file brings up a message and
 * leaves the model as it was. The append setting has to be chosen before a write, as it decides
 * whether frames collect in one file.
 */
#include "tests/io/finfo_fixture.h"
#include "tests/io/format_fixture.h"
#include "tests/support/message_recorder.h"

#include "model/atom.h"

#include <QTemporaryDir>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
// Coordinates far from the origin and very near it.
std::unique_ptr<TestModel> far_atoms()
{
    // The values try both ends of the format: -9876.54321 needs twelve characters with six
    // decimals, and -0.00004999 rounds to -0.000050.
    auto m = build_model({{"C", 1.23456789, -0.56789, 0.0},
                          {"Cl", 12.345678, 123.45678, 1234.5678},
                          {"O", -9876.54321, 0.000123456, -0.00004999}});
    m->atom.set_struct_title("probe with blanks");
    return m;
}

TEST(XyzFormat, WriteXyz_LayoutWithSixDecimals)
{
    QTemporaryDir dir;
    FormatModel m(far_atoms());
    const std::string file = temp_path(dir, "probe.xyz");
    m.finfo->write_xyz(file);
    // The count is right-aligned in 10 columns, the symbol in 5 and each coordinate in 14, so even
    // the widest value here keeps two blanks before it.
    const std::vector<std::string> expected = {
        "         3",
        "probe with blanks",
        "    C      1.234568     -0.567890      0.000000",
        "   Cl     12.345678    123.456780   1234.567800",
        "    O  -9876.543210      0.000123     -0.000050",
    };
    EXPECT_EQ(lines_of(file), expected);
}

TEST(XyzFormat, WriteXyz_RoundTripKeepsCoordinatesToATenThousandth)
{
    QTemporaryDir dir;
    FormatModel source(far_atoms());
    const std::string file = temp_path(dir, "far.xyz");
    source.finfo->write_xyz(file);
    FormatModel read;
    read.finfo->read_xyz(file, 1);
    ASSERT_EQ(elements_of(read.atom()), elements_of(source.atom()));
    EXPECT_EQ(read.atom().get_struct_title(), "probe with blanks");
    for (int i = 0; i < 3; ++i) {
        // Six decimals are off by at most 0.0000005 through rounding, half of what is allowed
        // here.
        EXPECT_NEAR(read.atom().get_x(i), source.atom().get_x(i), 1e-6);
        EXPECT_NEAR(read.atom().get_y(i), source.atom().get_y(i), 1e-6);
        EXPECT_NEAR(read.atom().get_z(i), source.atom().get_z(i), 1e-6);
    }
}

TEST(XyzFormat, WriteXyz_CountOfManyAtomsAndLonePairsLeftOut)
{
    QTemporaryDir dir;
    std::vector<ModelAtom> atoms;
    // Integer division lays the atoms out in rows of 100, spaced 3.0: k = 12344 lands at x = 132,
    // y = 369.
    for (int k = 0; k < 12345; ++k)
        atoms.push_back({"He", 3.0 * (k % 100), 3.0 * (k / 100), 0});
    atoms.push_back({"LP", 0, 0, 0.5, 20});
    FormatModel m(build_model(atoms));
    const std::string file = temp_path(dir, "many.xyz");
    m.finfo->write_xyz(file);
    const std::vector<std::string> lines = lines_of(file);
    // The count line must agree with the atoms written, not with the model: the lone pair is the
    // 12346th atom and gets neither a line nor a place in the count. The 2 below stands for the
    // count and title lines.
    EXPECT_EQ(lines[0], "     12345");
    EXPECT_EQ(lines.size(), 2u + 12345u);
    EXPECT_EQ(m.atom().get_natom(), 12346);
}

TEST(XyzFormat, ReadXyz_StructuresOfAppendedWritesAndBlankLines)
{
    QTemporaryDir dir;
    const std::string file = temp_path(dir, "frames.xyz");
    const char* elements[] = {"C", "N", "O"};
    for (int k = 0; k < 3; ++k) {
        FormatModel m(build_model({{elements[k], 0, 0, 0}, {"H", 1.0, 0, 0}}));
        m.atom().set_struct_title(std::string("frame ") + elements[k]);
        // Off for the first frame, which starts the file, and on for the next two, which are added
        // behind it.
        m.finfo->set_append(k > 0);
        m.finfo->write_xyz(file);
    }
    for (int n = 1; n <= 3; ++n) {
        FormatModel m;
        m.finfo->read_xyz(file, n);
        EXPECT_EQ(elements_of(m.atom()), std::vector<std::string>({elements[n - 1], "H"})) << n;
        EXPECT_EQ(m.atom().get_struct_title(), std::string("frame ") + elements[n - 1]);
    }
    // A blank line counts as a structure of its own when structures are passed over.
    const std::string blank = temp_file(dir, "blank.xyz", "1\none\nC 0 0 0\n\n1\ntwo\nN 0 0 0\n");
    // The first structure takes three lines, the blank fourth line is number 2 and reads as no
    // atoms, and the nitrogen is therefore number 3.
    FormatModel second, third;
    second.finfo->read_xyz(blank, 2);
    EXPECT_EQ(second.atom().get_natom(), 0);
    third.finfo->read_xyz(blank, 3);
    EXPECT_EQ(elements_of(third.atom()), std::vector<std::string>({"N"}));
}

// All five lines count towards the 5 of the count line, but only three become atoms. The number 6
// is not taken as carbon, one of the three spellings of chlorine is refused, and words after z do
// no harm. The empty title line leaves the model's own title in place.
TEST(XyzFormat, ReadXyz_SymbolsAndNonElements)
{
    QTemporaryDir dir;
    const std::string file =
        temp_file(dir, "symbols.xyz", "5\n\nCL 0 0 0\nCl 3 0 0\ncl 6 0 0\n6 9 0 0\nNa 12 0 0 extra 1\n");
    FormatModel m;
    m.atom().set_struct_title("kept");
    m.finfo->read_xyz(file, 1);
    EXPECT_EQ(elements_of(m.atom()), std::vector<std::string>({"Cl", "Cl", "Na"}));
    EXPECT_EQ(m.atom().get_struct_title(), "kept");
}

struct BadFile {
    const char* text;
    const char* says;
};

TEST(XyzFormat, ReadXyz_ShortOrDamagedFileStopsWithAMessageAndKeepsTheModel)
{
    // The messages count atom lines from 1. A nan is refused although it can be parsed as a
    // floating-point number, and -2 is refused as a count although it is an integer. A bad count
    // line is quoted in the message after a line break.
    const BadFile cases[] = {
        {"5\ntitle\nC 0 0 0\nC 1.5 0 0\nC 3 0 0\n", "the file ends after 3 of its 5 atom lines"},
        {"2000000000\ntitle\nC 0 0 0\n", "the file ends after 1 of its 2000000000 atom lines"},
        {"3", "the file ends after its count line"},
        {"2\ntitle\nC 0 0 0\nC 1.5 zero 0\n", "atom line 2 has no x, y and z"},
        {"2\ntitle\nC 0 0 0\nC 1.5 0\n", "atom line 2 has no x, y and z"},
        {"1\ntitle\nC 0 nan 0\n", "atom line 1 has no x, y and z"},
        {"C 0 0 0\nC 1.5 0 0\n", "its count line gives no number of atoms:\nC 0 0 0"},
        {"-2\ntitle\nC 0 0 0\nC 1.5 0 0\n", "its count line gives no number of atoms:\n-2"},
    };
    QTemporaryDir dir;
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string file = temp_file(dir, "bad.xyz", c.text);
        MessageRecorder recorder;
        // In several cases good carbon lines come before the damage. The check for O and H alone
        // shows that none of them stays behind in the model.
        FormatModel m(build_model({{"O", 0, 0, 0}, {"H", 0.96, 0, 0}}, {{0, 1, 1}}));
        m.atom().set_struct_title("water");
        m.finfo->read_xyz(file, 1);
        EXPECT_TRUE(recorder.saw_text(c.says));
        EXPECT_EQ(elements_of(m.atom()), std::vector<std::string>({"O", "H"}));
        EXPECT_EQ(m.atom().get_struct_title(), "water");
    }
}

TEST(XyzFormat, ReadXyz_CountZeroOrBeyondTheLastStructureReadsNothing)
{
    QTemporaryDir dir;
    const std::string file = temp_file(dir, "zero.xyz", "0\nnone\n");
    const std::string one = temp_file(dir, "one.xyz", "1\none\nC 0 0 0\n");
    // A count of 0 is valid and reads nothing, and so does a structure number beyond the last,
    // whether by one or by several. Neither brings up a message, unlike the damaged files above.
    for (const auto& [path, n] : {std::make_pair(file, 1), std::make_pair(one, 2), std::make_pair(one, 5)}) {
        MessageRecorder recorder;
        FormatModel m;
        m.finfo->read_xyz(path, n);
        EXPECT_EQ(m.atom().get_natom(), 0);
        EXPECT_TRUE(recorder.messages.empty());
    }
}

TEST(XyzFormat, ReadXyz_BesideAtomsTheNewOnesBondOnlyAmongThemselves)
{
    QTemporaryDir dir;
    const std::string file = temp_file(dir, "pair.xyz", "2\n\nC 0 0 0\nC 1.5 0 0\n");
    // The first oxygen lies 1.4 from the new carbon at the origin, near enough for a C-O bond. The
    // expected list has no bond 0-2, so perception must not reach across to the old atoms.
    FormatModel m(build_model({{"O", 0, 1.4, 0}, {"O", 0, 3.0, 0}}, {{0, 1, 1}}));
    m.finfo->read_xyz(file, 1);
    ASSERT_EQ(m.atom().get_natom(), 4);
    EXPECT_EQ(bonds_of(m.atom()), (std::vector<std::tuple<int, int, int>>{{0, 1, 1}, {2, 3, 1}}));
}
}  // namespace
