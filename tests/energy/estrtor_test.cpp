#include "energy/derivs.h"
#include "tests/energy/angles_fixture.h"
#include "tests/energy/torsion_fixture.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

TermFunctions strtor_term(Torsions& t)
{
    return {[&t] { t.estrtor(); }, [&t] { t.estrtor1(); }, [&t](int p) { t.estrtor2(p); },
            [&t] { t.estrtor3(); }};
}

struct StrtorFixture : TorsionFixture {
    StrtorFixture(const std::string& params, const std::vector<KitAtom>& atoms,
                  const std::vector<ModelBond>& bonds)
        : TorsionFixture(params, atoms, bonds)
    {
        torsions->kstrtor();
    }
    MiniDriver& driver()
    {
        mini = std::make_unique<MiniDriver>(kit.atom(), *kit.derivs,
                                            std::vector<TermFunctions>{strtor_term(*torsions)});
        return *mini;
    }
};

// H-C-C-H about a central bond of the given length with the given dihedral
// (degrees); threefold sign -1 from the 5-1-1-5 torsion row.
std::vector<KitAtom> hcch(double length, double degrees)
{
    const double t = degrees / 57.29577951308;
    return {{"C", 0, 0, 0, 1},
            {"C", length, 0, 0, 1},
            {"H", -0.4, 1.0, 0, 5},
            {"H", length + 0.4, std::cos(t), std::sin(t), 5}};
}
const std::vector<ModelBond> HCCH_BONDS = {{0, 1}, {0, 2}, {1, 3}};

// Butane's carbons with a hydrogen on each end, bent and twisted: three
// entries of key 001001 with threefold sign +1.
std::vector<KitAtom> butane()
{
    return {{"C", 0.02, -0.03, 0.05, 1}, {"C", 1.55, 0.08, -0.04, 1}, {"C", 2.05, 1.5, 0.12, 1},
            {"C", 3.6, 1.62, 0.71, 1},   {"H", -0.35, -0.6, 0.92, 5}, {"H", 4.02, 2.1, -0.2, 5}};
}
const std::vector<ModelBond> BUTANE_BONDS = {{0, 1}, {1, 2}, {2, 3}, {0, 4}, {3, 5}};

}  // namespace

TEST(Estrtor, LinearInTheStretchTimesOnePlusSCosThreePhi)
{
    // U = 2, K = 0.5, r0 = 1.525, s = -1: at 60 degrees f = 2.
    for (double dr : {0.075, -0.075}) {
        SCOPED_TRACE(dr);
        StrtorFixture f(fixture_text("strtor_mm3.prm"), hcch(1.525 + dr, 60.0), HCCH_BONDS);
        ASSERT_EQ(f.torsions->get_nstrtor(), 1);
        MiniDriver& d = f.driver();
        EXPECT_NEAR(d.energy(), 2.0 * dr, 1e-12);
        for (double share : d.shares())
            EXPECT_NEAR(share, 2.0 * dr, 1e-12);
    }
    StrtorFixture f(fixture_text("strtor_mm3.prm"), hcch(1.6, 60.0), HCCH_BONDS);
    f.driver().listing();
    const std::string log = read_text(f.kit.logname);
    EXPECT_EQ(log.substr(log.find("\nStretch-Torsion Terms")),
              "\nStretch-Torsion Terms\n"
              "          At1       At2       At3       At4        Angle     Dr   StrTorConst"
              "    Phi3   Estb\n"
              "StrTor:  H(  3) -  C(  1) -  C(  2) -  H(  4) :    0.500   0.075   0.500   2.000 =    0.150\n");
}

TEST(Estrtor, AtTheNaturalLengthOnlyTheCentralAtomsArePulledAlongTheBond)
{
    // At 90 degrees f = 1: gradient U K on b and c, opposite, along b-c.
    StrtorFixture f(fixture_text("strtor_mm3.prm"), hcch(1.525, 90.0), HCCH_BONDS);
    Eigen::VectorXd g;
    EXPECT_NEAR(f.driver().gradient(&g), 0.0, 1e-12);
    const Eigen::VectorXd expected = (Eigen::VectorXd(12) << -1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0).finished();
    EXPECT_LT((g - expected).cwiseAbs().maxCoeff(), 1e-12);
}

TEST(Estrtor, GradientAndHessianMatchCentralDifferencesAndFollowRigidMotion)
{
    StrtorFixture f(fixture_text("strtor_mm3.prm"), butane(), BUTANE_BONDS);
    ASSERT_EQ(f.torsions->get_nstrtor(), 3);
    MiniDriver& d = f.driver();
    EXPECT_NE(d.energy(), 0.0);
    expect_derivatives_match(d);
    expect_rigid_invariance(d);

    // The threefold sign -1 of the H-C-C-H row.
    StrtorFixture h(fixture_text("strtor_mm3.prm"), hcch(1.58, 37.0), HCCH_BONDS);
    expect_derivatives_match(h.driver());
}

TEST(Estrtor, RenumberedMoleculeGivesTheSameEnergy)
{
    StrtorFixture f(fixture_text("strtor_mm3.prm"), butane(), BUTANE_BONDS);
    std::vector<KitAtom> atoms = butane();
    std::vector<ModelBond> bonds = BUTANE_BONDS;
    renumber_backwards(&atoms, &bonds);
    StrtorFixture r(fixture_text("strtor_mm3.prm"), atoms, bonds);
    EXPECT_NEAR(f.driver().energy(), r.driver().energy(), 1e-12);
}

TEST(Estrtor, UseFlagsCutOffAndRepeatedCalls)
{
    StrtorFixture f(fixture_text("strtor_mm3.prm"), butane(), BUTANE_BONDS);
    MiniDriver& d = f.driver();
    const double e = d.energy();
    Derivs& store = *f.kit.derivs;

    // Twice without clearing: twice the energy and the shares.
    store.zero_energies();
    f.torsions->estrtor();
    f.torsions->estrtor();
    EXPECT_NEAR(store.e_strtor, 2.0 * e, 1e-12);

    // One atom in use: the entry 4-0-1-2 that holds it in full, its gradient
    // on all four atoms; atom 3 lies in no entry with it.
    for (int i = 0; i < 6; ++i)
        f.kit.atom().set_use(i, i == 4);
    Eigen::VectorXd g;
    EXPECT_NE(d.gradient(&g), 0.0);
    for (int i : {0, 1, 2, 4})
        EXPECT_GT(g.segment<3>(3 * i).norm(), 0.0);
    EXPECT_EQ(g.segment<3>(9).norm(), 0.0);
    // None in use: nothing.
    f.kit.atom().set_use(4, false);
    EXPECT_EQ(d.energy(), 0.0);

    // a-b-c nearly linear: skipped by every pass.
    StrtorFixture lin(fixture_text("strtor_mm3.prm"),
                      {{"C", 0, 0, 0, 1}, {"C", 1.6, 0, 0, 1}, {"H", -1.1, 0.01, 0, 5},
                       {"H", 2.0, 1.0, 0.3, 5}},
                      HCCH_BONDS);
    MiniDriver& ld = lin.driver();
    EXPECT_EQ(ld.energy(), 0.0);
    EXPECT_EQ(ld.gradient(&g), 0.0);
    EXPECT_EQ(g.norm(), 0.0);
    EXPECT_EQ(ld.hessian().norm(), 0.0);
    EXPECT_EQ(ld.listing(), 0.0);
    const std::string log = read_text(lin.kit.logname);
    EXPECT_EQ(log.find("StrTor:"), std::string::npos);
    EXPECT_NE(log.find("Stretch-Torsion Terms"), std::string::npos);
}
