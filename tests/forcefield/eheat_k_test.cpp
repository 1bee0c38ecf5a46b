/*
 * Tests Eheat_k, which holds several tables of heat-of-formation rows and copies them to and from
 * a store per field. The first tests fill the tables through their makers and read the columns
 * back. The later ones call read_field, which replaces the live rows with rows marked by a field
 * code, then save or fetch and look at the mark to tell whose rows are live.
 */
#include "forcefield/eheat_k.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// One field's heat-of-formation rows; the names and values carry the code.
void read_field(Eheat_k& t, int code)
{
    // The makers append, so without this the rows at index 0 would still be those of the field
    // read before.
    t.clear();
    const std::string tag = std::to_string(code);
    t.make_bdhf_constant(1005, "C-H " + tag, -4.59 + code, 0.1, 99.0);
    t.make_evhf_constant("001001001005", 1, "ISO " + tag, -1.0 + code, 0.2);
    t.make_evhfpi_constant("002002002005", 2, "PI " + tag, 0.5 + code, 0.3);
    t.make_pihf_constant(2002, "PIHF " + tag, 1, 2, 3, 4);
    // The number of rows equals the code, so the count alone tells the field: 3 rows for MM3, 9
    // for OPLSAA.
    for (int n = 0; n < code; ++n)
        t.make_bdhfpi_constant(2002, "C=C " + tag, 1.0 + n, 0.4, 99.0);
}
}  // namespace

TEST(EheatK, MakersFillTheirOwnRows)
{
    Eheat_k t;
    t.make_bdhf_constant(1005, "C-H", -4.59, -4.6, 7.0);
    // The reversed pair is a key of its own: both rows are kept, in the order made, with the
    // numbers as given.
    t.make_bdhf_constant(5001, "H-C", -4.0, -4.1, 7.0);
    t.make_bdhfpi_constant(2002, "C=C", 27.6, 27.5, 7.0);
    t.make_evhf_constant("001001001005", 1, "ISO", -1.2, -1.3);
    t.make_evhfpi_constant("002002002005", 2, "PI", 0.5, 0.6);
    ASSERT_EQ(t.get_eheat_neheat(), 2);
    EXPECT_EQ(t.get_eheat_nn(0), 1005);
    EXPECT_EQ(t.get_eheat_nn(1), 5001);
    EXPECT_EQ(t.get_eheat_name(1), "H-C");
    EXPECT_EQ(t.get_eheat_ee(0), -4.59);
    EXPECT_EQ(t.get_eheat_estr(0), -4.6);
    EXPECT_EQ(t.get_eheat_nnpi(0), 2002);
    EXPECT_EQ(t.get_eheat_namepi(0), "C=C");
    EXPECT_EQ(t.get_eheat_eepi(0), 27.6);
    EXPECT_EQ(t.get_eheat_estrpi(0), 27.5);
    ASSERT_EQ(t.get_eheat_nevhf(), 1);
    EXPECT_EQ(t.get_eheat_kheat(0), "001001001005");
    EXPECT_EQ(t.get_eheat_center(0), 1);
    EXPECT_EQ(t.get_eheat_mm(0), "ISO");
    EXPECT_EQ(t.get_eheat_ss(0), -1.2);
    EXPECT_EQ(t.get_eheat_ssles(0), -1.3);
    ASSERT_EQ(t.get_eheat_nevhfpi(), 1);
    EXPECT_EQ(t.get_eheat_khpi(0), "002002002005");
    EXPECT_EQ(t.get_eheat_centerpi(0), 2);
    EXPECT_EQ(t.get_eheat_mmpi(0), "PI");
    EXPECT_EQ(t.get_eheat_sspi(0), 0.5);
    EXPECT_EQ(t.get_eheat_sslespi(0), 0.6);
}

TEST(EheatK, PiCountIsTheNumberOfBdpiRows)
{
    Eheat_k t;
    // Three rows here against a single make_pihf_constant row: the count read at the end must be
    // 3, also after the trip through the MMX copy.
    for (int n = 0; n < 3; ++n)
        t.make_bdhfpi_constant(2002 + n, "C=C", 27.6, 27.5, 0.0);
    t.make_pihf_constant(2002, "PIHF", 1, 2, 3, 4);
    t.save_parameters(Field::MMX);
    t.get_parameters(Field::MMX);
    EXPECT_EQ(t.get_eheat_npihf(), 3);
}

TEST(EheatK, RowsWithEqualKeysStayInOrder)
{
    Eheat_k t;
    // A second row with the same key is appended; it neither replaces the first nor is dropped.
    t.make_evhf_constant("001001001001", 1, "first", 1.0, 0.0);
    t.make_evhf_constant("001001001001", 1, "second", 2.0, 0.0);
    ASSERT_EQ(t.get_eheat_nevhf(), 2);
    EXPECT_EQ(t.get_eheat_mm(0), "first");
    EXPECT_EQ(t.get_eheat_mm(1), "second");
}

// Only MMX and MM3 keep copies: every other code leaves the live rows and
// both copies alone. Each row: the code asked for and the code whose rows are
// live afterwards, starting from MM3's rows live.
TEST(EheatK, OnlyMmxAndMm3CodesAct)
{
    struct Case {
        Field code;
        int live_after;
    };
    // A number that names no field comes in as UNKNOWN.
    const Case cases[] = {{Field::MMX, 1},    {Field::MM3, 3},     {Field::MMFF94, 3},        {Field::OPLSAA, 3},
                          {Field::OPLSUA, 3}, {Field::UNKNOWN, 3}, {field_from_code(0), 3}};
    for (const Case& c : cases) {
        Eheat_k t;
        // Saves under all five codes, so a save for MMFF94 or an OPLS field that wrote into the
        // MMX or MM3 copy would change the marks checked below.
        for (Field code : {Field::MMX, Field::MM3, Field::MMFF94, Field::OPLSAA, Field::OPLSUA}) {
            read_field(t, field_code(code));
            t.save_parameters(code);
        }
        // The loop leaves the rows of OPLSUA live. Starting from MM3 instead means that a call
        // which does nothing shows as 3.
        t.get_parameters(Field::MM3);
        t.get_parameters(c.code);
        EXPECT_EQ(t.get_eheat_npihf(), c.live_after) << c.code;
        // The tables are checked one by one, since a copy could bring over some of them and miss
        // others.
        EXPECT_EQ(t.get_eheat_name(0), "C-H " + std::to_string(c.live_after)) << c.code;
        EXPECT_EQ(t.get_eheat_mm(0), "ISO " + std::to_string(c.live_after)) << c.code;
        EXPECT_EQ(t.get_eheat_mmpi(0), "PI " + std::to_string(c.live_after)) << c.code;
    }
}

TEST(EheatK, OtherFieldsNeitherStoreNorEmpty)
{
    Eheat_k t;
    read_field(t, 1);
    t.save_parameters(Field::MMX);
    read_field(t, 3);
    t.save_parameters(Field::MM3);
    // Code 9 now marks the live rows, while the copies still hold 1 and 3.
    read_field(t, 9);
    t.save_parameters(Field::OPLSAA);
    // The rows of the OPLS-AA file stay live until MMX or MM3 is made live.
    EXPECT_EQ(t.get_eheat_name(0), "C-H 9");
    t.get_parameters(Field::OPLSAA);
    EXPECT_EQ(t.get_eheat_name(0), "C-H 9");
    t.get_parameters(Field::MMX);
    EXPECT_EQ(t.get_eheat_name(0), "C-H 1");
    t.get_parameters(Field::MMFF94);
    EXPECT_EQ(t.get_eheat_name(0), "C-H 1");
    t.get_parameters(Field::MM3);
    EXPECT_EQ(t.get_eheat_name(0), "C-H 3");
    t.clear();
    EXPECT_EQ(t.get_eheat_neheat(), 0);
    // One pi row is what read_field makes for code 1, so the MMX copy has outlived the clear
    // above.
    t.copy_from_mmx();
    EXPECT_EQ(t.get_eheat_npihf(), 1);
}
