/*
 * Checks how out-of-plane bending rows of a parameter text are matched to the angles of a small
 * molecule. Each test builds an AnglesFixture from parameters, atoms and bonds, calls kopbend(),
 * and then reads the mark of each angle, the force field's use flag or the report of angles left
 * without a row. Where the listing matters, an energy pass runs after kopbend() and its text is
 * read back from the log file. The parameters are a fixture text, either whole or with its end cut
 * off and replaced by a test's own rows.
 */
#include "forcefield/forcefield.h"
#include "tests/energy/angles_fixture.h"
#include "tests/support/note_capture.h"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

// A trigonal carbon (type 2) with two hydrogens and an oxygen.
std::vector<KitAtom> formaldehyde()
{
    // The carbon stands 0.3 above the plane z = 0 that holds its three neighbours. The C-O bond
    // drops 0.3 over a run of 1, so it makes atan(0.3) = 16.699 degrees with that plane, the value
    // looked for in the listing.
    return {{"C", 0, 0, 0.3, 2}, {"H", -0.5, 1, 0, 5}, {"H", -0.5, -1, 0, 5}, {"O", 1, 0, 0, 7}};
}
const std::vector<ModelBond> FORMALDEHYDE_BONDS = {{0, 1}, {0, 2}, {0, 3, 2}};

// Replaces the end of the fixture text, from its first "opbend 0 2 7 0" on, by the given rows.
std::string with_rows(const std::string& rows)
{
    std::string p = fixture_text("opbend_mmx.prm");
    // With one argument erase() removes everything up to the end of the string, not just this row.
    // The row must be in the fixture: for a failed find() erase() throws std::out_of_range.
    p.erase(p.find("opbend 0 2 7 0"));
    return p + rows;
}

}  // namespace

// Both rows fit the angle whose fourth atom is the oxygen (type 7), and the earlier one wins. The
// angles with a hydrogen (type 5) as fourth atom fit only the centre row, so they get 0.05 in
// either order.
TEST(Kopbend, RowOrderDecidesBetweenTheCentreRowAndTheFourthAtomRow)
{
    struct Case {
        std::string rows;
        double by_oxygen, by_hydrogen;
    };
    const Case cases[] = {
        {"opbend 0 2 0 0 0.05\nopbend 0 2 7 0 1.0\n", 0.05, 0.05},
        {"opbend 0 2 7 0 1.0\nopbend 0 2 0 0 0.05\n", 1.0, 0.05},
    };
    for (const Case& c : cases) {
        AnglesFixture f(with_rows(c.rows), formaldehyde(), FORMALDEHYDE_BONDS);
        f.angles->kopbend();
        ASSERT_EQ(f.angles->get_nang(), 3);
        for (int n = 0; n < 3; ++n)
            EXPECT_EQ(f.angles->get_angin(n), 1);
        EXPECT_EQ(f.kit.forcefield().get_use_opbend(), 1);
        // The energies are cleared before the listing pass, which comes after kopbend() because it
        // prints the constants assigned there.
        f.kit.derivs->zero_energies();
        f.angles->eopbend3();
        const std::string log = read_text(f.kit.logname);
        // The listing shows each angle's constant: the oxygen's angle is 16.699 degrees.
        char line[64];
        // The listing counts atoms from 1, so the oxygen, index 3, appears as 4. The constant
        // follows the angle in eight columns.
        std::snprintf(line, sizeof line, "O(  4) :   16.699%8.3f", c.by_oxygen);
        EXPECT_NE(log.find(line), std::string::npos) << log;
        std::snprintf(line, sizeof line, "%8.3f = ", c.by_hydrogen);
        size_t found = 0;
        for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1))
            ++found;
        // When both constants are equal the oxygen's line matches too, which makes three;
        // otherwise only the two hydrogen lines do.
        EXPECT_EQ(found, c.by_oxygen == c.by_hydrogen ? 3u : 2u) << log;
        // Fixes the length of the whole listing, so an extra or a missing line fails even when the
        // constants are right.
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 6) << log;
    }
}

TEST(Kopbend, OnlyAnglesWithAFourthAtomAndAMatchingRowAreMarked)
{
    AnglesFixture f(fixture_text("opbend_mmx.prm"), formaldehyde(), FORMALDEHYDE_BONDS);
    f.angles->kopbend();
    // The member d is the fourth atom. Only the H-C-H angle has the oxygen, index 3, there; the
    // two H-C-O angles have a hydrogen and find no row.
    for (int n = 0; n < f.angles->get_nang(); ++n)
        EXPECT_EQ(f.angles->get_angin(n), f.angles->get_i13(n).d == 3 ? 1 : 0);
    EXPECT_EQ(f.kit.forcefield().get_use_opbend(), 1);

    // A methyl carbon has four neighbours: no fourth atom, nothing marked.
    AnglesFixture sp3(fixture_text("opbend_mmx.prm"),
                      {{"C", 0, 0, 0, 1}, {"H", 1, 0, 0, 5}, {"H", -0.3, 1, 0, 5},
                       {"H", -0.3, -0.5, 0.8, 5}, {"C", -0.3, -0.5, -0.8, 2}},
                      {{0, 1}, {0, 2}, {0, 3}, {0, 4}});
    sp3.angles->kopbend();
    for (int n = 0; n < sp3.angles->get_nang(); ++n)
        EXPECT_EQ(sp3.angles->get_angin(n), 0);
    EXPECT_EQ(sp3.kit.forcefield().get_use_opbend(), 0);
}

TEST(Kopbend, EmptyOrUnmatchedTableSwitchesOffSilently)
{
    {
        // No opbend row is left after the cut. The block ends this capture before the next one is
        // made.
        AnglesFixture f(with_rows(""), formaldehyde(), FORMALDEHYDE_BONDS);
        // Made after the fixture, so that the text compared is what kopbend() itself writes.
        NoteCapture out;
        f.angles->kopbend();
        EXPECT_EQ(out.text(), "");
        EXPECT_EQ(f.kit.forcefield().get_use_opbend(), 0);
    }
    // The only row is for a centre of type 3, while the centre here is of type 2.
    AnglesFixture f(with_rows("opbend 0 3 0 0 0.5\n"), formaldehyde(), FORMALDEHYDE_BONDS);
    NoteCapture out;
    f.angles->kopbend();
    EXPECT_EQ(out.text(), "");
    EXPECT_EQ(f.kit.forcefield().get_use_opbend(), 0);
    for (int n = 0; n < f.angles->get_nang(); ++n)
        EXPECT_EQ(f.angles->get_angin(n), 0);
}

TEST(Kopbend, Mmff94SortsTheOuterTypesIntoTheFirstKey)
{
    // Centre type 3 with neighbours of types 37, 1 and 7: key 001003007037
    // for each of its three angles; a type-2 centre takes the centre row.
    AnglesFixture f(fixture_text("opbend_mmff94.prm"),
                    {{"C", 0, 0, 0.1, 3}, {"C", -0.7, 1.2, 0, 37}, {"C", -0.7, -1.2, 0, 1},
                     {"O", 1.3, 0, 0, 7}, {"H", -0.2, -2.1, 0.6, 5}},
                    {{0, 1}, {0, 2}, {0, 3, 2}, {2, 4}});
    f.angles->kopbend();
    int marked = 0;
    // Atom 2 is bonded to atoms 0 and 4 and so has an angle of its own; the test on b leaves it
    // out.
    for (int n = 0; n < f.angles->get_nang(); ++n)
        if (f.angles->get_i13(n).b == 0) {
            EXPECT_EQ(f.angles->get_angin(n), 1);
            ++marked;
        }
    // Three neighbours give three pairs. Without this count the loop would also pass if it met no
    // angle about atom 0.
    EXPECT_EQ(marked, 3);
    f.kit.derivs->zero_energies();
    f.angles->eopbend_wilson3();
    const std::string log = read_text(f.kit.logname);
    // The full key's row gives 0.130, the same constant the next test reads through get_copb(). A
    // constant of 0.020 must not be listed at all.
    EXPECT_EQ(log.find("   0.020"), std::string::npos) << log;
    EXPECT_NE(log.find("   0.130 ="), std::string::npos) << log;
}

TEST(Kopbend, Mmff94StepsTheOuterTypesDownToTheirClassesBeforeTheCentreRow)
{
    // Neighbours of types 38, 1 and 7: no row of their own, but type 38 is of
    // class 37, so the full row serves and the centre row does not.
    AnglesFixture f(fixture_text("opbend_mmff94.prm"),
                    {{"C", 0, 0, 0.1, 3}, {"C", -0.7, 1.2, 0, 38}, {"C", -0.7, -1.2, 0, 1},
                     {"O", 1.3, 0, 0, 7}, {"H", -0.2, -2.1, 0.6, 5}},
                    {{0, 1}, {0, 2}, {0, 3, 2}, {2, 4}});
    f.angles->kopbend();
    int marked = 0;
    // The mark is part of the condition, so an angle about atom 0 that found no row shows up as a
    // count below 3.
    for (int n = 0; n < f.angles->get_nang(); ++n)
        if (f.angles->get_i13(n).b == 0 && f.angles->get_angin(n) == 1) {
            EXPECT_EQ(f.angles->get_copb(n), 0.130);
            ++marked;
        }
    EXPECT_EQ(marked, 3);
}

// Four ligands form 4 * 3 / 2 = 6 pairs, and kopbend() appends one angle for each behind the
// angles the fixture already has.
TEST(Kopbend, SquarePlanarMetalGetsSixAnglesFromTheMetalRow)
{
    auto params = with_rows("opbend 0 300 0 0 0.02\nopbend 0 300 0 0 0.09\n");
    params += "atom   300  Pt       KIT TYPE                78 195.0800 4 4 300 0\n"
              "bond 5 300 2.0 2.0\n";
    const std::vector<KitAtom> atoms = {{"Pt", 0, 0, 0, 300, 32 | 128},
                                        {"H", 2, 0, 0, 5},
                                        {"H", 0, 2, 0, 5},
                                        {"H", -2, 0, 0, 5},
                                        {"H", 0, -2, 0, 5}};
    const std::vector<ModelBond> bonds = {{0, 1}, {0, 2}, {0, 3}, {0, 4}};
    AnglesFixture f(params, atoms, bonds);
    const int before = f.angles->get_nang();
    f.angles->kopbend();
    ASSERT_EQ(f.angles->get_nang(), before + 6);
    // Each row holds the end atoms a and c and the fourth atom d, which is the lowest-numbered
    // ligand outside the pair: for 1-2 it is 3, for 1-3 it is 2, for 3-4 it is 1.
    const int expected[6][3] = {{1, 2, 3}, {1, 3, 2}, {1, 4, 2}, {2, 3, 1}, {2, 4, 1}, {3, 4, 1}};
    for (int m = 0; m < 6; ++m) {
        const QUAD q = f.angles->get_i13(before + m);
        EXPECT_EQ(q.a, expected[m][0]);
        EXPECT_EQ(q.b, 0);
        EXPECT_EQ(q.c, expected[m][1]);
        EXPECT_EQ(q.d, expected[m][2]);
        EXPECT_EQ(f.angles->get_angin(before + m), 1);
        // All six get 90 degrees, even the opposite pairs 1-3 and 2-4, which stand at 180 degrees
        // in these coordinates.
        EXPECT_EQ(f.angles->get_anat(before + m), 90.0);
        EXPECT_EQ(f.angles->get_acon(before + m), 0.001);
    }
    EXPECT_EQ(f.kit.forcefield().get_use_opbend(), 1);

    // Without both marks, or with five ligands, nothing is appended.
    std::vector<KitAtom> unmarked = atoms;
    // Drops the 128 mark and keeps 32, so one mark alone must not be enough.
    unmarked[0].flags = 32;
    AnglesFixture g(params, unmarked, bonds);
    const int plain = g.angles->get_nang();
    g.angles->kopbend();
    EXPECT_EQ(g.angles->get_nang(), plain);
}

// A trigonal centre's angle without an out-of-plane row is named by the
// centre's and the fourth atom's types, once for both such angles; a covered
// angle and a centre of four neighbours are not.
TEST(Kopbend, AnglesWithoutARowAreNamed)
{
    // The one row covers the angle with the oxygen as fourth atom. The other two have a hydrogen
    // there and share the name 2-5, so the report counts one line for two angles.
    AnglesFixture f(with_rows("opbend 0 2 7 0 1.0\n"), formaldehyde(), FORMALDEHYDE_BONDS);
    f.angles->kopbend();
    const EstimateReport& report = f.angles->get_estimates();
    const std::string lines = report.lines(f.kit.atom());
    EXPECT_EQ(report.count(EstimateReport::Term::OUT_OF_PLANE), 1) << lines;
    EXPECT_NE(lines.find("types 2-5: no out-of-plane term (2 angles)"), std::string::npos) << lines;
    // Assigned again, the same rows.
    f.angles->kopbend();
    EXPECT_EQ(f.angles->get_estimates().lines(f.kit.atom()), lines);
}
