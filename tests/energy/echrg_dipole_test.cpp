// The charge-dipole term: the closed form on and off the bond axis, which
// charges and dipoles are kept apart, the cut-off, small charges, the
// in-use test, the derivatives (rows of dipole atoms included), the sign of
// the moment, renumbering and the listing.

#include "energy/pair_list.h"
#include "tests/energy/dipole_fixture.h"

#include <cmath>
#include <limits>
#include <gtest/gtest.h>

namespace {

constexpr double CO = 0.36;

KitAtom c(double x, double y, double z) { return kit_atom("C", 1, x, y, z); }
KitAtom o(double x, double y, double z) { return kit_atom("O", 6, x, y, z); }
// An atom in no bond, to carry a charge.
KitAtom ion(double x, double y, double z) { return kit_atom("N", 8, x, y, z); }

// A C-O dipole (0.36 D from C to O) centred on the origin along x, and an
// ion at p with charge q.
DipoleFixture axis_fixture(const Eigen::Vector3d& p, double q)
{
    return DipoleFixture({c(-0.7, 0, 0), o(0.7, 0, 0), ion(p.x(), p.y(), p.z())}, {{0, 1}},
                         {0.0, 0.0, q});
}

// The dipole-dipole test chain, with charges.
std::vector<KitAtom> chain()
{
    return {c(0, 0, 0),           o(1.2, 0.7, 0.1),  c(2.4, 0.1, 0.5),
            kit_atom("C", 2, 3.5, 1.0, 1.1), kit_atom("N", 8, 4.8, 0.4, 1.6),
            kit_atom("H", 5, -0.5, 0.9, -0.6), kit_atom("H", 5, 2.3, -0.9, 1.0),
            c(5.0, -1.0, 1.3),    ion(1.0, 3.1, -1.2)};
}
const std::vector<ModelBond> CHAIN_BONDS = {{0, 1}, {1, 2}, {2, 3}, {3, 4},
                                            {0, 5}, {2, 6}, {4, 7}};
const std::vector<double> CHAIN_CHARGES = {0.2, -0.35, 0.0, 0.15, -0.25, 0.05, 0.1, 0.0005, 0.8};

}  // namespace

TEST(EchrgDipole, ChargeOnTheAxisAndBesideTheBondHasTheClosedForm)
{
    struct Case {
        Eigen::Vector3d p;
        double q, expected;
    };
    const double k = CHARGE_DIPOLE_FACTOR * 0.5 * CO;
    const Case cases[] = {
        {{3, 0, 0}, 0.5, k / 9},    // beyond the oxygen: a positive charge is attracted
        {{-3, 0, 0}, 0.5, -k / 9},  // beyond the carbon
        {{0, 3, 0}, 0.5, 0.0},      // beside the midpoint
        {{2, 2, 0}, 0.5, k * std::cos(M_PI / 4) / 8},
    };
    for (const Case& t : cases) {
        DipoleFixture f = axis_fixture(t.p, t.q);
        MiniDriver& d = f.charges();
        EXPECT_NEAR(d.energy(), t.expected, 1e-13);
        for (double share : d.shares())
            EXPECT_NEAR(share, t.expected, 1e-13);
        Eigen::VectorXd g;
        EXPECT_NEAR(d.gradient(&g), t.expected, 1e-13);
        EXPECT_NEAR(d.listing(), t.expected, 1e-13);
    }
    EXPECT_LT(k, 0.0);
}

// O7-O6-C-O6: a charge on the first oxygen is bonded to the first dipole's
// atom and two bonds from the second dipole; a charge on a dipole's atom
// meets neither dipole.
TEST(EchrgDipole, ChargeOnOrBondedToADipoleAtomIsKeptApart)
{
    const std::vector<KitAtom> atoms = {kit_atom("O", 7, -1.2, 0.6, 0), o(0, 0, 0), c(1.4, 0, 0),
                                        o(2.2, 1.1, 0.2)};
    const std::vector<ModelBond> bonds = {{0, 1}, {1, 2}, {2, 3}};
    DipoleFixture far(atoms, bonds, {0.4, 0, 0, 0});
    ASSERT_TRUE(far.list->has_dipole(1));
    ASSERT_TRUE(far.list->has_dipole(2));
    const Eigen::Vector3d q = far.kit.atom().get_coord(0);
    const Eigen::Vector3d a = far.kit.atom().get_coord(2), b = far.kit.atom().get_coord(3);
    const Eigen::Vector3d bond = b - a, r = q - (a + b) / 2;
    const double expected =
        CHARGE_DIPOLE_FACTOR * 0.4 * CO * bond.dot(r) / (bond.norm() * std::pow(r.norm(), 3));
    EXPECT_NEAR(far.charges().energy(), expected, 1e-13);
    EXPECT_NE(expected, 0.0);
    for (int charged : {1, 2, 3}) {
        std::vector<double> charges(4, 0.0);
        charges[charged] = 0.4;
        DipoleFixture near(atoms, bonds, charges);
        MiniDriver& d = near.charges();
        EXPECT_EQ(d.energy(), 0.0) << charged;
        EXPECT_EQ(d.hessian().cwiseAbs().maxCoeff(), 0.0) << charged;
    }
}

// The pair fades to nothing at the cut-off: just inside it still counts,
// at the cut-off and beyond it adds nothing.
TEST(EchrgDipole, PairFadesToNothingAtTheCutOff)
{
    for (double x : {99.999, 100.0, 100.001}) {
        DipoleFixture f({c(-0.5, 0, 0), o(0.5, 0, 0), ion(x, 0, 0)}, {{0, 1}}, {0, 0, 1.0});
        const bool counted = x < 100.0;
        MiniDriver& d = f.charges();
        EXPECT_EQ(d.energy() != 0.0, counted) << x;
        Eigen::VectorXd g;
        d.gradient(&g);
        EXPECT_EQ(g.cwiseAbs().maxCoeff() != 0.0, counted) << x;
        EXPECT_EQ(d.hessian().cwiseAbs().maxCoeff() != 0.0, counted) << x;
        EXPECT_EQ(d.listing() != 0.0, counted) << x;
    }
}

// Every pass takes every charge other than 0, so that the gradient and the
// Hessian belong to the energy also for small charges.
TEST(EchrgDipole, SmallChargesCountInEveryPass)
{
    for (double q : {0.0005, 0.001, -0.0002}) {
        DipoleFixture f = axis_fixture({2.5, 1.0, 0.3}, q);
        MiniDriver& d = f.charges();
        const double e = d.energy();
        EXPECT_NE(e, 0.0) << q;
        Eigen::VectorXd g;
        EXPECT_NEAR(d.gradient(&g), e, 1e-15) << q;
        EXPECT_LE((g - numeric_gradient(d)).cwiseAbs().maxCoeff(), 1e-10) << q;
        EXPECT_LE((d.hessian() - numeric_hessian(d)).cwiseAbs().maxCoeff(), 1e-8) << q;
    }
}

// The rows of the dipole atoms hold their part too: the whole Hessian is the
// gradient's slope.
TEST(EchrgDipole, GradientHessianInvarianceAndSharesOfAMolecule)
{
    DipoleFixture f(chain(), CHAIN_BONDS, CHAIN_CHARGES);
    expect_passes_of_a_molecule(f.charges(), 3, 1e-7, 1e-5);
}

// During the rows of a whole Hessian of a model too large to visit every
// atom from every row, each row still meets every charge: 16 copies of the
// chain, 3 angstrom apart, give the rows found atom by atom.
TEST(EchrgDipole, RowsOfALargeModelMeetEveryCharge)
{
    std::vector<KitAtom> atoms;
    std::vector<ModelBond> bonds;
    std::vector<double> charges;
    for (int copy = 0; copy < 16; ++copy) {
        const int first = static_cast<int>(atoms.size());
        for (KitAtom a : chain()) {
            a.z += 3.0 * copy;
            atoms.push_back(a);
        }
        for (const ModelBond& b : CHAIN_BONDS)
            bonds.push_back({b.i + first, b.j + first});
        charges.insert(charges.end(), CHAIN_CHARGES.begin(), CHAIN_CHARGES.end());
    }
    DipoleFixture f(atoms, bonds, charges);
    ASSERT_GT(static_cast<int>(atoms.size()), PairList::SMALL_ATOMS);
    MiniDriver& d = f.charges();
    const Eigen::MatrixXd by_atom = d.hessian();
    f.nonbond->begin_rows(std::numeric_limits<double>::infinity());
    const Eigen::MatrixXd in_rows = d.hessian();
    f.nonbond->end_rows();
    EXPECT_GT(by_atom.cwiseAbs().maxCoeff(), 0.0);
    EXPECT_EQ((in_rows - by_atom).cwiseAbs().maxCoeff(), 0.0);
}

TEST(EchrgDipole, BothTermsTogetherMatchCentralDifferences)
{
    DipoleFixture f(chain(), CHAIN_BONDS, CHAIN_CHARGES);
    MiniDriver& d = f.driver({f.dipole_term(), f.charge_dipole_term()});
    expect_derivatives_match(d, 1e-7, 1e-5);
}

TEST(EchrgDipole, ReversedMomentReversesEnergyGradientAndHessian)
{
    DipoleFixture f(chain(), CHAIN_BONDS, CHAIN_CHARGES);
    MiniDriver& d = f.charges();
    Eigen::VectorXd g0, g1;
    const double e0 = d.gradient(&g0);
    const Eigen::MatrixXd h0 = d.hessian();
    for (int n = 0; n < f.list->get_nbnd(); ++n)
        f.list->set_bmom(n, -f.list->get_bmom(n));
    EXPECT_NEAR(d.gradient(&g1), -e0, 1e-13);
    EXPECT_LE((g1 + g0).cwiseAbs().maxCoeff(), 1e-13);
    EXPECT_LE((d.hessian() + h0).cwiseAbs().maxCoeff(), 1e-12);
}

TEST(EchrgDipole, RenumberedMoleculeGivesTheSameEnergyAndForces)
{
    const Backwards b(chain(), CHAIN_BONDS, CHAIN_CHARGES);
    DipoleFixture f(chain(), CHAIN_BONDS, CHAIN_CHARGES);
    DipoleFixture r(b.atoms, b.bonds, b.charges);
    expect_same_backwards(f.charges(), r.charges());
}

TEST(EchrgDipole, FixedDipoleWithAChargeInUseCountsAndAllFixedIsSkipped)
{
    const double expected = CHARGE_DIPOLE_FACTOR * 0.5 * CO / 9;
    for (bool charge_used : {true, false}) {
        DipoleFixture f = axis_fixture({3, 0, 0}, 0.5);
        f.kit.atom().set_use(0, false);
        f.kit.atom().set_use(1, false);
        f.kit.atom().set_use(2, charge_used);
        const double e = charge_used ? expected : 0.0;
        MiniDriver& d = f.charges();
        EXPECT_NEAR(d.energy(), e, 1e-13);
        Eigen::VectorXd g;
        EXPECT_NEAR(d.gradient(&g), e, 1e-13);
        EXPECT_NEAR(d.listing(), e, 1e-13);
        EXPECT_EQ(d.hessian().cwiseAbs().maxCoeff() != 0.0, charge_used);
    }
}

TEST(EchrgDipole, NoChargesAddNothingAndListOnlyTheHeader)
{
    DipoleFixture f(chain(), CHAIN_BONDS);
    MiniDriver& d = f.charges();
    EXPECT_EQ(d.energy(), 0.0);
    EXPECT_EQ(d.hessian().cwiseAbs().maxCoeff(), 0.0);
    EXPECT_EQ(d.listing(), 0.0);
    EXPECT_EQ(f.log(), "\nCharge-Dipole Interactions \n"
                       "      At1      At2     At3      q1        bmom         Rik          Eqq\n");
}

// Every pair gets a line, and the listing adds to the energy already there.
TEST(EchrgDipole, ListingLinesAddToTheDipoleEnergy)
{
    DipoleFixture f = axis_fixture({3, 0, 0}, 0.5);
    f.kit.derivs->e_elec = 1.0;
    f.nonbond->echrg_dipole3();
    const double e = CHARGE_DIPOLE_FACTOR * 0.5 * CO / 9;
    EXPECT_NEAR(f.kit.derivs->e_elec, 1.0 + e, 1e-13);
    EXPECT_EQ(f.log(), "\nCharge-Dipole Interactions \n"
                       "      At1      At2     At3      q1        bmom         Rik          Eqq\n"
                       "QQ-DD:  N(  3) --  C(  1) -   O(  2) :    0.500   0.360   3.000 =   -0.922\n");
}
