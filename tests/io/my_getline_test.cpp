/*
 * Feeds my_getline streams held in memory and checks how it cuts them. A "\n", a "\r\n" pair and a
 * lone "\r" each end one line, an unended last line still counts, and a line longer than LINE_CAP
 * stops the reading. all_lines gathers lines until a read fails, so the size of its result also
 * shows where reading stopped.
 */
#include "io/my_getline.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {
std::vector<std::string> all_lines(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> lines;
    std::string line;
    while (my_getline(in, line))
        lines.push_back(line);
    return lines;
}

using Lines = std::vector<std::string>;
}  // namespace

TEST(MyGetline, EveryLineEndEndsALineOnce)
{
    EXPECT_EQ(all_lines("a\nb\r\nc\rd"), (Lines{"a", "b", "c", "d"}));
    EXPECT_EQ(all_lines("a\n\nb\n"), (Lines{"a", "", "b"}));
    EXPECT_EQ(all_lines("a\r\rb\r"), (Lines{"a", "", "b"}));
    EXPECT_EQ(all_lines("\r\n\r\n"), (Lines{"", ""}));
    // Only "\r" followed by "\n" is a pair; in this order each ends its own empty line.
    EXPECT_EQ(all_lines("\n\r"), (Lines{"", ""}));
}

TEST(MyGetline, EmptyStreamFailsAtOnce)
{
    EXPECT_TRUE(all_lines("").empty());
    std::istringstream in("");
    std::string line = "old";
    EXPECT_FALSE(my_getline(in, line));
    EXPECT_EQ(line, "");
}

TEST(MyGetline, LastLineWithoutEndIsDeliveredThenTheReadFails)
{
    std::istringstream in("x\ny");
    std::string line;
    ASSERT_TRUE(my_getline(in, line));
    EXPECT_EQ(line, "x");
    ASSERT_TRUE(my_getline(in, line));
    EXPECT_EQ(line, "y");
    EXPECT_FALSE(my_getline(in, line));
}

TEST(MyGetline, ALineBeyondTheCapEndsTheReading)
{
    const std::string text = "a\n" + std::string(LINE_CAP, 'x') + "\n" + std::string(LINE_CAP + 1, 'y') + "\nb\n";
    const Lines lines = all_lines(text);
    // LINE_CAP characters still pass; one more fails the read, so "b" is never reached.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].size(), LINE_CAP);
}
