#include "energy/estimate_report.h"

#include "tests/energy/term_kit.h"

#include <gtest/gtest.h>

namespace {

using Term = EstimateReport::Term;

// Ethanol-like atoms for the labels: C C O H.
TermFixture& labelled(TermFixture& kit)
{
    kit.build({{"C", 0, 0, 0, 1}, {"C", 0, 0, 0, 1}, {"O", 0, 0, 0, 6}, {"H", 0, 0, 0, 21}},
              {{0, 1}, {1, 2}, {2, 3}});
    return kit;
}

}  // namespace

// A row is named once, however many places take it and from whichever end
// a chain is read; other values or another term make another row.
TEST(EstimateReport, EachRowOnceWithItsPlaces)
{
    struct Add {
        Term term;
        std::vector<int> atoms, types;
        const char* values;
    };
    const std::vector<Add> adds = {
        {Term::ANGLE, {0, 1, 2}, {1, 1, 6}, "natural angle 109.5"},
        {Term::ANGLE, {2, 1, 0}, {6, 1, 1}, "natural angle 109.5"},  // the same row reversed
        {Term::ANGLE, {0, 1, 2}, {1, 1, 6}, "natural angle 120.0"},  // other values
        {Term::TORSION, {0, 1, 2, 3}, {1, 1, 6, 21}, "no barriers"},
        {Term::OUT_OF_PLANE, {1, 2}, {1, 6}, "none"},
        {Term::OUT_OF_PLANE, {2, 1}, {6, 1}, "none"},  // another centre: not reversed
        {Term::BOND, {1, 2}, {1, 6}, "length 1.4"},
        {Term::BOND, {2, 1}, {6, 1}, "length 1.4"},
    };
    EstimateReport report;
    for (const Add& a : adds)
        report.add(a.term, a.atoms, a.types, a.values);
    EXPECT_EQ(report.count(), 6);
    EXPECT_EQ(report.count(Term::ANGLE), 2);
    EXPECT_EQ(report.count(Term::TORSION), 1);
    EXPECT_EQ(report.count(Term::OUT_OF_PLANE), 2);
    EXPECT_EQ(report.count(Term::BOND), 1);

    // Joining reports keeps the places; clearing one term leaves the others.
    EstimateReport joined;
    joined.add(report);
    joined.add(report);
    EXPECT_EQ(joined.count(), 6);
    TermFixture kit("");
    const std::string lines = joined.lines(labelled(kit).atom());
    EXPECT_NE(lines.find("(4 angles)"), std::string::npos) << lines;
    EXPECT_NE(lines.find("(4 bonds)"), std::string::npos) << lines;
    joined.clear_term(Term::OUT_OF_PLANE);
    EXPECT_EQ(joined.count(), 4);
    EXPECT_EQ(joined.count(Term::OUT_OF_PLANE), 0);
}

// The log names the atoms as the energy listings do, their types and the
// values; nothing at all when nothing was estimated.
TEST(EstimateReport, LinesNameAtomsTypesAndValues)
{
    TermFixture kit("");
    const Atom& atom = labelled(kit).atom();
    EstimateReport report;
    EXPECT_EQ(report.lines(atom), "");
    report.add(Term::ANGLE, {0, 1, 2}, {1, 1, 6}, "natural angle 109.5 deg");
    report.add(Term::TORSION, {0, 1, 2, 3}, {1, 1, 6, 21}, "no barriers");
    const std::string expected = std::string(ESTIMATE_REPORT_TITLE) + "\n" +
                                 "  angle         C(  1)- C(  2)- O(  3)  types 1-1-6: "
                                 "natural angle 109.5 deg (1 angle)\n"
                                 "  torsion       C(  1)- C(  2)- O(  3)- H(  4)  types 1-1-6-21: "
                                 "no barriers (1 torsion)\n";
    EXPECT_EQ(report.lines(atom), expected);
}
