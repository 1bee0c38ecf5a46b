// The MMX and MM3 parameter files of the data directory as the program reads
// them at start-up: both load without a box, every type that the typers give
// has its atom record, and each element's first record is its default type.

#include "forcefield/atom_k.h"
#include "forcefield/crossterm_k.h"
#include "forcefield/forcefield.h"
#include "forcefield/parameters.h"
#include "forcefield/torsion_k.h"
#include "forcefield/vdw_k.h"
#include "model/datadir.h"
#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Loaded {
    ForceField ff;
    Parameters params{&ff};
    bool mmx_box = false;
    bool mm3_box = false;
    Loaded()
    {
        MessageRecorder boxes;
        params.read_startup_files(data_directory());
        mmx_box = boxes.saw_text("mmxconst.prm");
        mm3_box = boxes.saw_text("mm3.prm");
    }
    const Atom_k& types(Field field)
    {
        ff.set_field(field);
        params.get_parameters(field);
        return *params.atom_k;
    }
};

Loaded& loaded()
{
    static Loaded files;
    return files;
}

std::vector<int> range(int first, int last)
{
    std::vector<int> v;
    for (int t = first; t <= last; ++t)
        v.push_back(t);
    return v;
}

// Every type number that the quick and the full typer, the hydrogen adder and
// the metal rules give in each field (a 0 there means "no type" and is left out).
std::vector<int> typer_types(Field field)
{
    std::vector<int> list = range(1, 19);
    std::vector<int> more;
    if (field == Field::MMX) {
        more = {20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39,
                40, 41, 42, 44, 46, 47, 48, 49, 50, 51, 52, 53, 54, 56, 57, 58, 60, 61, 62, 63,
                65, 66, 67, 68, 70, 74, 77, 79, 81, 82, 83, 84, 85};
    } else {
        more = {21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 32, 34, 36, 37, 38, 39, 40, 41, 42,
                44, 45, 46, 47, 48, 49, 50, 56, 57, 58, 60, 67, 68, 69, 73, 74, 75, 77, 78,
                81, 108, 110, 111, 113, 124, 143, 145, 146, 148, 153, 154, 155, 159, 163, 200};
    }
    list.insert(list.end(), more.begin(), more.end());
    for (int t = 301; t <= 383; ++t) {
        if (t != 333 && t != 335)  // no element has these
            list.push_back(t);
    }
    return list;
}

TEST(MmxMm3Files, LoadAtStartupWithoutABox)
{
    Loaded& files = loaded();
    EXPECT_FALSE(files.mmx_box);
    EXPECT_FALSE(files.mm3_box);
    EXPECT_EQ(files.types(Field::MMX).get_number(1), 6);
    EXPECT_EQ(files.ff.field(), Field::MMX);
    EXPECT_EQ(files.types(Field::MM3).get_number(1), 6);
    EXPECT_EQ(files.ff.field(), Field::MM3);
}

// Lines per keyword of a data file.
std::map<std::string, int> keyword_lines(const std::string& path)
{
    std::map<std::string, int> counts;
    std::ifstream in(path);
    std::string line, keyword;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        if (words >> keyword)
            ++counts[keyword];
    }
    return counts;
}

// Every record is read: the reader skips a malformed line without a word.
TEST(MmxMm3Files, EveryRecordReachesItsTable)
{
    for (const auto& [field, file] : {std::pair<Field, const char*>{Field::MMX, "/mmxconst.prm"},
                                      std::pair<Field, const char*>{Field::MM3, "/mm3.prm"}}) {
        SCOPED_TRACE(file);
        std::map<std::string, int> lines = keyword_lines(data_directory() + file);
        Loaded& files = loaded();
        files.types(field);
        const Parameters& p = files.params;
        const std::pair<const char*, int> stored[] = {
            {"atom", p.atom_k->get_natomtype()},   {"piatom", p.atom_k->get_npiatom()},
            {"bond", p.bond_k->get_nbnd()},         {"bond5", p.bond_k->get_nbnd5()},
            {"pibond", p.bond_k->get_npibond()},    {"dipole", p.bond_k->get_ndipole()},
            {"angle", p.angle_k->get_nang()},       {"angle4", p.angle_k->get_nang4()},
            {"torsion", p.torsion_k->get_ntor()},   {"torsion4", p.torsion_k->get_ntor4()},
            {"torsion5", p.torsion_k->get_ntor5()}, {"strbnd", p.crossterm_k->get_nstrbnd()},
            {"opbend", p.crossterm_k->get_nopbend()}, {"strtors", p.crossterm_k->get_nstrtor()},
            {"angang", p.crossterm_k->get_nangang()}, {"vdwpr", p.vdw_k->get_nvdwpr()},
        };
        for (const auto& [keyword, rows] : stored)
            EXPECT_EQ(rows, lines[keyword]) << keyword;
        EXPECT_GT(lines["atom"], 100);
        EXPECT_GT(lines["torsion"], 500);
    }
}

TEST(MmxMm3Files, EveryTyperTypeHasAnAtomRecord)
{
    for (Field field : {Field::MMX, Field::MM3}) {
        const Atom_k& k = loaded().types(field);
        for (int t : typer_types(field))
            EXPECT_GT(k.get_number(t), 0) << "field " << field << " type " << t;
    }
}

TEST(MmxMm3Files, AtomRecordsGiveElementLigandsAndValency)
{
    struct Case {
        Field field;
        int type, number, ligands, valency;
    };
    const Case cases[] = {
        {Field::MMX, 1, 6, 4, 4},    {Field::MMX, 2, 6, 3, 3},    {Field::MMX, 4, 6, 2, 2},     {Field::MMX, 5, 1, 1, 1},
        {Field::MMX, 6, 8, 2, 4},    {Field::MMX, 7, 8, 1, 3},    {Field::MMX, 8, 7, 3, 4},     {Field::MMX, 9, 7, 3, 3},
        {Field::MMX, 20, 104, 1, 1}, {Field::MMX, 37, 7, 2, 3},   {Field::MMX, 38, 16, 1, 3},   {Field::MMX, 40, 6, 3, 3},
        {Field::MMX, 41, 7, 4, 4},   {Field::MMX, 42, 8, 1, 4},   {Field::MMX, 47, 15, 5, 5},   {Field::MMX, 60, 1, 1, 1},
        {Field::MMX, 66, 8, 1, 3},   {Field::MMX, 77, 7, 2, 4},   {Field::MMX, 84, 53, 0, 0},   {Field::MMX, 85, 6, 2, 2},
        {Field::MMX, 312, 26, 0, 6}, {Field::MMX, 301, 3, 0, 4},  {Field::MM3, 1, 6, 4, 4},     {Field::MM3, 6, 8, 2, 4},
        {Field::MM3, 7, 8, 1, 3},    {Field::MM3, 8, 7, 3, 4},    {Field::MM3, 37, 7, 2, 3},    {Field::MM3, 50, 6, 3, 3},
        {Field::MM3, 111, 7, 3, 3},  {Field::MM3, 163, 8, 3, 4},  {Field::MM3, 200, 1, 1, 1},   {Field::MM3, 312, 26, 0, 6},
    };
    for (const Case& c : cases) {
        const Atom_k& k = loaded().types(c.field);
        SCOPED_TRACE("field " + std::to_string(field_code(c.field)) + " type " + std::to_string(c.type));
        EXPECT_EQ(k.get_number(c.type), c.number);
        EXPECT_EQ(k.get_ligands(c.type), c.ligands);
        EXPECT_EQ(k.get_valency(c.type), c.valency);
    }
}

TEST(MmxMm3Files, FirstRecordOfAnElementIsItsDefaultType)
{
    struct Case {
        const char* symbol;
        int mmx, mm3;
    };
    const Case cases[] = {
        {"H", 5, 5},   {"C", 1, 1},    {"N", 8, 8},    {"O", 6, 6},     {"F", 11, 11},
        {"Cl", 12, 12}, {"Br", 13, 13}, {"I", 14, 14},  {"S", 15, 15},   {"P", 25, 25},
        {"Si", 19, 19}, {"B", 26, 26},  {"Se", 34, 34}, {"Li", 301, 301}, {"Mg", 304, 304},
        {"Ca", 306, 306}, {"Fe", 312, 312}, {"LP", 20, 1},
    };
    const Atom_k& k = *loaded().params.atom_k;
    for (const Case& c : cases) {
        EXPECT_EQ(k.get_default_mmx_type(c.symbol), c.mmx) << c.symbol;
        EXPECT_EQ(k.get_default_mm3_type(c.symbol), c.mm3) << c.symbol;
    }
}

// The coordination-bond term combines the metal's van der Waals row with the
// ligand's, and attracts through the ligand's lone-pair value under MMX.
TEST(MmxMm3Files, MetalCentresAndLigandsHaveVanDerWaalsRows)
{
    struct Case {
        Field field;
        int type;
        double radius, eps;
        int lpd;
    };
    const Case cases[] = {
        {Field::MMX, 312, 2.2, 0.02, 0}, {Field::MMX, 304, 2.2, 0.015, 0}, {Field::MMX, 301, 2.0, 0.02, 0},
        {Field::MMX, 6, 1.74, 0.05, 100}, {Field::MMX, 8, 1.82, 0.055, 100}, {Field::MMX, 5, 1.5, 0.047, 0},
        {Field::MM3, 306, 2.81, 0.134, 0}, {Field::MM3, 301, 2.55, 0.007, 0}, {Field::MM3, 312, 2.2, 0.02, 0},
    };
    for (const Case& c : cases) {
        Loaded& files = loaded();
        files.types(c.field);
        const Vdw_k& v = *files.params.vdw_k;
        SCOPED_TRACE("field " + std::to_string(field_code(c.field)) + " type " + std::to_string(c.type));
        ASSERT_TRUE(v.find_vdw(c.type));
        EXPECT_DOUBLE_EQ(v.get_rad(c.type), c.radius);
        EXPECT_DOUBLE_EQ(v.get_eps(c.type), c.eps);
        EXPECT_EQ(v.get_lpd(c.type), c.lpd);
    }
}

// Index of the first of `count` rows whose key equals `wanted`, or -1: the
// row that a look-up by key finds.
template <class KeyOf>
int first_row(int count, KeyOf key_of, const std::string& wanted)
{
    for (int i = 0; i < count; ++i) {
        if (key_of(i) == wanted)
            return i;
    }
    return -1;
}

// Published MM3 rows that the format holds otherwise, read back as the
// parameter assignment finds them.
TEST(MmxMm3Files, Mm3RowsAreMappedForTheirLookups)
{
    Loaded& files = loaded();
    files.types(Field::MM3);
    const Crossterm_k& x = *files.params.crossterm_k;
    // strtors 0 1 2 0 with the threefold constant 0.270 of the central bond.
    const int st = first_row(x.get_nstrtor(), [&](int i) { return x.get_str_tor(i); }, "001002");
    ASSERT_GE(st, 0);
    EXPECT_DOUBLE_EQ(x.get_str_torcon(st), 0.27);
    // opbend 1 2 0 0 (type 1 bent out of the plane at centre 2, 0.100) as 0 2 1 0.
    const int ob = first_row(x.get_nopbend(), [&](int i) { return x.get_iopb(i); }, "000002001000");
    ASSERT_GE(ob, 0);
    EXPECT_DOUBLE_EQ(x.get_copb(ob), 0.1);
    // strbnd 1 1 5 0.080 0.080: both bonds take part, so c2 is 0.
    const int sb = first_row(x.get_nstrbnd(), [&](int i) { return x.get_stbn(i); }, "001001005");
    ASSERT_GE(sb, 0);
    EXPECT_DOUBLE_EQ(x.get_stbncon(sb).first, 0.08);
    EXPECT_DOUBLE_EQ(x.get_stbncon(sb).second, 0.08);
    EXPECT_DOUBLE_EQ(x.get_stbncon(sb).third, 0.0);
    // hbond 2 21 2.65 0.55 becomes a pair row with the hydrogen type second.
    const Vdw_k& v = *files.params.vdw_k;
    const int hb = first_row(v.get_nvdwpr(), [&](int i) { return v.get_kv(i); }, "002021");
    ASSERT_GE(hb, 0);
    EXPECT_EQ(v.get_ia2(hb), 21);
    EXPECT_DOUBLE_EQ(v.get_radius(hb), 2.65);
    EXPECT_DOUBLE_EQ(v.get_epsilon(hb), 0.55);
    // torsion 1 1 1 2: 0.200 phase 0 n 1, -0.200 phase 180 n 2, 1.300 phase 0 n 3.
    const Torsion_k& t = *files.params.torsion_k;
    const int tr = first_row(t.get_ntor(), [&](int i) { return t.get_kv(i); }, "001001001002");
    ASSERT_GE(tr, 0);
    EXPECT_DOUBLE_EQ(t.get_tv1(tr), 0.2);
    EXPECT_EQ(t.get_phase1(tr), 1);
    EXPECT_DOUBLE_EQ(t.get_tv2(tr), -0.2);
    EXPECT_EQ(t.get_phase2(tr), -1);
    EXPECT_DOUBLE_EQ(t.get_tv3(tr), 1.3);
    EXPECT_EQ(t.get_phase3(tr), 1);
}

// Published in-plane rows win over the rows that a type borrows: the lone
// pair of pyridine's nitrogen (MMX 37) takes anglep 2 37 20, not the amine
// nitrogen's row.
TEST(MmxMm3Files, PyridineLonePairAngleIsThePublishedRow)
{
    Loaded& files = loaded();
    files.types(Field::MMX);
    const Angle_k& a = *files.params.angle_k;
    const int row = first_row(a.get_nang(), [&](int i) { return a.get_ktype(i); }, "002037020");
    ASSERT_GE(row, 0);
    EXPECT_DOUBLE_EQ(a.get_con(row), 0.5);
    EXPECT_DOUBLE_EQ(a.get_ang(row).first, 122.5);
}

}  // namespace
