/*
 * Checks the bending constant, natural angle and kind that kangle gives an angle, using tables of
 * small molecules under an MMX and an MMFF94 parameter text. A case runs in a fixed order:
 * parameter text, atoms and bonds, a Bonds object, an Angles object made from it, then kangle and
 * a search for the one angle of interest. The table atoms all sit at the origin, so the expected
 * values rest on types, flags and bonding, not on geometry. Further tests call the ring correction
 * cycang directly and read the report of estimated angles.
 */
#include "energy/angles.h"
#include "energy/bonds.h"
#include "model/atomflags.h"
#include "model/numeric.h"
#include "tests/energy/term_kit.h"

#include <gtest/gtest.h>

namespace {

// The element follows from the type: 5 gives H, 6 gives O, 15, 16 and 60 give S, and any other
// number becomes a carbon. Atoms of other elements must therefore be written out as a KitAtom, as
// the tables do for nitrogen 65 or oxygen 61; typed({65}) would make a carbon of type 65.
std::vector<KitAtom> typed(const std::vector<int>& types)
{
    std::vector<KitAtom> atoms;
    for (int t : types)
        atoms.push_back({t == 5 ? "H" : t == 6 ? "O" : t == 15 || t == 16 || t == 60 ? "S" : "C", 0, 0, 0, t});
    return atoms;
}

struct AngleCase {
    const char* name;
    std::vector<KitAtom> atoms;
    std::vector<ModelBond> bonds;
    // The centre is b. The ends may be given in either order, since check_cases accepts both.
    int a, b, c;  // the angle checked
    double k, natural;
    // Expected kind: 0 is the plain case, 3 and 4 are three- and four-ring rows. Under MMFF94, 1
    // and 2 count delocalised bonds in an open angle, 5 and 6 in a three-ring, 7 and 8 in a
    // four-ring.
    int kind;
    // Rows that leave this out run with the pi switch off.
    bool picalc = false;
};

// The first list is taken by value, so a shared constant such as BICYCLO_320 stays unchanged. The
// added bonds use the same atom numbering; a new substituent has to take the next free number.
std::vector<ModelBond> with(std::vector<ModelBond> bonds, const std::vector<ModelBond>& more)
{
    bonds.insert(bonds.end(), more.begin(), more.end());
    return bonds;
}

// Bicyclo[3.2.0]heptane: four-ring 0-1-2-3, five-ring 0-1-4-5-6.
const std::vector<ModelBond> BICYCLO_320 = {{0, 1}, {1, 2}, {2, 3}, {3, 0},
                                            {1, 4}, {4, 5}, {5, 6}, {6, 0}};

// Each row aims at one step of the parameter search, and the expected numbers must agree with the
// rows of kangle_mmx.prm. Changing that text means changing this table too.
std::vector<AngleCase> mmx_cases()
{
    KitAtom pi = typed({2})[0];
    // The first two cases share these flagged atoms and differ only in picalc: 121.0 degrees with
    // the switch, 120.5 without. The flag alone must not select the pi rows.
    pi.flags = PI_ATOM;
    KitAtom fe{"Fe", 0, 0, 0, 301};
    // The three rows for an exact 1-1-1 key vary the hydrogens on the centre: none, one and two
    // give 109.5, 110.5 and 111.5 degrees, while the constant stays 0.67.
    return {
        {"pi rows first", {pi, pi, pi}, {{0, 1}, {1, 2, 2}}, 0, 1, 2, 0.11, 121.0, 0, true},
        {"pi rows need the switch", {pi, pi, pi}, {{0, 1}, {1, 2, 2}}, 0, 1, 2, 0.12, 120.5, 0},
        {"three-ring rows, two hydrogens", typed({1, 1, 1, 5, 5}),
         {{0, 1}, {1, 2}, {2, 0}, {1, 3}, {1, 4}}, 0, 1, 2, 0.33, 62.5, 3},
        {"three-ring without a row: general + d", typed({22, 22, 22}), {{0, 1}, {1, 2}, {2, 0}},
         0, 1, 2, 0.14, 101.0, 0},
        {"four-ring rows", typed({1, 1, 1, 1}), ring_bonds({0, 1, 2, 3}), 0, 1, 2, 0.44, 88.5, 4},
        {"five-ring exact key: + d", typed({1, 1, 1, 1, 1, 1, 1}), BICYCLO_320, 4, 1, 0, 0.55,
         104.7, 0},
        {"five-ring wild card: no d", typed({1, 23, 1, 1, 1, 1, 1}), BICYCLO_320, 4, 1, 0, 0.57,
         103.0, 0},
        {"general exact key, no hydrogen", typed({1, 1, 1, 1, 1}), {{0, 1}, {1, 2}, {1, 3}, {1, 4}},
         0, 1, 2, 0.67, 109.5, 0},
        {"general exact key, one hydrogen", typed({1, 1, 1, 5, 1}),
         {{0, 1}, {1, 2}, {1, 3}, {1, 4}}, 0, 1, 2, 0.67, 110.5, 0},
        {"general exact key, two hydrogens", typed({1, 1, 1, 5, 5}),
         {{0, 1}, {1, 2}, {1, 3}, {1, 4}}, 0, 1, 2, 0.67, 111.5, 0},
        {"no one-hydrogen value: first angle, not 0", typed({1, 2, 1, 5}),
         {{0, 1}, {1, 2}, {1, 3}}, 0, 1, 2, 0.45, 116.0, 0},
        {"class key: first angle whatever the hydrogens", typed({3, 1, 3, 5, 5}),
         {{0, 1}, {1, 2}, {1, 3}, {1, 4}}, 0, 1, 2, 0.73, 107.0, 0},
        {"wild card for the second end", typed({1, 6, 58}), {{1, 0}, {1, 2}}, 0, 1, 2, 0.81,
         101.0, 0},
        {"wild card for the first end", typed({59, 6, 1}), {{1, 0}, {1, 2}}, 0, 1, 2, 0.81, 101.0,
         0},
        {"both ends wild", typed({1, 15, 1}), {{0, 1}, {1, 2}}, 0, 1, 2, 0.9, 99.0, 0},
        {"first row of any later key: wild before class", typed({3, 16, 3}), {{0, 1}, {1, 2}}, 0,
         1, 2, 0.91, 98.0, 0},
        {"type 40 searched as 2", typed({40, 40, 40}), {{0, 1}, {1, 2}}, 0, 1, 2, 0.12, 120.5, 0},
        {"metal end has class 300", {fe, typed({1})[0], typed({1})[0]}, {{0, 1}, {1, 2}}, 0, 1, 2,
         0.13, 95.5, 0},
        {"estimate: divalent sulfur", typed({1, 60, 1}), {{0, 1}, {1, 2}}, 0, 1, 2, 0.2, 95.0, 0},
        {"estimate: divalent oxygen", {typed({1})[0], {"O", 0, 0, 0, 61}, typed({1})[0]},
         {{0, 1}, {1, 2}}, 0, 1, 2, 0.2, 105.0, 0},
        // The estimate counts the centre's neighbours and lone pairs: 180
        // degrees only at an sp centre.
        {"estimate: sp carbon, a triple bond", typed({1, 62, 1}), {{0, 1}, {1, 2, 3}}, 0, 1, 2, 0.2,
         180.0, 0},
        {"estimate: divalent carbon of two single bonds", typed({1, 62, 1}), {{0, 1}, {1, 2}}, 0, 1,
         2, 0.2, 120.0, 0},
        {"estimate: imine nitrogen, a double bond and a lone pair",
         {typed({1})[0], {"N", 0, 0, 0, 65}, typed({2})[0]}, {{0, 1}, {1, 2, 2}}, 0, 1, 2, 0.5,
         115.0, 0},
        {"estimate: isocyanate nitrogen, its lone pair on the C=O",
         {typed({1})[0], {"N", 0, 0, 0, 65}, typed({62})[0], {"O", 0, 0, 0, 61}},
         {{0, 1}, {1, 2, 2}, {2, 3, 2}}, 0, 1, 2, 0.5, 140.0, 0},
        {"estimate: carbodiimide nitrogen",
         {typed({1})[0], {"N", 0, 0, 0, 65}, typed({62})[0], {"N", 0, 0, 0, 65}, typed({1})[0]},
         {{0, 1}, {1, 2, 2}, {2, 3, 2}, {3, 4}}, 0, 1, 2, 0.5, 123.0, 0},
        {"estimate: azide centre, two double bonds",
         {{"N", 0, 0, 0, 65}, {"N", 0, 0, 0, 66}, {"N", 0, 0, 0, 65}}, {{0, 1, 2}, {1, 2, 2}}, 0, 1,
         2, 0.2, 180.0, 0},
        {"estimate: amine nitrogen, pyramidal",
         {typed({1})[0], {"N", 0, 0, 0, 67}, typed({1})[0], typed({1})[0]},
         {{0, 1}, {1, 2}, {1, 3}}, 0, 1, 2, 0.2, 107.0, 0},
        // A sulfoxide's own S=O is no pi system beside its lone pair.
        {"estimate: sulfoxide sulfur, pyramidal",
         {typed({1})[0], typed({60})[0], typed({1})[0], {"O", 0, 0, 0, 7}},
         {{0, 1}, {1, 2}, {1, 3, 2}}, 0, 1, 2, 0.2, 100.0, 0},
        {"estimate: nitrogen on a carbonyl carbon, flat",
         {typed({1})[0], {"N", 0, 0, 0, 67}, typed({3})[0], typed({1})[0], {"O", 0, 0, 0, 7}},
         {{0, 1}, {1, 2}, {1, 3}, {2, 4, 2}}, 0, 1, 2, 0.2, 120.0, 0},
        {"estimate: trigonal", typed({1, 63, 1, 1}), {{0, 1}, {1, 2}, {1, 3}}, 0, 1, 2, 0.2, 120.0,
         0},
        {"estimate: tetrahedral", typed({1, 64, 1, 1, 1}), {{0, 1}, {1, 2}, {1, 3}, {1, 4}}, 0, 1,
         2, 0.2, 109.5, 0},
    };
}

// The MMFF94 empirical bending constant of a C-C-C angle with both bonds
// of length r: Z(C)^2 C(C) 1.75 / (2 r theta0^2), scaled in small rings.
double empirical_ccc(double r, double theta0_degrees, double ring_scale = 1.0)
{
    const double t = theta0_degrees * RADIANS_PER_DEGREE;  // the program's degree factor
    // For r = 1.508 and 110.4 degrees, t is about 1.927 and the result about 0.988; for r = 1.51,
    // 60 degrees and a ring scale of 0.05 it is about 0.167. These lengths cannot be measured
    // distances, because the atoms coincide. The result is compared to within a few units in the
    // last place, so rounding a factor here would fail the test.
    return ring_scale * 1.75 * 2.494 * 1.016 * 2.494 / (2.0 * r * t * t);
}

// A single bond counts as delocalised here when both its atoms also carry a double bond. In the
// first three-ring case atoms 0 and 1 do, so only 0-1 counts and the kind is 5; a third double
// bond on atom 2 adds 1-2 and makes it 6.
std::vector<AngleCase> mmff_cases()
{
    // Exocyclic double bonds make the ring bonds between their atoms delocalised.
    return {
        {"delocalised, one bond", typed({2, 2, 2, 2}), {{0, 1, 2}, {1, 2}, {2, 3, 2}}, 0, 1, 2,
         0.21, 121.1, 1},
        {"delocalised, both bonds", typed({2, 2, 2, 2, 2, 2}),
         {{0, 1, 2}, {1, 2}, {2, 4, 2}, {1, 3}, {3, 5, 2}}, 2, 1, 3, 0.22, 122.2, 2},
        {"three-ring, one delocalised bond, before the three-ring rows", typed({2, 2, 1, 2, 2}),
         {{0, 1}, {1, 2}, {2, 0}, {0, 3, 2}, {1, 4, 2}}, 0, 1, 2, 0.31, 61.1, 5},
        {"three-ring, two delocalised bonds", typed({2, 2, 2, 2, 2, 2}),
         {{0, 1}, {1, 2}, {2, 0}, {0, 3, 2}, {1, 4, 2}, {2, 5, 2}}, 0, 1, 2, 0.32, 62.2, 6},
        {"four-ring, one delocalised bond", typed({2, 2, 1, 1, 2, 2}),
         with(ring_bonds({0, 1, 2, 3}), {{0, 4, 2}, {1, 5, 2}}), 0, 1, 2, 0.41, 91.1, 7},
        {"four-ring, two delocalised bonds", typed({2, 2, 2, 1, 2, 2, 2}),
         with(ring_bonds({0, 1, 2, 3}), {{0, 4, 2}, {1, 5, 2}, {2, 6, 2}}), 0, 1, 2, 0.42, 92.2, 8},
        {"second classes of the ends", typed({3, 2, 3}), {{0, 1}, {1, 2}}, 0, 1, 2, 0.25, 118.0, 0},
        {"first classes before second classes", typed({4, 2, 4}), {{0, 1}, {1, 2}}, 0, 1, 2, 0.26,
         119.0, 0},
        {"row without a constant: its angle, the empirical constant", typed({1, 1, 1}),
         {{0, 1}, {1, 2}}, 0, 1, 2, empirical_ccc(1.508, 110.4), 110.4, 0},
        {"three-ring without rows of its type: 60 degrees, the empirical constant",
         typed({22, 22, 22}), {{0, 1}, {1, 2}, {2, 0}}, 0, 1, 2, empirical_ccc(1.51, 60.0, 0.05),
         60.0, 3},
    };
}

void check_cases(const std::string& params, const std::vector<AngleCase>& cases)
{
    for (const AngleCase& c : cases) {
        SCOPED_TRACE(c.name);
        TermFixture kit(params);
        // Set both ways, so that no case depends on the force field's default, and before the
        // build, so that all later steps see the same switch.
        kit.forcefield().set_use_picalc(c.picalc ? 1 : 0);
        kit.build(c.atoms, c.bonds);
        std::unique_ptr<Bonds> bonds = kit.make_bonds();
        std::unique_ptr<Angles> angles = kit.make_angles(*bonds);
        angles->kangle();
        int found = -1;
        // The position of an angle in the list is not assumed: it is found by its centre and its
        // two ends in either order.
        for (int n = 0; n < angles->get_nang(); ++n) {
            const QUAD q = angles->get_i13(n);
            if (q.b == c.b && ((q.a == c.a && q.c == c.c) || (q.a == c.c && q.c == c.a)))
                found = n;
        }
        // Guards the lookups below against index -1. A failure returns from check_cases, so the
        // remaining cases of the table are not run.
        ASSERT_GE(found, 0);
        EXPECT_DOUBLE_EQ(angles->get_acon(found), c.k);
        EXPECT_NEAR(angles->get_anat(found), c.natural, 1e-12);
        EXPECT_EQ(angles->get_angle_kind(found), c.kind);
    }
}

}  // namespace

TEST(Kangle, EverySearchStepAndKeyUnderMmx)
{
    check_cases(fixture_text("kangle_mmx.prm"), mmx_cases());
}

TEST(Kangle, Mmff94DelocalisedAndSecondClassRows)
{
    check_cases(fixture_text("kangle_mmff94.prm"), mmff_cases());
}

// Calls cycang without kangle, since the correction is wanted by itself, in degrees and with its
// sign. The mirrored cases swap the end atoms and expect the same value.
TEST(Kangle, CycangRules)
{
    struct Case {
        const char* name;
        // Must exceed the highest atom number used in bonds.
        int natom;
        std::vector<ModelBond> bonds;
        int a, b, c;
        double d;
    };
    // Three-ring 0-1-2 and five-ring 0-1-3-4-5 share the bond 0-1. Atom 6 is the first free
    // number, so the cases hang substituents or a further ring on atom 1 from there.
    const std::vector<ModelBond> bicyclo310 = {{0, 1}, {1, 2}, {2, 0}, {1, 3},
                                               {3, 4}, {4, 5}, {5, 0}};
    // Three-ring 0-1-2 and four-ring 0-3-4-5 share only atom 0, so the angle 1-0-3 has one bond in
    // each ring.
    const std::vector<ModelBond> spiro23 = {{0, 1}, {1, 2}, {2, 0}, {0, 3},
                                                  {3, 4}, {4, 5}, {5, 0}};
    // The same with a five-ring, 0-3-4-5-6, as the second ring.
    const std::vector<ModelBond> spiro24 = {{0, 1}, {1, 2}, {2, 0}, {0, 3},
                                            {3, 4}, {4, 5}, {5, 6}, {6, 0}};
    // Four-rings 0-1-2-3 and 0-1-4-5 share the bond 0-1. An outside bond on atom 1 then gives 4.4,
    // against 0.7 when the second ring is the five-ring of BICYCLO_320.
    const std::vector<ModelBond> bicyclo220 = {{0, 1}, {1, 2}, {2, 3}, {3, 0},
                                               {1, 4}, {4, 5}, {5, 0}};
    // Rules 12, 15 and 16 (a bond shared by a 3-ring and a 4-ring, or by two
    // 3-rings) are not reached: the ring lists hold the envelope of such a
    // pair, a 5- or 4-ring through the same bond, and an earlier rule applies.
    const std::vector<Case> cases = {
        {"1: 3- and 5-ring on one bond, 5-ring on the other", 7, with(bicyclo310, {{1, 6}}), 0, 1,
         3, 0.0},
        {"2: the same mirrored", 7, with(bicyclo310, {{1, 6}}), 3, 1, 0, 0.0},
        {"3: 3- and 5-ring on one bond, 4-ring on the other", 9,
         with(bicyclo310, {{1, 6}, {6, 7}, {7, 8}, {8, 1}}), 0, 1, 6, 0.0},
        {"4: the same mirrored", 9, with(bicyclo310, {{1, 6}, {6, 7}, {7, 8}, {8, 1}}), 6, 1, 0,
         0.0},
        {"5: one bond in a 3-ring", 4, {{0, 1}, {1, 2}, {2, 0}, {1, 3}}, 0, 1, 3, 3.0},
        {"5: mirrored", 4, {{0, 1}, {1, 2}, {2, 0}, {1, 3}}, 3, 1, 0, 3.0},
        {"6: one bond in a 4-ring", 5, with(ring_bonds({0, 1, 2, 3}), {{1, 4}}), 0, 1, 4, 0.7},
        {"6: mirrored", 5, with(ring_bonds({0, 1, 2, 3}), {{1, 4}}), 4, 1, 0, 0.7},
        {"7: cyclopropane", 3, {{0, 1}, {1, 2}, {2, 0}}, 0, 1, 2, -10.0},
        {"8: cyclobutane", 4, ring_bonds({0, 1, 2, 3}), 0, 1, 2, -1.8},
        {"9: 3-ring and 4-ring", 6, spiro23, 1, 0, 3, -9.0},
        {"9: mirrored", 6, spiro23, 3, 0, 1, -9.0},
        {"10: 3-ring and 5-ring", 7, spiro24, 1, 0, 3, -4.3},
        {"10: mirrored", 7, spiro24, 3, 0, 1, -4.3},
        {"11: one bond in a 3- and a 5-ring", 7, with(bicyclo310, {{1, 6}}), 0, 1, 6, 0.0},
        {"11: mirrored", 7, with(bicyclo310, {{1, 6}}), 6, 1, 0, 0.0},
        {"13: one bond in two 4-rings", 7, with(bicyclo220, {{1, 6}}), 0, 1, 6, 4.4},
        {"13: one bond in a 4- and a 5-ring", 8, with(BICYCLO_320, {{1, 7}}), 0, 1, 7, 0.7},
        {"14: mirrored", 7, with(bicyclo220, {{1, 6}}), 6, 1, 0, 4.4},
        {"17: open chain", 3, {{0, 1}, {1, 2}}, 0, 1, 2, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TermFixture kit(fixture_text("kangle_mmx.prm"));
        // Parentheses matter: they make natom atoms of type 1, where braces would make a list of
        // two types, natom and 1.
        kit.build(typed(std::vector<int>(c.natom, 1)), c.bonds);
        std::unique_ptr<Bonds> bonds = kit.make_bonds();
        std::unique_ptr<Angles> angles = kit.make_angles(*bonds);
        EXPECT_DOUBLE_EQ(angles->cycang(c.a, c.b, c.c), c.d);
    }
}

// Every angle that takes the estimate is named with its types and the values
// used, each row once however many angles share it; a covered angle is not.
TEST(Kangle, EstimatesAreNamedOncePerRow)
{
    TermFixture kit(fixture_text("kangle_mmx.prm"));
    // A centre without rows among four carbons, and apart from it a chain
    // whose angle a row covers.
    kit.build(typed({1, 64, 1, 1, 1, 1, 1, 1}), {{0, 1}, {1, 2}, {1, 3}, {1, 4}, {5, 6}, {6, 7}});
    std::unique_ptr<Bonds> bonds = kit.make_bonds();
    std::unique_ptr<Angles> angles = kit.make_angles(*bonds);
    angles->kangle();
    const EstimateReport& report = angles->get_estimates();
    // Counts distinct rows, not angles: the six angles at the centre share the types 1-64-1.
    EXPECT_EQ(report.count(EstimateReport::Term::ANGLE), 1);
    // Held as a string of its own, so the second kangle below cannot alter the text it is compared
    // with.
    const std::string lines = report.lines(kit.atom());
    EXPECT_NE(lines.find("types 1-64-1: natural angle 109.5 deg, constant 0.200"), std::string::npos)
        << lines;
    // Four neighbours on the centre give 4 * 3 / 2 = 6 angles.
    EXPECT_NE(lines.find("(6 angles)"), std::string::npos) << lines;
    // Set up again, the report holds the same rows, not twice as many places.
    angles->kangle();
    EXPECT_EQ(angles->get_estimates().lines(kit.atom()), lines);
}
