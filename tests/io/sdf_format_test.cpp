/*
 * Writes models as SD records, reads records back and compares atoms, bonds, charges, radicals,
 * restraints and titles, or the message box when a record is refused. The tests go through
 * write_sdf and read_sdf of a FormatModel's Finfo: some make a round trip, others check fixed
 * lines and columns of the written file or feed the reader text built here. Atoms count from 0 in
 * the model but from 1 in the bond and property lines, so expected numbers differ by one between
 * the two. Where a box is expected, the MessageRecorder is made before the call.
 */
#include "tests/io/finfo_fixture.h"
#include "tests/io/format_fixture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/note_capture.h"

#include "model/atom.h"
#include "model/fixed.h"
#include "model/tokenizer.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <tuple>
#include <string>
#include <vector>

namespace {
std::string path_in(const QTemporaryDir& dir, const char* name)
{
    return dir.filePath(name).toStdString();
}

// Formaldehyde-like pieces with an ammonium nitrogen, a radical carbon, a
// chloride and an iron marked as a metal.
std::unique_ptr<TestModel> mixed_model()
{
    // Atom 0 stands at the origin, so the round trip can compare differences to atom 0 with these
    // coordinates directly. The number after the coordinates, where given, is the MMX type;
    // chlorine and iron have no bonds.
    auto m = build_model({{"C", 0.0, 0.0, 0.0},
                          {"O", 1.2, 0.1, -0.1},
                          {"N", -1.0, 1.0, 0.5, 41},
                          {"C", -2.0, 1.5, 0.5, 29},
                          {"Cl", 3.0, 3.0, 3.0},
                          {"Fe", -3.0, -3.0, 1.0}},
                         {{0, 1, 2}, {0, 2, 1}, {2, 3, 1}});
    m->atom.set_flags(5, METAL_MARK | METAL_E1 | METAL_E2 | METAL_E3);
    // The nitrogen has no hydrogens drawn: its type alone would not make
    // it an ion.
    m->atom.set_formal_charge(2, 1);
    m->atom.set_formal_charge(4, -1);
    m->atom.set_struct_title("mixed bag");
    m->atom.set_struct_forcefield(Field::MM3);
    m->atom.set_struct_energy(-12.5);
    return m;
}

TEST(SdfFormat, WriteSdf_RecordReadsBackWithAtomsBondsItemsAndMarks)
{
    QTemporaryDir dir;
    FormatModel source(mixed_model());
    ASSERT_GT(source.atom().get_mmx_type(5), 300);
    source.fixed.set_fixed_tor_data(0, 1, 2, 3, -180, 180, 15);
    // This second restraint is the one read back below, which shows that the items keep their
    // order and all seven numbers: four atoms, then start, end and step. Its atom 4 is the
    // unbonded chloride, so a restraint needs no bonds along it.
    source.fixed.set_fixed_tor_data(1, 2, 3, 4, 0, 90, 30);
    const std::string file = path_in(dir, "mixed.sdf");
    source.finfo->write_sdf(file);

    FormatModel read;
    read.finfo->read_sdf(file, 1);
    const Atom& a = read.atom();
    ASSERT_EQ(a.get_natom(), 6);
    EXPECT_EQ(elements_of(a), elements_of(source.atom()));
    EXPECT_EQ(bonds_of(a), bonds_of(source.atom()));
    for (int i = 1; i < 6; ++i) {
        // The reader centres the structure; distances from atom 0 survive.
        EXPECT_NEAR(a.get_x(i) - a.get_x(0), source.atom().get_x(i), 1e-4);
        EXPECT_NEAR(a.get_y(i) - a.get_y(0), source.atom().get_y(i), 1e-4);
        EXPECT_NEAR(a.get_z(i) - a.get_z(0), source.atom().get_z(i), 1e-4);
    }
    EXPECT_EQ(a.get_struct_title(), "mixed bag");
    EXPECT_EQ(a.get_struct_forcefield(), "MM3");
    EXPECT_DOUBLE_EQ(a.get_struct_energy(), -12.5);
    EXPECT_EQ(a.get_mmx_type(2), 41);  // ammonium, from charge code 3
    EXPECT_EQ(a.get_mmx_type(3), 29);  // radical, from charge code 4
    EXPECT_EQ(a.get_mmff_type(3), 108);
    EXPECT_EQ(a.get_mmx_type(4), 82);  // chloride, from the "M  CHG" entry
    EXPECT_EQ(a.get_flags(5), METAL_MARK | METAL_E1 | METAL_E2 | METAL_E3);
    ASSERT_EQ(read.fixed.get_nfix_dihed(), 2);
    int t[7];
    read.fixed.get_fixed_tor_data(1, &t[0], &t[1], &t[2], &t[3], &t[4], &t[5], &t[6]);
    EXPECT_EQ(std::vector<int>(t, t + 7), (std::vector<int>{1, 2, 3, 4, 0, 90, 30}));
}

TEST(SdfFormat, WriteSdf_EmptyModelWritesZeroCountsAndItems)
{
    QTemporaryDir dir;
    FormatModel empty;
    const std::string file = path_in(dir, "empty.sdf");
    empty.finfo->write_sdf(file);
    const std::vector<std::string> lines = lines_of(file);
    // Guards the fixed indices below. With no atoms and no bonds the "M  END" line follows the
    // counts line at once, at index 4.
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[1], " QUARVEX  v10.0   1.00000     0.00000");
    EXPECT_EQ(lines[3], "  0  0  0  0  0  0              1 V2000");
    EXPECT_EQ(lines[4], "M  END");
    EXPECT_EQ(lines[5], ">  <NAME>");
    EXPECT_EQ(lines.back(), "$$$$");
}

// Charge code, "M  CHG" entry and "M  RAD" entry of one atom from its MMX
// type; its partial charge, however large, gives none.
struct ChargeCase {
    double charge;
    int mmx;
    const char* code;
    const char* entry;    // "" when the atom has none
    const char* radical;  // likewise
};

// The entries of the first line that begins with the keyword, "" for none.
std::string entries(const std::vector<std::string>& lines, const std::string& keyword)
{
    for (const std::string& line : lines) {
        // compare also copes with a line shorter than the keyword. The cut at 9 removes the
        // keyword and the three-column count: "M  CHG  1   1  -1" becomes "   1  -1". Only the
        // first matching line is returned, which is enough for one-atom models.
        if (line.compare(0, keyword.size(), keyword) == 0)
            return line.substr(9);
    }
    return "";
}

TEST(SdfFormat, WriteSdf_ChargeCodesFollowChargeAndType)
{
    // A charge code is 4 minus the charge: type 41 with +1 gives 3 and type 42 with -1 gives 5,
    // while 4 itself marks the radical of type 29. Type 1 stays uncharged at partial charges from
    // -2.0 to 2.0.
    const ChargeCase cases[] = {
        {0.9, 1, "  0", "", ""},          {0.3, 41, "  3", "   1   1", ""},
        {-2.0, 1, "  0", "", ""},         {2.0, 1, "  0", "", ""},
        {0.0, 42, "  5", "   1  -1", ""}, {0.5, 29, "  4", "", "   1   2"},
        {1.0, 1, "  0", "", ""},          {0.0, 48, "  5", "   1  -1", ""},
        {0.0, 30, "  3", "   1   1", ""}, {0.0, 46, "  3", "   1   1", ""},
        {0.0, 77, "  5", "   1  -1", ""}, {0.0, 81, "  5", "   1  -1", ""},
        {0.0, 82, "  5", "   1  -1", ""}, {0.0, 84, "  5", "   1  -1", ""},
    };
    for (const ChargeCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.charge) + " type " + std::to_string(c.mmx));
        QTemporaryDir dir;
        FormatModel m(build_model({{"C", 0, 0, 0, c.mmx}}));
        m.atom().set_charge(0, c.charge);
        const std::string file = path_in(dir, "one.sdf");
        m.finfo->write_sdf(file);
        const std::vector<std::string> lines = lines_of(file);
        ASSERT_GE(lines.size(), 6u);
        EXPECT_EQ(lines[4].substr(36, 3), c.code);
        EXPECT_EQ(entries(lines, "M  CHG"), c.entry);
        EXPECT_EQ(entries(lines, "M  RAD"), c.radical);
    }
}

TEST(SdfFormat, WriteSdf_NineChargesGiveLinesOfEightAndOne)
{
    QTemporaryDir dir;
    FormatModel m(build_model(atoms_of(std::vector<std::string>(9, "Cl"))));
    for (int i = 0; i < 9; ++i)
        m.atom().set_formal_charge(i, -1);
    const std::string file = path_in(dir, "ions.sdf");
    m.finfo->write_sdf(file);
    const std::vector<std::string> lines = lines_of(file);
    // Four lines before the atoms, nine atoms, two charge lines and "M  END" make 16, so the
    // charge lines are 13 and 14. An "M  CHG" line holds at most eight entries.
    ASSERT_GE(lines.size(), 16u);
    EXPECT_EQ(lines[13], "M  CHG  8   1  -1   2  -1   3  -1   4  -1   5  -1   6  -1   7  -1   8  -1");
    EXPECT_EQ(lines[14], "M  CHG  1   9  -1");

    FormatModel read;
    read.finfo->read_sdf(file, 1);
    ASSERT_EQ(read.atom().get_natom(), 9);
    // Atom 8 comes from the second charge line while the first eight keep their charges, so a
    // further line must add to the list and not restart it.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(read.atom().get_mmx_type(i), 82) << i;
}

TEST(SdfFormat, WriteSdf_MoreThan999AtomsIsRefusedAndFileKept)
{
    QTemporaryDir dir;
    // 1000 is one more than the three columns of the counts line can hold. The file is given
    // contents beforehand so that a refusal that came only after opening it would show.
    FormatModel m(build_model(carbon_atoms(1000)));
    const QString file = write_with_line_ends(dir, "old.sdf", "old contents\n", "\n");
    MessageRecorder recorder;
    m.finfo->write_sdf(file.toStdString());
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_TRUE(recorder.saw_text("999"));
    EXPECT_EQ(read_text(file), "old contents\n");
    EXPECT_EQ(m.atom().get_natom(), 1000);
}

TEST(SdfFormat, WriteSdf_MoreThan999BondsIsRefused)
{
    QTemporaryDir dir;
    std::vector<ModelBond> chain;
    // 989 bonds along the chain and 49 more between every twentieth atom (0-20 up to 960-980) make
    // 1038. The 990 atoms alone would be accepted, so the bond count is what causes the refusal.
    for (int i = 0; i + 1 < 990; ++i)
        chain.push_back({i, i + 1, 1});
    for (int i = 0; i + 20 < 990; i += 20)
        chain.push_back({i, i + 20, 1});
    FormatModel m(build_model(carbon_atoms(990), chain));
    MessageRecorder recorder;
    const std::string file = path_in(dir, "chain.sdf");
    m.finfo->write_sdf(file);
    EXPECT_EQ(recorder.messages.size(), 1u);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(file)));
}

TEST(SdfFormat, WriteSdf_LonePairsLeftOutAndModelUnchanged)
{
    QTemporaryDir dir;
    FormatModel m(build_model({{"O", 0, 0, 0}, {"LP", 0.5, 0.5, 0, 20}, {"H", 0.9, 0, 0}, {"LP", -0.5, 0.5, 0, 20}, {"H", -0.3, 0.9, 0}},
                              {{0, 1, 1}, {0, 2, 1}, {0, 3, 1}, {0, 4, 1}}));
    // Without the lone pairs 1 and 3, the atoms 0, 2 and 4 become 0, 1 and 2. The restraint 4 0 2
    // 3 therefore reads 2 0 1 3 in the file, counted from 0 there; its fourth atom, a lone pair,
    // has a number behind the three written atoms.
    m.fixed.set_fixed_tor_data(4, 0, 2, 3, 0, 0, 0);
    const std::vector<std::tuple<int, int, int>> bonds = bonds_of(m.atom());
    const std::string file = path_in(dir, "water.sdf");
    m.finfo->write_sdf(file);

    EXPECT_EQ(m.atom().get_natom(), 5);
    EXPECT_EQ(m.atom().get_mmx_type(1), 20);
    EXPECT_EQ(bonds_of(m.atom()), bonds);
    const std::vector<std::string> lines = lines_of(file);
    // Three atoms and two bonds remain of five and four. The atom lines are 4 to 6, so the bonds
    // start at 7, and the hydrogens are numbered 2 and 3 without a gap.
    EXPECT_EQ(lines[3].substr(0, 6), "  3  2");
    EXPECT_EQ(lines[7], "  1  2  1  0");
    EXPECT_EQ(lines[8], "  1  3  1  0");
    // The restraint names the atoms as the file numbers them.
    const auto dd = std::find(lines.begin(), lines.end(), "> <DD>");
    ASSERT_NE(dd, lines.end());
    EXPECT_EQ(*(dd + 1), "2 0 1 3 FROM 0 TO 0 BY 0");
}

TEST(SdfFormat, WriteSdf_ScanValuesStaySeparate)
{
    QTemporaryDir dir;
    FormatModel m(build_model({{"C", 0, 0, 0}}));
    // -12.3456 fills eight columns and -123.5000 nine, so fields of width eight would touch the
    // value before them. Splitting into words proves the blanks between; the records come in the
    // order of the file, not of these calls.
    m.fixed.set_scan_angle_data(120.0, -12.3456);
    m.fixed.set_scan_dist_data(1.5, 100.25, -123.5);
    m.fixed.set_ddrive_data(-150, 30, -5.25);
    const std::string file = path_in(dir, "scan.sdf");
    m.finfo->write_sdf(file);
    std::vector<std::vector<std::string>> records;
    for (const std::string& line : lines_of(file)) {
        std::vector<std::string> t = Tokenizer(line, STANDARD_DELIMITERS).split();
        if (!t.empty() && (t[0] == "scandist" || t[0] == "scanangle" || t[0] == "ddrive"))
            records.push_back(t);
    }
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0], (std::vector<std::string>{"ddrive", "0", "-150", "30", "-5.2500"}));
    EXPECT_EQ(records[1], (std::vector<std::string>{"scandist", "0", "1.5000", "100.2500", "-123.5000"}));
    EXPECT_EQ(records[2], (std::vector<std::string>{"scanangle", "0", "120.0000", "-12.3456"}));
}

// The two records differ in title, elements and number of atoms, so reading the wrong one shows at
// once. Line ends are plain here and are exchanged by the test that needs others.
const char* const TWO_RECORDS =
    "first\n RDKit\n\n  2  1  0  0  0  0  0  0  0  0999 V2000\n"
    "    0.0000    0.0000    0.0000 C   0  0\n    1.5000    0.0000    0.0000 C   0  0\n"
    "  1  2  1  0\nM  END\n$$$$\n"
    "second\n RDKit\n\n  3  2  0  0  0  0  0  0  0  0999 V2000\n"
    "    0.0000    0.0000    0.0000 O   0  0\n    0.9600    0.0000    0.0000 H   0  0\n"
    "   -0.2400    0.9300    0.0000 H   0  0\n  1  2  1  0\n  1  3  1  0\nM  END\n$$$$\n";

TEST(SdfFormat, ReadSdf_CrlfRecordTwoIsFound)
{
    for (const char* ending : {"\n", "\r\n", "\r"}) {
        QTemporaryDir dir;
        const QString file = write_with_line_ends(dir, "two.sdf", TWO_RECORDS, ending);
        FormatModel m;
        m.finfo->read_sdf(file.toStdString(), 2);
        EXPECT_EQ(elements_of(m.atom()), (std::vector<std::string>{"O", "H", "H"}));
        EXPECT_EQ(m.atom().get_struct_title(), "second");
    }
}

TEST(SdfFormat, ReadSdf_RecordPastTheLastReadsNothing)
{
    QTemporaryDir dir;
    const QString file = write_with_line_ends(dir, "two.sdf", TWO_RECORDS, "\n");
    FormatModel m;
    // With only two records in the file, the reader must stop at its end and not fall back on the
    // last record.
    m.finfo->read_sdf(file.toStdString(), 3);
    EXPECT_EQ(m.atom().get_natom(), 0);
}

TEST(SdfFormat, ReadSdf_AddsAfterAtomsAndShiftsBondsAndMetalsButNotTorsions)
{
    QTemporaryDir dir;
    FormatModel source(mixed_model());
    source.fixed.set_fixed_tor_data(0, 1, 2, 3, 0, 0, 0);
    const std::string file = path_in(dir, "mixed.sdf");
    source.finfo->write_sdf(file);

    // The two atoms already here move the record's atoms by 2: its bond 0-1 becomes 2-3, 2-3
    // becomes 4-5 and the iron goes from 5 to 7. The torsion keeps the numbers of the file, so
    // t[0] is still 0 below.
    FormatModel m(build_model({{"C", 0, 0, 0}, {"C", 1.5, 0, 0}}, {{0, 1, 1}}));
    m.atom().set_struct_title("kept?");
    m.finfo->read_sdf(file, 1);
    ASSERT_EQ(m.atom().get_natom(), 8);
    EXPECT_EQ(m.atom().bond_order(2, 3), 2);
    EXPECT_EQ(m.atom().bond_order(4, 5), 1);
    EXPECT_NE(m.atom().get_flags(7) & METAL_MARK, 0);
    EXPECT_EQ(m.atom().get_struct_title(), "mixed bag");  // the NAME item always sets it
    int t[7];
    m.fixed.get_fixed_tor_data(0, &t[0], &t[1], &t[2], &t[3], &t[4], &t[5], &t[6]);
    EXPECT_EQ(t[0], 0);
}

TEST(SdfFormat, ReadSdf_AromaticBondsGetKekuleOrdersAndEarlierAtomsKeepTheirBonds)
{
    std::string ring = "benzene\n\n\n  6  6  0  0  0  0  0  0  0  0999 V2000\n";
    for (int k = 0; k < 6; ++k) {
        char line[80];
        // A regular hexagon has sides as long as its radius, so 1.39 is also the distance between
        // neighbours. The modulo in the bond lines closes the ring with 6 to 1, and bond type 4
        // means aromatic.
        std::snprintf(line, sizeof line, "%10.4f%10.4f%10.4f C   0  0\n", 1.39 * std::cos(k * M_PI / 3),
                      1.39 * std::sin(k * M_PI / 3), 0.0);
        ring += line;
    }
    for (int k = 0; k < 6; ++k) {
        char line[40];
        std::snprintf(line, sizeof line, "%3d%3d  4  0\n", k + 1, (k + 1) % 6 + 1);
        ring += line;
    }
    ring += "M  END\n$$$$\n";
    QTemporaryDir dir;
    const QString file = write_with_line_ends(dir, "benzene.sdf", ring, "\n");
    // An unbonded pair already in the model is none of the record's business.
    FormatModel m(build_model({{"C", 20, 0, 0}, {"C", 21.5, 0, 0}}));
    m.finfo->read_sdf(file.toStdString(), 1);
    ASSERT_EQ(m.atom().get_natom(), 8);
    // These two carbons stand 1.5 apart, near enough for a bond, so a reader that worked out bonds
    // for the whole model and not just for the new atoms would join them.
    EXPECT_EQ(m.atom().is_bond(0, 1), 0);
    const std::vector<std::tuple<int, int, int>> bonds = bonds_of(m.atom());
    ASSERT_EQ(bonds.size(), 6u);
    std::vector<int> doubles(8, 0);
    for (const auto& [i, j, order] : bonds) {
        doubles[i] += order == 2 ? 1 : 0;
        doubles[j] += order == 2 ? 1 : 0;
    }
    EXPECT_EQ(doubles, (std::vector<int>{0, 0, 1, 1, 1, 1, 1, 1}));
}

// A ring atom as the record states it: element and formal charge.
struct RingAtom {
    const char* symbol;
    int charge;
};

// Bonds and without_double number the atoms as listed in the case, before aromatic_sdf moves them.
// Hydrogens need no entry in without_double, because the test recognises them by symbol.
struct AromaticSdfCase {
    const char* name;
    std::vector<RingAtom> atoms;
    std::vector<std::pair<int, int>> aromatic;  // atoms from 0
    std::vector<std::pair<int, int>> single;
    int doubles;
    std::vector<int> without_double;  // atoms that must keep only single bonds
};

// An SD record whose atoms stand in a row 1.4 angstrom apart, coordinates
// from which no ring could be perceived. Atom k of the cases is written at
// position order[k]; the bond lines come in reverse order.
std::string aromatic_sdf(const AromaticSdfCase& c, const std::vector<int>& order)
{
    // order must hold each number from 0 to the last atom once; a place left out would pass a null
    // symbol to snprintf. Bonds go through the same table as the atoms, so the molecule stays the
    // same under any numbering. Type 4 is aromatic, 1 single.
    std::vector<std::tuple<int, int, int>> bonds;
    for (const auto& [a, b] : c.aromatic)
        bonds.emplace_back(order[a], order[b], 4);
    for (const auto& [a, b] : c.single)
        bonds.emplace_back(order[a], order[b], 1);
    std::string text = std::string(c.name) + "\n\n\n";
    char line[80];
    std::snprintf(line, sizeof line, "%3zu%3zu  0  0  0  0  0  0  0  0999 V2000\n", c.atoms.size(), bonds.size());
    text += line;
    std::vector<RingAtom> placed(c.atoms.size());
    for (std::size_t k = 0; k < c.atoms.size(); ++k)
        placed[order[k]] = c.atoms[k];
    for (std::size_t k = 0; k < placed.size(); ++k) {
        // The formula gives 3 for +1 and 5 for -1. Zero needs its own branch, since 4 - 0 would be
        // the code of a radical.
        const int code = placed[k].charge == 0 ? 0 : 4 - placed[k].charge;
        std::snprintf(line, sizeof line, "%10.4f%10.4f%10.4f %-3s 0  %d\n", 1.4 * k, 0.0, 0.0, placed[k].symbol,
                      code);
        text += line;
    }
    for (auto it = bonds.rbegin(); it != bonds.rend(); ++it) {
        std::snprintf(line, sizeof line, "%3d%3d%3d  0\n", std::get<0>(*it) + 1, std::get<1>(*it) + 1,
                      std::get<2>(*it));
        text += line;
    }
    return text + "M  END\n$$$$\n";
}

std::vector<std::pair<int, int>> ring_of(int first, int size)
{
    std::vector<std::pair<int, int>> ring;
    // The modulo joins the last atom to the first: ring_of(0, 5) gives 0-1, 1-2, 2-3, 3-4 and 4-0.
    for (int k = 0; k < size; ++k)
        ring.emplace_back(first + k, first + (k + 1) % size);
    return ring;
}

// Aromatic bonds take a Kekule form from elements, connections and the
// formal charges of the record, whatever the numbering and however poor the
// coordinates: every atom that can take a double bond has exactly one.
TEST(SdfFormat, ReadSdf_AromaticRingsGetAKekuleFormInAnyNumbering)
{
    std::vector<std::pair<int, int>> indole = ring_of(0, 5);  // N1 C2 C3 C3a C7a
    // The six-membered ring shares the bond 3-4, which ring_of has already made, so only five
    // bonds are added; listing 3-4 again would put it into the record twice.
    for (const auto& bond : std::vector<std::pair<int, int>>{{3, 5}, {5, 6}, {6, 7}, {7, 8}, {8, 4}})
        indole.push_back(bond);
    // Joins the leading atoms, a run of neutral carbons and the rest, so the hydrogens come last.
    // In pyridinium N is 0, the carbons are 1 to 5 and H is 6, which is why its single bond is
    // 0-6.
    auto atoms = [](std::vector<RingAtom> ring, int carbons, std::vector<RingAtom> rest) {
        ring.insert(ring.end(), carbons, RingAtom{"C", 0});
        ring.insert(ring.end(), rest.begin(), rest.end());
        return ring;
    };
    // The doubles are half the number of atoms that take one. In imidazolium the neutral nitrogen
    // 0 takes none while the charged one does, so atoms 1 to 4 share 2. In cyclopentadienide the
    // charged carbon is left out and the other four share 2.
    const AromaticSdfCase cases[] = {
        {"benzene", atoms({}, 6, {}), ring_of(0, 6), {}, 3, {}},
        {"pyridinium", atoms({{"N", 1}}, 5, {{"H", 0}}), ring_of(0, 6), {{0, 6}}, 3, {}},
        {"pyrrole", atoms({{"N", 0}}, 4, {{"H", 0}}), ring_of(0, 5), {{0, 5}}, 2, {0}},
        {"indole", atoms({{"N", 0}}, 8, {{"H", 0}}), indole, {{0, 9}}, 4, {0}},
        {"imidazolium", atoms({{"N", 0}, {"C", 0}, {"N", 1}}, 2, {{"H", 0}, {"H", 0}}), ring_of(0, 5),
         {{0, 5}, {2, 6}}, 2, {0}},
        {"pyrylium", atoms({{"O", 1}}, 5, {}), ring_of(0, 6), {}, 3, {}},
        {"cyclopentadienide", atoms({{"C", -1}}, 4, {}), ring_of(0, 5), {}, 2, {0}},
    };
    for (const AromaticSdfCase& c : cases) {
        const int n = static_cast<int>(c.atoms.size());
        // Entry k is the place where atom k is written. The nitrogen of pyrrole, atom 0 of six,
        // goes to place 0, 5 and 3 in turn, so the assignment cannot lean on meeting it first.
        std::vector<int> as_given(n), reversed(n), rotated(n);
        for (int k = 0; k < n; ++k) {
            as_given[k] = k;
            reversed[k] = n - 1 - k;
            rotated[k] = (k + 3) % n;
        }
        for (const std::vector<int>& order : {as_given, reversed, rotated}) {
            SCOPED_TRACE(std::string(c.name) + " numbered from " + std::to_string(order[0]));
            QTemporaryDir dir;
            const QString file = write_with_line_ends(dir, "ring.sdf", aromatic_sdf(c, order), "\n");
            FormatModel m;
            m.finfo->read_sdf(file.toStdString(), 1);
            ASSERT_EQ(m.atom().get_natom(), n);
            int doubles = 0, bonds = 0;
            std::vector<int> per_atom(n, 0);
            for (const auto& [i, j, bond_order] : bonds_of(m.atom())) {
                ++bonds;
                EXPECT_TRUE(bond_order == 1 || bond_order == 2);
                if (bond_order == 2) {
                    ++doubles;
                    ++per_atom[i];
                    ++per_atom[j];
                }
            }
            EXPECT_EQ(bonds, static_cast<int>(c.aromatic.size() + c.single.size()));
            EXPECT_EQ(doubles, c.doubles);
            for (int k = 0; k < n; ++k) {
                // The symbol is compared through std::string, because two char pointers would
                // compare addresses. Results are looked up at order[k], since the case numbers its
                // atoms as they were before the move.
                const bool without = std::count(c.without_double.begin(), c.without_double.end(), k) > 0 ||
                                     c.atoms[k].symbol == std::string("H");
                EXPECT_EQ(per_atom[order[k]], without ? 0 : 1) << "atom " << k;
                EXPECT_EQ(m.atom().get_formal_charge(order[k]), c.atoms[k].charge) << "atom " << k;
            }
        }
    }
}

// A record with a bad atom number leaves the model as it was.
TEST(SdfFormat, ReadSdf_BadAtomNumbersGiveMessageAndKeepModel)
{
    // Each tail completes a record of two atoms and one bond. The last three have a good bond line
    // and go wrong only in a later entry, so the model must stay unchanged even when the fault
    // comes after the bonds.
    const std::vector<std::string> bad = {
        "  1  3  1  0\nM  END\n$$$$\n",                   // bond to atom 3 of 2
        "  0  2  1  0\nM  END\n$$$$\n",                   // bond to atom 0
        "  2  2  1  0\nM  END\n$$$$\n",                   // bond of an atom to itself
        "  1  2  1  0\nM  CHG  1   5   1\nM  END\n$$$$\n",  // charge on atom 5
        "  1  2  1  0\nM  RAD  1   7   2\nM  END\n$$$$\n",  // radical on atom 7
        "  1  2  1  0\nM  END\n> <METALDATA>\n Metal 9 Coord 1\n\n$$$$\n",
    };
    for (const std::string& tail : bad) {
        SCOPED_TRACE(tail);
        QTemporaryDir dir;
        const std::string text = "bad\n\n\n  2  1  0  0  0  0  0  0  0  0999 V2000\n"
                                 "    0.0000    0.0000    0.0000 C   0  0\n"
                                 "    1.5000    0.0000    0.0000 C   0  0\n" +
                                 tail;
        const QString file = write_with_line_ends(dir, "bad.sdf", text, "\n");
        FormatModel m(build_model({{"N", 5, 5, 5}}));
        MessageRecorder recorder;
        m.finfo->read_sdf(file.toStdString(), 1);
        EXPECT_EQ(recorder.messages.size(), 1u);
        EXPECT_EQ(m.atom().get_natom(), 1);
        // Coordinate and title are checked besides the count, since the record has a title of its
        // own that must not slip in before the refusal.
        EXPECT_EQ(m.atom().get_x(0), 5.0);
        EXPECT_EQ(m.atom().get_struct_title(), "untitled");
    }
}

// Charge codes of the atom lines of C, O and N, the property lines, and the
// formal charges and doublet radicals read from them.
struct ListCase {
    int codes[3];
    const char* lists;
    std::vector<int> charges;
    std::vector<bool> radicals;
};

// The "M  CHG" and "M  RAD" lists replace what the atom lines say, each for
// its own kind; +4 is a charge, not the radical code; a triplet is not held.
// Written again, the record reads back the same.
TEST(SdfFormat, ReadSdf_ChargeAndRadicalListsOverAtomCodesBothWays)
{
    // In the third case the charge list clears the +1 that code 3 gives the nitrogen, but leaves
    // the carbon's radical from code 4. In the fourth the radical list takes that mark away. Code
    // 2 without a list means +2, by 4 minus the code.
    const ListCase cases[] = {
        {{0, 0, 0}, "M  RAD  1   2   2\n", {0, 0, 0}, {false, true, false}},
        {{0, 0, 0}, "M  CHG  1   1   4\n", {4, 0, 0}, {false, false, false}},
        {{4, 0, 3}, "M  CHG  1   2  -1\n", {0, -1, 0}, {true, false, false}},
        {{4, 0, 0}, "M  RAD  1   3   2\n", {0, 0, 0}, {false, false, true}},
        {{0, 0, 0}, "M  RAD  1   1   3\n", {0, 0, 0}, {false, false, false}},
        {{5, 0, 2}, "", {-1, 0, 2}, {false, false, false}},
        {{0, 0, 0}, "M  CHG  2   2   1   3  -1\nM  RAD  1   2   2\n", {0, 1, -1}, {false, true, false}},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.lists);
        QTemporaryDir dir;
        char atoms[200];
        std::snprintf(atoms, sizeof atoms,
                      "    0.0000    0.0000    0.0000 C   0%3d\n    1.4000    0.0000    0.0000 O   0%3d\n"
                      "    3.0000    0.0000    0.0000 N   0%3d\n",
                      c.codes[0], c.codes[1], c.codes[2]);
        const std::string text = std::string("lists\n\n\n  3  1  0  0  0  0  0  0  0  0999 V2000\n") + atoms +
                                 "  1  2  1  0\n" + c.lists + "M  END\n$$$$\n";
        const QString file = write_with_line_ends(dir, "lists.sdf", text, "\n");
        const std::string again = path_in(dir, "again.sdf");
        // The order matters: the first pass reads the text made here and writes again.sdf, which
        // the second pass then reads and holds against the same expectations.
        for (const std::string& path : {file.toStdString(), again}) {
            SCOPED_TRACE(path);
            FormatModel m;
            m.finfo->read_sdf(path, 1);
            ASSERT_EQ(m.atom().get_natom(), 3);
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(m.atom().get_formal_charge(i), c.charges[i]) << "atom " << i;
                EXPECT_EQ((m.atom().get_flags(i) & RADICAL_MARK) != 0, c.radicals[i]) << "atom " << i;
            }
            if (path == file.toStdString())
                m.finfo->write_sdf(again);
        }
    }
}

TEST(SdfFormat, ReadSdf_TruncatedBlocksGiveMessage)
{
    // The first announces three atoms and ends after one; the second has its two atoms but only
    // one of two bonds. In neither case may the atoms that were present stay in the model.
    const std::vector<std::string> cut = {
        "cut\n\n\n  3  0  0  0  0  0  0  0  0  0999 V2000\n    0.0000    0.0000    0.0000 C   0  0\n",
        "cut\n\n\n  2  2  0  0\n    0.0 0.0 0.0 C\n 1.5 0 0 C\n  1  2  1  0\n",
    };
    for (const std::string& text : cut) {
        QTemporaryDir dir;
        const QString file = write_with_line_ends(dir, "cut.sdf", text, "\n");
        FormatModel m;
        MessageRecorder recorder;
        m.finfo->read_sdf(file.toStdString(), 1);
        EXPECT_EQ(recorder.messages.size(), 1u);
        EXPECT_EQ(m.atom().get_natom(), 0);
    }
}

// An atom that names no element (a query atom "R#") would leave a part of
// the record: the record is refused, the model kept.
TEST(SdfFormat, ReadSdf_UnknownElementRefusesTheRecord)
{
    QTemporaryDir dir;
    const QString file = write_with_line_ends(
        dir, "r.sdf",
        "r\n\n\n  3  2  0  0\n 0 0 0 C\n 1.5 0 0 C\n 3 0 0 R#\n  1  2  1  0\n  2  3  1  0\nM  END\n$$$$\n",
        "\n");
    FormatModel m;
    MessageRecorder recorder;
    m.finfo->read_sdf(file.toStdString(), 1);
    // Leaving out only atom 3 would also lose its bond to atom 2, so no atom is kept. The message
    // counts from 1, as the file does.
    EXPECT_EQ(m.atom().get_natom(), 0);
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_TRUE(recorder.saw_text("atom 3 is R#, which is no element"));
}

// A double bond drawn as either E or Z (bond stereo 3) stays so: the SD
// writer writes it so, and the SMILES writer gives it no marks, where a
// double bond without the mark is written as its coordinates have it. A
// deuterium atom is read as hydrogen with a box.
TEST(SdfFormat, ReadSdf_WriteSdf_EitherDoubleBondsStayEither)
{
    // The '@' holds the place of the stereo field of bond 2-3 and occurs once, so the replacement
    // below cannot hit anything else. Atoms 1 and 4 lie on opposite sides of the double bond,
    // which gives the SMILES writer a geometry to mark.
    const std::string butene = "2-butene\n\n\n 12 11  0  0  0  0  0  0  0  0999 V2000\n"
                               "   -1.9000    0.4000    0.0000 C   0  0\n"
                               "   -0.6700   -0.4200    0.0000 C   0  0\n"
                               "    0.6700    0.4200    0.0000 C   0  0\n"
                               "    1.9000   -0.4000    0.0000 C   0  0\n"
                               "   -2.8000   -0.2200    0.0000 H   0  0\n"
                               "   -1.9000    1.0500    0.8800 H   0  0\n"
                               "   -1.9000    1.0500   -0.8800 D   0  0\n"
                               "   -0.6700   -1.5000    0.0000 H   0  0\n"
                               "    0.6700    1.5000    0.0000 H   0  0\n"
                               "    2.8000    0.2200    0.0000 H   0  0\n"
                               "    1.9000   -1.0500    0.8800 H   0  0\n"
                               "    1.9000   -1.0500   -0.8800 H   0  0\n"
                               "  1  2  1  0\n  2  3  2  @\n  3  4  1  0\n  1  5  1  0\n  1  6  1  0\n  1  7  1  0\n"
                               "  2  8  1  0\n  3  9  1  0\n  4 10  1  0\n  4 11  1  0\n  4 12  1  0\nM  END\n$$$$\n";
    QTemporaryDir dir;
    for (const char* stereo : {"3", "0"}) {
        SCOPED_TRACE(std::string("bond stereo ") + stereo);
        std::string text = butene;
        text.replace(text.find('@'), 1, stereo);
        FormatModel m;
        MessageRecorder recorder;
        m.finfo->read_sdf(temp_file(dir, "in.sdf", text), 1);
        ASSERT_EQ(m.atom().get_natom(), 12);
        EXPECT_EQ(m.atom().get_atomnum(6), 1);
        ASSERT_EQ(recorder.messages.size(), 1u);
        EXPECT_TRUE(recorder.saw_text("1 atom of deuterium or tritium was read as hydrogen"));
        const std::string out = temp_path(dir, "out.sdf");
        m.finfo->write_sdf(out);
        const std::vector<std::string> lines = lines_of(out);
        const auto bond = std::find_if(lines.begin(), lines.end(),
                                       [](const std::string& l) { return l.rfind("  2  3  2", 0) == 0; });
        ASSERT_NE(bond, lines.end());
        EXPECT_EQ(*bond, std::string("  2  3  2  ") + stereo);
        const std::string smiles = temp_path(dir, "out.smi");
        m.finfo->write_smiles(smiles);
        const std::string line = lines_of(smiles).at(0);
        // Both sides are truth values: the marks must be missing for stereo 3 and present for 0,
        // so one comparison serves both rounds.
        EXPECT_EQ(line.find_first_of("/\\") == std::string::npos, stereo == std::string("3")) << line;
    }
}
}  // namespace

namespace {
// Records are found past the blocks in which the reader scans for them.
TEST(SdfFormat, ReadSdf_RecordFarIntoALargeFileIsFound)
{
    std::string text;
    for (int k = 1; k <= 2000; ++k)
        text += "r" + std::to_string(k) +
                "\n\n\n  1  0  0  0  0  0  0  0  0  0999 V2000\n    0.0000    0.0000    0.0000 C   0  0\n"
                "M  END\n$$$$\n";
    // The text has to reach into a fourth block of 64 KiB and does so only just, with about 199000
    // characters against 196608; shorter or fewer records would fail here. Records 700, 1500 and
    // 2000 start in the second, third and fourth block.
    ASSERT_GT(text.size(), 3u * 65536u);
    QTemporaryDir dir;
    for (const char* ending : {"\n", "\r\n", "\r"}) {
        const QString file = write_with_line_ends(dir, "many.sdf", text, ending);
        for (int n : {1, 700, 1500, 2000}) {
            FormatModel m;
            m.finfo->read_sdf(file.toStdString(), n);
            EXPECT_EQ(m.atom().get_struct_title(), "r" + std::to_string(n));
        }
    }
}
}  // namespace

// Records are found wherever reading goes next, also after the file was
// rewritten with the same length (within one tick of the file clock) or
// grew by an appended record.
TEST(SdfFormat, ReadSdf_RecordsInAnyOrderFollowARewrittenFile)
{
    auto records = [](const std::vector<std::string>& titles) {
        std::string text;
        for (const std::string& title : titles)
            text += title +
                    "\n\n\n  1  0  0  0  0  0  0  0  0  0999 V2000\n    0.0000    0.0000    0.0000 C   0  0\n"
                    "M  END\n$$$$\n";
        return text;
    };
    const std::vector<std::string> first = {"a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8", "a9"};
    // As long as the first, with every record but the first moved by one.
    const std::vector<std::string> second = {"bb1", "b2", "b3", "b4", "b5", "b6", "b7", "b8", "9"};
    QTemporaryDir dir;
    for (const char* ending : {"\n", "\r\n", "\r"}) {
        SCOPED_TRACE(std::string(ending) == "\n" ? "LF" : std::string(ending) == "\r" ? "CR" : "CRLF");
        const QString file = write_with_line_ends(dir, "order.sdf", records(first), ending);
        // The numbers jump forward, back and to the last record, so reading cannot count on moving
        // ahead only. Each read has a new FormatModel, so a position remembered in one Finfo
        // cannot help the next.
        for (int n : {7, 2, 9, 1, 8}) {
            FormatModel m;
            m.finfo->read_sdf(file.toStdString(), n);
            EXPECT_EQ(m.atom().get_struct_title(), first[n - 1]);
        }
        write_with_line_ends(dir, "order.sdf", records(second), ending);
        for (int n : {5, 9, 3}) {
            FormatModel m;
            m.finfo->read_sdf(file.toStdString(), n);
            EXPECT_EQ(m.atom().get_struct_title(), second[n - 1]);
        }
        std::vector<std::string> longer = second;
        longer.push_back("c10");
        // The earlier records keep their places and the file grows; record 10 must be found
        // although the reads before saw only nine.
        write_with_line_ends(dir, "order.sdf", records(longer), ending);
        FormatModel m;
        m.finfo->read_sdf(file.toStdString(), 10);
        EXPECT_EQ(m.atom().get_struct_title(), "c10");
    }
}

namespace {
// A record end indented by blanks is found where its line crosses the end of
// a block of the scan (64 KiB), however much of the line each block holds.
TEST(SdfFormat, ReadSdf_IndentedRecordEndAcrossABlockIsFound)
{
    const std::string record1_head = "first\n\n\n  1  0  0  0  0  0  0  0  0  0999 V2000\n"
                                      "    0.0000    0.0000    0.0000 C   0  0\nM  END\n";
    const std::string record2 = "second\n\n\n  1  0  0  0  0  0  0  0  0  0999 V2000\n"
                                "    0.0000    0.0000    0.0000 O   0  0\nM  END\n$$$$\n";
    // Must agree with the block size of the scan; otherwise the record end no longer crosses a
    // block's end and the cases test nothing special.
    constexpr std::size_t BLOCK = 65536;
    struct Case {
        std::size_t blanks;  // before "$$$$"
        std::size_t before;  // characters of the line in the first block
    };
    // The line holds blanks + 4 characters before its line end. {80, 84} leaves only the line end
    // for the next block, {80, 1} puts a single blank into the first, and {0, 3} cuts the "$$$$"
    // itself after three characters.
    const Case cases[] = {{80, 1}, {80, 40}, {80, 64}, {80, 70}, {80, 84}, {200, 150}, {3, 2}, {0, 3}};
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE("blanks " + std::to_string(c.blanks) + ", in the first block " + std::to_string(c.before));
        // Filler lines bring the record-end line to start `before`
        // characters before the block's end.
        std::string text = record1_head;
        const std::size_t start = BLOCK - c.before;
        // One filler is 11 + 70 = 81 characters. The loop stops with 1 to 81 characters missing,
        // so the length in the next line, what is missing less 1 for the line end, cannot drop
        // below zero and wrap around in size_t.
        while (text.size() + 81 < start)
            text += "> <filler>\n" + std::string(69, 'x') + "\n";
        text += std::string(start - text.size() - 1, 'y') + "\n";
        ASSERT_EQ(text.size(), start);
        text += std::string(c.blanks, ' ') + "$$$$\n" + record2;
        // Line ends must stay plain here: "\r\n" would add a character for each line and shift the
        // record end away from the block's end.
        const QString file = write_with_line_ends(dir, "indented.sdf", text, "\n");
        FormatModel m;
        m.finfo->read_sdf(file.toStdString(), 2);
        EXPECT_EQ(m.atom().get_struct_title(), "second");
        ASSERT_EQ(m.atom().get_natom(), 1);
        EXPECT_EQ(m.atom().get_atomnum(0), 8);
    }
}
}  // namespace
