/*
 * Checks the fixed-column MM3 input that write_mm3 produces and read_mm3 takes back. Small models
 * are written and compared card by card, sent through a write and a read, or replaced by handmade
 * files with one defect each. Refusals must leave the existing file or the model in memory as it
 * was, and MessageRecorder shows what the user is told. Models that read back an MM3 file get
 * their type table from ReadModel before read_mm3 is called.
 */
#include "tests/io/finfo_fixture.h"
#include "tests/io/format_fixture.h"
#include "tests/io/qvx_fixture.h"
#include "tests/support/message_recorder.h"

#include "io/save_text.h"
#include "model/atom.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
// A bit within the atom's flags, so comparisons mask with it and leave the other bits out.
constexpr int PI = 0x1;
constexpr int MM3_C = 1;   // sp3 carbon
constexpr int MM3_O = 6;   // ether or alcohol oxygen
constexpr int MM3_H = 5;   // hydrogen on carbon

// A model whose MM3 type table knows 1 C, 5 H and 6 O, for reading.
struct ReadModel : FormatModel {
    // read_mm3 looks up each card's type in this table and refuses a type it does not find, as the
    // case with type 999 shows.
    ReadModel() { store_test_types(model->parameters); }
    explicit ReadModel(std::unique_ptr<TestModel> built) : FormatModel(std::move(built))
    {
        store_test_types(model->parameters);
    }
};

// Water with atom 1 bonded to 2 and 3 and a lone pair, titled "w".
std::unique_ptr<TestModel> water()
{
    auto m = build_model({{"O", 0, 0, 0}, {"H", 0.9572, 0, 0}, {"H", -0.23999, 0.92663, 0}, {"LP", 0, -0.5, 0.3, 20}},
                         {{0, 1, 1}, {0, 2, 1}, {0, 3, 1}});
    // The third argument is the MM3 type, the number that ends up on the coordinate card. The lone
    // pair gets none because the writer leaves it out.
    m->atom.set_atomtype(0, 6, MM3_O, 70, 0, 0);
    m->atom.set_atomtype(1, 21, MM3_H, 31, 0, 0);
    m->atom.set_atomtype(2, 21, MM3_H, 31, 0, 0);
    m->atom.set_struct_title("w");
    return m;
}

// `count` sp3 carbons 2 angstrom apart on a line from x = -999, unbonded.
std::unique_ptr<TestModel> carbon_row(int count, double y = 0.0, double z = 0.0)
{
    std::vector<ModelAtom> atoms;
    // At 2 angstrom apart the carbons stay unbonded, so the connectivity cards of such a row are
    // empty. Starting at -999 makes the first x fill all ten of its columns.
    for (int k = 0; k < count; ++k)
        atoms.push_back({"C", 2.0 * k - 999.0, y, z});
    auto m = build_model(atoms);
    for (int k = 0; k < count; ++k)
        m->atom.set_atomtype(k, 1, MM3_C, 1, 0, 0);
    return m;
}

TEST(Mm3Format, WriteMm3_CardsOfAThreeAtomFileByteForByte)
{
    QTemporaryDir dir;
    FormatModel m(water());
    const std::string file = temp_path(dir, "w.mm3");
    m.finfo->write_mm3(file);
    // The title is padded to 60 columns, followed by the pi mark 0 and the atom count in four
    // columns, 3 because the lone pair is not written. The next card counts 0 connected and 2
    // attached pairs, and the pair card lists 1-2 and 1-3. A coordinate card is three fields of
    // ten columns and the type in five.
    const std::string expected = "w" + std::string(59, ' ') + "0   3 30 0 0  0999\n"
                                 "0   0     0.00008            2    0    0    0    0    0    0    1         1    0\n"
                                 "    1    2    1    3\n"
                                 "   0.00000   0.00000   0.00000    6\n"
                                 "   0.95720   0.00000   0.00000    5\n"
                                 "  -0.23999   0.92663   0.00000    5\n";
    EXPECT_EQ(read_text(QString::fromStdString(file)), expected);
    EXPECT_EQ(m.atom().get_natom(), 4);  // the lone pair stays in the model
}

TEST(Mm3Format, WriteMm3_ConnectedAndAttachedPairsAndPiCards)
{
    // Propene C1=C2-C3 with its hydrogens, C1 and C2 marked as pi atoms: the
    // C-C bonds join atoms of several attachments (connected pairs), every
    // C-H bond has a hydrogen of one (attached pairs).
    auto built = build_model({{"C", 0, 0, 0}, {"C", 1.34, 0, 0}, {"C", 2.1, 1.2, 0}, {"H", -0.5, 0.9, 0},
                              {"H", -0.5, -0.9, 0}, {"H", 1.8, -0.95, 0}, {"H", 3.1, 1.0, 0},
                              {"H", 1.8, 1.8, 0.9}, {"H", 1.8, 1.8, -0.9}},
                             {{0, 1, 2}, {1, 2, 1}, {0, 3, 1}, {0, 4, 1}, {1, 5, 1}, {2, 6, 1}, {2, 7, 1}, {2, 8, 1}});
    // The two pi carbons get MM3 type 2, the third carbon type 1 and the six hydrogens type 5.
    for (int i = 0; i < 9; ++i)
        built->atom.set_atomtype(i, i < 3 ? 1 : 5, i < 2 ? 2 : (i < 3 ? MM3_C : MM3_H), 1, 0, 0);
    built->atom.set_flags(0, PI);
    built->atom.set_flags(1, PI);
    FormatModel m(std::move(built));
    QTemporaryDir dir;
    const std::string file = temp_path(dir, "propene.mm3");
    m.finfo->write_mm3(file);
    const std::vector<std::string> lines = lines_of(file);
    // Header, pi card, counts, two cards of connected pairs, one of attached pairs and nine of
    // coordinates, fifteen lines in all.
    ASSERT_EQ(lines.size(), 1u + 1u + 1u + 2u + 1u + 9u);
    // The 1 in column 60 announces the card of pi atoms that follows; without pi atoms it is 0 and
    // the card is absent.
    EXPECT_EQ(lines[0].substr(60), "1   9 30 0 0  0999");
    // One letter per atom, T for pi, filled with F to 60 columns even though the molecule has nine
    // atoms.
    EXPECT_EQ(lines[1], "TT" + std::string(58, 'F') + "01 0 0 0 5 8 0 00000");
    EXPECT_EQ(lines[2], "0   2     0.00008            6    0    0    0    0    0    0    1         1    0");
    // Each connected pair takes a card of its own, while the attached pairs share one.
    EXPECT_EQ(lines[3], "    1    2");
    EXPECT_EQ(lines[4], "    2    3");
    EXPECT_EQ(lines[5], "    1    4    1    5    2    6    3    7    3    8    3    9");
}

TEST(Mm3Format, WriteMm3_EightAttachedPairsACard)
{
    // Nine methane-like hydrogens on nine carbons: nine attached pairs.
    std::vector<ModelAtom> atoms;
    std::vector<ModelBond> bonds;
    // Carbon k has index 2k and its hydrogen 2k + 1. The last pair, k = 8, is therefore 16 and 17,
    // written as atoms 17 and 18.
    for (int k = 0; k < 9; ++k) {
        atoms.push_back({"C", 4.0 * k, 0, 0});
        atoms.push_back({"H", 4.0 * k, 1.1, 0});
        bonds.push_back({2 * k, 2 * k + 1, 1});
    }
    FormatModel m(build_model(atoms, bonds));
    for (int i = 0; i < 18; ++i)
        m.atom().set_atomtype(i, i % 2 ? 5 : 1, i % 2 ? MM3_H : MM3_C, 1, 0, 0);
    QTemporaryDir dir;
    const std::string file = temp_path(dir, "pairs.mm3");
    m.finfo->write_mm3(file);
    const std::vector<std::string> lines = lines_of(file);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[1].substr(25, 5), "    9");
    // Eight pairs of two five-column numbers fill the card to 80 columns, so the ninth pair has to
    // start a new one.
    EXPECT_EQ(lines[2].size(), 80u);
    EXPECT_EQ(lines[3], "   17   18");
}

TEST(Mm3Format, RoundTrip_WideCoordinatesManyAtomsAndLatePiMarks)
{
    struct Case {
        int count;
        double y, z;
        std::vector<int> pi;  // atom indices from 0
    };
    // The first two rows have y and z values that fill ten columns and leave no blank between
    // fields. Indices 59 and 60 lie on either side of the 60 pi letters on the first card, and 139
    // is the last atom that can be marked. The row of 1001 needs a four-digit count and shows that
    // more than 140 atoms are fine while the pi atoms stay within the limit.
    const Case cases[] = {
        {3, -123.45678, 1234.56789, {}},
        {3, -999.99999, 9999.99999, {0}},
        {140, -100.0, -100.00001, {0, 59, 60, 139}},
        {1001, 0.5, -0.5, {1, 100, 139}},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        FormatModel source(carbon_row(c.count, c.y, c.z));
        for (int i : c.pi)
            source.atom().set_flags(i, PI);
        const std::string file = temp_path(dir, "row.mm3");
        // Created before the write, so a message from either the writer or the reader fails the
        // case.
        MessageRecorder recorder;
        source.finfo->write_mm3(file);
        ReadModel read;
        read.finfo->read_mm3(file, 1);
        EXPECT_TRUE(recorder.messages.empty());
        Atom& a = read.atom();
        ASSERT_EQ(a.get_natom(), c.count);
        for (int i = 0; i < c.count; ++i) {
            // ASSERT leaves the test at the first mismatch instead of reporting up to 1001 of
            // them.
            ASSERT_DOUBLE_EQ(a.get_x(i), source.atom().get_x(i));
            ASSERT_DOUBLE_EQ(a.get_y(i), c.y);
            ASSERT_DOUBLE_EQ(a.get_z(i), c.z);
            ASSERT_EQ(a.get_mm3_type(i), MM3_C);
            ASSERT_EQ(a.get_flags(i) & PI, source.atom().get_flags(i) & PI) << i;
        }
    }
}

TEST(Mm3Format, ReadMmFields_WriterColumnsAndEmptyFields)
{
    // Three fields of ten characters touch each other and a fifth-width number follows, 35
    // characters in all. Splitting at blanks would fail; the values come from start and width
    // alone.
    const std::string card = "-999.99999-123.456789999.99999 1234";
    EXPECT_DOUBLE_EQ(Finfo::ReadMMFloat(card, 0, 10), -999.99999);
    EXPECT_DOUBLE_EQ(Finfo::ReadMMFloat(card, 10, 10), -123.45678);
    EXPECT_DOUBLE_EQ(Finfo::ReadMMFloat(card, 20, 10), 9999.99999);
    EXPECT_EQ(Finfo::ReadMMInt(card, 30, 5), 1234);
    // Columns 33 to 37 are asked for and the card ends at 34, leaving "34". A start past the end,
    // letters and blanks all give zero, so a caller cannot tell a missing field from a written 0.
    EXPECT_EQ(Finfo::ReadMMInt(card, 33, 5), 34);  // cut at the line's end
    EXPECT_EQ(Finfo::ReadMMInt(card, 40, 5), 0);
    EXPECT_EQ(Finfo::ReadMMInt("    x", 0, 5), 0);
    EXPECT_DOUBLE_EQ(Finfo::ReadMMFloat("          ", 0, 10), 0.0);
}

TEST(Mm3Format, WriteMm3_RefusesWhatTheCardsCannotHoldAndKeepsTheFile)
{
    struct Case {
        std::unique_ptr<TestModel> model;
        const char* says;
    };
    // Filled by push_back because a case owns its model through unique_ptr and cannot be copied
    // out of an initializer list. back() then adjusts the case just added.
    std::vector<Case> cases;
    cases.push_back({carbon_row(141), "atom 141 is a pi atom"});
    cases.back().model->atom.set_flags(140, PI);
    // -1000.00000 and 10000.00000 each need eleven characters, one more than the coordinate field
    // has.
    cases.push_back({carbon_row(2, -1000.0), "holds coordinates from -999.99999 to 9999.99999"});
    cases.push_back({carbon_row(2, 0.0, 10000.0), "holds coordinates from"});
    // This row also reaches x = 18999, beyond the coordinate limit, and the message must still
    // name the atom count.
    cases.push_back({carbon_row(10000), "it has 10000 atoms"});
    cases.push_back({carbon_row(2), "the MM3 type 123456"});
    cases.back().model->atom.set_atomtype(1, 1, 123456, 1, 0, 0);
    QTemporaryDir dir;
    // All cases aim at the same file, so its old contents must survive each of the refusals in
    // turn.
    const std::string file = temp_file(dir, "kept.mm3", "old contents\n");
    for (Case& c : cases) {
        SCOPED_TRACE(c.says);
        FormatModel m(std::move(c.model));
        MessageRecorder recorder;
        m.finfo->write_mm3(file);
        EXPECT_TRUE(recorder.saw_text(c.says));
        EXPECT_TRUE(recorder.saw_text("Nothing was written"));
        EXPECT_EQ(read_text(QString::fromStdString(file)), "old contents\n");
    }
}

TEST(Mm3Format, WriteMm3_LongTitleIsCutToItsColumnsBetweenCharacters)
{
    FormatModel m(water());
    // The two-byte letter would occupy columns 60 and 61. Cutting after 60 bytes would split it,
    // so it is dropped whole and a blank fills the column. The line break must not reach the file,
    // where it would shift the cards after it.
    m.atom().set_struct_title(std::string(59, 'x') + "\xc3\xa9 and\na second line");
    QTemporaryDir dir;
    const std::string file = temp_path(dir, "long.mm3");
    m.finfo->write_mm3(file);
    ReadModel read;
    read.finfo->read_mm3(file, 1);
    EXPECT_EQ(lines_of(file)[0], std::string(59, 'x') + " 0   3 30 0 0  0999");
    EXPECT_EQ(elements_of(read.atom()), std::vector<std::string>({"O", "H", "H"}));
}

// Announces two atoms, no pi card and one attached pair, 1-2, so the next lines must be two
// coordinate cards.
const std::string HEADER2 = std::string(60, ' ') + "0   2 30 0 0  0999\n"
                            "0   0     0.00008            1    0    0    0    0    0    0    1         1    0\n"
                            "    1    2\n";

TEST(Mm3Format, ReadMm3_ParenthesesTypesAndBondsByDistance)
{
    QTemporaryDir dir;
    const std::string file = temp_file(dir, "paren.mm3",
                                       HEADER2 + "( 0.00000)( 0.00000)( 0.00000)    1\n"
                                                 "   1.54000   0.00000   0.00000(  1)\n");
    // The model already holds two atoms, so the new ones become 2 and 3. The pair 1-2 on the card
    // must not be taken for model indices, and the oxygens keep their double bond.
    ReadModel m(build_model({{"O", 0, 40, 0}, {"O", 0, 41.2, 0}}, {{0, 1, 2}}));
    // The file has a single structure, and it is read although 7 is asked for.
    m.finfo->read_mm3(file, 7);
    ASSERT_EQ(elements_of(m.atom()), std::vector<std::string>({"O", "O", "C", "C"}));
    EXPECT_DOUBLE_EQ(m.atom().get_x(3), 1.54);
    EXPECT_EQ(m.atom().get_mm3_type(2), MM3_C);
    EXPECT_EQ(bonds_of(m.atom()), (std::vector<std::tuple<int, int, int>>{{0, 1, 2}, {2, 3, 1}}));
}

TEST(Mm3Format, ReadMm3_BadFilesLeaveTheModelAsItWas)
{
    struct Bad {
        std::string text;
        const char* says;  // nullptr: no box, the count line is refused on standard output
    };
    // One atom and, with card3 behind it, no pairs: the coordinate card comes directly after.
    const std::string count1 = std::string(60, ' ') + "0   1 30 0 0  0999\n";
    const std::string card3 = "0   0     0.00008            0    0    0    0    0    0    0    1         1    0\n";
    // The texts break off at successive points or hold a bad value. A coordinate card without its
    // last columns yields type 0 from the empty field, which is why that case complains about a
    // type and not about length.
    const Bad cases[] = {
        {"short title\n", nullptr},
        {std::string(60, ' ') + "0   0 30 0 0  0999\n", nullptr},
        {"", nullptr},
        {HEADER2 + "   0.00000   0.00000   0.00000    1\n", "the file ends after 1 of its 2 coordinate cards"},
        {HEADER2 + "   0.00000   0.00000   0.00000  999\n   1.54000   0.00000   0.00000    1\n",
         "coordinate card 1 has the MM3 type 999"},
        {count1 + card3 + "   0.00000   0.00000\n", "has the MM3 type 0"},
        {std::string(60, ' ') + "1   1 30 0 0  0999\n", "before its card of pi atoms"},
        {count1, "before its card of connectivity counts"},
        {std::string(60, ' ') + "0   1 30 0 0  0999\n0   5\n", "inside its connectivity cards"},
    };
    QTemporaryDir dir;
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string file = temp_file(dir, "bad.mm3", c.text);
        MessageRecorder recorder;
        ReadModel m(build_model({{"O", 0, 0, 0}, {"H", 0.96, 0, 0}}, {{0, 1, 1}}));
        m.finfo->read_mm3(file, 1);
        if (c.says)
            EXPECT_TRUE(recorder.saw_text(c.says));
        else
            EXPECT_TRUE(recorder.messages.empty());
        EXPECT_EQ(elements_of(m.atom()), std::vector<std::string>({"O", "H"}));
    }
    // A file that does not exist must leave an empty model empty.
    FormatModel m;
    m.finfo->read_mm3(temp_path(dir, "missing.mm3"), 1);
    EXPECT_EQ(m.atom().get_natom(), 0);
}

TEST(Mm3Format, ReadMm3_AppendedWriteAndRepeatedReadGiveTheSameAtoms)
{
    QTemporaryDir dir;
    FormatModel source(water());
    const std::string file = temp_path(dir, "twice.mm3");
    source.finfo->write_mm3(file);
    ReadModel m;
    m.finfo->read_mm3(file, 1);
    // The second read puts its atoms exactly on top of the first ones. The bonds must still stay
    // within each copy, 0-1 and 0-2 beside 3-4 and 3-5, with none between the two.
    m.finfo->read_mm3(file, 1);
    ASSERT_EQ(m.atom().get_natom(), 6);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m.atom().get_mm3_type(i), m.atom().get_mm3_type(i + 3));
        EXPECT_DOUBLE_EQ(m.atom().get_y(i), m.atom().get_y(i + 3));
    }
    EXPECT_EQ(bonds_of(m.atom()),
              (std::vector<std::tuple<int, int, int>>{{0, 1, 1}, {0, 2, 1}, {3, 4, 1}, {3, 5, 1}}));
}
}  // namespace
