/*
 * Checks the text shown for a query, character for character and blanks included. The number of
 * atoms chooses the kind: position, charge and chirality for one, distance for two, angle for
 * three, torsion for four, with a coupling added for vicinal hydrogens. The flag passed to
 * query_text says whether the label lies above, which changes only the blanks in some texts.
 * Expected values come from fixed geometry or from the same Atom methods the text reports.
 */
#include "tests/support/model_builder.h"
#include "tests/support/stereo_models.h"
#include "view/query_text.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {
constexpr int MMX_CARBON = 1;
constexpr int MMX_HYDROGEN = 5;

// Ethane along x, staggered, typed for MMX: carbons 0 and 1; hydrogens 2 to 4
// on carbon 0 at 0, 120 and 240 degrees about the axis, 5 to 7 on carbon 1 at
// `twist` (60 when staggered), 180 and 300 degrees. With `methyl`, atom 3 is a
// carbon (propane): the coupling rule needs a substituent besides hydrogen.
std::unique_ptr<TestModel> ethane(bool methyl = false, double twist = 60)
{
    std::vector<ModelAtom> atoms = {{"C", 0, 0, 0, MMX_CARBON}, {"C", 1.54, 0, 0, MMX_CARBON}};
    std::vector<ModelBond> bonds = {{0, 1}};
    const double pi = std::acos(-1.0);
    for (int c = 0; c < 2; ++c) {
        for (int k = 0; k < 3; ++k) {
            // With the default twist, k = 1 on carbon 1 gives 120 + 60 = 180 degrees, and that
            // hydrogen is atom 6.
            const double turn = (120.0 * k + twist * c) * pi / 180;
            const double x = c == 0 ? -0.363 : 1.903;
            // The size is 3 just before atom 3 is added, so only the second substituent of carbon
            // 0 can become the methyl carbon.
            const bool carbon = methyl && atoms.size() == 3;
            atoms.push_back({carbon ? "C" : "H", x, 0.968 * std::cos(turn), 0.968 * std::sin(turn),
                             carbon ? MMX_CARBON : MMX_HYDROGEN});
            bonds.push_back({c, static_cast<int>(atoms.size()) - 1});
        }
    }
    return build_model(atoms, bonds);
}

// The 'g' format counts significant digits and drops trailing zeros, so 1.54 stays "1.54" at five
// digits.
QString num(double v, int precision)
{
    return QString::number(v, 'g', precision);
}
}  // namespace

TEST(QueryText, MeasurementsByAtomCountAndSide)
{
    auto two = build_model({{"C", 0, 0, 0}, {"C", 1.54, 0, 0}}, {{0, 1}});
    // No bonds are given, so the angle must come from the positions alone, with the second atom
    // picked as its corner.
    auto corner = build_model({{"C", 1, 0, 0}, {"C", 0, 0, 0}, {"C", 0, 1, 0}});
    auto chain = build_model({{"C", 1, 1, 0}, {"C", 1, 0, 0}, {"C", 0, 0, 0}, {"C", 0, 0, 1}},
                             {{0, 1}, {1, 2}, {2, 3}});
    auto straight = build_model({{"C", -1, 0, 0}, {"C", 0, 0, 0}, {"C", 1, 0, 0}, {"C", 1, 1, 0}},
                                {{0, 1}, {1, 2}, {2, 3}});
    struct Case {
        const char* what;
        Atom* atom;
        QueryAtoms atoms;
        const char* above;
        const char* below;
    };
    // The right angle has two blanks before "Deg" above and one below. A torsion needs four
    // different atoms and no straight angle: in the last case atoms 0, 1 and 2 lie on one line and
    // span no plane.
    const Case cases[] = {
        {"distance", &two->atom, {0, 1, -1, -1}, "1.54 A", "1.54 A"},
        {"right angle", &corner->atom, {0, 1, 2, -1}, "90  Deg", "90 Deg"},
        {"dihedral of carbons", &chain->atom, {0, 1, 2, 3}, "-90  Deg", "-90  Deg"},
        {"two atoms picked twice", &chain->atom, {1, 2, 1, 2}, "Torsion undefined", "Torsion undefined"},
        {"an atom picked twice", &chain->atom, {0, 1, 2, 1}, "Torsion undefined", "Torsion undefined"},
        {"a straight angle", &straight->atom, {0, 1, 2, 3}, "Torsion undefined", "Torsion undefined"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(query_text(c.atoms, *c.atom, true), c.above) << c.what;
        EXPECT_EQ(query_text(c.atoms, *c.atom, false), c.below) << c.what;
    }
}

TEST(QueryText, VicinalHydrogensAddTheCouplingAndDihedral)
{
    // This twist tells the precisions apart: 67.3456 is 67.35 to four digits and 67.346 to five.
    // The methyl group is needed for a coupling above zero.
    auto model = ethane(true, 67.3456);
    Atom& m = model->atom;
    const double J = m.couple(2, 0, 1, 5);
    ASSERT_GT(J, 0.0) << "a coupling the Karplus rule works out";
    ASSERT_NEAR(m.dihdrl(2, 0, 1, 5), 67.3456, 1e-4);
    // Two hydrogens: distance to five digits, J and the dihedral to four.
    const QString pair = num(m.distjm(2, 5), 5) + " A  " + num(J, 4) + " Hz  67.35  Deg";
    // Only the two hydrogens are picked; the carbons between them, 0 and 1, have to be found
    // through the bonds.
    EXPECT_EQ(query_text({2, 5, -1, -1}, m, true), pair);
    EXPECT_EQ(query_text({2, 5, -1, -1}, m, false), pair);
    // The H-C-C-H torsion itself: J and the dihedral to five digits.
    EXPECT_EQ(query_text({2, 0, 1, 5}, m, true), num(J, 5) + "  Hz    67.346  Deg");
    EXPECT_EQ(query_text({2, 0, 1, 5}, m, false), num(J, 5) + "  Hz    67.346 Deg");
}

TEST(QueryText, CouplingTheRuleCannotWorkOutShowsItsSentinel)
{
    // Ethane has hydrogens only around its carbons.
    auto model = ethane();
    Atom& m = model->atom;
    ASSERT_DOUBLE_EQ(m.couple(2, 0, 1, 5), -999.99);
    // The sentinel -999.99 rounds to -1000 at the four digits used for a pair, but stays whole at
    // the five used for a torsion.
    EXPECT_EQ(query_text({2, 5, -1, -1}, m, true), num(m.distjm(2, 5), 5) + " A  -1000 Hz  60  Deg");
    EXPECT_EQ(query_text({2, 0, 1, 5}, m, true), "-999.99  Hz    60  Deg");
}

TEST(QueryText, GeminalOrUnboundHydrogensShowTheDistanceAlone)
{
    auto model = ethane();
    Atom& m = model->atom;
    // Ethane fills indices 0 to 7, so the added hydrogen is 8. It gets no bond, which leaves no
    // path for a coupling.
    const int loose = m.make_typed_atom(MMX_HYDROGEN, Field::MMX, 0, 0, 3, "H") - 1;
    ASSERT_EQ(loose, 8);
    EXPECT_EQ(query_text({2, 3, -1, -1}, m, true), num(m.distjm(2, 3), 5) + " A");
    EXPECT_EQ(query_text({2, loose, -1, -1}, m, true), num(m.distjm(2, loose), 5) + " A");
    EXPECT_EQ(query_text({loose, 2, -1, -1}, m, false), num(m.distjm(2, loose), 5) + " A");
}

TEST(QueryText, OneAtomGivesPositionChargeAndChirality)
{
    auto model = build_model({{"C", 1.23456, 0.00005, -2.5}});
    model->atom.set_charge(0, -0.4);
    EXPECT_EQ(query_text({0, -1, -1, -1}, model->atom, true),
              "xyz: 1.23  0.01  -2.5 Chrg: -0.4 Chiral: ?");
    // Mirroring butan-2-ol swaps R for S. Only the end of the text is compared, since the rest
    // depends on the position and charge.
    for (bool mirror : {false, true}) {
        auto centre = butan_2_ol(mirror);
        const QString text = query_text({0, -1, -1, -1}, centre->atom, false);
        EXPECT_TRUE(text.endsWith(mirror ? " Chiral: S" : " Chiral: R")) << text.toStdString();
    }
}

TEST(QueryText, EntryNamingAMissingAtomHasNoText)
{
    auto model = build_model({{"C", 0, 0, 0}, {"C", 1.54, 0, 0}}, {{0, 1}});
    struct Case {
        QueryAtoms atoms;
        int count;
    };
    // The count is the number of leading atoms, and a repeated atom counts again. It is 0 for an
    // empty entry and -1 when an index is 2 or more, lies below -1, or follows a gap. Both 0 and
    // -1 must give an empty text.
    const Case cases[] = {
        {{-1, -1, -1, -1}, 0}, {{0, -1, -1, -1}, 1},  {{0, 1, 0, 1}, 4},
        {{0, 2, -1, -1}, -1},  {{0, -2, -1, -1}, -1}, {{100000, -1, -1, -1}, -1},
        {{0, -1, 1, -1}, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(query_atom_count(c.atoms, 2), c.count) << c.atoms[0] << " " << c.atoms[1];
        if (c.count <= 0) {
            EXPECT_EQ(query_text(c.atoms, model->atom, true), "") << c.atoms[1];
        }
    }
}
