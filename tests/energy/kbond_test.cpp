/*
 * Checks how bond stretching constants are chosen: which parameter row or rule supplies a bond's
 * force constant and length, what corrections follow, and what happens when nothing fits. Each
 * test loads a parameter text into a fixture, builds a small molecule and its bond list, then
 * either runs the whole assignment through kbond or calls one step directly, such as guess_bond,
 * find_metalbond or is_delocalbond. Results are read back per bond from the list, and for some
 * tests also from the log file or recorded message boxes. The atoms sit at the origin, so expected
 * lengths come from types, marks, bonds and element data, not from geometry.
 */
#include "energy/bonds.h"
#include "model/atomflags.h"
#include "model/elements.h"
#include "tests/energy/term_kit.h"
#include "tests/support/message_recorder.h"
#include "tests/support/note_capture.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// Call build before kbond: list is null until then. The Bonds object is handed raw pointers into
// kit, so kit is declared first and therefore destroyed last.
struct BondFixture {
    explicit BondFixture(const std::string& params) : kit(params) {}
    void build(const std::vector<KitAtom>& atoms, const std::vector<ModelBond>& bonds)
    {
        kit.build(atoms, bonds);
        list = std::make_unique<Bonds>(&kit.atom(), &kit.parameters(), &kit.forcefield(),
                                       kit.derivs.get(), &kit.fixed, kit.logname);
        list->get_bonds();
    }
    int kbond()
    {
        return list->kbond();
    }
    TermFixture kit;
    std::unique_ptr<Bonds> list;
};

// One atom per entry, in order, so a position in the type list is the atom index used in the bond
// lists.
std::vector<KitAtom> typed(const std::vector<int>& types, const std::string& symbol = "C")
{
    std::vector<KitAtom> atoms;
    for (int t : types)
        atoms.push_back({symbol, 0.0, 0.0, 0.0, t});
    return atoms;
}

// Works on its own copy, so a shared atom such as the nickel below can be marked for one case and
// stay unmarked in the others.
KitAtom with_flags(KitAtom a, int flags)
{
    a.flags = flags;
    return a;
}

struct BranchCase {
    const char* branch;
    std::vector<KitAtom> atoms;
    std::vector<ModelBond> bonds;
    int i, j;  // the bond whose constants are checked
    // Value of the force field's pi switch for the case; it has to be set before kbond runs.
    bool picalc;
    double k, l;
    int index;
};

// Taken from the element table, so the metal expectations follow that table instead of repeating
// its numbers.
const double FE_RADIUS = get_element_radius(26);
const double NI_RADIUS = get_element_radius(28);
const double H_RADIUS = get_element_radius(1);

std::vector<BranchCase> mmx_branches()
{
    const KitAtom pi{"C", 0, 0, 0, 2, PI_ATOM};
    // Iron's type 301 has a class row with carbon type 1 in the fixture parameters, while nickel's
    // 302 falls through to the metal rule.
    const KitAtom fe{"Fe", 0, 0, 0, 301};
    const KitAtom ni{"Ni", 0, 0, 0, 302};
    // Neighbouring cases differ in one condition, so a failure names the rule that broke: the same
    // pi pair gives 9.01 with the switch on and 9.60 with it off. The vinylic single bond keeps
    // the general row's 9.60 and only its length becomes 1.48. The last case has no row at all:
    // 2.32 * (0.752 - 0.5) = 0.585, cubed 0.200, so the force constant is about 50.0.
    return {
        {"pi rows", {pi, pi}, {{0, 1, 2}}, 0, 1, true, 9.01, 1.301, 0},
        {"pi rows need the switch", {pi, pi}, {{0, 1, 2}}, 0, 1, false, 9.60, 1.337, 0},
        {"3-ring rows", typed({1, 1, 1}), {{0, 1}, {1, 2}, {0, 2}}, 0, 1, false, 3.03, 1.503, 0},
        {"4-ring rows", typed({1, 1, 1, 1}), ring_bonds({0, 1, 2, 3}), 0, 1, false, 4.04, 1.504, 0},
        {"4-ring rows need both atoms", typed({1, 1, 1, 1, 1}),
         {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 4}}, 0, 4, false, 4.40, 1.523, 0},
        {"5-ring rows with one atom in the ring", typed({1, 1, 1, 1, 1, 1}),
         {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 0}, {0, 5}}, 0, 5, false, 5.05, 1.505, 0},
        {"delocalised rows", typed({2, 2, 2, 2}), {{0, 1, 2}, {1, 2, 1}, {2, 3, 2}}, 1, 2, false,
         6.06, 1.466, 1},
        {"general rows", typed({1, 1}), {{0, 1}}, 0, 1, false, 4.40, 1.523, 0},
        {"general rows, double bond", typed({2, 2}), {{0, 1, 2}}, 0, 1, false, 9.60, 1.337, 0},
        {"vinylic single bond is 1.48", typed({2, 2}), {{0, 1}}, 0, 1, false, 9.60, 1.48, 0},
        {"type 40 beside sp3 looked up as 2", typed({40, 1}), {{0, 1}}, 0, 1, false, 4.80, 1.497, 0},
        {"type 40 beside sp2 kept", typed({40, 3}), {{0, 1}}, 0, 1, false, 7.70, 1.477, 0},
        {"class rows", typed({22, 22}), {{0, 1}}, 0, 1, false, 8.08, 1.508, 0},
        {"metal class row before the metal rule", {fe, typed({1})[0]}, {{0, 1}}, 0, 1, false,
         2.22, 1.900, 0},
        {"metal, low spin: covalent radii + 0.15", {with_flags(ni, METAL_E2), typed({5}, "H")[0]},
         {{0, 1}}, 0, 1, false, 2.0, NI_RADIUS + H_RADIUS + 0.15, 0},
        {"metal and a carbonyl oxygen", {ni, {"O", 0, 0, 0, 7}, typed({3})[0]}, {{0, 1}, {1, 2, 2}},
         0, 1, false, 2.0, 1.7, 0},
        {"metal without a row: covalent radii", {ni, typed({5}, "H")[0]}, {{0, 1}}, 0, 1, false, 2.0,
         NI_RADIUS + H_RADIUS, 0},
        {"two metals without a row: covalent radii", {ni, ni}, {{0, 1}}, 0, 1, false, 2.0,
         2 * NI_RADIUS, 0},
        {"estimate", typed({70, 70}, "H"), {{0, 1}}, 0, 1, false,
         10.0 / std::pow(2.32 * (0.752 - 0.5), 3), 0.752, 0},
    };
}

}  // namespace

TEST(Kbond, EveryBranchTakesItsOwnRows)
{
    for (const BranchCase& c : mmx_branches()) {
        SCOPED_TRACE(c.branch);
        // A new fixture per case, so neither the pi switch nor earlier constants carry over.
        BondFixture f(fixture_text("bond_mmx.prm"));
        f.kit.forcefield().set_use_picalc(c.picalc ? 1 : 0);
        f.build(c.atoms, c.bonds);
        ASSERT_EQ(f.kbond(), 1);
        const int n = f.list->find_bond(c.i, c.j);
        // A negative result means no such bond; stopping here keeps it from being used as an index
        // below.
        ASSERT_GE(n, 0);
        EXPECT_NEAR(f.list->get_bk(n), c.k, 1e-9);
        EXPECT_NEAR(f.list->get_bl(n), c.l, 1e-9);
        EXPECT_EQ(f.list->get_index(n), c.index);
    }
}

TEST(Kbond, SameConstantsWhenRenumberedOrRunTwice)
{
    // Cyclopentane with an exocyclic carbon, numbered two ways.
    BondFixture a(fixture_text("bond_mmx.prm")), b(fixture_text("bond_mmx.prm"));
    a.build(typed({1, 1, 1, 1, 1, 1}), {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 0}, {0, 5}});
    // The same molecule with atom k renamed 5 - k and the bonds' ends turned accordingly: ring
    // bond 0-1 becomes 5-4 and the exocyclic 0-5 becomes 5-0.
    b.build(typed({1, 1, 1, 1, 1, 1}), {{5, 4}, {4, 3}, {3, 2}, {2, 1}, {1, 5}, {5, 0}});
    ASSERT_EQ(a.kbond(), 1);
    ASSERT_EQ(b.kbond(), 1);
    // The second run must overwrite the constants, not add to them or correct them again.
    ASSERT_EQ(b.kbond(), 1);
    const int map[6] = {5, 4, 3, 2, 1, 0};
    for (int n = 0; n < a.list->get_nbnd(); ++n) {
        const PAIR p = a.list->get_i12(n);
        const int m = b.list->find_bond(map[p.a], map[p.b]);
        ASSERT_GE(m, 0);
        // Compared exactly: both numberings should read the same row, so not even rounding may
        // differ.
        EXPECT_EQ(a.list->get_bk(n), b.list->get_bk(m));
        EXPECT_EQ(a.list->get_bl(n), b.list->get_bl(m));
    }
}

TEST(Kbond, ClassRowBetweenVinylicCarbonsKeepsItsLength)
{
    // Without a 2-2 row the pair falls back to the class row 1-1.
    BondFixture f("forcefield MMX\n" + atom_record(2, "C", 6, 12.0, 3, 4, 1) +
                  "bond 1 1 4.4 1.523\n");
    // A single bond between two type 2 carbons, the pair that gets 1.48 when a 2-2 row exists.
    // Here the length must stay the class row's 1.523.
    f.build(typed({2, 2}), {{0, 1}});
    NoteCapture out;
    ASSERT_EQ(f.list->kbond(), 1);
    EXPECT_EQ(f.list->get_bl(0), 1.523);
    // Falling back to estimated parameters prints nothing.
    EXPECT_EQ(out.text(), "");
}

TEST(Kbond, BondWithoutParametersStopsWithBoxAndLogLine)
{
    BondFixture f(fixture_text("bond_mmx.prm"));
    // Both bonds join types 1 and 60, yet one box and one log line are expected, and the second
    // bond's constants stay zero: the first failure ends the assignment.
    f.build({{"C", 0, 0, 0, 1}, {"Se", 0, 0, 0, 60}, {"C", 0, 0, 0, 1}}, {{0, 1}, {1, 2}});
    MessageRecorder boxes;
    EXPECT_EQ(f.kbond(), 0);
    ASSERT_EQ(boxes.messages.size(), 1u);
    EXPECT_EQ(boxes.messages[0].title, "Missing Bond Parameters");
    EXPECT_EQ(boxes.messages[0].text, "Missing bond parameters for atoms: 0 - 1 \nAtom Types: 1 - 60");
    // Atom numbers here and in the box count from 0, unlike the electronegativity lines of the MM3
    // log, which count from 1.
    EXPECT_EQ(read_text(f.kit.logname), "Kbond missing constants. Atom 0 1 Atom types: 1 60\n");
    EXPECT_EQ(f.list->get_bk(1), 0.0);
    EXPECT_EQ(f.list->get_bl(1), 0.0);
}

TEST(Kbond, MmffMetalByMmxTypeWithoutRowGetsCovalentRadii)
{
    BondFixture f(fixture_text("bond_mmff94.prm"));
    KitAtom fe{"Fe", 0, 0, 0, 87};
    // The MMFF type 87 stays the atom's own type; the metal is recognised by this second, MMX
    // type.
    fe.mmx = 301;
    f.build({fe, {"N", 0, 0, 0, 8}}, {{0, 1}});
    ASSERT_EQ(f.kbond(), 1);
    EXPECT_NEAR(f.list->get_bl(0), FE_RADIUS + get_element_radius(7), 1e-12);
    EXPECT_EQ(f.list->get_bk(0), 2.0);
}

TEST(Kbond, Mm3ElectronegativityCorrectionsDecayByPowersOf062)
{
    BondFixture f(fixture_text("bond_mm3.prm"));
    // H3C-O with H(1), O(2), F(3) on the carbon: the fluorine's larger
    // correction whole, the oxygen's at 0.62, though the oxygen's row comes
    // first.
    f.build({{"C", 0, 0, 0, 1}, {"H", 0, 0, 0, 5}, {"O", 0, 0, 0, 6}, {"F", 0, 0, 0, 11}},
            {{0, 1}, {0, 2}, {0, 3}});
    ASSERT_EQ(f.kbond(), 1);
    // Corrections are ordered by size before they decay: -0.006 - 0.00248 = -0.00848, so the C-H
    // length is 1.112 - 0.00848 = 1.10352, as in the log below.
    const double sum = -0.006 + 0.62 * -0.004;
    EXPECT_NEAR(f.list->get_bl(0), 1.112 + sum, 1e-12);
    // The shortened bond gets stiffer: both factors are negative, adding about 0.275 to 4.74. The
    // tolerance is wider than for the length because deltaks matches this closed form only
    // approximately.
    EXPECT_NEAR(f.list->get_bk(0), 4.74 + 113.496 * sum * (1.112 - 1.3982), 1e-4);
    // C-O: one electroj row for a carbon on the oxygen's partner side: none here.
    EXPECT_NEAR(f.list->get_bl(1), 1.413, 1e-12);
    EXPECT_EQ(f.list->get_bk(1), 5.7);
    // A line is written for each of the three bonds, even where the correction is 0: corrected
    // length first, then the summed correction.
    EXPECT_EQ(read_text(f.kit.logname),
              "Electronegativity Correction:: atoms 1 2 Correction: 1.10352 -0.00848\n"
              "Electronegativity Correction:: atoms 1 3 Correction: 1.413 0\n"
              "Electronegativity Correction:: atoms 1 4 Correction: 1.38 0\n");
}

TEST(Kbond, Mm3HigherClassCorrectionsFollowTheLowerOnes)
{
    BondFixture f(fixture_text("bond_mm3.prm"));
    // O-C with a second carbon on the oxygen: code 1006, electroj class 1 on O.
    f.build({{"C", 0, 0, 0, 1}, {"O", 0, 0, 0, 6}, {"C", 0, 0, 0, 1}}, {{0, 1}, {1, 2}});
    ASSERT_EQ(f.kbond(), 1);
    EXPECT_NEAR(f.list->get_bl(0), 1.413 + 0.010, 1e-12);
    // The length grows by 0.010 but the force constant stays. The deltaks term would have added
    // about 0.017, far outside this tolerance.
    EXPECT_NEAR(f.list->get_bk(0), 5.7, 1e-12);
}

TEST(Kbond, DeltaKsIsTheCloseFormOfTheCHStretch)
{
    // The values cover both signs of the shift and both sides of 1.3982, hence all four sign
    // combinations; -0.01 at 1.1 gives about +0.338.
    for (double dl : {-0.01, 0.004})
        for (double l0 : {1.1, 1.5}) {
            const double expected = 113.496 * dl * (l0 - 1.3982);
            // The tolerance is relative; without fabs it would be negative for the negative
            // expectations and those checks would fail.
            EXPECT_NEAR(Bonds::deltaks(dl, l0), expected, 1e-5 * std::fabs(expected));
        }
}

TEST(Kbond, DelocalisedBondTest)
{
    struct Case {
        const char* name;
        std::vector<KitAtom> atoms;
        std::vector<ModelBond> bonds;
        int i, j, expected;
    };
    // The aromatic mark decides the benzene case: its bond 1-2 is single and both ends have a
    // double bond elsewhere, yet it does not count as delocalised.
    const KitAtom ar{"C", 0, 0, 0, 2, AROMATIC_ATOM};
    const std::vector<Case> cases = {
        {"butadiene central bond", typed({2, 2, 2, 2}), {{0, 1, 2}, {1, 2}, {2, 3, 2}}, 1, 2, 1},
        {"double bond", typed({2, 2, 2, 2}), {{0, 1, 2}, {1, 2}, {2, 3, 2}}, 0, 1, 0},
        {"benzene", {ar, ar, ar, ar, ar, ar}, ring_bonds({0, 1, 2, 3, 4, 5}, {2, 1, 2, 1, 2, 1}),
         1, 2, 0},
        {"styrene link: vinyl beside an aromatic atom",
         {ar, ar, ar, ar, ar, ar, typed({2})[0], typed({2})[0]},
         [] {
             // Atoms 0 to 5 form the ring, 6 and 7 the vinyl group; the tested link 0-6 has only
             // one aromatic end and does count.
             auto b = ring_bonds({0, 1, 2, 3, 4, 5}, {2, 1, 2, 1, 2, 1});
             b.push_back({0, 6});
             b.push_back({6, 7, 2});
             return b;
         }(),
         0, 6, 1},
        {"no multiple bond on one side", typed({2, 2, 1}), {{0, 1, 2}, {1, 2}}, 1, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BondFixture f(fixture_text("bond_mmx.prm"));
        // No kbond call is needed: the test reads only the bonds and marks set up by build.
        f.build(c.atoms, c.bonds);
        EXPECT_EQ(f.list->is_delocalbond(c.i, c.j), c.expected);
    }
}

TEST(Kbond, EstimateNeedsKnownElementsAndAtMostFourNeighbours)
{
    BondFixture f(fixture_text("bond_mmx.prm"));
    // Si with five hydrogens, and an Se-H pair.
    std::vector<KitAtom> atoms = {{"Si", 0, 0, 0, 70}};
    std::vector<ModelBond> bonds;
    for (int k = 1; k <= 5; ++k) {
        atoms.push_back({"H", 0, 0, 0, 71});
        bonds.push_back({0, k});
    }
    atoms.push_back({"Se", 0, 0, 0, 60});
    atoms.push_back({"H", 0, 0, 0, 71});
    // Silicon is atom 0 and its hydrogens 1 to 5, so the selenium pair is 6 and 7.
    bonds.push_back({6, 7});
    f.build(atoms, bonds);
    double l = 0.0, k = 0.0;
    EXPECT_FALSE(f.list->guess_bond(0, 1, &l, &k));
    EXPECT_FALSE(f.list->guess_bond(6, 7, &l, &k));
    // C#N: a triple bond (both radii x 0.7786).
    BondFixture g(fixture_text("bond_mmx.prm"));
    g.build({{"C", 0, 0, 0, 80}, {"N", 0, 0, 0, 81}}, {{0, 1, 3}});
    ASSERT_TRUE(g.list->guess_bond(0, 1, &l, &k));
    // About 1.181 - 0.069 = 1.112; the force constant below then comes to about 23.4.
    const double expected =
        (0.776 + 0.741) * 0.7786 - 0.0739 * std::pow(3.04 - 2.09, 1.344);
    EXPECT_NEAR(l, expected, 1e-12);
    EXPECT_NEAR(k, 10.0 / std::pow(1.72 * (expected - 0.674), 3), 1e-9);
}

// The estimate shrinks the radii by the bond's own order, and a single
// bond's a little by what each atom lacks for its valence (a nitrogen's
// less than a carbon's): a single bond
// from an sp carbon is no triple bond (it came out 1.30 A for dimethyl
// acetylenedicarboxylate's C(sp)-C(=O)).
TEST(Kbond, EstimateFollowsTheBondsOrder)
{
    // The shortening for unlike elements: about 0.069 for C-N but only 0.0003 for C-S. Carbon
    // pairs have none, so their expected lengths are the scaled radii alone.
    const double cn = 0.0739 * std::pow(3.04 - 2.09, 1.344);
    const double cs = 0.0739 * std::pow(2.108 - 2.09, 1.344);
    struct Case {
        const char* name;
        std::vector<KitAtom> atoms;
        std::vector<ModelBond> bonds;
        double length;
    };
    const KitAtom c{"C", 0, 0, 0, 80}, n{"N", 0, 0, 0, 81}, s{"S", 0, 0, 0, 82},
        o{"O", 0, 0, 0, 83};
    // The first two cases are one molecule with different bonds checked: the single bond gives
    // 0.6984 + 0.7372 = 1.4356, the triple bond 1.2084.
    const std::vector<Case> cases = {
        {"C(sp)-C(sp2) single: x 0.90 and x 0.95", {c, c, c, c, o},
         {{0, 1}, {1, 2, 3}, {0, 3}, {0, 4, 2}}, 0.776 * 0.90 + 0.776 * 0.95},
        {"C(sp)-C(sp) triple: x 0.7786 each", {c, c, c, c, o},
         {{0, 1}, {1, 2, 3}, {0, 3}, {0, 4, 2}}, 0.776 * 0.7786 * 2},
        {"ynamine N-C(sp): the saturated nitrogen whole", {n, c, c, c, c, c},
         {{0, 1}, {1, 2, 3}, {0, 3}, {0, 4}, {2, 5}}, 0.741 + 0.776 * 0.90 - cn},
        {"=N-C#N: the imine nitrogen x 0.98", {c, n, c, n},
         {{0, 1, 2}, {1, 2}, {2, 3, 3}}, 0.741 * 0.98 + 0.776 * 0.90 - cn},
        {"S-C#N: sulfur keeps its radius", {c, s, c, n}, {{0, 1}, {1, 2}, {2, 3, 3}},
         0.996 + 0.776 * 0.90 - cs},
        {"C=C double: x 0.8916 each", {c, c}, {{0, 1, 2}}, 0.776 * 0.8916 * 2},
    };
    // The bond checked: C1-C0 in the first, C1-C2 in the second, the second
    // atom's bond to the first otherwise.
    const std::vector<std::pair<int, int>> checked = {{0, 1}, {1, 2}, {0, 1}, {1, 2}, {1, 2}, {0, 1}};
    // Cases and checked pairs are matched by position, so a new case needs its pair at the same
    // index.
    for (size_t k = 0; k < cases.size(); ++k) {
        const Case& t = cases[k];
        SCOPED_TRACE(t.name);
        BondFixture f(fixture_text("bond_mmx.prm"));
        f.build(t.atoms, t.bonds);
        double l = 0.0, kb = 0.0;
        ASSERT_TRUE(f.list->guess_bond(checked[k].first, checked[k].second, &l, &kb));
        EXPECT_NEAR(l, t.length, 1e-12);
    }
}

// The oxygen of a P=O bond with and without its two lone pairs: the same
// estimate, that of an oxygen with one bond (radius x 0.8916). Read as
// bonds, the lone pairs made it an oxygen with three and the bond 1.71 A.
TEST(Kbond, EstimateReadsLonePairsAsNoBonds)
{
    // Phosphorus keeps its whole radius and only the oxygen shrinks: 1.06 + 0.624 - 0.074 = 1.610.
    const double expected = 1.06 + 0.7 * 0.8916 - 0.0739 * std::pow(3.397 - 2.396, 1.344);
    for (const bool lone_pairs : {false, true}) {
        BondFixture f(fixture_text("bond_mmx.prm"));
        std::vector<KitAtom> atoms = {{"P", 0, 0, 0, 80}, {"O", 0, 0, 0, 81}};
        std::vector<ModelBond> bonds = {{0, 1, 2}};
        if (lone_pairs)
            for (int k = 2; k <= 3; ++k) {
                // The symbol is H, so type 20, given as both the field's type and the MMX type, is
                // what makes this a lone pair.
                atoms.push_back({"H", 0, 0, 0, 20, 0, 20});
                bonds.push_back({1, k});
            }
        f.build(atoms, bonds);
        double l = 0.0, k = 0.0;
        ASSERT_TRUE(f.list->guess_bond(0, 1, &l, &k));
        EXPECT_NEAR(l, expected, 1e-12) << (lone_pairs ? "with" : "without") << " lone pairs";
    }
}

TEST(Kbond, MetalRuleAdjustsForMarksAndLigands)
{
    struct Case {
        const char* name;
        // The marks act in combination: METAL_E1 alone changes nothing, METAL_E2 alone lengthens
        // the bond by 0.15, and both together with METAL_E3 or METAL_E4 shorten it by an amount
        // that depends on the ligand type.
        int marks;
        int ligand_type;
        std::vector<int> ligand_neighbours;  // types of the ligand's other neighbours
        std::string key;
        double l;
    };
    // The row's length is moved by the difference between iron's radius and 1.26; without a row
    // the two covalent radii are added instead.
    const double shifted = 1.900 + FE_RADIUS - 1.26;  // the 001300 row to iron
    const double radii = FE_RADIUS + get_element_radius(6);
    const int low_spin = METAL_E1 | METAL_E2 | METAL_E3;
    const int square_planar = METAL_E1 | METAL_E2 | METAL_E4;
    // The type 10 and type 41 cases expect fixed lengths that replace the shifted one. For type 41
    // the order of the neighbours matters: 7 last gives 1.67, 41 last gives 1.73.
    const std::vector<Case> cases = {
        {"class row to iron", 0, 1, {}, "001300", shifted},
        {"no class row", 0, 1, {}, "077300", radii},
        {"18 electrons: no change", METAL_E1, 1, {}, "001300", shifted},
        {"low spin, vinylic ligand", low_spin, 2, {}, "001300", shifted - 0.15},
        {"square planar, type 6 ligand", square_planar, 6, {}, "001300", shifted - 0.1},
        {"low spin, type 12 ligand", low_spin, 12, {}, "001300", shifted - 0.2},
        {"more than 18 electrons", METAL_E2, 1, {}, "001300", shifted + 0.15},
        {"type 10 ligand beside type 4", 0, 10, {1, 4}, "001300", 1.91},
        {"type 41 ligand: the last neighbour decides", 0, 41, {37, 7}, "001300", 1.67},
        {"type 41 ligand beside type 41", 0, 41, {7, 41}, "001300", 1.73},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BondFixture f(fixture_text("bond_mmx.prm"));
        std::vector<KitAtom> atoms = {{"Fe", 0, 0, 0, 301, c.marks}, {"C", 0, 0, 0, c.ligand_type}};
        std::vector<ModelBond> bonds = {{0, 1}};
        for (int t : c.ligand_neighbours) {
            // The bond goes in before its atom because the current size is the index the new atom
            // is about to get.
            bonds.push_back({1, static_cast<int>(atoms.size())});
            atoms.push_back({"C", 0, 0, 0, t});
        }
        f.build(atoms, bonds);
        double k = 0.0, l = 0.0;
        // The ligand, atom 1, is passed first and the metal, atom 0, second.
        EXPECT_EQ(f.list->find_metalbond(1, 0, c.key, &k, &l), 1);
        EXPECT_NEAR(l, c.l, 1e-12);
        EXPECT_EQ(k, 2.0);
    }
}
