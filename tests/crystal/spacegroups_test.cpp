// The space-group tables: their make-up, the group property of every record,
// and the operators against gemmi's (tools/make_spacegroup_fixtures.py wrote
// the golden file from the Hall symbols and the H-M keys).

#include "crystal/spacegroups.h"
#include "crystal/unitcell.h"

#include <Eigen/LU>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// An operator as its rotation and its translation in 24ths, reduced into [0, 24).
using OperatorKey = std::array<int, 12>;

// Turns a matrix into integers that can be compared exactly. Floats hold thirds and sixths
// inexactly, so each entry is rounded: 1/3 becomes 8.
OperatorKey key_of(const Eigen::Matrix4f& m)
{
    OperatorKey key{};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            key[3 * i + j] = static_cast<int>(std::lround(m(i, j)));
        const long t = std::lround(m(i, 3) * 24.0);
        // % keeps the sign of a negative number, hence the added 24: a translation of -1/4 is -6,
        // then 18, the same key as +3/4.
        key[9 + i] = static_cast<int>(((t % 24) + 24) % 24);
    }
    return key;
}

OperatorKey key_of(const std::string& text)
{
    Eigen::Matrix4f m;
    EXPECT_TRUE(parse_symmetry_operator(text, m)) << text;
    return key_of(m);
}

// Equal operators merge in the set and their order is lost. Comparing its size with that of the
// list reveals repeats, and comparing two sets ignores how each table sorts its operators.
std::set<OperatorKey> key_set(const std::vector<std::string>& operators)
{
    std::set<OperatorKey> keys;
    for (const std::string& text : operators)
        keys.insert(key_of(text));
    return keys;
}

// first followed by second: (R2 R1, R2 t1 + t2).
OperatorKey compose(const OperatorKey& first, const OperatorKey& second)
{
    OperatorKey out{};
    for (int i = 0; i < 3; ++i) {
        int t = second[9 + i];
        for (int k = 0; k < 3; ++k)
            t += second[3 * i + k] * first[9 + k];
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                out[3 * i + j] += second[3 * i + k] * first[3 * k + j];
        // Reduced the same way as in key_of, so the product can be looked up in a set of keys.
        // Taking "-x,1/2+y,1/2-z" twice gives y = 12 + 12 = 24 and z = 12 - 12 = 0, both 0 after
        // reduction: the identity.
        out[9 + i] = ((t % 24) + 24) % 24;
    }
    return out;
}

struct Record {
    int group;
    std::string hall;
    std::vector<std::string> operators;
};

// Cuts the flat string table into records: group number, Hall symbol, one string that is stepped
// over unread, the operators, and an empty string that ends them. A record with n operators thus
// takes n + 4 strings.
std::vector<Record> records()
{
    std::vector<Record> out;
    for (int k = 0; k < SYMOPS_STRINGS;) {
        Record r;
        r.group = std::stoi(symops[k++]);
        r.hall = symops[k++];
        ++k;
        // Has no bound of its own: it relies on the table's last string being empty, which
        // MakeUpOfBothTables checks.
        while (*symops[k] != '\0')
            r.operators.push_back(symops[k++]);
        ++k;
        out.push_back(r);
    }
    return out;
}

// An unknown symbol gives an empty list, which the tests use as the sign of a failed lookup.
std::vector<std::string> lookup(const std::string& hall)
{
    std::vector<std::string> operators;
    append_symops(hall, operators);
    return operators;
}

struct GemmiData {
    std::map<std::string, std::vector<std::string>> hall;
    std::map<std::string, std::vector<std::string>> key;
};

const GemmiData& gemmi()
{
    // Read once, at the first call, and shared by the tests after that. A file that cannot be
    // opened leaves both maps empty, which the size check on the Hall map catches.
    static const GemmiData data = [] {
        GemmiData d;
        std::ifstream in(std::string(QUARVEX_SOURCE_DIR) +
                         "/tests/data/crystal/spacegroups_gemmi.tsv");
        std::string line;
        while (std::getline(in, line)) {
            const auto tab1 = line.find('\t');
            const auto tab2 = line.find('\t', tab1 + 1);
            // Skips comments and lines with fewer than two tabs. Without any tab, tab1 + 1 wraps
            // round to 0 and the second search fails as well, so tab2 covers both cases.
            if (line[0] == '#' || tab2 == std::string::npos)
                continue;
            std::istringstream ops(line.substr(tab2 + 1));
            std::vector<std::string> list;
            std::string op;
            while (ops >> op)
                list.push_back(op);
            auto& target = line.compare(0, tab1, "hall") == 0 ? d.hall : d.key;
            // A line with nothing after the second tab still gets its entry, with an empty list.
            // KeysThatGemmiNamesGiveGemmisOperators needs such entries to tell a key without
            // operators from an absent one.
            target[line.substr(tab1 + 1, tab2 - tab1 - 1)] = list;
        }
        return d;
    }();
    return data;
}

}  // namespace

TEST(SpaceGroupTables, MakeUpOfBothTables)
{
    const std::vector<Record> all = records();
    ASSERT_EQ(all.size(), 530u);
    EXPECT_EQ(std::string(symops[SYMOPS_STRINGS - 1]), "");
    EXPECT_EQ(all.back().group, 230);
    std::size_t operators = 0;
    std::set<std::string> halls;
    std::map<char, int> perLattice;
    int previous = 1;
    for (const Record& r : all) {
        operators += r.operators.size();
        halls.insert(r.hall);
        // The lattice letter is the first character, or the second after a leading minus: 'P' for
        // both "P 2c" and "-P 2ybc".
        perLattice[r.hall[r.hall[0] == '-' ? 1 : 0]] += static_cast<int>(r.operators.size());
        EXPECT_GE(r.group, previous);
        previous = r.group;
        // The Hall lookup is exact down to the blanks, so a symbol stored with a double blank
        // would not be found under its usual spelling.
        EXPECT_EQ(r.hall.find("  "), std::string::npos);
    }
    EXPECT_EQ(operators, 7388u);
    // Three fewer than the 530 records, because some Hall symbols head more than one record; "C 2
    // 2 -1bc" is one of them.
    EXPECT_EQ(halls.size(), 527u);
    const std::map<char, int> expected = {{'P', 2627}, {'A', 384}, {'B', 384}, {'C', 384},
                                          {'I', 1376}, {'R', 153}, {'F', 2080}};
    EXPECT_EQ(perLattice, expected);

    std::set<std::string> keys, t6Halls;
    for (int i = 0; i < T6_ROWS; ++i) {
        keys.insert(t6[i].hmSymbol);
        t6Halls.insert(t6[i].hallSymbol);
        // The i == 0 test comes first so that row -1 is not read.
        EXPECT_TRUE(i == 0 || t6[i].number >= t6[i - 1].number);
        EXPECT_FALSE(lookup(t6[i].hallSymbol).empty()) << t6[i].hallSymbol;
    }
    EXPECT_EQ(keys.size(), 643u);
    EXPECT_EQ(t6Halls.size(), 527u);
    EXPECT_EQ(t6[T6_ROWS - 1].number, 230);
}

// Checks that the product of each ordered pair is again in the record. With translations taken
// modulo 1 the set is finite, and a finite closed set of invertible operators also holds every
// inverse, so no separate check for inverses is needed.
TEST(SpaceGroupTables, EveryRecordIsAGroupWithTheIdentityFirstAndNoRepeat)
{
    for (const Record& r : records()) {
        ASSERT_FALSE(r.operators.empty()) << r.hall;
        EXPECT_EQ(r.operators.front(), "x,y,z") << r.hall;
        const std::set<OperatorKey> ops = key_set(r.operators);
        EXPECT_EQ(ops.size(), r.operators.size()) << r.hall;
        for (const OperatorKey& a : ops)
            for (const OperatorKey& b : ops)
                ASSERT_TRUE(ops.count(compose(a, b))) << r.hall << " is not closed";
    }
}

TEST(SpaceGroupTables, OperatorsOfEveryRecordEqualGemmisForItsHallSymbol)
{
    // Stops here if the golden file is absent or incomplete, instead of failing later for single
    // symbols.
    ASSERT_EQ(gemmi().hall.size(), 527u);
    for (const Record& r : records()) {
        const auto found = gemmi().hall.find(r.hall);
        ASSERT_NE(found, gemmi().hall.end()) << r.hall;
        EXPECT_EQ(key_set(r.operators), key_set(found->second)) << r.hall;
    }
}

TEST(SpaceGroupTables, KeysThatGemmiNamesGiveGemmisOperators)
{
    int compared = 0;
    for (const SpaceGroupSetting& row : t6) {
        // at() throws for a key the golden file does not list, which fails the test; a listed key
        // with an empty list is passed over.
        const auto& theirs = gemmi().key.at(row.hmSymbol);
        if (theirs.empty())
            continue;
        ++compared;
        UnitCell cell;
        // Tests the two tables together: the H-M key leads to a Hall symbol in one, and that
        // symbol to the operators in the other.
        EXPECT_EQ(key_set(lookup(cell.HM_to_Hall(row.hmSymbol))), key_set(theirs))
            << row.hmSymbol;
    }
    // Without this count the test would also pass if every key were skipped.
    EXPECT_EQ(compared, 535);
}

TEST(SpaceGroupTables, MonoclinicCodeRowsAgreeWithTheirFullSymbolRow)
{
    int codeRows = 0;
    // Ends one row early because each step also reads row i + 1.
    for (int i = 0; i + 1 < T6_ROWS; ++i) {
        const std::string key = t6[i].hmSymbol;
        // Groups 3 to 15 are the monoclinic ones. A key with a colon, such as "P21/c:b1", must
        // stand directly before the row with the full symbol of the same setting, such as
        // "P121/c1", and share its Hall symbol.
        if (t6[i].number < 3 || t6[i].number > 15 || key.find(':') == std::string::npos)
            continue;
        ++codeRows;
        EXPECT_EQ(std::string(t6[i].hallSymbol), t6[i + 1].hallSymbol) << key;
        EXPECT_EQ(std::string(t6[i + 1].hmSymbol).find(':'), std::string::npos) << key;
    }
    EXPECT_EQ(codeRows, 105);
}

// Blanks, quotes, a lower-case letter or a missing setting code each make a key unknown: "Fd-3m"
// finds nothing, while "Fd-3m:1" and "Fd-3m:2" give different Hall symbols.
TEST(SpaceGroupTables, HermannMauguinToHallIsAnExactLookup)
{
    const struct {
        const char* symbol;
        const char* hall;
    } cases[] = {
        {"P121/c1", "-P 2ybc"},  {"P21/c:b1", "-P 2ybc"},      {"P21/c", ""},
        {"P 1 21/c 1", ""},      {"'P121/c1'", ""},            {"p121/c1", ""},
        {"P11b", "P -2b"},       {"Pb", "P -2b"},              {"B11m", "B -2"},
        {"Bm", "B -2"},          {"Fd-3m", ""},                {"Fd-3m:1", "F 4d 2 3 -1d"},
        {"Fd-3m:2", "-F 4vw 2vw 3"}, {"R-3", ""},              {"R-3:H", "-R 3"},
        {"R-3:R", "-P 3*"},      {"P1", "P 1"},                {"Ia-3d", "-I 4bd 2c 3"},
        {"Pnma", "-P 2ac 2n"},   {"Fm-3m", "-F 4 2 3"},        {"Ccca:1", "C 2 2 -1bc"},
        {"Cccb:1", "C 2 2 -1bc"}, {"", ""},                    {"P2:c", "P 2"},
        {"P2:a", "P 2x"},        {"P21:c", "P 2c"},            {"P21:a", "P 2xa"},
        {"P3112", "P 31 2c (0 0 1)"}, {"R32:H", "R 3 2\""},
    };
    for (const auto& c : cases) {
        UnitCell cell;
        // Gives the cell a name to lose: a successful lookup overwrites it with the symbol found,
        // a failed one returns an empty string and must leave "before" in place.
        cell.setHallType("before");
        EXPECT_EQ(cell.HM_to_Hall(c.symbol), c.hall) << c.symbol;
        EXPECT_EQ(cell.getHallName(), *c.hall ? c.hall : "before") << c.symbol;
    }
}

TEST(SpaceGroupTables, SearchByHallSymbol)
{
    const struct {
        const char* hall;
        std::size_t count;
        // Operators that must occur, compared as text and wherever they stand; an empty list means
        // that only the count is checked.
        std::vector<std::string> among;
    } cases[] = {
        {"P 1", 1, {"x,y,z"}},
        {"-P 1", 2, {"x,y,z", "-x,-y,-z"}},
        {"-P 2ybc", 4, {"x,y,z", "-x,1/2+y,1/2-z", "-x,-y,-z", "x,1/2-y,1/2+z"}},
        {"-I 4bd 2c 3", 96, {}},
        {"C 2 2 -1bc", 16, {}},
        {"P 2ac 2ab 3", 12, {}},
        {"-P 2ac 2ab 3", 24, {}},
        {"P 4 -2n", 8, {"x,y,z", "-x,-y,z", "-y,x,z", "y,-x,z", "1/2-x,1/2+y,1/2+z",
                        "1/2+x,1/2-y,1/2+z", "1/2-y,1/2-x,1/2+z", "1/2+y,1/2+x,1/2+z"}},
        {"-I 4 2 3", 96, {}},
        {"P -2yac", 2, {"x,y,z", "1/2+x,-y,1/2+z"}},
        {"B -2bc", 4, {"x,y,z", "x,1/2+y,1/2-z", "1/2+x,y,1/2+z", "1/2+x,1/2+y,-z"}},
        {"R 3 -2\"", 18, {"-y,-x,z"}},
        {"F 4d 2 3", 96, {"1/4-y,1/4+x,1/4+z"}},
        {"P 4 2 3 -1n", 48, {"-x,-y,z", "1/2-x,1/2-y,1/2-z"}},
        {"P 31 2c (0 0 1)", 6, {"-y,-x,2/3-z"}},
        {"", 0, {}},
        {"P 21/c", 0, {}},
        {"-P  2ybc", 0, {}},
        {"-p 2ybc", 0, {}},
    };
    for (const auto& c : cases) {
        // The entry already present shows that the search appends and does not clear the caller's
        // list. The return value counts only the added operators, hence count + 1 for the size.
        std::vector<std::string> operators = {"kept"};
        EXPECT_EQ(append_symops(c.hall, operators), static_cast<int>(c.count)) << c.hall;
        ASSERT_EQ(operators.size(), c.count + 1) << c.hall;
        EXPECT_EQ(operators.front(), "kept");
        for (const std::string& op : c.among)
            EXPECT_NE(std::find(operators.begin(), operators.end(), op), operators.end())
                << c.hall << " lacks " << op;
    }
    // "y,x,-z" has determinant +1 and is a twofold rotation, whereas the -2 in this symbol calls
    // for a mirror, such as the "-y,-x,z" required above with determinant -1.
    EXPECT_NE(lookup("R 3 -2\"")[1], "y,x,-z");
    EXPECT_EQ(key_set(lookup("P 4 2 3 -1n")).size(), 48u);
    // The first symbol has its inversion at 1/4,1/4,1/4, seen in "1/2-x,1/2-y,1/2-z"; the leading
    // minus of the second puts it at the origin. The two sets therefore cannot be equal.
    EXPECT_NE(key_set(lookup("P 4 2 3 -1n")), key_set(lookup("-P 4a 2bc 3")));
    for (const std::string& op : lookup("F 4d 2 3")) {
        Eigen::Matrix4f m;
        parse_symmetry_operator(op, m);
        // This group holds rotations only. A negative determinant would mean that a mirror or an
        // inversion had slipped in.
        EXPECT_GT((m.topLeftCorner<3, 3>().determinant()), 0.0f) << op;
    }
    // The first of the two records headed by one Hall symbol of group 68.
    const std::vector<Record> all = records();
    // find_if stops at the first match, and the comparison below is of lists in order, so a lookup
    // that returned the second record or joined both would fail.
    const auto first = std::find_if(all.begin(), all.end(),
                                    [](const Record& r) { return r.hall == "C 2 2 -1bc"; });
    EXPECT_EQ(lookup("C 2 2 -1bc"), first->operators);
}

// Compares lists and not sets, so a reordered table fails here although the comparisons with gemmi
// would still pass.
TEST(SpaceGroupTables, RecordsGivenInFullKeepTheirOrder)
{
    EXPECT_EQ(lookup("P 4w"), (std::vector<std::string>{"x,y,z", "-x,-y,1/2+z", "-y,x,1/4+z",
                                                        "y,-x,3/4+z"}));
    EXPECT_EQ(lookup("P 61"),
              (std::vector<std::string>{"x,y,z", "-y,x-y,1/3+z", "y-x,-x,2/3+z", "-x,-y,1/2+z",
                                        "y,y-x,5/6+z", "x-y,x,1/6+z"}));
    EXPECT_EQ(lookup("P 3*"), (std::vector<std::string>{"x,y,z", "z,x,y", "y,z,x"}));
    // The centring copies follow the whole uncentred set: the last two operators are the first two
    // moved by 1/2,1/2,0.
    EXPECT_EQ(lookup("C 2y"), (std::vector<std::string>{"x,y,z", "-x,y,-z", "1/2+x,1/2+y,z",
                                                        "1/2-x,1/2+y,-z"}));
}

// Rules out blanks, decimal points, capitals and the digits 0, 7, 8 and 9. Operators are compared
// as plain text in several tests, so a second spelling would no longer match.
TEST(SpaceGroupTables, OperatorStringsUseOnlyTheCanonicalCharacters)
{
    for (const Record& r : records())
        for (const std::string& op : r.operators)
            EXPECT_EQ(op.find_first_not_of("123456/+-,xyz"), std::string::npos) << op;
}
