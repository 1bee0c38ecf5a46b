/*
 * Checks the improper torsion terms of Angles for one centre with three neighbours. The fixture
 * builds the four atoms, has kimptor set up the terms, and hands the energy, gradient, Hessian and
 * listing passes to a MiniDriver that the tests query. Results are held against hand-worked
 * energies, central differences, a renumbered copy and the logged text. The passes add into a
 * shared Derivs store, so the order of calls matters where a test reads that store directly.
 */
#include "energy/derivs.h"
#include "tests/energy/angles_fixture.h"

#include <gtest/gtest.h>

namespace {

// The lambdas hold a reference to the Angles object, so it must outlive the driver that runs them.
TermFunctions imptor_term(Angles& a)
{
    return {[&a] { a.eimptors(); }, [&a] { a.eimptors1(); }, [&a](int i) { a.eimptors2(i); },
            [&a] { a.eimptors3(); }};
}

struct ImptorFixture : AnglesFixture {
    ImptorFixture(const std::string& params, const std::vector<KitAtom>& atoms)
        : AnglesFixture(params, atoms, {{0, 1}, {0, 2}, {0, 3}})
    {
        angles->kimptor();
    }
    MiniDriver& driver() { return AnglesFixture::driver(imptor_term(*angles)); }
};

// A carbon (type 2) with N (3), H (5) and O (4): the row's terms have the
// dihedral N-C-H-O.
std::vector<KitAtom> amide(const Eigen::Vector3d& n, const Eigen::Vector3d& h,
                           const Eigen::Vector3d& o)
{
    return {{"C", 0, 0, 0, 2},
            {"N", n.x(), n.y(), n.z(), 3},
            {"H", h.x(), h.y(), h.z(), 5},
            {"O", o.x(), o.y(), o.z(), 4}};
}

std::vector<KitAtom> pyramid()
{
    return amide({1.3, 0.05, 0.3}, {-0.6, 0.95, 0.35}, {-0.55, -1.0, 0.4});
}

std::string all_barriers()
{
    std::string p = fixture_text("imptor_opls.prm");
    // Swaps everything from the first imptors keyword to the end of the text for one row, whose
    // types 3 5 2 4 match N, H, the centre and O of amide. The fixture text must contain the
    // keyword: without it find returns npos and replace throws.
    p.replace(p.find("imptors"), std::string::npos, "imptors 3 5 2 4 0.7 1 2.5 -2 0.4 3\n");
    return p;
}

}  // namespace

TEST(Eimptors, TwofoldBarrierIsZeroInThePlaneAndTwiceV2AtRightAngles)
{
    // torsionunit 0.5, V2 = 2.5, s2 = -1; three terms at the centre.
    ImptorFixture flat(fixture_text("imptor_opls.prm"),
                       amide({0, 1, 0}, {1, 0, 0}, {-0.7, -0.7, 0}));
    ASSERT_EQ(flat.angles->get_nimptors(), 3);
    EXPECT_NEAR(flat.driver().energy(), 0.0, 1e-12);

    // Seen along the C-H axis, N points along y and O along z, so the dihedral is 90 degrees and
    // each term gives 0.5 * 2.5 * (1 - cos 180) = 2.5.
    ImptorFixture right(fixture_text("imptor_opls.prm"), amide({0, 1, 0}, {1, 0, 0}, {0.5, 0, 1}));
    MiniDriver& d = right.driver();
    EXPECT_NEAR(d.energy(), 3 * 2.5, 1e-12);
    // All four atoms belong to each of the three terms, and a term credits its full energy to
    // every one of them.
    for (double share : d.shares())
        EXPECT_NEAR(share, 3 * 2.5, 1e-12);
    EXPECT_NEAR(d.listing(), 3 * 2.5, 1e-12);
    const std::string log = read_text(right.kit.logname);
    const std::string line =
        "ImpTor:  N(  2) -  C(  1) -  H(  3) -  O(  4) :   90.000   0.000   2.500   0.000 =    2.500\n";
    EXPECT_EQ(log.substr(log.find("\nImproper Torsion Terms")),
              "\nImproper Torsion Terms\n"
              "        At1      At2      At3      At4       Types          Angle     V1      V2        "
              "V3         Etor\n" +
                  line + line + line);
}

TEST(Eimptors, GradientAndHessianMatchCentralDifferencesAndFollowRigidMotion)
{
    ImptorFixture f(all_barriers(), pyramid());
    MiniDriver& d = f.driver();
    // A zero energy would let the comparisons below pass without testing anything.
    EXPECT_NE(d.energy(), 0.0);
    expect_derivatives_match(d);
    expect_rigid_invariance(d);
}

TEST(Eimptors, RenumberedMoleculeGivesTheSameEnergy)
{
    ImptorFixture f(all_barriers(), pyramid());
    std::vector<KitAtom> atoms = pyramid();
    std::vector<ModelBond> bonds = {{0, 1}, {0, 2}, {0, 3}};
    renumber_backwards(&atoms, &bonds);
    // ImptorFixture takes atom 0 as the centre, which no longer holds after renumbering, so the
    // base fixture is used and kimptor is called by hand.
    AnglesFixture r(all_barriers(), atoms, bonds);
    r.angles->kimptor();
    EXPECT_NEAR(f.driver().energy(), r.driver(imptor_term(*r.angles)).energy(), 1e-12);
}

TEST(Eimptors, UseFlagsCutOffRepeatedCallsAndAnEmptyList)
{
    ImptorFixture f(all_barriers(), pyramid());
    MiniDriver& d = f.driver();
    const double e = d.energy();
    Derivs& store = *f.kit.derivs;

    // Clears the stored energies but not the atoms' shares, which is why the totals below come to
    // 2e and 3e.
    store.zero_energies();
    f.angles->eimptors();
    f.angles->eimptors();
    EXPECT_NEAR(store.e_imptor, 2.0 * e, 1e-12);
    // The shares of the first energy pass and of both calls.
    EXPECT_NEAR(d.shares()[2], 3.0 * e, 1e-12);
    // The gradient pass leaves the shares alone.
    f.angles->eimptors1();
    EXPECT_NEAR(d.shares()[2], 3.0 * e, 1e-12);

    // One atom in use: every term in full, gradient on all four atoms.
    for (int i = 0; i < 4; ++i)
        f.kit.atom().set_use(i, i == 3);
    Eigen::VectorXd g;
    EXPECT_NEAR(d.gradient(&g), e, 1e-12);
    for (int i = 0; i < 4; ++i)
        EXPECT_GT(g.segment<3>(3 * i).norm(), 0.0);
    // A term drops out only once none of its four atoms is in use.
    f.kit.atom().set_use(3, false);
    EXPECT_EQ(d.energy(), 0.0);
    EXPECT_EQ(d.gradient(&g), 0.0);

    // N-C-H nearly linear: skipped by every pass.
    ImptorFixture lin(all_barriers(), amide({-1.3, 0.02, 0}, {1.0, 0, 0}, {0, 0.6, 1.1}));
    MiniDriver& ld = lin.driver();
    EXPECT_EQ(ld.energy(), 0.0);
    EXPECT_EQ(ld.gradient(&g), 0.0);
    EXPECT_EQ(g.norm(), 0.0);
    EXPECT_EQ(ld.hessian().norm(), 0.0);

    // No rows: no terms, but the listing still has its heading.
    std::string p = fixture_text("imptor_opls.prm");
    p.erase(p.find("imptors"));
    ImptorFixture none(p, pyramid());
    EXPECT_EQ(none.angles->get_nimptors(), 0);
    EXPECT_EQ(none.driver().listing(), 0.0);
    const std::string log = read_text(none.kit.logname);
    EXPECT_NE(log.find("\nImproper Torsion Terms\n        At1"), std::string::npos);
    EXPECT_EQ(log.find("ImpTor:"), std::string::npos);
}
