#include "energy/derivs.h"
#include "tests/energy/angles_fixture.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

TermFunctions strbnd_term(Angles& a)
{
    return {[&a] { a.estrbnd(); }, [&a] { a.estrbnd1(); }, [&a](int i) { a.estrbnd2(i); },
            [&a] { a.estrbnd3(); }};
}

// A carbon between two carbons, a hydrogen and an oxygen with its hydrogen:
// entries with both bonds, with the bond to the hydrogen left out and
// (H-C-H is absent) of the C-C-O type row.
std::vector<KitAtom> alcohol()
{
    return {{"C", 0.05, -0.02, 0.03, 1}, {"C", 1.56, 0.1, -0.05, 1}, {"C", -0.5, 1.45, 0.1, 1},
            {"H", -0.4, -0.55, 0.95, 5}, {"O", -0.45, -0.7, -1.2, 6}, {"H", 2.0, -0.9, 0.1, 5}};
}
const std::vector<ModelBond> ALCOHOL_BONDS = {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 5}};

struct StrbndFixture : AnglesFixture {
    StrbndFixture(const std::string& params, const std::vector<KitAtom>& atoms,
                  const std::vector<ModelBond>& bonds)
        : AnglesFixture(params, atoms, bonds)
    {
        angles->kstrbnd();
    }
    MiniDriver& driver() { return AnglesFixture::driver(strbnd_term(*angles)); }
};

}  // namespace

TEST(Estrbnd, HundredthOfAKcalForTwoDegreesAndAStretchOfTwoHundredths)
{
    // U = 1, k = 0.25 on both bonds (natural 1.525), theta0 = 109.5:
    // r1 - l1 = 0.02, r2 - l2 = 0, dtheta = 2 degrees.
    std::string p = fixture_text("strbnd_mm3.prm");
    p.replace(p.find("str-bndunit 2.51118"), 19, "str-bndunit 1.0");
    p.replace(p.find("strbnd 0 1 0 0.3 0.1 0.2"), 24, "strbnd 0 1 0 0.25 0.1 0.2");
    const double t = 111.5 / 57.29577951308;
    StrbndFixture f(p,
                    {{"C", 0, 0, 0, 1}, {"C", 1.545, 0, 0, 1},
                     {"C", 1.525 * std::cos(t), 1.525 * std::sin(t), 0, 1}},
                    {{0, 1}, {0, 2}});
    ASSERT_EQ(f.angles->get_nstrbnd(), 1);
    MiniDriver& d = f.driver();
    EXPECT_NEAR(d.energy(), 0.01, 1e-9);
    for (double share : d.shares())
        EXPECT_NEAR(share, 0.01, 1e-9);
    d.listing();
    const std::string log = read_text(f.kit.logname);
    EXPECT_EQ(log.substr(log.find("\n Stretch-Bend Terms")),
              "\n Stretch-Bend Terms\n"
              "          At1       At2      At3      Angle     Anat   StbnCst1   StbnCst2  Estb\n"
              "StrBnd:  C(  2) -  C(  1) -  C(  3) :  111.500 109.500   0.250   0.250 =    0.010\n");
}

TEST(Estrbnd, GradientHessianAndVirialMatchCentralDifferences)
{
    for (const char* params : {"strbnd_mm3.prm", "strbnd_mmff94.prm"}) {
        SCOPED_TRACE(params);
        StrbndFixture f(fixture_text(params), alcohol(), ALCOHOL_BONDS);
        ASSERT_GE(f.angles->get_nstrbnd(), 5);
        MiniDriver& d = f.driver();
        expect_derivatives_match(d, 1e-6, 1e-5, 1e-10);
        expect_rigid_invariance(d);
        // The virial: the sum over atoms of each coordinate times its gradient.
        Eigen::VectorXd g;
        d.gradient(&g);
        const Eigen::VectorXd x = d.coordinates();
        double sums[3] = {0, 0, 0};
        for (int i = 0; i < g.size(); ++i)
            sums[i % 3] += x[i] * g[i];
        EXPECT_NEAR(f.kit.derivs->virial_x, sums[0], 1e-9);
        EXPECT_NEAR(f.kit.derivs->virial_y, sums[1], 1e-9);
        EXPECT_NEAR(f.kit.derivs->virial_z, sums[2], 1e-9);
    }
}

TEST(Estrbnd, EntryWithoutBondsIsListedWithZeroEnergy)
{
    // H-C-H takes the two-hydrogen constant and leaves both bonds out.
    StrbndFixture f(fixture_text("strbnd_mm3.prm"),
                    {{"C", 0, 0, 0, 1}, {"H", 1.2, 0, 0, 5}, {"H", -0.3, 1.0, 0.1, 5}},
                    {{0, 1}, {0, 2}});
    ASSERT_EQ(f.angles->get_nstrbnd(), 1);
    EXPECT_EQ(f.angles->get_isb(0).b, -1);
    EXPECT_EQ(f.angles->get_isb(0).c, -1);
    MiniDriver& d = f.driver();
    EXPECT_EQ(d.listing(), 0.0);
    const std::string log = read_text(f.kit.logname);
    EXPECT_NE(log.find("   0.200   0.200 =    0.000\n"), std::string::npos) << log;
    Eigen::VectorXd g;
    d.gradient(&g);
    EXPECT_EQ(g.norm(), 0.0);
    EXPECT_EQ(d.hessian().norm(), 0.0);
}

// A nearly straight entry (|u x v| at most 0.1, r1 r2 near 2.3), and a
// straight one, count their energy in every pass and have a slope: the angle
// bends back; where it is not straight to rounding, the slope and the
// Hessian are those of central differences.
TEST(Estrbnd, NearlyStraightAngleCountsItsEnergyAndHasASlopeInEveryPass)
{
    for (const double off : {0.0516, 1e-9, 0.0}) {
        StrbndFixture f(fixture_text("strbnd_mm3.prm"),
                        {{"C", 0, 0, 0, 1}, {"C", 1.55, 0, 0, 1}, {"C", -1.5, off, 0, 1}},
                        {{0, 1}, {0, 2}});
        ASSERT_EQ(f.angles->get_nstrbnd(), 1);
        MiniDriver& d = f.driver();
        const double e = d.energy();
        EXPECT_NE(e, 0.0) << off;
        EXPECT_NEAR(d.listing(), e, 1e-12 * std::fabs(e)) << off;
        Eigen::VectorXd g;
        EXPECT_NEAR(d.gradient(&g), e, 1e-12 * std::fabs(e)) << off;
        EXPECT_GT(g.norm(), 0.0) << off;
        EXPECT_TRUE(d.hessian().allFinite()) << off;
        if (off > 0.01)
            expect_derivatives_match(d, 1e-6, 1e-4, 1e-10);
    }
}

TEST(Estrbnd, UseFlagsAndRenumbering)
{
    StrbndFixture f(fixture_text("strbnd_mmff94.prm"), alcohol(), ALCOHOL_BONDS);
    MiniDriver& d = f.driver();
    const double e = d.energy();
    EXPECT_NE(e, 0.0);
    double shares = 0.0;
    for (double s : d.shares())
        shares += s;
    EXPECT_NEAR(shares, 3.0 * e, 1e-12);
    for (int a = 0; a < 6; ++a)
        f.kit.atom().set_use(a, false);
    EXPECT_EQ(d.energy(), 0.0);
    f.kit.atom().set_use(2, true);  // an end of three angles at atom 0
    const double part = d.energy();
    EXPECT_NE(part, 0.0);
    EXPECT_NE(part, e);
    f.kit.atom().set_use(0, true);  // in every angle
    EXPECT_NEAR(d.energy(), e, 1e-12);

    std::vector<KitAtom> atoms = alcohol();
    std::vector<ModelBond> bonds = ALCOHOL_BONDS;
    renumber_backwards(&atoms, &bonds);
    StrbndFixture r(fixture_text("strbnd_mmff94.prm"), atoms, bonds);
    EXPECT_NEAR(r.driver().energy(), e, 1e-12);
}
