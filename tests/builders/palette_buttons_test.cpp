// The six palette button tables.

#include "builders/palette_buttons.h"
#include "model/elements.h"

#include <gtest/gtest.h>
#include <set>
#include <utility>

namespace {

// Returns the first entry whose label matches exactly, trailing blank included, or null. The
// pointer leads into the table itself.
const PaletteButton* find(const std::vector<PaletteButton>& table, const std::string& label)
{
    for (const PaletteButton& b : table)
        if (b.label == label)
            return &b;
    return nullptr;
}

// Group and period of a metal from its atomic number; group 0 for the f block.
std::pair<int, int> group_period(int z)
{
    // First atomic numbers of periods 2 to 7, closed by 119 as an end mark. The search therefore
    // holds for z from 3 to 118 only.
    const int starts[] = {3, 11, 19, 37, 55, 87, 119};
    int period = 2;
    while (z >= starts[period - 1])
        ++period;
    // Place within the period, counted from 0. For Sc, z = 21 lies in period 4, which starts at
    // 19, so the offset is 2 and the group 3.
    const int offset = z - starts[period - 2];
    // Short periods jump from group 2 to group 13: Al has offset 13 - 11 = 2, which gives 2 + 11 =
    // 13.
    if (period <= 3)
        return {offset < 2 ? offset + 1 : offset + 11, period};
    if (period <= 5)
        return {offset + 1, period};
    if (offset < 2)
        return {offset + 1, period};
    // Offsets 2 to 15 are the fourteen f block elements, La to Yb and Ac to No. Lu, at offset 16,
    // comes out as group 3 below, and Pb, at offset 27, as group 14.
    if (offset < 16)
        return {0, period};
    return {offset - 13, period};
}

}  // namespace

// Simple grids are filled row by row, so position i sits at row i / columns and column i %
// columns. Where numbered is set, the id is the position plus one; aTypeButton has ids of its own,
// such as 40 for its second button.
TEST(PaletteButtons, RowCountsAndSimpleGrids)
{
    struct Case {
        const std::vector<PaletteButton>* table;
        std::size_t rows;
        int columns;
        bool numbered;
    };
    const Case cases[] = {{&aTypeButton, 36, 4, false}, {&ringButton, 32, 3, true}, {&aButton, 24, 3, true},
                          {&sButton, 25, 4, true},      {&OrgMetTypeButton, 16, 2, true}};
    for (const Case& c : cases) {
        ASSERT_EQ(c.table->size(), c.rows);
        for (std::size_t i = 0; i < c.rows; ++i) {
            const PaletteButton& b = (*c.table)[i];
            EXPECT_EQ(b.row, static_cast<int>(i) / c.columns) << b.label;
            EXPECT_EQ(b.column, static_cast<int>(i) % c.columns) << b.label;
            if (c.numbered) {
                EXPECT_EQ(b.id, static_cast<int>(i) + 1) << b.label;
            }
        }
    }
    EXPECT_EQ(metalButton.size(), 86u);
    EXPECT_EQ(sButton[24].label, "GlcF");
    EXPECT_EQ(sButton[24].row, 6);
    EXPECT_EQ(sButton[24].column, 0);
}

// Spot checks of single buttons, chosen by exact label, so a lost trailing blank shows up as a
// missing button.
TEST(PaletteButtons, TellingRowsAndTrailingBlanks)
{
    struct Case {
        const std::vector<PaletteButton>* table;
        const char* label;
        int row, column, id;
    };
    const Case cases[] = {
        {&aTypeButton, "C ", 0, 0, 1},    {&aTypeButton, "CA", 0, 1, 40},  {&aTypeButton, "D ", 1, 2, 36},
        {&aTypeButton, "Cl-", 5, 1, 82},  {&aTypeButton, "Al-", 6, 3, 58}, {&aTypeButton, "Sn", 7, 2, 32},
        {&aTypeButton, "Pb", 8, 0, 33},   {&aTypeButton, "Ge", 8, 1, 31},  {&aTypeButton, "Du", 8, 3, 60},
        {&metalButton, "Sc", 2, 3, 21},   {&metalButton, "As", 2, 15, 33}, {&metalButton, "Lu", 4, 3, 71},
        {&metalButton, "Lr", 5, 3, 103},  {&metalButton, "Mt", 5, 9, 109}, {&metalButton, "La", 7, 0, 57},
        {&metalButton, "No", 8, 13, 102}, {&metalButton, "K ", 2, 0, 19},  {&metalButton, "U ", 8, 3, 92},
        {&metalButton, "Sn", 3, 14, 50},  {&metalButton, "Pb", 4, 14, 82}, {&ringButton, "C6 boat", 0, 2, 3},
        {&ringButton, "Twistane", 10, 1, 32}, {&aButton, "HPro", 7, 2, 24}, {&sButton, "Fru", 4, 0, 17},
        {&OrgMetTypeButton, "butadieneFe(CO)3", 2, 1, 6}, {&OrgMetTypeButton, "9-BBN", 7, 1, 16}};
    for (const Case& c : cases) {
        const PaletteButton* b = find(*c.table, c.label);
        ASSERT_NE(b, nullptr) << c.label;
        EXPECT_EQ(b->row, c.row) << c.label;
        EXPECT_EQ(b->column, c.column) << c.label;
        EXPECT_EQ(b->id, c.id) << c.label;
    }
    for (const char* blank : {"C ", "H ", "D ", "S ", "N ", "O ", "P ", "F ", "I ", "B "})
        EXPECT_NE(find(aTypeButton, blank), nullptr) << blank;
    for (const char* blank : {"K ", "V ", "Y ", "W ", "U "})
        EXPECT_NE(find(metalButton, blank), nullptr) << blank;
    // The palette writes Lr for element 103, while the element table says Lw, as the next test
    // confirms.
    EXPECT_EQ(find(metalButton, "Lw"), nullptr);
}

// The metal grid is the periodic table's: checked against group and period,
// and each label is the element table's symbol but for Lr.
TEST(PaletteButtons, MetalGridFollowsGroupAndPeriod)
{
    // Cells taken so far; a failed insert means that two buttons share one place.
    std::set<std::pair<int, int>> cells;
    for (const PaletteButton& b : metalButton) {
        const auto [group, period] = group_period(b.id);
        // The f block has two rows of its own, counted from La (57) or Ac (89): No, 102, lands in
        // row 8, column 13.
        if (group == 0) {
            EXPECT_EQ(b.row, period == 6 ? 7 : 8) << b.label;
            EXPECT_EQ(b.column, b.id - (period == 6 ? 57 : 89)) << b.label;
        } else {
            // Column 2 stays empty as a gap after group 2, so K in group 1 takes column 0 while Sc
            // in group 3 takes column 3.
            EXPECT_EQ(b.row, period - 2) << b.label;
            EXPECT_EQ(b.column, group <= 2 ? group - 1 : group) << b.label;
        }
        EXPECT_NE(b.row, 6);
        EXPECT_FALSE(b.row <= 5 && b.column == 2) << b.label;
        EXPECT_TRUE(cells.insert({b.row, b.column}).second) << b.label;
        std::string symbol = b.label;
        if (symbol.back() == ' ')
            symbol.pop_back();
        // Stops short of 103, where the label and the element table differ.
        if (b.id < 103) {
            EXPECT_EQ(get_element_name(b.id), symbol) << b.id;
        }
    }
    EXPECT_EQ(get_element_name(103), "Lw");
}
