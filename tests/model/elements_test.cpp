/*
 * Checks the element table and the lookups built on it: by atomic number, by symbol, by atom type
 * and by mass. The first tests walk the rows to confirm their numbering and the order of the metal
 * types, and the later ones compare each lookup with a short table of expected answers. A failed
 * lookup is signalled differently by each function: a null pointer, -1, 0 or an empty string.
 */
#include "model/elements.h"

#include <gtest/gtest.h>

TEST(Elements, TableHas104RowsNumberedFromOne)
{
    for (int n = 1; n <= NELEMENTS; ++n) {
        const Element* e = element_row(n);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->number, n);
        EXPECT_EQ(get_element_number(e->name), n) << e->name;
        EXPECT_GT(e->radius, 0.0);
        EXPECT_GT(e->vdwradius, 0.0);
    }
    EXPECT_EQ(element_row(0), nullptr);
    EXPECT_EQ(element_row(105), nullptr);
    EXPECT_EQ(get_element_name(103), "Lw");
    EXPECT_EQ(get_element_name(104), "LP");
}

TEST(Elements, MetalTypesRiseWithAtomicNumberAndSkip333And335)
{
    // Types up to 300 are skipped and leave last alone. The strict rise means that no two of these
    // elements share a type above 300.
    int last = 300;
    for (int n = 1; n <= 103; ++n) {
        int t = element_row(n)->mmx_type;
        if (t > 300) {
            EXPECT_GT(t, last) << n;
            EXPECT_NE(t, 333);
            EXPECT_NE(t, 335);
            last = t;
        }
    }
    EXPECT_EQ(last, 383);
}

struct SymbolCase {
    const char* symbol;
    int found;
    int number;
    double mass;
    int type;
};

TEST(Elements, GetElementDataNormalisesOnlyTwoCharacterSymbols)
{
    // CL is accepted as chlorine, but cl is refused, so a small first letter is not mended. A
    // charge sign as second character is dropped, giving H for H+, while the three characters of
    // Na+ find nothing. LP is refused here although get_element_number finds it as row 104.
    const SymbolCase cases[] = {
        {"CL", 1, 17, 35.453, 12}, {"NA", 1, 11, 22.989, 303}, {"cl", 0, 0, 0, 0},
        {"na", 0, 0, 0, 0},        {"H+", 1, 1, 1.0079, 5},    {"O-", 1, 8, 15.9994, 6},
        {"Na+", 0, 0, 0, 0},       {"Cl-", 0, 0, 0, 0},        {"LP", 0, 0, 0, 0},
        {"C", 1, 6, 12.011, 1},    {"Fe", 1, 26, 55.84, 312},  {"Xx", 0, 0, 0, 0},
        {"", 0, 0, 0, 0},
    };
    for (const SymbolCase& c : cases) {
        // No expected answer is -7, so an output written on a failed lookup would show.
        int number = -7;
        double mass = -7.0;
        int type = -7;
        std::string symbol = c.symbol;
        EXPECT_EQ(get_element_data(symbol, &number, &mass, &type), c.found) << c.symbol;
        EXPECT_EQ(symbol, c.symbol) << "caller's string must stay unchanged";
        if (c.found) {
            EXPECT_EQ(number, c.number) << c.symbol;
            EXPECT_DOUBLE_EQ(mass, c.mass) << c.symbol;
            EXPECT_EQ(type, c.type) << c.symbol;
        } else {
            EXPECT_EQ(number, -7) << "outputs untouched for " << c.symbol;
            EXPECT_EQ(mass, -7.0);
            EXPECT_EQ(type, -7);
        }
    }
}

TEST(Elements, GetElementNumberIsExact)
{
    EXPECT_EQ(get_element_number("LP"), 104);
    EXPECT_EQ(get_element_number("CL"), -1);
    EXPECT_EQ(get_element_number("Cl"), 17);
    EXPECT_EQ(get_element_number("Zz"), -1);
}

TEST(Elements, GetMetalDataTakesFirstRowOfType)
{
    struct Case {
        int type;
        int found;
        int number;
        const char* symbol;
    };
    // Type 0 finds helium, so zero is a type like the others and not a sign of failure; only the
    // return value tells a miss.
    const Case cases[] = {{312, 1, 26, "Fe"}, {333, 0, 0, ""}, {335, 0, 0, ""},
                          {0, 1, 2, "He"},    {5, 1, 1, "H"},  {20, 1, 104, "LP"}};
    for (const Case& c : cases) {
        int number = -1;
        double mass = -1;
        std::string symbol = "unchanged";
        EXPECT_EQ(get_metal_data(c.type, &number, &mass, &symbol), c.found) << c.type;
        if (c.found) {
            EXPECT_EQ(number, c.number);
            EXPECT_EQ(symbol, c.symbol);
            EXPECT_DOUBLE_EQ(mass, get_element_weight(c.number));
        } else {
            EXPECT_EQ(symbol, "unchanged");
            EXPECT_EQ(number, -1);
        }
    }
}

TEST(Elements, NameFromMassTakesFirstRowWithinTenth)
{
    // Argon (about 39.95) and calcium (about 40.08) both lie within a tenth of 40.0, and the
    // earlier row wins.
    const std::pair<double, const char*> cases[] = {
        {12.0, "C"}, {40.0, "Ar"}, {39.0, "K"},  {210.0, "Po"},
        {253.0, "Fm"}, {0.05, "LP"}, {13.0, ""}, {55.84, "Fe"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(get_element_name_from_mass(c.first), c.second) << c.first;
}

TEST(Elements, LookupsByNumberOutsideTableAreSafe)
{
    for (int n : {-5, -1, 0, 105, 1000}) {
        EXPECT_EQ(get_element_name(n), "") << n;
        EXPECT_EQ(get_element_radius(n), 0.0);
        EXPECT_EQ(get_element_vdwradius(n), 0.0);
        EXPECT_EQ(get_element_negativity(n), 0.0);
        EXPECT_EQ(get_element_weight(n), 0.0);
    }
    EXPECT_DOUBLE_EQ(get_element_radius(104), 0.001);
    EXPECT_DOUBLE_EQ(get_element_vdwradius(104), 0.3);
    EXPECT_DOUBLE_EQ(get_element_radius(19), 0.3);
    EXPECT_DOUBLE_EQ(get_element_negativity(9), 4.1);
}
