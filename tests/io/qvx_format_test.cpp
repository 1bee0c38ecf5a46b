/*
 * Pins down the native text format by running Finfo's writer and reader on small models. The Write
 * tests compare the written text, the round-trip tests read written files back into a new or
 * emptied model, and the Read tests mostly feed hand-made blocks and check the atoms, bonds,
 * restraints and messages that result. Atom lines and their bond partners count from 1 in the
 * file, while the model and the torsion lines count from 0. Reading adds to the atoms already
 * present, which is why init() comes before some of the reads.
 */
#include "model/atomflags.h"
#include "model/coordbonds.h"
#include "tests/io/finfo_fixture.h"
#include "tests/io/format_fixture.h"
#include "tests/io/qvx_fixture.h"
#include "tests/support/note_capture.h"
#include "tests/support/message_recorder.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {
// Carbonyl carbon and oxygen, a hydrogen, and an iron bound to the oxygen by
// a coordination bond.
void add_sample(Atom& m)
{
    add_typed_atoms(m,
                    {{"C", 1, 0.0, 0.0, 0.0, PI_ATOM},
                     {"O", 7, 1.2, 0.0, 0.0, PI_ATOM | HBOND_MARK},
                     {"H", 5, -0.6, 0.9, 0.0},
                     {"Fe", 87, 3.2, 0.0, 0.0}},
                    {{0, 1, 2}, {0, 2, 1}, {1, 3, 9}});
    // The bond of order 9 above and this entry record the same link in two places, and the round
    // trip compares both.
    m.coordbonds->make_new_coord_bond(1, 3);
}

// Gives back the whole file, blanks and line ends included, so that a test can compare the exact
// layout. Without append mode, a name used twice in one folder is written over.
std::string write_text(QvxModel& q, const QTemporaryDir& dir, const std::string& name)
{
    const std::string path = temp_file(dir, name);
    q.finfo.write_qvx(path);
    return read_text(QString::fromStdString(path));
}

std::string write_lines(const QTemporaryDir& dir, const std::string& name, const std::string& text)
{
    return write_with_line_ends(dir, name, text, "\n").toStdString();
}

// Reads structure 1 of a file of the given text; returns what it printed.
std::string read_block(QvxModel& q, const std::string& text)
{
    // The folder is removed when this function returns, so a test can look only at the model and
    // the returned text afterwards, not at the file.
    QTemporaryDir dir;
    NoteCapture out;
    q.finfo.read_qvx(write_lines(dir, "block.qvx", text), 1);
    return out.text();
}
}  // namespace

// Each coordinate takes ten characters after a separating blank, so -1000.5000 and 10000.0000 fill
// their columns and still stay apart. The double bond is listed at both of its atoms, as "2 2" and
// as "1 2". The torsion 0 1 2 3 goes out with the model's own indices, unlike the bond partners.
TEST(WriteQvx, WritesEveryRecordInItsLayout)
{
    QvxModel q;
    add_typed_atoms(q.atom(),
                    {{"C", 1, 1.5, -2.25, 0.0, PI_ATOM},
                     {"O", 7, -1000.5, 10000.0, 0.0, PI_ATOM | HBOND_MARK},
                     {"H", 5, 0.0, 0.0, 0.0, PI_ATOM},
                     {"H", 5, 0.0, 0.0, 1.0}},
                    {{0, 1, 2}});
    // Index 1 is the atom of line "AT 2", the only one that gets a C item. The charges of 0.001
    // and -0.001 lie on the edge of what is written and must leave no item, whatever their sign.
    q.atom().set_charge(1, -0.5);
    q.atom().set_charge(2, 0.001);
    q.atom().set_charge(3, -0.001);
    q.atom().set_struct_title("t");
    q.fixed.set_fixed_tor_data(0, 1, 2, 3, -180, 180, 30);
    q.fixed.set_ddrive_data(-180, -150, -12.5);
    q.fixed.set_scan_dist_data(1.54, 0.0, -3.25);
    q.fixed.set_scan_angle_data(109.5, 1000.0);
    QTemporaryDir dir;
    EXPECT_EQ(write_text(q, dir, "a.qvx"),
              "{QVX t\n"
              "NA 4\n"
              "ATOMTYPES 7\n"
              "AT 1 1     1.5000    -2.2500     0.0000 B 2 2 P \n"
              "AT 2 7 -1000.5000 10000.0000     0.0000 B 1 2 H  P  C   -0.500\n"
              "AT 3 5     0.0000     0.0000     0.0000 B P \n"
              "AT 4 5     0.0000     0.0000     1.0000 B\n"
              "DD 0 1 2 3 FROM  -180 TO  180 BY 30\n"
              "ddrive    0 -180 -150  -12.500\n"
              "scandist 0    1.540    0.000   -3.250\n"
              "scanangle 0  109.500 1000.000\n"
              "}\n");
}

TEST(WriteQvx, EmptyModelWritesHeaderLinesAndTheEnd)
{
    QvxModel q(Field::MMX);
    QTemporaryDir dir;
    // No title was set, so the writer supplies "untitled". The 1 after ATOMTYPES stands for MMX,
    // where the MMFF94 model of the test above gives 7.
    EXPECT_EQ(write_text(q, dir, "e.qvx"), "{QVX untitled\nNA 0\nATOMTYPES 1\n}\n");
}

// The number of DD lines does not simply follow the number of restraints: one gives one line, two
// give two, and three give one again. The torsion round trip below therefore stores exactly two.
TEST(WriteQvx, TwoTorsionRestraintsWriteTwoDdLinesThreeWriteOne)
{
    for (int n : {1, 2, 3}) {
        QvxModel q;
        for (int k = 0; k < n; ++k)
            q.fixed.set_fixed_tor_data(k, 1, 2, 3, 0, 90, 10 + k);
        QTemporaryDir dir;
        const std::string text = write_text(q, dir, "t.qvx");
        int lines = 0;
        // The line feed in the search text ties the match to the start of a line, and going on
        // from p + 1 keeps the same line from being counted twice.
        for (std::size_t p = text.find("\nDD "); p != std::string::npos; p = text.find("\nDD ", p + 1))
            ++lines;
        EXPECT_EQ(lines, n == 2 ? 2 : 1) << n;
    }
}

TEST(WriteQvx, MetalCentreCarriesItsOptionsAndRadius)
{
    QvxModel q(Field::MMX);
    // The three irons cover the forms of the metal item: all three bits give "M 1 1", METAL_E2
    // alone gives "M 2", and no bits give no M, only the radius.
    add_typed_atoms(q.atom(), {{"Fe", 301, 0.0, 0.0, 0.0, METAL_E1 | METAL_E2 | METAL_E4},
                               {"Fe", 301, 3.0, 0.0, 0.0, METAL_E2},
                               {"Fe", 301, 6.0, 0.0, 0.0}});
    QTemporaryDir dir;
    const std::string text = write_text(q, dir, "m.qvx");
    // The expected radius is taken from the model and formatted here, so the test checks the
    // item's layout without fixing a value from the parameter tables.
    const double r = q.atom().get_radius(0);
    char radius[16];
    std::snprintf(radius, sizeof radius, "%8.3f", r);
    EXPECT_NE(text.find("B M 1 1 R " + std::string(radius) + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("B M 2 R "), std::string::npos) << text;
    EXPECT_NE(text.find("     6.0000     0.0000     0.0000 B R "), std::string::npos) << text;

    // Read back: the items are taken in and change nothing.
    q.atom().init();
    q.finfo.read_qvx(temp_file(dir, "m.qvx"), 1);
    // Without the init() above there would be six atoms. The whole flag word is compared next, not
    // a masked part, so a metal bit brought back by the reader would fail the test.
    EXPECT_EQ(q.atom().get_natom(), 3);
    EXPECT_EQ(q.atom().get_flags(0), TYPE_FIXED);
}

TEST(WriteQvx, ConformerLineComesFromTheLinkedSearch)
{
    int search = 0;
    Vorn* vorn = reinterpret_cast<Vorn*>(&search);
    Finfo::links.conformers_found = [](Vorn*) { return 12; };
    Finfo::links.conformer_energy = [](Vorn*) { return -123.4567; };
    QvxModel q;
    q.finfo.vorn = vorn;
    QTemporaryDir dir;
    EXPECT_NE(write_text(q, dir, "c.qvx").find("\nconformer 12 -123.457\n}\n"), std::string::npos);
    // A search that found nothing must leave the line out altogether. The file is written again
    // under the same name, so the line from the first save has to be gone.
    Finfo::links.conformers_found = [](Vorn*) { return 0; };
    EXPECT_EQ(write_text(q, dir, "c.qvx").find("conformer"), std::string::npos);
    // The links are shared by every Finfo, so callbacks left in place would reach the tests that
    // run later.
    Finfo::links = Finfo::Links{};
}

TEST(QvxRoundTrip, KeepsTypesMarksBondOrdersCoordinationBondsAndDrivenTorsions)
{
    QvxModel q;
    add_sample(q.atom());
    q.fixed.set_fixed_tor_data(2, 0, 1, 3, -180, 180, 15);
    q.fixed.set_fixed_tor_data(0, 1, 3, 2, 0, 90, 30);
    QTemporaryDir dir;
    const std::string path = temp_file(dir, "r.qvx");
    q.finfo.write_qvx(path);

    QvxModel back;
    back.finfo.read_qvx(path, 1);
    const Atom& m = back.atom();
    ASSERT_EQ(m.get_natom(), 4);
    const int types[] = {1, 7, 5, 87};
    const char* symbols[] = {"C", "O", "H", "Fe"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(m.get_mmff_type(i), types[i]) << i;
        EXPECT_EQ(m.get_atom_symbol(i), symbols[i]) << i;
        EXPECT_TRUE(m.get_flags(i) & TYPE_FIXED) << i;
        // The file holds four decimals, so rounding moves a coordinate by at most 0.00005, well
        // within this tolerance.
        EXPECT_NEAR(m.get_x(i), q.atom().get_x(i), 1e-4);
        EXPECT_NEAR(m.get_y(i), q.atom().get_y(i), 1e-4);
    }
    EXPECT_EQ(m.get_flags(0) & (PI_ATOM | HBOND_MARK), PI_ATOM);
    EXPECT_EQ(m.get_flags(1) & (PI_ATOM | HBOND_MARK), PI_ATOM | HBOND_MARK);
    EXPECT_EQ(m.get_flags(3) & (PI_ATOM | HBOND_MARK), 0);
    EXPECT_EQ(bonds_of(m), bonds_of(q.atom()));
    ASSERT_EQ(m.coordbonds->get_ncoord(), 1);
    int a = 0, b = 0;
    m.coordbonds->get_coord_bond(0, &a, &b);
    EXPECT_EQ(std::make_pair(a, b), std::make_pair(1, 3));
    ASSERT_EQ(back.fixed.get_nfix_dihed(), 2);
    int t[7];
    // Restraints come back in the order in which they were stored, not sorted by atom: the one
    // that starts at atom 2 stays ahead of the one that starts at atom 0.
    back.fixed.get_fixed_tor_data(0, &t[0], &t[1], &t[2], &t[3], &t[4], &t[5], &t[6]);
    EXPECT_EQ(std::vector<int>(t, t + 7), (std::vector<int>{2, 0, 1, 3, -180, 180, 15}));
    back.fixed.get_fixed_tor_data(1, &t[0], &t[1], &t[2], &t[3], &t[4], &t[5], &t[6]);
    EXPECT_EQ(std::vector<int>(t, t + 7), (std::vector<int>{0, 1, 3, 2, 0, 90, 30}));
}

// A formal charge and an unpaired electron travel with the atom, and an atom
// whose type in the field names another element is written by its element.
TEST(QvxRoundTrip, KeepsFormalChargesRadicalsAndElementsWithoutATypeOfTheirOwn)
{
    QvxModel q;
    // Type 7 is an oxygen in the stored tables, so writing 7 for the tin atom would turn it into
    // oxygen on reading. The writer has to put the symbol there instead.
    add_typed_atoms(q.atom(), {{"C", 1, 0, 0, 0}, {"O", 6, 1.4, 0, 0}, {"Sn", 7, 3, 0, 0}}, {{0, 1}});
    q.atom().set_formal_charge(0, -1);
    q.atom().set_flags(1, RADICAL_MARK);
    QTemporaryDir dir;
    const std::string path = temp_file(dir, "charged.qvx");
    q.finfo.write_qvx(path);
    const std::vector<std::string> lines = lines_of(path);
    ASSERT_GE(lines.size(), 6u);
    // The header, NA and ATOMTYPES lines take places 0 to 2, so atom 1 is in lines[3] and atom 3
    // in lines[5].
    EXPECT_NE(lines[3].find(" Q -1"), std::string::npos) << lines[3];
    EXPECT_NE(lines[4].find(" U"), std::string::npos) << lines[4];
    EXPECT_EQ(lines[5].substr(0, 8), "AT 3 Sn ");

    QvxModel back;
    back.finfo.read_qvx(path, 1);
    const Atom& m = back.atom();
    ASSERT_EQ(m.get_natom(), 3);
    EXPECT_EQ(m.get_formal_charge(0), -1);
    EXPECT_EQ(m.get_formal_charge(1), 0);
    EXPECT_EQ(m.get_flags(0) & RADICAL_MARK, 0);
    EXPECT_EQ(m.get_flags(1) & RADICAL_MARK, RADICAL_MARK);
    EXPECT_EQ(m.get_atom_symbol(2), "Sn");
}

// The blank that the writer puts after the keyword is not part of the title,
// so saving and reading again leaves the file as it was; a title that begins
// with a blank of its own keeps it.
TEST(QvxRoundTrip, TitleAndFileStayTheSameOverRepeatedSaves)
{
    for (const char* title : {"water", " indented water"}) {
        QvxModel q;
        add_typed_atoms(q.atom(), {{"O", 6, 0, 0, 0}, {"H", 5, 0.96, 0, 0}}, {{0, 1, 1}});
        q.atom().set_struct_title(title);
        QTemporaryDir dir;
        std::vector<std::string> files;
        for (const char* name : {"1.qvx", "2.qvx", "3.qvx"}) {
            const std::string path = temp_file(dir, name);
            q.finfo.write_qvx(path);
            files.push_back(read_text(QString::fromStdString(path)));
            // The model must be empty before the read, because a model that still has atoms keeps
            // its own title and would hide a wrong one from the file.
            q.atom().init();
            q.finfo.read_qvx(path, 1);
            EXPECT_EQ(q.atom().get_struct_title(), title) << name;
        }
        // Searching backwards from position 0 matches only at the start of the text. For the
        // indented title the expected line has two blanks after the keyword, the writer's and the
        // title's own.
        EXPECT_EQ(files[0].rfind("{QVX " + std::string(title) + "\n", 0), 0u);
        EXPECT_EQ(files[1], files[0]);
        EXPECT_EQ(files[2], files[0]);
    }
}

TEST(QvxRoundTrip, AppendedBlockIsReadAsStructureTwo)
{
    QvxModel q;
    add_typed_atoms(q.atom(), {{"C", 1, 0, 0, 0}});
    q.atom().set_struct_title("first");
    QTemporaryDir dir;
    const std::string path = temp_file(dir, "two.qvx");
    q.finfo.write_qvx(path);
    q.atom().init();
    add_typed_atoms(q.atom(), {{"O", 6, 0, 0, 0}, {"H", 5, 0.96, 0, 0}}, {{0, 1, 1}});
    q.atom().set_struct_title("second");
    // Append mode has to be on before the second write, or that write would replace the first
    // block and only one structure would be counted.
    q.finfo.set_append(true);
    q.finfo.write_qvx(path);

    q.finfo.set_read_file("two.qvx", QString::fromStdString(path), 1);
    q.finfo.check_numstr();
    EXPECT_EQ(q.finfo.get_numstr(), 2);
    QvxModel back;
    back.finfo.read_qvx(path, 2);
    ASSERT_EQ(back.atom().get_natom(), 2);
    EXPECT_EQ(back.atom().get_atom_symbol(0), "O");
    EXPECT_EQ(back.atom().get_struct_title(), "second");
    EXPECT_EQ(bonds_of(back.atom()), (std::vector<std::tuple<int, int, int>>{{0, 1, 1}}));

    // A structure past the last block reads nothing.
    back.finfo.read_qvx(path, 3);
    EXPECT_EQ(back.atom().get_natom(), 2);
}

TEST(QvxRoundTrip, StructureCrossingTheCapacityStepKeepsEveryBond)
{
    // A chain of 5,200 carbons on a grid, each bonded to the next, and the
    // first ones also to atoms past 5,000.
    QvxModel q;
    std::vector<TypedAtom> atoms;
    std::vector<ModelBond> bonds;
    const int n = 5200;
    // The integer divisions fold the chain into layers of 20 by 20: atom 5199 gets column 19, row
    // 19 and layer 12, which puts it at 30.4, 30.4, 19.2.
    for (int i = 0; i < n; ++i)
        atoms.push_back({"C", 1, 1.6 * (i % 20), 1.6 * (i / 20 % 20), 1.6 * (i / 400)});
    for (int i = 0; i + 1 < n; ++i)
        bonds.push_back({i, i + 1, 1});
    // These bonds run from atom 0 to 5010 up to atom 27 to 5163, so they join atoms on both sides
    // of index 5,000.
    for (int i = 0; i < 10; ++i)
        bonds.push_back({i * 3, 5010 + i * 17, 1});
    add_typed_atoms(q.atom(), atoms, bonds);
    QTemporaryDir dir;
    const std::string path = temp_file(dir, "big.qvx");
    q.finfo.write_qvx(path);

    QvxModel back;
    back.finfo.read_qvx(path, 1);
    ASSERT_EQ(back.atom().get_natom(), n);
    EXPECT_EQ(bonds_of(back.atom()), bonds_of(q.atom()));
    // Two models that had lost the same bonds would still compare equal, so the count is also held
    // against the list: 5,199 in the chain and 10 across.
    EXPECT_EQ(bonds_of(back.atom()).size(), bonds.size());
}

TEST(ReadQvx, IntoAModelWithAtomsShiftsBondsButNotTorsionsAndKeepsTheTitle)
{
    QvxModel q;
    add_typed_atoms(q.atom(), {{"C", 1, 5, 0, 0}, {"C", 1, 6.5, 0, 0}}, {{0, 1, 1}});
    q.atom().set_struct_title("old");
    read_block(q,
               "{QVX new title\n"
               "ATOMTYPES 7\n"
               "AT 1 6 0 0 0 B 2 1\n"
               "AT 2 5 0.96 0 0 B 1 1\n"
               "DD 0 1 2 3 FROM  10 TO  20 BY 5\n"
               "}\n");
    ASSERT_EQ(q.atom().get_natom(), 4);
    // The file's atoms 1 and 2 follow the two already present and become 2 and 3, so their bond
    // moves along. The torsion keeps 0 1 2 3 as written and thus spans old and new atoms.
    EXPECT_EQ(bonds_of(q.atom()), (std::vector<std::tuple<int, int, int>>{{0, 1, 1}, {2, 3, 1}}));
    EXPECT_EQ(q.atom().get_struct_title(), "old");
    int t[7];
    q.fixed.get_fixed_tor_data(0, &t[0], &t[1], &t[2], &t[3], &t[4], &t[5], &t[6]);
    EXPECT_EQ(std::vector<int>(t, t + 4), (std::vector<int>{0, 1, 2, 3}));
}

TEST(ReadQvx, ItemsAndRecordsOfOtherOrigin)
{
    QvxModel q;
    // The H that ends the first atom line is reached only if each item before it takes just its
    // own values, so the mark on atom 0 vouches for the whole row.
    read_block(q,
               "first line that is no header\n"
               "NA 3\nSSNAME x\nFG 1\nMMENERGY 1.0\nSOMETHING else\n"
               "ddrive 0 1 2 3.0\nconformer 3 1.0\n"
               "AT 1 C 0 0 0 B 2 1 3 1 ML 4 D x N y S 2 M 1 2 R 1.0 C 0.5 H\n"
               "AT 2 H 1.1 0 0 B 1 1 P ZZ H\n"
               "AT 3 H -0.4 1 0 B H\n"
               "}\n");
    const Atom& m = q.atom();
    ASSERT_EQ(m.get_natom(), 3);
    // The reader cuts the four characters of the keyword from the first line whatever they are,
    // then one blank if there is one. Here "firs" goes, and the "t" is no blank, so it stays.
    EXPECT_EQ(m.get_struct_title(), "t line that is no header");
    EXPECT_EQ(m.get_molecule(0), 4);
    EXPECT_EQ(m.get_flags(0), HBOND_MARK);  // an element symbol: typed after reading
    EXPECT_EQ(m.get_flags(1), PI_ATOM);     // "ZZ" ends the line before "H"
    EXPECT_EQ(m.get_flags(2), HBOND_MARK);  // "B" with no pairs
    EXPECT_EQ(bonds_of(m), (std::vector<std::tuple<int, int, int>>{{0, 1, 1}, {0, 2, 1}}));
}

TEST(ReadQvx, TypeTwentyIsALonePairOnlyInMmx)
{
    QvxModel q(Field::MMX);
    read_block(q, "{QVX\nATOMTYPES 1\nAT 1 20 0 0 0 B\n}\n");
    ASSERT_EQ(q.atom().get_natom(), 1);
    EXPECT_EQ(q.atom().get_atom_symbol(0), "LP");
    EXPECT_EQ(q.atom().get_atomnum(0), 104);

    // This model is set to MMX as well, so only the ATOMTYPES line differs: the field named in the
    // file decides what a type number means, not the model's own.
    QvxModel other(Field::MMX);
    const std::string out = read_block(other, "{QVX\nATOMTYPES 7\nAT 1 20 0 0 0 B\n}\n");
    ASSERT_EQ(other.atom().get_natom(), 1);
    EXPECT_NE(other.atom().get_atom_symbol(0), "LP");
    EXPECT_NE(out.find("No element is named"), std::string::npos);
}

TEST(ReadQvx, BondListedOnlyAtTheHigherAtomIsNotMade)
{
    QvxModel q;
    read_block(q, "{QVX\nAT 1 C 0 0 0 B\nAT 2 C 1.5 0 0 B 1 1\n}\n");
    EXPECT_EQ(q.atom().get_natom(), 2);
    // Atom 2 names atom 1, but atom 1 lists no partner. A bond is made from the entry at its lower
    // atom, so this one is dropped.
    EXPECT_TRUE(bonds_of(q.atom()).empty());
}

TEST(ReadQvx, BondToAnAtomThatDoesNotExistIsRefusedWithAMessage)
{
    QvxModel q;
    // The numbers after B are pairs of partner and order: 2/1 is good, 7, 0 and -3 name no atom of
    // the three, and 3/5 has an order that is refused.
    const std::string out = read_block(q,
                                       "{QVX\n"
                                       "AT 1 C 0 0 0 B 2 1 7 1 0 1 -3 1 3 5\n"
                                       "AT 2 C 1.5 0 0 B 1 1\n"
                                       "AT 3 C 3 0 0 B\n"
                                       "}\n");
    EXPECT_EQ(q.atom().get_natom(), 3);
    EXPECT_EQ(bonds_of(q.atom()), (std::vector<std::tuple<int, int, int>>{{0, 1, 1}}));
    for (const char* partner : {"atom 7,", "atom 0,", "atom -3,"})
        EXPECT_NE(out.find(std::string("is bonded to ") + partner + " which does not exist"),
                  std::string::npos)
            << partner << "\n" << out;
    EXPECT_NE(out.find("bond order 5"), std::string::npos);
}

TEST(ReadQvx, MalformedAtomLineLeavesTheModelAsItWas)
{
    const char* lines[] = {
        "AT 3 Xq 0 0 0 B",        // no element
        "AT 3 1 0 0",             // two coordinates
        "AT 3 1 0 zero 0 B",      // a coordinate that is no number
        "AT 3 0 0 0 0 B",         // type 0
        "AT 3",                   // no type
        "AT 3 1 0 0 1e999 B",     // out of range
    };
    for (const char* bad : lines) {
        QvxModel q;
        add_typed_atoms(q.atom(), {{"O", 6, 9, 9, 9}});
        MessageRecorder recorder;
        // The bad line is the fourth, after two good atoms. Neither those atoms nor the torsion
        // behind it may reach the model, which keeps its single oxygen.
        read_block(q, std::string("{QVX bad\nAT 1 C 0 0 0 B 2 1\nAT 2 C 1.5 0 0 B 1 1\n") + bad +
                          "\nDD 0 1 2 3 FROM  1 TO  2 BY 1\n}\n");
        EXPECT_EQ(q.atom().get_natom(), 1) << bad;
        EXPECT_EQ(q.fixed.get_nfix_dihed(), 0) << bad;
        EXPECT_TRUE(recorder.saw_text("line 4: ")) << bad;
        EXPECT_TRUE(recorder.saw_text("the structure is not read")) << bad;
    }
}

TEST(ReadQvx, DrivenTorsionOfAtomsThatDoNotExistIsNotUsed)
{
    QvxModel q;
    const std::string out =
        read_block(q,
                   "{QVX\nAT 1 C 0 0 0 B\nAT 2 C 1.5 0 0 B\n"
                   "DD 0 1 2 3 FROM  1 TO  2 BY 1\nDD 0 1 1 0 FROM  1 TO  2 BY 1\n"
                   "DD 0 1 1 0 FROM  1 TO  2\n}\n");
    EXPECT_EQ(q.atom().get_natom(), 2);
    // With two atoms, 0 1 2 3 points past the end and is reported. The torsion 0 1 1 0 names
    // existing atoms and is kept, and its copy without a BY value is not.
    EXPECT_EQ(q.fixed.get_nfix_dihed(), 1);
    EXPECT_NE(out.find("line 4: the driven torsion"), std::string::npos) << out;
}

TEST(ReadQvx, ForeignAtomTypesFieldKeepsThePreviousField)
{
    for (const char* field : {"ATOMTYPES x", "ATOMTYPES 5", "ATOMTYPES"}) {
        QvxModel q;
        const std::string out =
            read_block(q, std::string("{QVX\n") + field + "\nAT 1 20 0 0 0 B\n}\n");
        EXPECT_EQ(out.rfind("The ATOMTYPES line names no force field; it is left out\n", 0), 0u) << field;
        // The model is set up for MMFF94, yet type 20 becomes a lone pair: without a usable
        // ATOMTYPES line the reader takes the numbers as MMX.
        EXPECT_EQ(q.atom().get_atom_symbol(0), "LP") << field;
    }
}

TEST(ReadQvx, CoordinatesRunTogetherByOlderWritersAreTakenApart)
{
    QvxModel q;
    // Where no blank separates them, the numbers can still be told apart because each ends at its
    // fourth decimal: 12345.678910000.0000-1234.5000 splits into 12345.6789, 10000.0000 and
    // -1234.5000.
    read_block(q,
               "{QVX\nATOMTYPES 7\n"
               "AT 1 1 -1000.5000-2000.2500 10000.0000 B\n"
               "AT 2 1 12345.678910000.0000-1234.5000 B\n}\n");
    ASSERT_EQ(q.atom().get_natom(), 2);
    const double expected[2][3] = {{-1000.5, -2000.25, 10000.0}, {12345.6789, 10000.0, -1234.5}};
    for (int i = 0; i < 2; ++i) {
        EXPECT_DOUBLE_EQ(q.atom().get_x(i), expected[i][0]);
        EXPECT_DOUBLE_EQ(q.atom().get_y(i), expected[i][1]);
        EXPECT_DOUBLE_EQ(q.atom().get_z(i), expected[i][2]);
    }
}

TEST(ReadQvx, FilesThatCannotBeOpenedOrEndEarly)
{
    QvxModel q;
    {
        NoteCapture out;
        q.finfo.read_qvx("/nonexistent/x.qvx", 1);
        EXPECT_EQ(out.text(), "error opening file: /nonexistent/x.qvx\n");
    }
    // A block cut short, without its "}" or with fewer atoms than its "NA"
    // line states, is refused and named.
    const char* cut[] = {"{QVX cut\nAT 1 C 0 0 0 B\n", "{QVX cut\nNA 2\nAT 1 C 0 0 0 B\n}\n"};
    for (const char* text : cut) {
        MessageRecorder recorder;
        read_block(q, text);
        EXPECT_EQ(q.atom().get_natom(), 0) << text;
        EXPECT_TRUE(recorder.saw_text("block.qvx cannot be read")) << text;
    }
    EXPECT_EQ(q.atom().get_natom(), 0);
    read_block(q, "");
    EXPECT_EQ(q.atom().get_natom(), 0);
    QTemporaryDir dir;
    // Structures count from 1, so asking for number 0 reads nothing even from a complete file.
    q.finfo.read_qvx(write_lines(dir, "one.qvx", "{QVX\nAT 1 C 0 0 0 B\n}\n"), 0);
    EXPECT_EQ(q.atom().get_natom(), 0);
}

TEST(WriteQvx, OverwritingReplacesTheFileWholeAndAFailedWriteLeavesItAlone)
{
    QvxModel q;
    add_typed_atoms(q.atom(), {{"C", 1, 0, 0, 0}});
    QTemporaryDir dir;
    const std::string path = write_lines(dir, "o.qvx", "old contents\n");
    q.finfo.write_qvx(path);
    EXPECT_EQ(read_text(QString::fromStdString(path)).rfind("{QVX untitled\nNA 1\n", 0), 0u);
    // The folder must hold the target and nothing else, so a helper file left behind by the save
    // would fail the test.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"o.qvx"});

    MessageRecorder recorder;
    q.finfo.write_qvx(temp_file(dir, "missing/folder.qvx"));
    ASSERT_EQ(recorder.messages.size(), 1u);
    // Only the start of the message is compared, which leaves room for a reason after the path.
    EXPECT_EQ(recorder.messages[0].text.rfind("error writing file: " + temp_file(dir, "missing/folder.qvx"), 0),
              0u);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"o.qvx"});
}

TEST(ReadQvx, FileOfAnOlderDriverRunWithACoordinatedMetal)
{
    QvxModel q(Field::MMX);
    const std::string path = io_fixture("driver_run.qvx").toStdString();
    q.finfo.read_qvx(path, 3);
    const Atom& m = q.atom();
    ASSERT_EQ(m.get_natom(), 3);
    EXPECT_EQ(m.get_atom_symbol(0), "Fe");
    EXPECT_EQ(m.get_struct_title(), "ferrocene fragment");
    EXPECT_EQ(bonds_of(m), (std::vector<std::tuple<int, int, int>>{{0, 1, 9}, {0, 2, 9}, {1, 2, 2}}));
    EXPECT_EQ(m.coordbonds->get_ncoord(), 2);
    // The reader types the other fields from the structure, which marks the
    // ring of the metal and its two carbons.
    EXPECT_EQ(m.get_flags(0) & ~RING3, TYPE_FIXED);

    // Structure 2 goes into a model of its own, so the four atoms and the one torsion come from
    // that block alone.
    QvxModel second(Field::MMX);
    second.finfo.read_qvx(path, 2);
    ASSERT_EQ(second.atom().get_natom(), 4);
    EXPECT_DOUBLE_EQ(second.atom().get_z(3), -1.0);
    EXPECT_EQ(second.fixed.get_nfix_dihed(), 1);
}
