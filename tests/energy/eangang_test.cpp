#include "energy/angles.h"
#include "energy/bonds.h"
#include "tests/energy/angles_fixture.h"
#include "tests/energy/term_kit.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <gtest/gtest.h>

namespace {

// Propane's middle carbon C1 with two hydrogens, and C3 on the right with
// one hydrogen: angle-angle rows for types 1 (0.1, 0.2, 0.3) and 2.
std::vector<KitAtom> chain_atoms()
{
    return {{"C", 0.0, 0.0, 0.0, 1},    {"C", 1.52, 0.05, 0.1, 1},  {"C", 2.05, 1.47, -0.08, 1},
            {"H", 1.9, -0.55, 0.93, 5}, {"H", 1.85, -0.48, -0.85, 5}};
}
const std::vector<ModelBond> CHAIN_BONDS = {{0, 1}, {1, 2}, {1, 3}, {1, 4}};

struct AngAngFixture {
    explicit AngAngFixture(const std::vector<KitAtom>& atoms = chain_atoms(),
                           const std::vector<ModelBond>& bonds = CHAIN_BONDS)
        : kit(fixture_text("angle_mm3.prm"))
    {
        kit.build(atoms, bonds);
        bonds_ = kit.make_bonds();
        angles = kit.make_angles(*bonds_);
        angles->kangle();
        angles->kangang();
        mini = std::make_unique<MiniDriver>(kit.atom(), *kit.derivs,
                                            std::vector<TermFunctions>{angang_term(*angles)});
    }
    TermFixture kit;
    std::unique_ptr<Bonds> bonds_;
    std::unique_ptr<Angles> angles;
    std::unique_ptr<MiniDriver> mini;
};

}  // namespace

TEST(Kangang, PairsInOrderWithConstantsByHydrogenCount)
{
    AngAngFixture f;
    // The six angles at C1, in list order: (0,1,2) (0,1,3) (0,1,4) (2,1,3) (2,1,4) (3,1,4).
    Angles& a = *f.angles;
    ASSERT_EQ(a.get_nang(), 6);
    std::vector<std::pair<int, int>> pairs;
    std::vector<double> constants;
    for (int n = 0; n < a.get_nangang(); ++n) {
        pairs.emplace_back(a.get_iaa(n).a, a.get_iaa(n).b);
        constants.push_back(a.get_fa(n));
    }
    std::vector<std::pair<int, int>> all;
    for (int p = 0; p < 6; ++p)
        for (int q = p + 1; q < 6; ++q)
            all.emplace_back(p, q);
    EXPECT_EQ(pairs, all);
    // Hydrogens on the ends: 0, 1, 1, 1, 1, 2 -> constants 0.1, 0.2, 0.2, 0.2, 0.2, 0.3.
    const double f0[6] = {0.1, 0.2, 0.2, 0.2, 0.2, 0.3};
    int n = 0;
    for (int p = 0; p < 6; ++p)
        for (int q = p + 1; q < 6; ++q)
            EXPECT_NEAR(constants[n++], f0[p] * f0[q], 1e-15);
}

TEST(Kangang, ZeroConstantsTypesAbove200AndTwoNeighbourCentresGiveNoPairs)
{
    // Type 2 centre: a0 = 0, so no pair with an angle without hydrogens.
    AngAngFixture sp2({{"C", 0, 0, 0, 1}, {"C", 1.5, 0, 0, 2}, {"C", 2.2, 1.2, 0, 1},
                       {"H", 2.1, -0.9, 0, 5}},
                      {{0, 1}, {1, 2}, {1, 3}});
    // Angles at C1: (0,1,2) h0, (0,1,3) h1, (2,1,3) h1: only (1, 2) qualifies.
    ASSERT_EQ(sp2.angles->get_nangang(), 1);
    EXPECT_EQ(sp2.angles->get_iaa(0).a, 1);
    EXPECT_EQ(sp2.angles->get_iaa(0).b, 2);
    EXPECT_NEAR(sp2.angles->get_fa(0), 0.05 * 0.05, 1e-15);

    std::vector<KitAtom> atoms = chain_atoms();
    atoms[3].type = 201;
    AngAngFixture high(atoms);
    for (int n = 0; n < high.angles->get_nangang(); ++n) {
        for (int angle : {high.angles->get_iaa(n).a, high.angles->get_iaa(n).b}) {
            const QUAD q = high.angles->get_i13(angle);
            EXPECT_NE(q.a, 3);
            EXPECT_NE(q.c, 3);
        }
    }
    EXPECT_EQ(high.angles->get_nangang(), 3);

    AngAngFixture water({{"C", 0, 0, 0, 1}, {"C", 1.5, 0, 0, 1}, {"C", 2.0, 1.4, 0, 1}},
                        {{0, 1}, {1, 2}});
    EXPECT_EQ(water.angles->get_nangang(), 0);
}

// Each term as its two angles' atoms (ends in ascending order, the pair
// sorted) and its constant, in atoms named by `name`.
std::vector<std::pair<std::array<int, 6>, double>> angang_terms(const Angles& a,
                                                                 const std::vector<int>& name)
{
    std::vector<std::pair<std::array<int, 6>, double>> terms;
    for (int n = 0; n < a.get_nangang(); ++n) {
        std::array<std::array<int, 3>, 2> two;
        for (int k = 0; k < 2; ++k) {
            const QUAD q = a.get_i13(k == 0 ? a.get_iaa(n).a : a.get_iaa(n).b);
            two[k] = {std::min(name[q.a], name[q.c]), name[q.b], std::max(name[q.a], name[q.c])};
        }
        std::sort(two.begin(), two.end());
        terms.push_back({{two[0][0], two[0][1], two[0][2], two[1][0], two[1][1], two[1][2]},
                         a.get_fa(n)});
    }
    std::sort(terms.begin(), terms.end());
    return terms;
}

TEST(Kangang, TwoCentresWithInterleavedAnglesGiveTheSameTermsNumberedBackwards)
{
    // C1 and C2 both with hydrogens, their bonds listed in turn, so that the
    // angles of the two centres alternate in the list.
    std::vector<KitAtom> atoms = chain_atoms();
    atoms.push_back({"H", 2.1, 2.0, 0.85, 5});
    atoms.push_back({"H", 2.6, 1.9, -0.9, 5});
    std::vector<ModelBond> bonds = {{0, 1}, {1, 2}, {2, 5}, {1, 3}, {2, 6}, {1, 4}};
    AngAngFixture f(atoms, bonds);
    const int last = static_cast<int>(atoms.size()) - 1;
    renumber_backwards(&atoms, &bonds);
    AngAngFixture r(atoms, bonds);
    std::vector<int> same(atoms.size()), back(atoms.size());
    for (int i = 0; i <= last; ++i) {
        same[i] = i;
        back[i] = last - i;
    }
    const auto terms = angang_terms(*f.angles, same);
    // Six angles at C1 and three at C2: 15 pairs and 3 pairs.
    EXPECT_EQ(terms.size(), 18u);
    EXPECT_EQ(terms, angang_terms(*r.angles, back));
    EXPECT_NEAR(f.mini->energy(), r.mini->energy(), 1e-12);
}

TEST(Eangang, EnergyGradientAndHessianMatchCentralDifferences)
{
    AngAngFixture f;
    // The pair Hessian is a forward difference of step 1e-5.
    expect_derivatives_match(*f.mini, 1e-7, 1e-3, 1e-3);
    expect_rigid_invariance(*f.mini);
}

TEST(Eangang, EnergySharesCountSharedEndsTwiceAndVirialIsSumOfRTimesG)
{
    AngAngFixture f;
    MiniDriver& d = *f.mini;
    const double e = d.energy();
    ASSERT_NE(e, 0.0);
    // Each pair's energy goes to its five atoms, an end shared by both
    // angles twice: the shares add up to five times the total.
    double sum = 0.0;
    for (double s : d.shares())
        sum += s;
    EXPECT_NEAR(sum, 5.0 * e, 1e-12);
    Eigen::VectorXd g;
    d.gradient(&g);
    const Eigen::VectorXd c = d.coordinates();
    double vx = 0.0;
    for (int i = 0; i < d.size() / 3; ++i)
        vx += c[3 * i] * g[3 * i];
    EXPECT_NEAR(f.kit.derivs->virial_x, vx, 1e-12);
}

TEST(Eangang, ListingLinesByteForByte)
{
    AngAngFixture f;
    std::ofstream(f.kit.logname, std::ios::trunc);  // drop the set-up's lines
    MiniDriver& d = *f.mini;
    EXPECT_NEAR(d.listing(), d.energy(), 1e-12);
    const std::string log = read_text(f.kit.logname);
    // The first pair: C-C-C (natural 109.5) and C-C-H (109.31 with one more
    // hydrogen on the centre), constant 0.1 x 0.2, unit -0.021914.
    const std::string head =
        "\n Angle-Angle Interactions \n"
        "             Angle 1                     Angle2          Thet1     Thet0      "
        "Thet2    Thet0   Const         Eaa\n"
        "AA:  C(  1) -  C(  2) -  C(  3) -  C(  1) -  C(  2) -  H(  4) :  111.659 109.500  -   "
        "112.257 109.310   0.020 =   -0.003\n";
    EXPECT_EQ(log.substr(0, head.size()), head);
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 3 + 15);
}

// An angle of the pair bent straight has no slope, but the gradient pass
// counts the pair's energy as the energy pass does: a minimiser judges its
// steps by the energy it reports.
TEST(Eangang, StraightAngleCountsItsEnergyInTheGradientPass)
{
    for (const double off : {0.0, 1e-9}) {
        std::vector<KitAtom> atoms = chain_atoms();
        atoms[2] = {"C", 3.04, 0.1 + off, 0.2, 1};  // C0-C1-C2 straight
        AngAngFixture f(atoms);
        const double e = f.mini->energy();
        Eigen::VectorXd g;
        EXPECT_GT(std::fabs(e), 0.01) << off;
        EXPECT_NEAR(f.mini->gradient(&g), e, 1e-12 * std::fabs(e)) << off;
        EXPECT_TRUE(g.allFinite());
    }
}
