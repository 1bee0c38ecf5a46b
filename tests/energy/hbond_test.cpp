// The MMX hydrogen-bond term: its pair list, its pair physics in r and L,
// and the derivatives of the whole term.

#include "energy/hbond.h"
#include "energy/hydrogen_bond.h"
#include "forcefield/forcefield.h"
#include "tests/energy/angles_fixture.h"
#include "tests/energy/vdw_params.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace {

const double A = 290000.0, B = 12.5, C = 2.25;

// Oxygen 6 (lpd 2), polar hydrogen 24 (donor 3), lone pair 20; the term
// reads only MMX types, so the lone pairs are made as atoms of type 20.
std::string hb_params()
{
    return rule_params("MMX", "R-MIN", "RADIUS", "ARITHMETIC", "GEOMETRIC",
                       "a-expterm 290000.0\nb-expterm 12.5\nc-expterm 2.25\n" +
                           atom_record(6, "O", 8, 16.0, 2, 2, 6) +
                           atom_record(24, "H", 1, 1.008, 1, 1, 24) +
                           "vdw 6 1.74 0.050 2 0 0\nvdw 24 0.90 0.034 0 0 3\n"
                           "vdw 20 1.20 0.016 0 0 0\n");
}

KitAtom typed(const std::string& symbol, int type, double x, double y, double z)
{
    return {symbol, x, y, z, type, 0, type};
}

// O 0 - H 1 donating to lone pair 3 on O 2; lone pair 4 sits on O 0.
std::vector<KitAtom> dimer()
{
    return {typed("O", 6, 0, 0, 0), typed("H", 24, 0.95, 0.1, 0), typed("O", 6, 2.9, 0.3, 0.2),
            typed("H", 20, 2.3, 0.2, 0.1), typed("H", 20, -0.4, 0.5, 0.3)};
}

struct HBondFixture {
    explicit HBondFixture(const std::vector<KitAtom>& atoms, const std::vector<ModelBond>& bonds)
        : kit(hb_params())
    {
        kit.build(atoms, bonds);
        hbond = std::make_unique<HBond>(&kit.atom(), &kit.parameters(), &kit.forcefield(),
                                        kit.derivs.get(), kit.logname);
        if (kit.forcefield().get_use_hbond())
            hbond->khbond();
        HBond* h = hbond.get();
        driver = std::make_unique<MiniDriver>(
            kit.atom(), *kit.derivs,
            std::vector<TermFunctions>{{[h] { h->ehbond(); }, [h] { h->ehbond1(); },
                                        [h](int a) { h->ehbond2(a); }, [h] { h->ehbond3(); }}});
    }
    TermFixture kit;
    std::unique_ptr<HBond> hbond;
    std::unique_ptr<MiniDriver> driver;
};

}  // namespace

TEST(HydrogenBond, DerivativesInRAndLEqualCentralDifferences)
{
    const HydrogenBond term(A, B, C);
    struct Case {
        double r, l;
    };
    // Attracting, repelling (d < 0), d = 0 and the short-range form.
    for (const Case& c : std::vector<Case>{{1.4, 2.9}, {1.6, 1.2}, {1.5, 1.5}, {0.5, 1.6}}) {
        SCOPED_TRACE(c.r);
        const double h = 1e-6;
        auto at = [&](double r, double l) { return term.value(r, l, 1.1, 0.023, 5.0); };
        const HBondValue v = at(c.r, c.l);
        EXPECT_TRUE(std::isfinite(v.energy + v.er + v.el + v.err + v.erl + v.ell));
        EXPECT_NEAR(v.er, (at(c.r + h, c.l).energy - at(c.r - h, c.l).energy) / (2 * h), 1e-6);
        EXPECT_NEAR(v.el, (at(c.r, c.l + h).energy - at(c.r, c.l - h).energy) / (2 * h), 1e-6);
        EXPECT_NEAR(v.err, (at(c.r + h, c.l).er - at(c.r - h, c.l).er) / (2 * h), 1e-4);
        EXPECT_NEAR(v.erl, (at(c.r, c.l + h).er - at(c.r, c.l - h).er) / (2 * h), 1e-4);
        EXPECT_NEAR(v.ell, (at(c.r, c.l + h).el - at(c.r, c.l - h).el) / (2 * h), 1e-4);
    }
}

TEST(HydrogenBond, ShortRangeFormFromFThreeOn)
{
    const HydrogenBond term(A, B, C);
    const double w = (A * std::exp(-B / 2.0) - 64.0 * C) / 4096.0;
    // Just above F = 3 the energy is the short-range one, far from the
    // exp-6 form just below.
    const double above = 1.7321, below = 1.7320;
    const HBondValue v = term.value(1.0, 3.0, above, 0.02, 5.0);
    EXPECT_NEAR(v.energy, 0.02 * w * std::pow(above * above, 2), 1e-12);
    EXPECT_EQ(v.el, 0.0);
    EXPECT_GT(std::abs(v.energy - term.value(1.0, 3.0, below, 0.02, 5.0).energy), 1.0);
}

TEST(HBond, PairsSkipTheOwnParentsLonePair)
{
    HBondFixture f(dimer(), {{0, 1}, {2, 3}, {0, 4}});
    ASSERT_EQ(f.hbond->get_npairs(), 1);
    EXPECT_EQ(f.hbond->get_pair(0), (std::array<int, 2>{1, 3}));
    EXPECT_EQ(f.kit.forcefield().get_use_hbond(), 1);
    EXPECT_NEAR(f.hbond->get_radius(0), 0.9 + 0.7, 1e-15);
    EXPECT_NEAR(f.hbond->get_eps(0), std::sqrt(0.034 * 0.016), 1e-15);
    EXPECT_EQ(f.hbond->get_lpd(0), 2);
    EXPECT_EQ(f.hbond->get_ihtyp(0), 3);

    // No lone pair elsewhere, or a lone pair without its parent: no pairs.
    HBondFixture own(dimer(), {{0, 1}, {0, 3}, {0, 4}, });
    EXPECT_EQ(own.kit.forcefield().get_use_hbond(), 0);
    HBondFixture orphan(dimer(), {{0, 1}, {0, 4}});
    EXPECT_EQ(orphan.hbond->get_npairs(), 0);
    EXPECT_EQ(orphan.kit.forcefield().get_use_hbond(), 0);
    HBondFixture lone_hydrogen(dimer(), {{2, 3}, {0, 4}});
    EXPECT_EQ(lone_hydrogen.hbond->get_npairs(), 0);
    EXPECT_EQ(lone_hydrogen.kit.forcefield().get_use_hbond(), 0);
}

// A chain O0(-H1)-O2-O4-O6-O8, each of O2 to O8 with a lone pair (3, 5, 7,
// 9): the hydrogen pairs only with lone pairs whose parent lies three or
// more bonds from its own; nearer ones are the group's own neighbours, for
// the van der Waals term (Nonbond::ishbond agrees).
TEST(HBond, PairsLeaveOutLonePairsWithinTwoBondsOfTheDonor)
{
    std::vector<KitAtom> atoms = {typed("O", 6, 0, 0, 0), typed("H", 24, -0.9, 0.3, 0)};
    std::vector<ModelBond> bonds = {{0, 1}};
    for (int k = 1; k <= 4; ++k) {
        atoms.push_back(typed("O", 6, 1.4 * k, 0.2 * (k % 2), 0));
        atoms.push_back(typed("H", 20, 1.4 * k, 0.8, 0.3));
        bonds.push_back({2 * k - 2, 2 * k});
        bonds.push_back({2 * k, 2 * k + 1});
    }
    HBondFixture f(atoms, bonds);
    std::vector<std::array<int, 2>> pairs;
    for (int k = 0; k < f.hbond->get_npairs(); ++k)
        pairs.push_back(f.hbond->get_pair(k));
    EXPECT_EQ(pairs, (std::vector<std::array<int, 2>>{{1, 7}, {1, 9}}));
    for (int lp : {3, 5, 7, 9})
        EXPECT_EQ(HBond::pairs_with(f.kit.atom(), 1, lp), lp >= 7) << lp;
}

TEST(HBond, TwoDonorsAndAcceptorsGiveTheSamePairsNumberedBackwards)
{
    // Two dimers side by side: every hydrogen pairs with every lone pair but
    // its own parent's.
    std::vector<KitAtom> atoms = dimer();
    for (const KitAtom& a : dimer())
        atoms.push_back({a.symbol, a.x + 6.0, a.y, a.z, a.type, 0, a.type});
    std::vector<ModelBond> bonds = {{0, 1}, {2, 3}, {0, 4}, {5, 6}, {7, 8}, {5, 9}};
    HBondFixture f(atoms, bonds);
    const int last = static_cast<int>(atoms.size()) - 1;
    renumber_backwards(&atoms, &bonds);
    HBondFixture r(atoms, bonds);
    auto pairs = [](const HBond& h, bool backwards, int last) {
        std::vector<std::array<int, 2>> list;
        for (int k = 0; k < h.get_npairs(); ++k) {
            std::array<int, 2> p = h.get_pair(k);
            if (backwards)
                p = {last - p[0], last - p[1]};
            list.push_back(p);
        }
        return list;
    };
    const std::vector<std::array<int, 2>> expected = {{1, 3}, {1, 8}, {1, 9}, {6, 3},
                                                      {6, 4}, {6, 8}};
    EXPECT_EQ(pairs(*f.hbond, false, last), expected);
    auto backwards = pairs(*r.hbond, true, last);
    std::sort(backwards.begin(), backwards.end());
    EXPECT_EQ(backwards, expected);
    EXPECT_NEAR(f.driver->energy(), r.driver->energy(), 1e-12);
}

TEST(HBond, GradientAndHessianEqualCentralDifferences)
{
    HBondFixture f(dimer(), {{0, 1}, {2, 3}, {0, 4}});
    MiniDriver& d = *f.driver;
    EXPECT_NE(d.energy(), 0.0);
    Eigen::VectorXd g;
    d.gradient(&g);
    for (int m = 0; m < 3; ++m)
        EXPECT_NEAR(g[m] + g[3 + m] + g[6 + m] + g[9 + m], 0.0, 1e-12);
    expect_derivatives_match(d, 1e-7, 1e-5);
    expect_rigid_invariance(d);
}

TEST(HBond, ParentsAtTheHydrogenBondLengthStayFinite)
{
    // d = 0: the parents as far apart as the hydrogen and the lone pair.
    std::vector<KitAtom> atoms = dimer();
    atoms[2] = typed("O", 6, 1.35, 0.1, 0.0);
    atoms[3] = typed("H", 20, 2.3, 0.1, 0.0);
    HBondFixture f(atoms, {{0, 1}, {2, 3}, {0, 4}});
    MiniDriver& d = *f.driver;
    EXPECT_TRUE(std::isfinite(d.energy()));
    expect_derivatives_match(d, 1e-7, 1e-5);
    // The hydrogen on its lone pair (r = 0) adds nothing.
    atoms[3] = typed("H", 20, 0.95, 0.1, 0.0);
    HBondFixture same(atoms, {{0, 1}, {2, 3}, {0, 4}});
    EXPECT_EQ(same.driver->energy(), 0.0);
    Eigen::VectorXd g;
    same.driver->gradient(&g);
    EXPECT_TRUE(g.allFinite());
    EXPECT_TRUE(same.driver->hessian().allFinite());
}
