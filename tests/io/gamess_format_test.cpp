/*
 * Checks the writing and reading of GAMESS input files through Finfo. The writer tests build atoms
 * in a QmModel, write them to a temporary folder, and then compare the text or read it into a
 * second model, so that nothing left in the first can hide a loss. The reader tests feed small
 * $DATA groups from a parameter table. The last test compares whole molecules with reference
 * coordinates made with Open Babel.
 */
#include "model/atom.h"
#include "tests/io/qm_fixture.h"
#include "tests/support/note_capture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/refdata.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string gamess_fixture(const std::string& name) { return test_data_dir() + "/io/gamess/" + name; }

struct XyzAtom {
    std::string symbol;
    double x, y, z;
};

// Reads the count, then the atoms by whitespace. If the file cannot be opened, n stays 0 and the
// list comes back empty, which the count check in expect_atoms then reports for a molecule that
// has atoms.
std::vector<XyzAtom> read_xyz_file(const std::string& path)
{
    std::ifstream in(path);
    int n = 0;
    std::string line;
    in >> n;
    // The first getline only finishes the line of the count, which the extraction left open; the
    // second one skips the comment line.
    std::getline(in, line);
    std::getline(in, line);
    std::vector<XyzAtom> atoms(n);
    for (XyzAtom& a : atoms)
        in >> a.symbol >> a.x >> a.y >> a.z;
    return atoms;
}

void expect_atoms(Atom& a, const std::vector<XyzAtom>& expected, double tolerance)
{
    // A failed ASSERT leaves this helper but not the calling test. It has to come first, because
    // the loop indexes expected by the model's atom count.
    ASSERT_EQ(a.get_natom(), static_cast<int>(expected.size()));
    for (int i = 0; i < a.get_natom(); ++i) {
        EXPECT_EQ(a.get_atom_symbol(i), expected[i].symbol) << i;
        EXPECT_NEAR(a.get_x(i), expected[i].x, tolerance) << i;
        EXPECT_NEAR(a.get_y(i), expected[i].y, tolerance) << i;
        EXPECT_NEAR(a.get_z(i), expected[i].z, tolerance) << i;
    }
}

std::string write_text(const QTemporaryDir& dir, const std::string& name, const std::string& text)
{
    const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
    // The unnamed stream is closed at the end of this statement, so the text is on disk before the
    // path is handed to a reader.
    std::ofstream(path) << text;
    return path;
}

}  // namespace

TEST(GamessInput, WriteThenReadKeepsSixSignificantDigits)
{
    // The values cover a rounded fraction, a large number, small ones that need an exponent,
    // negative ones and an exact zero.
    const std::vector<XyzAtom> atoms = {{"C", 1.234567891, -0.000012345678, 123456.789},
                                        {"Cl", -9.87654321e-5, 0.5, 0.0},
                                        {"O", 3.3333333333, -2.7182818, 1e-7}};
    QmModel out;
    for (const XyzAtom& a : atoms)
        out.atom().make_atom(a.symbol, a.x, a.y, a.z);
    QTemporaryDir dir;
    const std::string path = dir.filePath("round.inp").toStdString();
    out.finfo.write_gamess(path, &out.atom(), "SCFTYP=RHF ", "", "GBASIS=N31 NGAUSS=6 ", "", "", "", "round trip");
    QmModel in;
    in.finfo.read_gamess_input(path);
    ASSERT_EQ(in.atom().get_natom(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(in.atom().get_atom_symbol(i), atoms[i].symbol);
        const double v[3] = {atoms[i].x, atoms[i].y, atoms[i].z};
        const double r[3] = {in.atom().get_x(i), in.atom().get_y(i), in.atom().get_z(i)};
        // Rounding to six significant digits changes a value by at most 5e-6 of its size. For
        // example 123456.789 is written 123457, which is off by 0.211 where 0.617 is allowed. The
        // added 1e-300 keeps the tolerance above zero for the coordinate that is 0.
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(r[c], v[c], 5e-6 * std::abs(v[c]) + 1e-300) << i << " " << c;
    }
    // The charge of chlorine is written 17 and a small coordinate in exponent notation.
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_NE(text.str().find("Cl 17 -9.87654e-05 0.5 0 \n"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("C 6 1.23457 -1.23457e-05 123457 \n"), std::string::npos) << text.str();
}

TEST(GamessInput, GroupsAreWrittenOnlyWhenTheirTextsAreThere)
{
    QmModel m;
    m.atom().make_atom("O", 0, 0, 0);
    QTemporaryDir dir;
    const std::string path = dir.filePath("groups.inp").toStdString();
    m.finfo.write_gamess(path, &m.atom(), "C", " sys ", "", "GUESS=HUCKEL", " SOLVNT=THF ", "DFT METHOD=GRID ", "");
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    // The whole text is compared, blanks included: a group's text is put in as it stands, so
    // GUESS=HUCKEL without a trailing blank touches its $END. $BASIS is written even when its text
    // is empty, and the empty title leaves a blank line after $DATA.
    EXPECT_EQ(text.str(), " $CONTRL C COORD=UNIQUE $END\n $SYSTEM  sys  $END\n $BASIS  $END\n"
                          " $GUESS GUESS=HUCKEL$END\n $PCM  SOLVNT=THF  $END\n $DFT METHOD=GRID  $END\n"
                          " $DATA \n\n Cn 1 \n\nO 8 0 0 0 \n$END \n");
    // Append adds a second complete input.
    m.finfo.set_append(true);
    m.finfo.write_gamess(path, &m.atom(), "C", "", "", "", "", "", "");
    std::ifstream again(path);
    std::stringstream both;
    both << again.rdbuf();
    // The last $CONTRL must start exactly where the first input ended, so the second input follows
    // it directly. This time the system text is empty, which gives the default mwords=200.
    EXPECT_EQ(both.str().rfind(" $CONTRL"), text.str().size());
    EXPECT_NE(both.str().find(" $SYSTEM mwords=200  $END\n"), std::string::npos);
}

TEST(GamessInput, LonePairsAreNotWrittenAndStayInTheModel)
{
    QmModel m;
    m.atom().make_atom("O", 0, 0, 0);
    m.atom().make_atom("LP", 0.5, 0, 0);
    m.atom().make_atom("H", 0, 1, 0);
    QTemporaryDir dir;
    const std::string path = dir.filePath("lp.inp").toStdString();
    m.finfo.write_gamess(path, &m.atom(), "C", "", "", "", "", "", "t");
    QmModel in;
    in.finfo.read_gamess_input(path);
    // The lone pair sits between the two real atoms, so the writer has to pass over it and still
    // go on to the hydrogen.
    EXPECT_EQ(in.atom().get_natom(), 2);
    EXPECT_EQ(m.atom().get_natom(), 3);
}

TEST(GamessInput, AWriterThatCannotWriteSaysSo)
{
    QmModel m;
    m.atom().make_atom("O", 0, 0, 0);
    MessageRecorder recorder;
    m.finfo.write_gamess("/nonexistent/folder/job.inp", &m.atom(), "C", "", "", "", "", "", "t");
    ASSERT_EQ(recorder.messages.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the rest of the message open.
    EXPECT_EQ(recorder.messages[0].text.rfind("error writing file: ", 0), 0u);
    EXPECT_EQ(m.atom().get_natom(), 1);
}

// One $DATA group and the atoms expected from it, in file order; an empty symbols list means that
// no atom may be read.
struct DataCase {
    const char* name;
    std::string data;  // the lines after "$DATA"
    std::vector<std::string> symbols;
};

// GoogleTest finds this by argument lookup and prints the case name instead of the raw bytes of
// the struct.
void PrintTo(const DataCase& c, std::ostream* os) { *os << c.name; }

class GamessData : public testing::TestWithParam<DataCase> {};

TEST_P(GamessData, AtomsOfTheDataGroup)
{
    const DataCase& c = GetParam();
    QTemporaryDir dir;
    QmModel m;
    // The $DATA line is put in front of the case text for each case, so an empty text stands for a
    // file that stops right after it.
    m.finfo.read_gamess_input(write_text(dir, "data.inp", " $CONTRL SCFTYP=RHF $END\n $DATA\n" + c.data));
    ASSERT_EQ(m.atom().get_natom(), static_cast<int>(c.symbols.size()));
    for (std::size_t i = 0; i < c.symbols.size(); ++i)
        EXPECT_EQ(m.atom().get_atom_symbol(i), c.symbols[i]);
}

// The atoms that must not appear are as telling as the listed ones: "H 1 0" lacks coordinates, the
// carbon comes after $END, and XX has charge 0. The charge 8660000000 does not fit a 32-bit
// integer, and 1e300 fits no integer type. The last argument turns each case name into a test
// name, so the names must be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(
    Cases, GamessData,
    testing::Values(DataCase{"CnWithBlankLine", "title\n Cn 1 \n\nO 8 0 0 0\nH 1 0 0 1\n$END\n", {"O", "H"}},
                    DataCase{"C1WithoutBlankLine", "title\nC1\nO 8.0 0 0 0\nH 1.0 0 0 1\n $END\n", {"O", "H"}},
                    DataCase{"CommasSeparate", "t\nC1\nO,8.0,0,0,0\nH:1.0:0:0:1\n $END\n", {"O", "H"}},
                    DataCase{"ShortAndEmptyLinesAreSkipped", "t\nC1\nO 8 0 0 0\n\nH 1 0\nH 1 0 0 1\n $END\nC 6 0 0 0\n",
                             {"O", "H"}},
                    // Cut short: GAMESS itself needs the $END.
                    DataCase{"EndsInsideTheGroup", "t\nC1\nO 8 0 0 0\nH 1 0 0 1\n", {}},
                    // The nuclear charge names the element; the label is free text.
                    DataCase{"NuclearChargeNamesTheElement",
                             "t\nC1\nO1 8 0 0 0\nOXYGEN 8 0 0 1\nH 1 0 0 2\nD 1.0 0 0 3\nXX 0.0 0 0 4\n $END\n",
                             {"O", "O", "H", "H"}},
                    // A charge that names no element leaves it to the label.
                    DataCase{"ChargeBeyondTheElements", "t\nC1\nO 8660000000 0 0 0\nH 1e300 0 0 1\n $END\n", {"O", "H"}},
                    DataCase{"NoDataGroupAtAll", "", {}}),
    [](const testing::TestParamInfo<DataCase>& info) { return std::string(info.param.name); });

TEST(GamessInput, AMissingFileIsReported)
{
    QmModel m;
    NoteCapture out;
    m.finfo.read_gamess_input("/nonexistent/x.inp");
    EXPECT_EQ(out.text(), "Error opening gamess input file /nonexistent/x.inp\n");
}

// Open Babel as a peer: it reads our file to the same atoms, and we read
// every atom of its file (written by tools/make_gamess_fixtures.py).
TEST(GamessInput, OpenBabelReadsOursAndWeReadOpenBabels)
{
    QmModel ours;
    ours.finfo.read_gamess_input(test_data_dir() + "/qm/gamess_default.inp");
    // The tolerance is wider here than the 1e-9 below, because these reference coordinates passed
    // through our written file and Open Babel's reading of it.
    expect_atoms(ours.atom(), read_xyz_file(gamess_fixture("obabel_reads_default.xyz")), 1e-5);

    QmModel theirs;
    theirs.finfo.read_gamess_input(gamess_fixture("obabel_ethanol.inp"));
    expect_atoms(theirs.atom(), read_xyz_file(gamess_fixture("ethanol.xyz")), 1e-9);
}
