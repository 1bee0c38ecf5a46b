/*
 * Checks how many structures Finfo counts in a file and which names it lists, depending on the
 * type code it is given. The table-driven test rewrites each fixture with three kinds of line ends
 * and expects the same result from all of them. set_read_file comes first every time, because
 * check_numstr and list_strnames take no path and work from what it stored. The other tests cover
 * the title fallback, lines without a name, a missing file, an oversized frame count and a pipe.
 */
#include "tests/io/finfo_fixture.h"
#include "tests/support/note_capture.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {
// count and names are separate expectations because they can differ in length: list.smi counts 4
// but lists two names, and models.pdb counts 1 and lists none. The code decides how a file is
// read, not its suffix: blocks.qvx gives 2 under code 1 and 0 under code 99.
struct StructureCase {
    const char* fixture;
    int code;
    int count;
    std::vector<std::string> names;
};

// One row per way of marking structures; "untitled" is the model's title.
const StructureCase cases[] = {
    {"blocks.qvx", 1, 2, {" methane", " ethane"}},
    {"names.sdf", 2, 5, {"benzene", "  second line name", "from item", "untitled", "Struct_0"}},
    {"unterminated.sdf", 2, 2, {"first", "second"}},
    {"frames.xyz", 3, 2, {"2 water molecules", "Struct_0"}},
    {"two.pdb", 4, 2, {" first model", " second"}},
    {"models.pdb", 4, 1, {}},
    {"two.mol2", 5, 2, {"ethanol", "Struct_0"}},
    {"list.smi", 6, 4, {"ethanol", "acetic acid"}},
    {"water.cml", 7, 0, {}},
    {"jobs.aux", 13, 2, {" water job", " continued title"}},
    {"standard.log", 15, 2, {"Struct_0", "Struct_1"}},
    {"input.log", 15, 2, {"Struct_0", "Struct_1"}},
    {"water.inp", 19, 0, {}},
    {"history.grad", 21, 3, {"Struct_1", "Struct_2", "Struct_3"}},
    {"frames.tinker", 25, 2, {"water", "Struct_0"}},
    {"run.dump", 28, 2, {"Struct_0", "Struct_1"}},
    {"run.out", 30, 2, {"Struct_0", "Struct_1"}},
    {"cells.cif", 33, 2, {"data_first", "data_second"}},
    {"adf.out", 38, 2, {"Struct_0", "Struct_1"}},
    {"blocks.qvx", 99, 0, {}},
};

struct LineEnd {
    const char* label;
    const char* text;
};
const LineEnd line_ends[] = {{"LF", "\n"}, {"CRLF", "\r\n"}, {"CR", "\r"}};

struct Counted {
    int count;
    QStringList names;
};

// Counts and names the structures of a file of the given text and code.
Counted count_text(const std::string& name, const std::string& text, int code)
{
    // The directory is deleted when dir goes out of scope, so counting and listing must both
    // finish in here; only plain values leave in Counted.
    QTemporaryDir dir;
    QString path = write_with_line_ends(dir, name, text, "\n");
    FinfoModel m;
    m.finfo.set_read_file(QString::fromStdString(name), path, code);
    m.finfo.check_numstr();
    Counted counted{m.finfo.get_numstr(), {}};
    m.finfo.list_strnames(counted.names);
    return counted;
}

std::vector<std::string> as_strings(const QStringList& list)
{
    std::vector<std::string> out;
    for (const QString& s : list)
        out.push_back(s.toStdString());
    return out;
}
}  // namespace

TEST(MultiStructure, CountAndNamesFollowTheMarkersOfEachCodeWhateverTheLineEnds)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const StructureCase& c : cases) {
        std::string text = read_text(io_fixture(c.fixture));
        // read_text returns an empty string for a file it cannot open. Without this check a lost
        // fixture would still satisfy the rows that expect 0 and no names.
        ASSERT_FALSE(text.empty()) << c.fixture;
        for (const LineEnd& end : line_ends) {
            SCOPED_TRACE(std::string(c.fixture) + " code " + std::to_string(c.code) + " " + end.label);
            QString path = write_with_line_ends(dir, c.fixture, text, end.text);
            FinfoModel m;
            m.finfo.set_read_file(c.fixture, path, c.code);
            m.finfo.check_numstr();
            EXPECT_EQ(m.finfo.get_numstr(), c.count);
            QStringList names;
            m.finfo.list_strnames(names);
            EXPECT_EQ(as_strings(names), c.names);
        }
    }
}

TEST(MultiStructure, SdfNameFromEmptyItemIsTheModelsTitle)
{
    FinfoModel m;
    // The fourth item of names.sdf has no name of its own and takes the model's title, which is
    // why the same fixture gives "untitled" in the table and this text here.
    m.model.atom.set_struct_title("current title");
    m.finfo.set_read_file("names.sdf", io_fixture("names.sdf"), 2);
    QStringList names;
    m.finfo.list_strnames(names);
    ASSERT_EQ(names.size(), 5);
    EXPECT_EQ(names[3], "current title");
}

TEST(MultiStructure, SmilesFileOfThreeLinesWithTwoNamesCountsThree)
{
    // The middle line has no name, so it adds to the count but not to the list; the other two show
    // that a space and a tab both separate a name.
    Counted c = count_text("three.smi", "CCO ethanol\nc1ccccc1\nCC\tethane\n", 6);
    EXPECT_EQ(c.count, 3);
    EXPECT_EQ(c.names, QStringList({"ethanol", "ethane"}));
}

TEST(MultiStructure, MissingFileCountsZeroAndLeavesTheNamesAlone)
{
    FinfoModel m;
    // Starting from 7 shows that check_numstr writes 0 for a missing file instead of leaving the
    // old count.
    m.finfo.set_numstr(7);
    m.finfo.set_read_file("gone.sdf", io_fixture("gone.sdf"), 2);
    m.finfo.check_numstr();
    EXPECT_EQ(m.finfo.get_numstr(), 0);
    QStringList names{"kept"};
    NoteCapture captured;
    m.finfo.list_strnames(names);
    EXPECT_EQ(captured.text(), "Cannot open " + io_fixture("gone.sdf").toStdString() + " to list its structures\n");
    EXPECT_EQ(names, QStringList({"kept"}));
}

TEST(MultiStructure, HugeFrameCountSkipsToTheEndWithoutHarm)
{
    // 2147483647 is the largest 32-bit int, so adding even one to it while skipping the frame
    // would overflow. The frame counts once, and the last line is not taken for the start of a
    // second one.
    Counted c = count_text("huge.xyz", "2147483647\ntitle\nH 0 0 0\n99999999999999\n", 3);
    EXPECT_EQ(c.count, 1);
    EXPECT_EQ(c.names, QStringList({"title"}));
}

// A pipe chosen in the open dialog is not opened to count its structures,
// where the count would wait for a writer for ever; the read refuses it.
TEST(MultiStructure, PipeIsNotOpenedToCount)
{
    QTemporaryDir dir;
    const QString pipe = dir.filePath("p.pdb");
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    FinfoModel m;
    m.finfo.set_read_file("p.pdb", pipe, 4);
    m.finfo.check_numstr();
    EXPECT_EQ(m.finfo.get_numstr(), 0);
    QStringList names;
    m.finfo.list_strnames(names);
    EXPECT_TRUE(names.isEmpty());
}
