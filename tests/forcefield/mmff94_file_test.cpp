// The MMFF94 parameter file in the data directory, read by the parameter reader: every record
// lands in its table, and spot checks against published MMFF94 rows (data/README.md quotes
// each source row).

#include "forcefield/forcefield.h"
#include "forcefield/parameters.h"
#include "model/datadir.h"
#include "tests/forcefield/param_key.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Index of the first of `count` rows whose key equals `wanted`, or -1.
template <class Key, class KeyOf>
int first_row(int count, KeyOf key_of, const Key& wanted)
{
    // Scans from the front, so with repeated keys the earliest row is returned; the stretch-bend
    // test relies on this to check row order. A count of 0 gives -1 without calling key_of.
    for (int i = 0; i < count; ++i)
        if (key_of(i) == wanted)
            return i;
    return -1;
}

// Lines per keyword of the file, comments and blank lines left out.
std::map<std::string, int> keyword_lines(const std::string& path)
{
    // A path that cannot be opened leaves the map empty instead of raising an error.
    std::map<std::string, int> counts;
    std::ifstream in(path);
    std::string line, keyword;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        // On a blank line the extraction fails and keyword may still hold the word of an earlier
        // line, so the stream is tested before keyword is looked at. A successful extraction gives
        // at least one character, which makes keyword[0] valid.
        if (words >> keyword && keyword[0] != '#')
            ++counts[keyword];
    }
    return counts;
}

// The file read once as at start-up, saved as the MMFF94 copy and made live again.
struct Mmff94 {
    // Must stay declared before params: members are initialised in declaration order and params
    // takes the address of ff. Destruction runs in reverse, so ff also outlives params.
    ForceField ff;
    Parameters params{&ff};
    std::string path = data_directory() + "/mmff94.prm";
    // Result of readfile, kept because a constructor cannot use ASSERT macros; the first test
    // checks it.
    int opened = 0;
    Mmff94()
    {
        // The order matters. Reading fills the live rows, saving copies them to the MMFF94 set,
        // and getting brings that set back. The tests therefore see what survives the whole round
        // trip, and a kind that the save left out would show up as missing rows.
        opened = params.readfile(path);
        params.save_parameters(Field::MMFF94);
        params.get_parameters(Field::MMFF94);
    }
};

// The file is read on the first call and the one object is shared by the tests, whichever of them
// runs first. Constness covers the table pointers in params but not the tables behind them, so a
// test must not call make, update or clear through them: later tests would see the change.
const Mmff94& mmff()
{
    static const Mmff94 loaded;
    return loaded;
}

// Far below the last printed digit of the table values, so a wrong digit fails, while rounding
// from parsing decimal text passes.
const double TOL = 1e-9;

// Compares three counts per keyword: rows stored, lines in the file and, where known, rows
// published. A record dropped or merged by the reader breaks the first comparison, and a line
// missing from the file breaks the second.
TEST(Mmff94File, EveryRecordReachesItsTable)
{
    const Mmff94& m = mmff();
    // ASSERT ends this test alone. The other tests still run after a failed read and then fail on
    // their own lookups.
    ASSERT_EQ(m.opened, 1) << m.path;
    std::map<std::string, int> lines = keyword_lines(m.path);
    const Parameters& p = m.params;
    struct Kind {
        const char* keyword;
        int published;  // rows of the published table, -1 for rows of our own making
        int stored;
    };
    // File keyword beside the row count it must fill. The names differ in places: "angle3del1" is
    // counted by get_ndel31, and "mmffchrg" by get_ncharge, the count of the general charge table.
    const Kind kinds[] = {
        {"atom", -1, p.atom_k->get_natomtype()},
        {"bond", 442, p.bond_k->get_nbnd()},
        {"bonddel", 51, p.bond_k->get_ndeloc()},
        {"angle", 1838, p.angle_k->get_nang()},
        {"angledel1", 345, p.angle_k->get_ndel1()},
        {"angledel2", 38, p.angle_k->get_ndel2()},
        {"angle3", 28, p.angle_k->get_nang3()},
        {"angle4", 76, p.angle_k->get_nang4()},
        {"angle3del1", 1, p.angle_k->get_ndel31()},
        {"angle3del2", 3, p.angle_k->get_ndel32()},
        {"angle4del1", 9, p.angle_k->get_ndel41()},
        {"angle4del2", 4, p.angle_k->get_ndel42()},
        {"strbnd", 282, p.crossterm_k->get_nstrbnd()},
        {"opbend", 117, p.crossterm_k->get_nopbend()},
        {"torsion", 665, p.torsion_k->get_ntor()},
        {"torsiondel", 128, p.torsion_k->get_ntordel()},
        {"torsion4", 38, p.torsion_k->get_ntor4()},
        {"torsion5", 95, p.torsion_k->get_ntor5()},
        {"mmffchrg", -1, p.charge_k->get_ncharge()},
        {"bndchrg", -1, p.charge_k->get_nbndchrg()},
        {"bndchrgdel", -1, p.charge_k->get_nbndchrgdel()},
    };
    for (const Kind& kind : kinds) {
        // operator[] yields 0 for a keyword the file lacks, so the table must then be empty as
        // well. It may insert that entry, which is why lines is not const.
        EXPECT_EQ(kind.stored, lines[kind.keyword]) << kind.keyword;
        if (kind.published >= 0) {
            EXPECT_EQ(kind.stored, kind.published) << kind.keyword;
        }
    }
    // 95 published types, 15 of the program's own, 81 metal centres.
    EXPECT_EQ(p.atom_k->get_natomtype(), 191);
    // Counted in the file, since these rows are looked up by type and not through a row count. One
    // row per atom type is expected: 95 + 15 + 81 = 191.
    EXPECT_EQ(lines["vdwmmff"], 191);
}

// The test sets nothing in ff itself; the object is reached through the pointer handed to params.
// Derived units are written as expressions, so the expected values carry full precision.
TEST(Mmff94File, SettingsGiveTheMmff94EnergyForms)
{
    const ForceField& ff = mmff().ff;
    EXPECT_EQ(ff.field(), Field::MMFF94);
    // MMFF94 stretch energy is 143.9325 * kb / 2 * d^2 * (1 + cs * d + 7/12 * cs^2 * d^2) with cs
    // = -2. That gives a unit of 71.96625, a cubic term of -2 and a quartic term of 7/12 * 4 =
    // 2.3333.
    EXPECT_NEAR(ff.bondunit, 143.9325 / 2, TOL);
    EXPECT_NEAR(ff.bondcubic, -2.0, TOL);
    EXPECT_NEAR(ff.bondquartic, 7.0 / 12.0 * 4.0, TOL);
    // 143.9325 md A to kcal/mol times (pi/180)^2 or pi/180, unrounded.
    EXPECT_DOUBLE_EQ(ff.angleunit, 143.9325 / 2 / (57.29577951308232 * 57.29577951308232));
    // About -0.0069813 per degree. The rounded -0.007 misses this by about 2e-5 and would fail.
    EXPECT_NEAR(ff.anglecubic, -0.4 / 57.29577951308232, TOL);  // -0.4 per radian
    // The MMFF94 bend stops at the cubic term, so the higher ones must be exactly zero.
    EXPECT_EQ(ff.anglequartic, 0.0);
    EXPECT_EQ(ff.anglepentic, 0.0);
    EXPECT_EQ(ff.anglesextic, 0.0);
    // About 2.512096. The commonly printed 2.51210 is a rounding of it and would not pass
    // EXPECT_DOUBLE_EQ, which allows a difference of a few units in the last binary place.
    EXPECT_DOUBLE_EQ(ff.strbndunit, 143.9325 / 57.29577951308232);
    // The factor one half in front of the three-term MMFF94 torsion sum.
    EXPECT_NEAR(ff.torsionunit, 0.5, TOL);
    EXPECT_EQ(ff.vdwscale, 1.0);
    EXPECT_EQ(ff.dielectric, 1.0);
    // MMFF94 scales 1-4 electrostatics by 0.75 and leaves 1-4 van der Waals terms at full
    // strength.
    EXPECT_NEAR(ff.chrg14scale, 0.75, TOL);
}

// tclass and tclass1 are separate columns and can differ: type 37 has 2 and 1, while type 1 has 1
// in both.
struct AtomCase {
    int type;
    const char* symbol;
    int number, ligands, valency, tclass, tclass1;
};

TEST(Mmff94File, AtomTypesMatchPublishedRows)
{
    const Atom_k& a = *mmff().params.atom_k;
    // Looked up by type number, so the cases span the range, from low types to 107, 114 and the
    // metal centre 312.
    const AtomCase cases[] = {
        {1, "C", 6, 4, 4, 1, 1},    {37, "C", 6, 3, 3, 2, 1},   {45, "N", 7, 3, 3, 10, 8},
        {90, "Cl", 17, 0, 0, 90, 90}, {21, "H", 1, 1, 1, 21, 5}, {107, "H", 1, 1, 1, 5, 5},
        {114, "Se", 34, 2, 4, 15, 15}, {312, "Fe", 26, 0, 0, 300, 300},
    };
    for (const AtomCase& c : cases) {
        // The checks share source lines across the cases, so the trace is what tells which type
        // failed.
        SCOPED_TRACE(c.type);
        EXPECT_EQ(a.get_symbol(c.type), c.symbol);
        EXPECT_EQ(a.get_number(c.type), c.number);
        EXPECT_EQ(a.get_ligands(c.type), c.ligands);
        EXPECT_EQ(a.get_valency(c.type), c.valency);
        EXPECT_EQ(a.get_tclass(c.type), c.tclass);
        EXPECT_EQ(a.get_tclass1(c.type), c.tclass1);
    }
    // The trailing blanks belong to the stored text; a reader that trimmed them would fail here.
    EXPECT_EQ(a.get_description(1), "ALKYL CARBON           ");
    // Type 107 is hydrogen by atomic number but carries the mass of deuterium, so the weight
    // cannot have been taken from the element.
    EXPECT_NEAR(a.get_weight(107), 2.0141, TOL);
}

// The first row of an element is its default type: the metal centre, with
// bonded parameters, not the free ion, for the elements MMFF94 has ions of.
TEST(Mmff94File, MetalCentreIsTheDefaultTypeOfItsElement)
{
    const Atom_k& a = *mmff().params.atom_k;
    // The last three entries are ordinary elements. Chlorine must give 12, the bonded type, and
    // not the ion type 90.
    const std::pair<const char*, int> cases[] = {
        {"Li", 301}, {"Na", 303}, {"Mg", 304}, {"K", 305}, {"Ca", 306},
        {"Fe", 312}, {"Cu", 315}, {"Zn", 316}, {"Co", 313},
        {"C", 1},    {"Cl", 12},  {"H", 5},
    };
    for (const auto& [symbol, type] : cases)
        EXPECT_EQ(a.get_default_mmff_type(symbol), type) << symbol;
}

// delocalised picks the table to search, since the same pair of types can have a row in both.
struct PairCase {
    bool delocalised;
    std::string key;
    double first, second;
};

TEST(Mmff94File, BondsMatchPublishedRows)
{
    const Bond_k& b = *mmff().params.bond_k;
    const PairCase cases[] = {
        {false, param_key({1, 1}), 4.258, 1.508},   {false, param_key({2, 14}), 2.062, 2.025},
        {false, param_key({8, 19}), 4.254, 1.700},  {false, param_key({34, 36}), 6.163, 1.028},
        {false, param_key({44, 63}), 3.589, 1.717}, {false, param_key({11, 26}), 6.204, 1.575},
        {true, param_key({2, 2}), 5.310, 1.430},    {true, param_key({37, 39}), 5.650, 1.388},
        {true, param_key({3, 9}), 6.273, 1.364},    {true, param_key({4, 63}), 5.633, 1.416},
    };
    for (const PairCase& c : cases) {
        SCOPED_TRACE(c.key);
        if (c.delocalised) {
            int i = first_row(b.get_ndeloc(), [&](int r) { return b.get_kbdel(r); }, c.key);
            // ASSERT and not EXPECT, because -1 would otherwise be used as a row index below. It
            // leaves the whole test, so the cases after a missing row are not checked.
            ASSERT_GE(i, 0);
            EXPECT_NEAR(b.get_sdel(i), c.first, TOL);
            EXPECT_NEAR(b.get_tdel(i), c.second, TOL);
        } else {
            int i = first_row(b.get_nbnd(), [&](int r) { return b.get_kb(r); }, c.key);
            ASSERT_GE(i, 0);
            EXPECT_NEAR(b.get_s(i), c.first, TOL);
            EXPECT_NEAR(b.get_t(i), c.second, TOL);
        }
    }
}

// One angle table read through its accessors.
struct AngleTable {
    // Taken once when the table entry is built; valid for the length of the test because the
    // tables do not change.
    int count;
    std::function<std::string(int)> key;
    std::function<double(int)> con;
    std::function<tripleF(int)> ang;
};

struct AngleCase {
    int kind;  // the MMFF94 angle type
    std::string key;
    double ka, theta0;
};

TEST(Mmff94File, AnglesMatchPublishedRowsInTheTableOfTheirAngleType)
{
    // The accessors below capture this reference, which stays valid because the loaded object is
    // static.
    const Angle_k& a = *mmff().params.angle_k;
    // Indexed by the MMFF94 angle type.
    const AngleTable tables[9] = {
        {a.get_nang(), [&](int i) { return a.get_ktype(i); }, [&](int i) { return a.get_con(i); },
         [&](int i) { return a.get_ang(i); }},
        {a.get_ndel1(), [&](int i) { return a.get_kdel1(i); },
         [&](int i) { return a.get_condel1(i); }, [&](int i) { return a.get_angledel1(i); }},
        {a.get_ndel2(), [&](int i) { return a.get_kdel2(i); },
         [&](int i) { return a.get_condel2(i); }, [&](int i) { return a.get_angledel2(i); }},
        {a.get_nang3(), [&](int i) { return a.get_ktype3(i); }, [&](int i) { return a.get_con3(i); },
         [&](int i) { return a.get_ang3(i); }},
        {a.get_nang4(), [&](int i) { return a.get_ktype4(i); }, [&](int i) { return a.get_con4(i); },
         [&](int i) { return a.get_ang4(i); }},
        {a.get_ndel31(), [&](int i) { return a.get_kdel31(i); },
         [&](int i) { return a.get_condel31(i); }, [&](int i) { return a.get_angledel31(i); }},
        {a.get_ndel32(), [&](int i) { return a.get_kdel32(i); },
         [&](int i) { return a.get_condel32(i); }, [&](int i) { return a.get_angledel32(i); }},
        {a.get_ndel41(), [&](int i) { return a.get_kdel41(i); },
         [&](int i) { return a.get_condel41(i); }, [&](int i) { return a.get_angledel41(i); }},
        {a.get_ndel42(), [&](int i) { return a.get_kdel42(i); },
         [&](int i) { return a.get_condel42(i); }, [&](int i) { return a.get_angledel42(i); }},
    };
    // The same key is used under several angle types with different angles: {0, 2, 0} is 118.2
    // under type 1, 120.8 under 2, 62.6 under 3 and 60.5 under 6. A row filed in the wrong table
    // is caught by its value. Wildcard rows have a force constant of 0.0, which in MMFF94 means
    // that it comes from the empirical rule.
    const AngleCase cases[] = {
        {0, param_key({11, 3, 75}), 0.850, 120.964}, {0, param_key({6, 20, 13}), 1.162, 114.868},
        {0, param_key({0, 1, 0}), 0.0, 108.900},     {0, param_key({1, 1, 1}), 0.851, 109.608},
        {1, param_key({2, 4, 4}), 0.432, 180.0},     {1, param_key({0, 2, 0}), 0.0, 118.200},
        {2, param_key({0, 2, 0}), 0.0, 120.800},     {3, param_key({0, 2, 0}), 0.0, 62.600},
        {4, param_key({0, 3, 0}), 0.0, 90.800},      {5, param_key({2, 2, 3}), 0.184, 59.145},
        {6, param_key({0, 2, 0}), 0.0, 60.500},      {7, param_key({0, 3, 0}), 0.0, 91.100},
        {8, param_key({0, 3, 0}), 0.0, 88.900},
    };
    for (const AngleCase& c : cases) {
        SCOPED_TRACE(c.key);
        const AngleTable& table = tables[c.kind];
        int i = first_row(table.count, table.key, c.key);
        ASSERT_GE(i, 0) << "angle type " << c.kind;
        EXPECT_NEAR(table.con(i), c.ka, TOL);
        EXPECT_NEAR(table.ang(i).first, c.theta0, TOL);
        // A record gives one reference angle, which belongs in the first slot; the other two must
        // stay zero.
        EXPECT_EQ(table.ang(i).second, 0.0);
        EXPECT_EQ(table.ang(i).third, 0.0);
    }
    // Rows with wildcard ends stand after every specific row of their table.
    for (const AngleTable& table : tables) {
        // Starts afresh for each table and stays set after the first wildcard row. With keys
        // beginning 001, 000, 001 the third row fails. The order matters to a search from the
        // front, which would otherwise meet the general row before a specific one.
        bool wild_seen = false;
        for (int i = 0; i < table.count; ++i) {
            // Looking at the first type is enough for rows whose two ends are both wildcards, such
            // as {0, 1, 0}.
            bool wild = table.key(i).substr(0, 3) == "000";
            EXPECT_FALSE(wild_seen && !wild) << table.key(i);
            wild_seen = wild_seen || wild;
        }
    }
}

// The two constants belong to opposite ends of the angle and must not be exchanged. {3, 9, 27}
// with 0.464 and 0.222 would reveal a swap, while {1, 1, 1} with equal values would not.
struct StrbndCase {
    std::string key;
    double ijk, kji;
    int index;
};

TEST(Mmff94File, StretchBendsMatchPublishedRowsWithTheirType)
{
    const Crossterm_k& x = *mmff().params.crossterm_k;
    const StrbndCase cases[] = {
        {param_key({1, 1, 1}), 0.206, 0.206, 0},   {param_key({3, 9, 27}), 0.464, 0.222, 0},
        {param_key({58, 57, 58}), 0.732, 0.732, 0}, {param_key({3, 3, 7}), -0.093, 0.866, 1},
        {param_key({3, 6, 20}), 0.456, 0.379, 4},  {param_key({22, 22, 22}), 0.0, 0.0, 5},
        {param_key({1, 2, 2}), 0.203, 0.207, 0},   // the type-0 row comes before the type-2 row
    };
    for (const StrbndCase& c : cases) {
        SCOPED_TRACE(c.key);
        // Searches by key alone, so where a key occurs with several stretch-bend types the
        // earliest row is returned, and the index check below then confirms which type stands
        // first.
        int i = first_row(x.get_nstrbnd(), [&](int r) { return x.get_stbn(r); }, c.key);
        ASSERT_GE(i, 0);
        EXPECT_NEAR(x.get_stbncon(i).first, c.ijk, TOL);
        EXPECT_NEAR(x.get_stbncon(i).second, c.kji, TOL);
        EXPECT_EQ(x.get_stbncon(i).third, 0.0);
        EXPECT_EQ(x.get_stbnindex(i), c.index);
    }
}

TEST(Mmff94File, OutOfPlaneRowsMatchPublishedRows)
{
    const Crossterm_k& x = *mmff().params.crossterm_k;
    // The second type is the central atom, as in {0, 39, 0, 0}, where the three outer atoms are
    // wildcards. Two cases are negative, so a lost sign is noticed.
    const std::pair<std::string, double> cases[] = {
        {param_key({1, 2, 1, 2}), 0.030},   {param_key({1, 3, 1, 7}), 0.146},   {param_key({5, 3, 5, 7}), 0.103},
        {param_key({1, 10, 3, 6}), -0.033}, {param_key({5, 37, 37, 38}), 0.046}, {param_key({37, 64, 63, 64}), -0.011},
        {param_key({0, 39, 0, 0}), 0.020},  {param_key({0, 58, 0, 0}), 0.025},   {param_key({0, 81, 0, 0}), 0.025},
    };
    for (const auto& c : cases) {
        int i = first_row(x.get_nopbend(), [&](int r) { return x.get_iopb(r); }, c.first);
        ASSERT_GE(i, 0) << c.first;
        EXPECT_NEAR(x.get_copb(i), c.second, TOL) << c.first;
    }
    // Rows with wildcard ends stand after every specific row.
    int first_wild = first_row(x.get_nopbend(), [&](int r) { return x.get_iopb(r).substr(0, 3); },
                               std::string("000"));
    // first_wild cannot be -1 here: the wildcard cases above assert that such rows exist, and the
    // test would have ended otherwise.
    for (int r = first_wild; r < x.get_nopbend(); ++r)
        EXPECT_EQ(x.get_iopb(r).substr(0, 3), "000");
}

// One torsion table read through its accessors.
struct TorsionTable {
    // Gives the torsion tables one shape, so a single loop can check them although their accessors
    // have different names.
    int count;
    std::function<std::string(int)> key;
    std::function<std::array<double, 3>(int)> barriers;
    std::function<std::array<int, 3>(int)> phases;
    std::function<int(int)> index;  // the torsion type the row gives
};

// The key alone does not identify a row: {0, 1, 1, 0} appears under types 0 and 5 with different
// barriers.
struct TorsionCase {
    int kind;  // the MMFF94 torsion type
    std::string key;
    double v1, v2, v3;
};

TEST(Mmff94File, TorsionsMatchPublishedRowsWithTheTwofoldSignOfMmff94)
{
    const Torsion_k& t = *mmff().params.torsion_k;
    // This table has no index column, so index is a constant; the ring tables do the same with 4
    // and 5.
    const TorsionTable general = {
        t.get_ntor(), [&](int i) { return t.get_kv(i); },
        [&](int i) { return std::array<double, 3>{t.get_tv1(i), t.get_tv2(i), t.get_tv3(i)}; },
        [&](int i) { return std::array<int, 3>{t.get_phase1(i), t.get_phase2(i), t.get_phase3(i)}; },
        [](int) { return 0; }};
    // Holds torsion types 1 and 2 together, so the type has to be read from each row.
    const TorsionTable delocalised = {
        t.get_ntordel(), [&](int i) { return t.get_kvdel(i); },
        [&](int i) {
            return std::array<double, 3>{t.get_tvdel1(i), t.get_tvdel2(i), t.get_tvdel3(i)};
        },
        [&](int i) {
            return std::array<int, 3>{t.get_phasedel1(i), t.get_phasedel2(i), t.get_phasedel3(i)};
        },
        [&](int i) { return t.get_torindex(i); }};
    const TorsionTable ring4 = {
        t.get_ntor4(), [&](int i) { return t.get_kv4(i); },
        [&](int i) { return std::array<double, 3>{t.get_tv41(i), t.get_tv42(i), t.get_tv43(i)}; },
        [&](int i) {
            return std::array<int, 3>{t.get_phase41(i), t.get_phase42(i), t.get_phase43(i)};
        },
        [](int) { return 4; }};
    const TorsionTable ring5 = {
        t.get_ntor5(), [&](int i) { return t.get_kv5(i); },
        [&](int i) { return std::array<double, 3>{t.get_tv51(i), t.get_tv52(i), t.get_tv53(i)}; },
        [&](int i) {
            return std::array<int, 3>{t.get_phase51(i), t.get_phase52(i), t.get_phase53(i)};
        },
        [](int) { return 5; }};
    // Indexed by torsion type. Types 1 and 2 share a table, and MMFF94 has no type 3, so that slot
    // is null; a case with kind 3 would dereference it.
    const TorsionTable* by_type[6] = {&general, &delocalised, &delocalised, nullptr, &ring4, &ring5};
    const TorsionCase cases[] = {
        {0, param_key({1, 1, 1, 1}), 0.103, 0.681, 0.332},  {0, param_key({21, 6, 10, 3}), 0.529, 0.0, -1.163},
        {0, param_key({0, 1, 1, 0}), 0.0, 0.0, 0.300},      {0, param_key({5, 1, 40, 28}), 0.0, -0.097, 0.203},
        {1, param_key({6, 3, 3, 6}), 0.269, 0.437, 0.0},    {1, param_key({0, 2, 2, 0}), 0.0, 1.800, 0.0},
        {2, param_key({0, 1, 2, 0}), 0.0, 0.0, 0.0},        {4, param_key({0, 3, 3, 0}), 0.0, 1.800, 0.0},
        {5, param_key({0, 1, 1, 0}), 0.200, -0.800, 1.500}, {5, param_key({0, 3, 22, 0}), 0.0, 0.0, 0.0},
    };
    for (const TorsionCase& c : cases) {
        SCOPED_TRACE(c.key);
        const TorsionTable& table = *by_type[c.kind];
        int i = first_row(table.count, table.key, c.key);
        ASSERT_GE(i, 0) << "torsion type " << c.kind;
        // Carries weight for types 1 and 2, where it shows that the row found by key has the right
        // type. For the other tables it compares constants.
        EXPECT_EQ(table.index(i), c.kind);
        std::array<double, 3> v = table.barriers(i);
        EXPECT_NEAR(v[0], c.v1, TOL);
        EXPECT_NEAR(v[1], c.v2, TOL);
        EXPECT_NEAR(v[2], c.v3, TOL);
        // MMFF94 uses 1 + cos, 1 - cos and 1 + cos for the one-, two- and threefold terms, hence
        // the -1 in the middle. The extra parentheses keep the macro from splitting its arguments
        // at the commas.
        EXPECT_EQ(table.phases(i), (std::array<int, 3>{1, -1, 1}));
    }
}

// da is compared as text; the cases cover "-", "A" and "D".
struct VdwCase {
    int type;
    double alpha, n, a, g;
    const char* da;
};

TEST(Mmff94File, VanDerWaalsRowsMatchPublishedRows)
{
    const Vdw_k& v = *mmff().params.vdw_k;
    // Includes pairs of types with identical rows, such as 1 and 20 or 93 and 303. Each type must
    // have its own entry, since the lookup is by type number.
    const VdwCase cases[] = {
        {1, 1.050, 2.490, 3.890, 1.282, "-"},  {20, 1.050, 2.490, 3.890, 1.282, "-"},
        {39, 1.10, 2.820, 3.890, 1.282, "-"},  {58, 0.80, 2.820, 3.890, 1.282, "-"},
        {77, 1.500, 5.100, 3.320, 1.345, "A"}, {21, 0.150, 0.800, 4.200, 1.209, "D"},
        {93, 0.4, 3.5, 4.0, 1.3, "-"},         {303, 0.4, 3.5, 4.0, 1.3, "-"},
    };
    for (const VdwCase& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_NEAR(v.get_alpha(c.type), c.alpha, TOL);
        EXPECT_NEAR(v.get_n(c.type), c.n, TOL);
        EXPECT_NEAR(v.get_a(c.type), c.a, TOL);
        EXPECT_NEAR(v.get_g(c.type), c.g, TOL);
        EXPECT_EQ(v.get_da(c.type), c.da);
    }
}

TEST(Mmff94File, EveryAtomTypeHasVanDerWaalsAndChargeValues)
{
    const Parameters& p = mmff().params;
    std::set<int> charge_types;
    // A set keeps one entry per type, so the count at the end of the loop tests presence and says
    // nothing about repeated rows.
    for (int i = 0; i < p.charge_k->get_ncharge(); ++i)
        charge_types.insert(p.charge_k->get_type(i));
    // The file's own atom records supply the list of types, so a type added there is checked
    // without changing this test.
    std::ifstream in(mmff().path);
    std::string line, keyword;
    int type;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        // Comments, blank lines and records whose second word is not a number fail the extraction
        // and are skipped before type is used.
        if (!(words >> keyword >> type) || keyword != "atom")
            continue;
        SCOPED_TRACE(type);
        // Strictly positive, so a column left at zero counts as missing.
        EXPECT_GT(p.vdw_k->get_alpha(type), 0.0);
        EXPECT_GT(p.vdw_k->get_n(type), 0.0);
        EXPECT_GT(p.vdw_k->get_a(type), 0.0);
        EXPECT_GT(p.vdw_k->get_g(type), 0.0);
        EXPECT_EQ(charge_types.count(type), 1u);
    }
}

// Mind the accessor names: get_formchrg returns the sharing factor and get_typechrg the formal
// charge. Type 62 shows the difference, with a factor of 0.25 and a charge of -1.
TEST(Mmff94File, FormalChargesAndSharingFactorsByType)
{
    const Charge_k& c = *mmff().params.charge_k;
    const struct {
        int type;
        double factor, formal;
    } cases[] = {
        {17, 0.0, 0.0},  {32, 0.5, -0.5}, {62, 0.25, -1.0}, {34, 0.0, 1.0},
        {35, 0.5, -1.0}, {56, 0.0, 1.0 / 3.0}, {76, 0.25, -0.25}, {88, 0.0, 3.0},
        {110, 0.0, -1.0}, {109, 0.0, 1.0}, {103, 0.0, -1.0}, {301, 0.0, 0.0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.type);
        EXPECT_NEAR(c.get_formchrg(k.type), k.factor, TOL);
        // Tighter than TOL because of type 56, whose charge is one third: a value cut to 0.333
        // would be off by about 3e-4, and even ten decimals would not be enough.
        EXPECT_NEAR(c.get_typechrg(k.type), k.formal, 1e-12);
    }
}

// The key is the smaller type times 1000 plus the larger, so 32077 is the pair 32 and 77.
struct IncrementCase {
    bool delocalised;
    int key;
    double increment;
};

TEST(Mmff94File, BondChargeIncrementsArePublishedOrFromPartialIncrements)
{
    const Charge_k& c = *mmff().params.charge_k;
    // Pair 2037 appears in both tables, 0.0284 when delocalised and 0.008 otherwise, which shows
    // that the two are kept apart. A pair of equal types, 1001, has increment 0 because neither
    // end can gain charge from the other.
    const IncrementCase cases[] = {
        {false, 1006, -0.28},  {false, 2014, -0.09},  {false, 8020, 0.2096}, {false, 32077, 0.45},
        {false, 6021, 0.40},   {false, 1001, 0.0},    {true, 3009, -0.211},  {true, 37057, 0.022},
        {true, 2037, 0.0284},
        // pbci(larger) - pbci(smaller) where the table lists no pair
        {false, 2037, 0.008},  {false, 23038, -0.63}, {true, 37038, -0.31},
        // the program's own types and the ions
        {false, 6301, 0.243},  {false, 1114, -0.236}, {false, 9093, 0.0},
    };
    for (const IncrementCase& k : cases) {
        SCOPED_TRACE(k.key);
        int i;
        double value;
        if (k.delocalised) {
            i = first_row(c.get_nbndchrgdel(), [&](int r) { return c.get_btypedel(r); }, k.key);
            ASSERT_GE(i, 0);
            value = c.get_bchargedel(i);
        } else {
            i = first_row(c.get_nbndchrg(), [&](int r) { return c.get_btype(r); }, k.key);
            ASSERT_GE(i, 0);
            value = c.get_bcharge(i);
        }
        EXPECT_NEAR(value, k.increment, TOL);
    }
}

// Checks that the pairs are complete and unique: each unordered pair of charge types, a type with
// itself included, must have exactly one row in the general increment table.
TEST(Mmff94File, EveryPairOfAtomTypesHasOneIncrement)
{
    const Parameters& p = mmff().params;
    std::map<int, int> rows_of_key;
    // Rows are counted per key, so a duplicate shows as 2 where a plain set would hide it.
    for (int i = 0; i < p.charge_k->get_nbndchrg(); ++i)
        ++rows_of_key[p.charge_k->get_btype(i)];
    std::vector<int> types;
    for (int i = 0; i < p.charge_k->get_ncharge(); ++i)
        types.push_back(p.charge_k->get_type(i));
    for (int a : types) {
        for (int b : types) {
            if (a <= b) {
                // operator[] adds a zero entry for a missing pair, but the assertion then ends the
                // test, so the size compared below is never inflated this way.
                ASSERT_EQ(rows_of_key[a * 1000 + b], 1) << a << " " << b;
            }
        }
    }
    // n types form n * (n + 1) / 2 pairs; three types give 3 * 4 / 2 = 6. With the expected pairs
    // already found, a larger size means extra keys, such as a pair stored larger type first or
    // one with an unknown type.
    EXPECT_EQ(rows_of_key.size(), types.size() * (types.size() + 1) / 2);
}

}  // namespace
