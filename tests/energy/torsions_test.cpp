#include "tests/energy/torsion_fixture.h"

#include <gtest/gtest.h>

namespace {

// Atoms of one MMX type each (metals type 301), placed apart on a line so
// that the bond set-up has lengths to work with.
std::vector<KitAtom> typed(const std::vector<int>& types)
{
    std::vector<KitAtom> atoms;
    double x = 0.0;
    for (int t : types) {
        const char* symbol = t == 5 ? "H" : t == 301 ? "Fe" : "C";
        atoms.push_back({symbol, x, 0.1 * atoms.size(), 0.0, t, 0, t == 301 ? 0 : t});
        x += 1.4;
    }
    return atoms;
}

std::vector<std::array<int, 4>> listed(const Torsions& t)
{
    std::vector<std::array<int, 4>> out;
    for (int n = 0; n < t.get_ntor(); ++n) {
        const QUAD q = t.get_i14(n);
        out.push_back({q.a, q.b, q.c, q.d});
    }
    return out;
}

struct ListCase {
    const char* name;
    std::vector<int> types;
    std::vector<ModelBond> bonds;
    std::vector<std::array<int, 4>> expected;
};

}  // namespace

TEST(Torsions, ListRulesForChainsRingsMetalsAndLinearCentres)
{
    const std::vector<ModelBond> chain = {{0, 1}, {1, 2}, {2, 3}};
    const std::vector<ListCase> cases = {
        {"butane", {1, 1, 1, 1}, chain, {{0, 1, 2, 3}}},
        {"read from the lower end", {1, 1, 1, 1}, {{3, 2}, {2, 1}, {1, 0}}, {{0, 1, 2, 3}}},
        // A walk is read from its lower end, so each pair of cases below
        // is one molecule numbered both ways: the numbering must not decide.
        {"third atom linear", {1, 1, 4, 1}, chain, {}},
        {"second atom linear", {1, 4, 1, 1}, chain, {}},
        {"metal first", {301, 1, 1, 1}, chain, {}},
        {"metal second", {1, 301, 1, 1}, chain, {}},
        {"metal third", {1, 1, 301, 1}, chain, {}},
        {"metal fourth", {1, 1, 1, 301}, chain, {}},
        {"coordination bond", {1, 1, 1, 1}, {{0, 1}, {1, 2}, {2, 3, 9}}, {}},
        {"three-ring", {1, 1, 1}, {{0, 1}, {1, 2}, {2, 0}}, {}},
        {"four-ring", {1, 1, 1, 1}, ring_bonds({0, 1, 2, 3}),
         {{0, 1, 2, 3}, {0, 3, 2, 1}, {1, 0, 3, 2}, {2, 1, 0, 3}}},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.name);
        TorsionFixture f(fixture_text("torsion_mmx.prm"), typed(c.types), c.bonds, false);
        EXPECT_EQ(listed(*f.torsions), c.expected);
        EXPECT_EQ(f.torsions->get_nallene(), 0);
    }
}

TEST(Torsions, EthaneHasNineTorsionsEachOnceWithZeroBarriers)
{
    TorsionFixture f(fixture_text("torsion_mmx.prm"), typed({1, 1, 5, 5, 5, 5, 5, 5}),
                     {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 5}, {1, 6}, {1, 7}}, false);
    std::vector<std::array<int, 4>> expected;
    for (int h : {2, 3, 4})
        for (int k : {5, 6, 7})
            expected.push_back({h, 0, 1, k});
    EXPECT_EQ(listed(*f.torsions), expected);
    for (int n = 0; n < f.torsions->get_ntor(); ++n) {
        EXPECT_EQ(f.torsions->get_v1(n) + f.torsions->get_v2(n) + f.torsions->get_v3(n), 0.0);
        EXPECT_EQ(f.torsions->get_phase1(n) | f.torsions->get_phase2(n) | f.torsions->get_phase3(n),
                  0);
    }
    f.torsions->set_v2(4, 1.25);
    EXPECT_EQ(f.torsions->get_v2(4), 1.25);
}

TEST(Torsions, PropadieneHasFourAlleneTorsionsAtTheEnd)
{
    // H3, H4 on C0; C0=C1=C2; H5, H6 on C2.
    const std::vector<ModelBond> bonds = {{1, 0, 2}, {1, 2, 2}, {0, 3}, {0, 4}, {2, 5}, {2, 6}};
    TorsionFixture f(fixture_text("torsion_mmx.prm"), typed({2, 4, 2, 5, 5, 5, 5}), bonds);
    // No walk turns about a bond of the linear centre C1.
    const std::vector<std::array<int, 4>> expected = {
        {3, 0, 2, 5}, {4, 0, 2, 5}, {3, 0, 2, 6}, {4, 0, 2, 6}};
    EXPECT_EQ(listed(*f.torsions), expected);
    ASSERT_EQ(f.torsions->get_nallene(), 4);
    for (int k = 0; k < 4; ++k) {
        const int n = f.torsions->get_iallene(k);
        EXPECT_EQ(n, k);
        EXPECT_EQ(f.torsions->get_v1(n), 0.0);
        EXPECT_EQ(f.torsions->get_v2(n), -11.5);
        EXPECT_EQ(f.torsions->get_v3(n), 0.0);
    }

    // Building again gives the same lists.
    f.torsions->get_torsions();
    EXPECT_EQ(listed(*f.torsions), expected);
    EXPECT_EQ(f.torsions->get_nallene(), 4);

    // An end with no substituent gives no allene torsion.
    TorsionFixture bare(fixture_text("torsion_mmx.prm"), typed({2, 4, 2, 5, 5}),
                        {{1, 0, 2}, {1, 2, 2}, {0, 3}, {0, 4}}, false);
    EXPECT_EQ(bare.torsions->get_nallene(), 0);
}
