/*
 * Checks how Tokenizer and XMLTokenizer cut a line into words, and that ftrim removes leading
 * spaces. A run of delimiters counts as one gap, so no empty word appears between them. next() and
 * split() share one read position: split() returns only what next() has not yet taken, and both
 * leave the line used up.
 */
#include "model/tokenizer.h"
#include "model/xmltokenizer.h"

#include <gtest/gtest.h>

using Words = std::vector<std::string>;

TEST(Tokenizer, SplitsStandardAndXmlLines)
{
    struct Case {
        std::string text;
        std::string delimiters;
        Words words;
    };
    // The XML set drops quotes, angle brackets and blanks but keeps = and /, so id="a1" gives the
    // words id= and a1.
    const Case cases[] = {
        {"", STANDARD_DELIMITERS, {}},
        {" ,: \t", STANDARD_DELIMITERS, {}},
        {"  C1 , 0.000:1.5e-3,,N  ", STANDARD_DELIMITERS, {"C1", "0.000", "1.5e-3", "N"}},
        {"12:30", STANDARD_DELIMITERS, {"12", "30"}},
        {"-1.25", STANDARD_DELIMITERS, {"-1.25"}},
        {"a\r\n", STANDARD_DELIMITERS, {"a"}},
        {"x\vy\fz", STANDARD_DELIMITERS, {"x", "y", "z"}},
        {"<atom id=\"a1\" elementType=\"C\"/>", XML_DELIMITERS,
         {"atom", "id=", "a1", "elementType=", "C", "/"}},
        {"a\\b", XML_DELIMITERS, {"a", "b"}},
        {"a:b,c", XML_DELIMITERS, {"a:b,c"}},
    };
    for (const Case& c : cases) {
        Tokenizer t;
        t.set(c.text, c.delimiters);
        EXPECT_EQ(t.split(), c.words) << c.text;
        EXPECT_EQ(t.next(), "") << "after the last word";
    }
}

TEST(Tokenizer, NextReturnsEmptyAtEndAndSplitContinues)
{
    Tokenizer t("  C1 , 0.000:1.5e-3,,N  ", STANDARD_DELIMITERS);
    EXPECT_EQ(t.next(), "C1");
    EXPECT_EQ(t.next(), "0.000");
    EXPECT_EQ(t.split(), (Words{"1.5e-3", "N"}));
    EXPECT_EQ(t.next(), "");
    EXPECT_EQ(t.next(), "");
}

TEST(Tokenizer, SetDelimiterRestartsLineAndSetStringKeepsSet)
{
    Tokenizer t("a,b c", STANDARD_DELIMITERS);
    EXPECT_EQ(t.next(), "a");
    t.setDelimiter(" ");
    // Changing the delimiters rewinds to the start of the line, so the a already read comes back,
    // now within a,b because the comma no longer splits.
    EXPECT_EQ(t.split(), (Words{"a,b", "c"}));
    t.setString("x,y z");
    EXPECT_EQ(t.split(), (Words{"x,y", "z"}));
}

TEST(Tokenizer, DefaultSetsDifferBetweenTwins)
{
    Tokenizer plain;
    plain.setString("a:b\"c");
    EXPECT_EQ(plain.split(), (Words{"a", "b\"c"}));
    XMLTokenizer xml;
    xml.setString("a:b\"c");
    EXPECT_EQ(xml.split(), (Words{"a:b", "c"}));
    EXPECT_TRUE(xml.isDelimiter('<'));
    EXPECT_FALSE(xml.isDelimiter(','));
    // The null character that ends a C string must not count as a member of the set.
    EXPECT_FALSE(plain.isDelimiter('\0'));
}

TEST(Tokenizer, FtrimStripsLeadingBlanksOnly)
{
    EXPECT_EQ(ftrim("   abc  "), "abc  ");
    EXPECT_EQ(ftrim("\tabc"), "\tabc");
    EXPECT_EQ(ftrim("    "), "");
    EXPECT_EQ(ftrim(""), "");
    EXPECT_EQ(ftrim("abc"), "abc");
}
