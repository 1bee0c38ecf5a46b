/*
 * Checks which stretch-bend constants kstrbnd() gives an angle and when it gives the angle no
 * entry. The tests go through one_angle(), which builds a three-atom molecule, runs kstrbnd() and
 * returns the length of the list with its first entry. They set up a case by cutting or editing
 * the fixture's parameter text, which changes the rows, the force field's name or a natural angle.
 * Turning the two end atoms round shows whether a result depends on the atom order.
 */
#include "tests/energy/angles_fixture.h"

#include <gtest/gtest.h>

namespace {

// When count is 0 the other members are only fillers, so callers check count first.
struct Entry {
    int count;  // entries of the list
    // Holds the angle's index, then the bonds to the first and to the second end atom. A negative
    // bond index means that the bond takes no part.
    TRIPLE isb;
    double k1, k2;
};

// The stretch-bend list of a molecule with one angle: centre 0 between
// atoms 1 (first) and 2.
Entry one_angle(const std::string& params, const std::vector<KitAtom>& atoms)
{
    // Both bonds start at atom 0, so 1-0-2 is the only angle and its entry, if there is one, has
    // index 0.
    AnglesFixture f(params, atoms, {{0, 1}, {0, 2}});
    f.angles->kstrbnd();
    // The -9 values remain when the list is empty, since entry 0 may not be read then.
    Entry e{f.angles->get_nstrbnd(), {-9, -9, -9}, -9.0, -9.0};
    if (e.count > 0) {
        e.isb = f.angles->get_isb(0);
        e.k1 = f.angles->get_ksb1(0);
        e.k2 = f.angles->get_ksb2(0);
    }
    return e;
}

KitAtom at(const std::string& symbol, double x, double y, int type)
{
    return {symbol, x, y, 0.0, type};
}

}  // namespace

// The three constants of a row serve angles with no, one and two hydrogen ends. With 0.3 0.1 0.2,
// C-C-C takes 0.3, H-C-C takes 0.1 and H-C-H takes 0.2.
TEST(Kstrbnd, Mm3ConstantAndBondsByTheNumberOfHydrogens)
{
    struct Case {
        const char* row;
        std::vector<KitAtom> ends;
        int count;
        double k;
        bool first_kept, second_kept;
    };
    // The two rows differ only in the third constant. If it is not zero, the bonds to hydrogens
    // are left out of the entry; if it is zero, H-C-C keeps both bonds and H-C-H gets no entry.
    const std::string c0 = "strbnd 0 1 0 0.3 0.1 0.2\n", c2zero = "strbnd 0 1 0 0.3 0.1 0.0\n";
    const std::vector<KitAtom> cc = {at("C", 1.5, 0, 1), at("C", -0.5, 1.4, 1)};
    const std::vector<KitAtom> hc = {at("H", 1.1, 0, 5), at("C", -0.5, 1.4, 1)};
    const std::vector<KitAtom> ch = {at("C", 1.5, 0, 1), at("H", -0.4, 1.0, 5)};
    const std::vector<KitAtom> hh = {at("H", 1.1, 0, 5), at("H", -0.4, 1.0, 5)};
    // In the last case the constant for one hydrogen is 0.01, which is too small for an entry,
    // while 0.1 in the cases before is enough.
    const Case cases[] = {
        {c0.c_str(), cc, 1, 0.3, true, true},       {c0.c_str(), hc, 1, 0.1, false, true},
        {c0.c_str(), ch, 1, 0.1, true, false},      {c0.c_str(), hh, 1, 0.2, false, false},
        {c2zero.c_str(), hc, 1, 0.1, true, true},   {c2zero.c_str(), hh, 0, 0.0, true, true},
        {"strbnd 0 1 0 0.3 0.01 0.2\n", hc, 0, 0.0, true, true},
    };
    for (const Case& c : cases) {
        std::string p = fixture_text("strbnd_mm3.prm");
        // Everything from the fixture's own "strbnd 0 1 0" row on is dropped, so the case's row
        // takes its place.
        p = p.substr(0, p.find("strbnd 0 1 0")) + c.row;
        std::vector<KitAtom> atoms = {at("C", 0, 0, 1)};
        atoms.insert(atoms.end(), c.ends.begin(), c.ends.end());
        SCOPED_TRACE(std::string(c.row) + atoms[1].symbol + atoms[2].symbol);
        const Entry e = one_angle(p, atoms);
        ASSERT_EQ(e.count, c.count);
        if (!c.count)
            continue;
        EXPECT_EQ(e.isb.a, 0);
        EXPECT_EQ(e.isb.b >= 0, c.first_kept);
        EXPECT_EQ(e.isb.c >= 0, c.second_kept);
        EXPECT_EQ(e.k1, c.k);
        EXPECT_EQ(e.k2, c.k);
    }
}

TEST(Kstrbnd, TypeKeyPutsTheSmallerEndTypeFirstAndComesBeforeTheClassKey)
{
    // Row 1 1 6 is found for C-C-O and O-C-C; row 6 1 1 never.
    const std::string p = fixture_text("strbnd_mm3.prm");
    for (bool oxygen_first : {false, true}) {
        std::vector<KitAtom> atoms = {at("C", 0, 0, 1), at("C", 1.5, 0, 1), at("O", -0.5, 1.3, 6)};
        // Turns the angle from types 1-1-6 into 6-1-1. Both must be looked up as 1 1 6 and give
        // 0.45.
        if (oxygen_first)
            std::swap(atoms[1], atoms[2]);
        const Entry e = one_angle(p, atoms);
        ASSERT_EQ(e.count, 1);
        EXPECT_EQ(e.k1, 0.45);
    }
}

TEST(Kstrbnd, Mmff94RowConstantsFollowTheAngleOrientationAndTheClassIndex)
{
    const std::string p = fixture_text("strbnd_mmff94.prm");
    // Angles without a kind of their own have stretch-bend class 0: of the
    // two rows keyed 1 1 6 the one with index 0 is taken.
    const std::vector<KitAtom> cco = {at("C", 0, 0, 1), at("C", 1.5, 0, 1), at("O", -0.5, 1.3, 6)};
    Entry e = one_angle(p, cco);
    ASSERT_EQ(e.count, 1);
    EXPECT_EQ(e.k1, 0.18);
    EXPECT_EQ(e.k2, 0.56);
    // The same angle with its ends exchanged: the row is still found, but its two constants change
    // places so that each stays with its own bond.
    const std::vector<KitAtom> occ = {cco[0], cco[2], cco[1]};
    e = one_angle(p, occ);
    ASSERT_EQ(e.count, 1);
    EXPECT_EQ(e.k1, 0.56);
    EXPECT_EQ(e.k2, 0.18);
    // A row of another class never serves: without a row of its class the
    // angle takes the default constants of its periodic rows (2nd, 2nd, 2nd).
    const std::string only_class2 = p.substr(0, p.find("strbnd 1 1 6 0.18"));
    e = one_angle(only_class2, cco);
    ASSERT_EQ(e.count, 1);
    EXPECT_EQ(e.k1, 0.30);
    EXPECT_EQ(e.k2, 0.30);
}

TEST(Kstrbnd, Mmff94DefaultTableByPeriodicRowsBothWaysRound)
{
    const std::string p = fixture_text("strbnd_mmff94.prm");
    struct Case {
        std::vector<KitAtom> atoms;
        int count;
        double k1, k2;
    };
    const KitAtom h1 = at("H", 1.0, 0, 5), h2 = at("H", -0.3, 1.0, 5);
    // The two iodine cases both stand near 177 degrees in the coordinates, yet only the one with
    // natural angle 175.0 gets no entry. So the natural angle decides, not the geometry. The H-S-H
    // case shows that default constants of zero still make an entry.
    const Case cases[] = {
        {{at("C", 0, 0, 1), h1, at("O", -0.5, 1.3, 6)}, 1, 0.10, 0.30},    // H-C-O, row 0 1 1
        {{at("C", 0, 0, 1), at("O", -0.5, 1.3, 6), h1}, 1, 0.30, 0.10},    // O-C-H, reversed
        {{at("N", 0, 0, 8), h1, h2}, 1, 0.15, 0.15},                       // H-N-H
        {{at("C", 0, 0, 1), h1, at("Pb", -0.7, 2.0, 90)}, 1, 0.15, 0.15},  // Pb counts as row 0
        {{at("S", 0, 0, 15), h1, h2}, 1, 0.0, 0.0},                        // H-S-H, zero kept
        {{at("C", 0, 0, 1), h1, at("I", -2.1, 0.1, 53)}, 0, 0, 0},         // natural 175.0
        {{at("C", 0, 0, 1), at("I", 2.1, 0, 53), at("I", -2.1, 0.1, 53)}, 1, 0.5, 0.5},  // 174.9
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.atoms[1].symbol + c.atoms[0].symbol + c.atoms[2].symbol);
        const Entry e = one_angle(p, c.atoms);
        ASSERT_EQ(e.count, c.count);
        if (!c.count)
            continue;
        // Both bonds stay in the entry here even when an end is a hydrogen, unlike in the MM3
        // cases above.
        EXPECT_GE(e.isb.b, 0);
        EXPECT_GE(e.isb.c, 0);
        EXPECT_EQ(e.k1, c.k1);
        EXPECT_EQ(e.k2, c.k2);
    }
}

// The limit itself counts as linear: 175.0 gives no entry and 174.9 gives one, under either field
// name.
TEST(Kstrbnd, Mm3AndMmxLinearCentresGetNoEntry)
{
    // The C-C-O angle of row 1 1 6 with a natural angle of 175.0 and of 174.9.
    for (const char* field : {"MM3-1996", "MMX"}) {
        for (const double natural : {175.0, 174.9}) {
            SCOPED_TRACE(std::string(field) + " " + std::to_string(natural));
            std::string p = fixture_text("strbnd_mm3.prm");
            p.replace(p.find("MM3-1996"), 8, field);
            // The 21 characters replaced are exactly the old row up to the end of its natural
            // angle; another length would damage the text behind it.
            p.replace(p.find("angle 1 1 6 0.7 107.5"), 21,
                      "angle 1 1 6 0.7 " + std::to_string(natural));
            const Entry e = one_angle(
                p, {at("C", 0, 0, 1), at("C", 1.5, 0, 1), at("O", -1.4, 0.12, 6)});
            EXPECT_EQ(e.count, natural < 175.0 ? 1 : 0);
        }
    }
}

TEST(Kstrbnd, MetalsAndMmxLonePairsGetNoEntryAndASecondRunReplacesTheList)
{
    std::string p = fixture_text("strbnd_mm3.prm");
    // The metal gets an atom record and a bond row, so that the molecule can be built with it as
    // an end atom.
    p += atom_record(300, "Pt", 78, 195.08, 4, 4, 300) + "bond 1 300 2.0 2.0\n";
    EXPECT_EQ(one_angle(p, {at("C", 0, 0, 1), at("C", 1.5, 0, 1), at("Pt", -0.7, 1.8, 300)}).count, 0);

    std::string mmx = fixture_text("strbnd_mm3.prm");
    mmx.replace(mmx.find("MM3-1996"), 8, "MMX");
    // The added angle row gives the lone pair's angle parameters of its own.
    mmx += atom_record(20, "Lp", 1, 0.0, 1, 1, 20) + "bond 1 20 4.6 0.6\nangle 1 1 20 0.6 109.0\n";
    std::vector<KitAtom> lone = {at("C", 0, 0, 1), at("C", 1.5, 0, 1), at("Lp", -0.2, 0.55, 20)};
    lone[0].mmx = 1;
    lone[1].mmx = 1;
    lone[2].mmx = 20;
    EXPECT_EQ(one_angle(mmx, lone).count, 0);
    std::string mm3 = mmx;
    // A control: with the same atoms and rows the other field does make an entry, so the empty
    // list above comes from the MMX field and not from a lacking row.
    mm3.replace(mm3.find("forcefield MMX"), 14, "forcefield MM3-1996");
    EXPECT_EQ(one_angle(mm3, lone).count, 1);  // the same angle outside MMX

    AnglesFixture f(fixture_text("strbnd_mm3.prm"),
                    {at("C", 0, 0, 1), at("C", 1.5, 0, 1), at("C", -0.5, 1.4, 1)}, {{0, 1}, {0, 2}});
    f.angles->kstrbnd();
    // The second run must rebuild the list. Appending to it would give 2 entries for the one
    // angle.
    f.angles->kstrbnd();
    EXPECT_EQ(f.angles->get_nstrbnd(), 1);
}
