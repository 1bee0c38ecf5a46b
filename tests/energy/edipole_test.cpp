// The dipole-dipole term: closed forms of parallel and collinear dipoles,
// pairs that share an atom, the moment threshold, the in-use test, the
// derivatives (also where |bi| |bk| r^3 is below 1), invariance, renumbering
// and the listing.

#include "energy/bond_dipole.h"
#include "energy/derivs.h"
#include "tests/energy/dipole_fixture.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// C(1)-O(6) bonds carry 0.36 D from C to O.
constexpr double CO = 0.36;

KitAtom c(double x, double y, double z) { return kit_atom("C", 1, x, y, z); }
KitAtom o(double x, double y, double z) { return kit_atom("O", 6, x, y, z); }
KitAtom h(double x, double y, double z) { return kit_atom("H", 5, x, y, z); }

// A crooked chain with C-O, C-C (4-ring row), C-H and reversed C-N dipoles
// and one bond without a dipole.
std::vector<KitAtom> chain()
{
    return {c(0, 0, 0),           o(1.2, 0.7, 0.1),  c(2.4, 0.1, 0.5),
            kit_atom("C", 2, 3.5, 1.0, 1.1), kit_atom("N", 8, 4.8, 0.4, 1.6),
            h(-0.5, 0.9, -0.6),   h(2.3, -0.9, 1.0), c(5.0, -1.0, 1.3)};
}
const std::vector<ModelBond> CHAIN_BONDS = {{0, 1}, {1, 2}, {2, 3}, {3, 4},
                                            {0, 5}, {2, 6}, {4, 7}};

}  // namespace

TEST(Edipole, ParallelSideBySideAndCollinearDipolesHaveTheirClosedForms)
{
    struct Case {
        std::vector<KitAtom> atoms;
        double expected;
    };
    const Case cases[] = {
        // side by side 3 apart: f mu^2 / r^3
        {{c(0, 0, 0), o(1.4, 0, 0), c(0, 3, 0), o(1.4, 3, 0)}, DIPOLE_DIPOLE_FACTOR * CO * CO / 27},
        // side by side, pointing apart
        {{c(0, 0, 0), o(1.4, 0, 0), o(0, 3, 0), c(1.4, 3, 0)}, -DIPOLE_DIPOLE_FACTOR * CO * CO / 27},
        // head to tail on one line, midpoints 4 apart: -2 f mu^2 / r^3
        {{c(0, 0, 0), o(1.4, 0, 0), c(4, 0, 0), o(5.4, 0, 0)},
         -2 * DIPOLE_DIPOLE_FACTOR * CO * CO / 64},
        // crossed at right angles, one above the other: no energy
        {{c(-0.7, 0, 0), o(0.7, 0, 0), c(0, -0.7, 2.5), o(0, 0.7, 2.5)}, 0.0},
    };
    for (const Case& k : cases) {
        DipoleFixture f(k.atoms, {{0, 1}, {2, 3}});
        MiniDriver& d = f.dipoles();
        EXPECT_NEAR(d.energy(), k.expected, 1e-13);
        EXPECT_NEAR(f.kit.derivs->e_elec, k.expected, 1e-13);
        for (double share : d.shares())
            EXPECT_NEAR(share, k.expected, 1e-13);
        Eigen::VectorXd g;
        EXPECT_NEAR(d.gradient(&g), k.expected, 1e-13);
        EXPECT_NEAR(d.listing(), k.expected, 1e-13);
    }
}

TEST(Edipole, BondsSharingAnAtomAreLeftOutAndBondsJoinedByAThirdInteract)
{
    // O-C-O: two dipoles on one carbon.
    DipoleFixture shared({o(-1.2, 0.3, 0), c(0, 0, 0), o(1.2, 0.3, 0)}, {{0, 1}, {1, 2}});
    ASSERT_TRUE(shared.list->has_dipole(0));
    ASSERT_TRUE(shared.list->has_dipole(1));
    EXPECT_EQ(shared.dipoles().energy(), 0.0);
    EXPECT_EQ(shared.dipoles().hessian().cwiseAbs().maxCoeff(), 0.0);
    EXPECT_EQ(shared.dipoles().listing(), 0.0);
    // O-C-C-O: the two C-O dipoles share no atom, however close.
    DipoleFixture joined({o(-0.8, 1.1, 0), c(0, 0, 0), c(1.5, 0, 0), o(2.3, 1.1, 0)},
                         {{0, 1}, {1, 2}, {2, 3}});
    const DipolePairGeometry g = dipole_pair_geometry(
        joined.kit.atom().get_coord(1), joined.kit.atom().get_coord(0),
        joined.kit.atom().get_coord(2), joined.kit.atom().get_coord(3));
    const double r2 = g.r.squaredNorm();
    const double expected = DIPOLE_DIPOLE_FACTOR * CO * CO *
                            (g.bi.dot(g.bk) - 3 * g.bi.dot(g.r) * g.bk.dot(g.r) / r2) /
                            (g.bi.norm() * g.bk.norm() * r2 * std::sqrt(r2));
    EXPECT_NEAR(joined.dipoles().energy(), expected, 1e-13);
    EXPECT_NE(expected, 0.0);
}

// The energy holds |bi| |bk| r^3 at 1 below 1; the gradient and the Hessian
// are the slopes of that same energy, below the floor and above it.
TEST(Edipole, DerivativesAreTheEnergysSlopesWhereTheDenominatorIsHeldAtOne)
{
    struct Case {
        double spacing;
        bool below;
    };
    for (const Case k : {Case{0.8, true}, Case{1.0, true}, Case{2.2, false}}) {
        // Two skewed half-angstrom bonds.
        DipoleFixture f({c(0, 0, 0), o(0.45, 0.2, 0.05), c(0.1, k.spacing, 0.3),
                         o(0.3, k.spacing + 0.1, -0.15)},
                        {{0, 1}, {2, 3}});
        const DipolePairGeometry g = dipole_pair_geometry(
            f.kit.atom().get_coord(0), f.kit.atom().get_coord(1), f.kit.atom().get_coord(2),
            f.kit.atom().get_coord(3));
        const double r2 = g.r.squaredNorm();
        const double n = g.bi.norm() * g.bk.norm() * r2 * std::sqrt(r2);
        ASSERT_EQ(n < 1.0, k.below) << n;
        const double expected = DIPOLE_DIPOLE_FACTOR * CO * CO *
                                (g.bi.dot(g.bk) - 3 * g.bi.dot(g.r) * g.bk.dot(g.r) / r2) /
                                std::max(n, 1.0);
        MiniDriver& d = f.dipoles();
        EXPECT_NEAR(d.energy(), expected, 1e-12);
        expect_derivatives_match(d, 1e-7, 1e-5);
    }
}

TEST(Edipole, GradientHessianInvarianceAndSharesOfAMolecule)
{
    DipoleFixture f(chain(), CHAIN_BONDS);
    MiniDriver& d = f.dipoles();
    expect_passes_of_a_molecule(d, 4, 1e-8, 1e-6);
    // The listing adds no shares either.
    d.listing();
    for (double share : d.shares())
        EXPECT_EQ(share, 0.0);
}

// The virial sums hold r times dE/dr of every pair.
TEST(Edipole, VirialIsTheMidpointSeparationTimesItsForce)
{
    DipoleFixture f({c(0, 0, 0), o(1.4, 0, 0), c(4, 0, 0), o(5.4, 0, 0)}, {{0, 1}, {2, 3}});
    Eigen::VectorXd g;
    const double e = f.dipoles().gradient(&g);
    // E = -2 f mu^2 / r^3 along x: r dE/dr = -3 E.
    EXPECT_NEAR(f.kit.derivs->virial_x, -3 * e, 1e-12);
    EXPECT_NEAR(f.kit.derivs->virial_y, 0.0, 1e-15);
}

TEST(Edipole, RenumberedMoleculeGivesTheSameEnergyAndForces)
{
    const Backwards b(chain(), CHAIN_BONDS);
    DipoleFixture f(chain(), CHAIN_BONDS);
    DipoleFixture r(b.atoms, b.bonds);
    expect_same_backwards(f.dipoles(), r.dipoles());
}

// A moment of 0.01 or less takes part in no pass, the listing included, so
// that the listed total is the energy.
TEST(Edipole, MomentsUpToTheThresholdAreLeftOutOfEveryPass)
{
    for (double m : {0.01, -0.01, 0.0101}) {
        DipoleFixture f({c(0, 0, 0), o(1.4, 0, 0), c(0, 3, 0), o(1.4, 3, 0)}, {{0, 1}, {2, 3}});
        f.list->set_bmom(1, m);
        const double expected =
            std::fabs(m) > 0.01 ? DIPOLE_DIPOLE_FACTOR * CO * m / 27 : 0.0;
        MiniDriver& d = f.dipoles();
        EXPECT_NEAR(d.energy(), expected, 1e-15) << m;
        Eigen::VectorXd g;
        EXPECT_NEAR(d.gradient(&g), expected, 1e-15) << m;
        EXPECT_EQ(g.cwiseAbs().maxCoeff() != 0.0, expected != 0.0) << m;
        EXPECT_EQ(d.hessian().cwiseAbs().maxCoeff() != 0.0, expected != 0.0) << m;
        EXPECT_NEAR(d.listing(), expected, 1e-15) << m;
    }
}

TEST(Edipole, PairWithoutAnAtomInUseIsSkippedButOneAtomInUseCountsInFull)
{
    const std::vector<KitAtom> atoms = {c(0, 0, 0), o(1.4, 0, 0), c(0, 3, 0), o(1.4, 3, 0)};
    const double full = DIPOLE_DIPOLE_FACTOR * CO * CO / 27;
    for (int used : {-1, 0, 3}) {
        DipoleFixture f(atoms, {{0, 1}, {2, 3}});
        for (int i = 0; i < 4; ++i)
            f.kit.atom().set_use(i, i == used);
        const double expected = used < 0 ? 0.0 : full;
        MiniDriver& d = f.dipoles();
        EXPECT_NEAR(d.energy(), expected, 1e-13) << used;
        Eigen::VectorXd g;
        EXPECT_NEAR(d.gradient(&g), expected, 1e-13) << used;
        EXPECT_NEAR(d.listing(), expected, 1e-13) << used;
    }
}

TEST(Edipole, CoincidingMidpointsAddNothingAndNoNaN)
{
    DipoleFixture f({c(-0.7, 0, 0), o(0.7, 0, 0), c(0, -0.7, 0), o(0, 0.7, 0)}, {{0, 1}, {2, 3}});
    MiniDriver& d = f.dipoles();
    EXPECT_EQ(d.energy(), 0.0);
    Eigen::VectorXd g;
    d.gradient(&g);
    EXPECT_EQ(g.cwiseAbs().maxCoeff(), 0.0);
    EXPECT_EQ(d.hessian().cwiseAbs().maxCoeff(), 0.0);
}

TEST(Edipole, DielectricDividesTheEnergy)
{
    DipoleFixture f({c(0, 0, 0), o(1.4, 0, 0), c(0, 3, 0), o(1.4, 3, 0)}, {{0, 1}, {2, 3}});
    f.kit.forcefield().set_field_dielectric(4.0);
    EXPECT_NEAR(f.dipoles().energy(), 14.388 / 4.0 * CO * CO / 27, 1e-13);
}

// Lines only for pairs above 0.2 kcal/mol; the others count. The listing
// starts the electrostatic energy from 0.
TEST(Edipole, ListingLinesHeaderAndReset)
{
    DipoleFixture f({c(0, 0, 0), o(1.4, 0, 0), c(0, 1.5, 0), o(1.4, 1.5, 0), c(0, 9, 0),
                     o(1.4, 9, 0)},
                    {{0, 1}, {2, 3}, {4, 5}});
    f.kit.derivs->e_elec = 100.0;
    f.list->edipole3();
    const double fm = DIPOLE_DIPOLE_FACTOR * CO * CO;
    EXPECT_NEAR(f.kit.derivs->e_elec, fm / 3.375 + fm / 729 + fm / 421.875, 1e-12);
    EXPECT_EQ(f.log(),
              "\nBond Dipole Terms\n"
              "     At1       At2         At3       At4         Bmom-i  Bmom-j  Rik         Edd\n"
              "DD:  C(  1) -  O(  2) --   C(  3) -  O(  4) :    0.360   0.360   1.500 =    0.368\n");
}

TEST(Edipole, ListingWithoutALogAddsNothing)
{
    DipoleFixture f({c(0, 0, 0), o(1.4, 0, 0), c(0, 1.5, 0), o(1.4, 1.5, 0)}, {{0, 1}, {2, 3}});
    Bonds unlogged(&f.kit.atom(), &f.kit.parameters(), &f.kit.forcefield(), f.kit.derivs.get(),
                   &f.kit.fixed, "/nonexistent-folder/quarv.out");
    unlogged.get_bonds();
    unlogged.kdipole();
    f.kit.derivs->e_elec = 5.0;
    unlogged.edipole3();
    EXPECT_EQ(f.kit.derivs->e_elec, 0.0);
}
