// The plain and the buffered Coulomb terms between partial charges: closed
// forms, pair selection, the 1-4 divisor or factor, close pairs in every
// pass, derivatives and the listings.

#include "energy/coulomb.h"
#include "energy/cutoff_switch.h"
#include "energy/nonbond.h"
#include "forcefield/forcefield.h"
#include "model/atom.h"
#include "model/coordbonds.h"
#include "tests/energy/vdw_params.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <utility>

namespace {

KitAtom carbon(double x, double y, double z) { return {"C", x, y, z, 1}; }
KitAtom oxygen(double x, double y, double z) { return {"O", x, y, z, 1}; }

// A molecule with its charges, the dielectric and the 1-4 divisor, and a
// driver over the four Coulomb passes.
struct ChargeFixture {
    ChargeFixture(const std::vector<KitAtom>& atoms, const std::vector<ModelBond>& bonds,
                  const std::vector<double>& charges, double dielectric = 1.0,
                  double scale14 = 2.0, bool buffered = false)
        : vdw(rule_params("OPLSAA", "R-MIN", "RADIUS", "ARITHMETIC", "ARITHMETIC"), atoms, bonds,
              false)
    {
        for (size_t i = 0; i < charges.size(); ++i)
            vdw.kit.atom().set_charge(static_cast<int>(i), charges[i]);
        vdw.kit.forcefield().set_field_dielectric(dielectric);
        vdw.kit.forcefield().set_field_chrg14scale(scale14);
        Nonbond* n = vdw.nonbond.get();
        const TermFunctions plain = {[n] { n->echarge(); }, [n] { n->echarge1(); },
                                     [n](int a) { n->echarge2(a); }, [n] { n->echarge3(); }};
        const TermFunctions buffer = {[n] { n->ebufcharge(); }, [n] { n->ebufcharge1(); },
                                      [n](int a) { n->ebufcharge2(a); },
                                      [n] { n->ebufcharge3(); }};
        mini = std::make_unique<MiniDriver>(vdw.kit.atom(), *vdw.kit.derivs,
                                            std::vector<TermFunctions>{buffered ? buffer : plain});
    }
    MiniDriver& d() { return *mini; }
    std::string log() { return read_text(vdw.kit.logname); }

    VdwFixture vdw;
    std::unique_ptr<MiniDriver> mini;
};

// A bent chain of five atoms with alternating charges and a free ion.
std::vector<KitAtom> cluster()
{
    return {carbon(0.0, 0.0, 0.0), oxygen(1.26, 0.89, 0.1), carbon(2.52, 0.0, 0.4),
            carbon(3.78, 0.89, 0.9), oxygen(4.9, 0.1, 1.7), carbon(2.0, 3.6, 1.1)};
}
const std::vector<ModelBond> CLUSTER_BONDS = {{0, 1}, {1, 2}, {2, 3}, {3, 4}};
const std::vector<double> CLUSTER_CHARGES = {0.3, -0.5, 0.25, 0.15, -0.4, 0.7};

// The energy, after checking it is not 0 and that the atoms' shares add up
// to twice it.
double energy_with_shares(MiniDriver& d)
{
    const double e = d.energy();
    EXPECT_NE(e, 0.0);
    double sum = 0.0;
    for (double share : d.shares())
        sum += share;
    EXPECT_NEAR(sum, 2.0 * e, 1e-11 * std::fabs(e));
    return e;
}

}  // namespace

TEST(Echarge, PairHasTheCoulombEnergyOverTheDielectric)
{
    ChargeFixture f({carbon(0, 0, 0), oxygen(0, 0, 3.0)}, {}, {0.5, -0.4}, 4.0);
    const double e = Coulomb::ELECTRIC / 4.0 * 0.5 * -0.4 / 3.0;
    EXPECT_NEAR(f.d().energy(), e, 1e-13);
    EXPECT_NEAR(f.vdw.kit.derivs->e_elec, e, 1e-13);
    for (double share : f.d().shares())
        EXPECT_NEAR(share, e, 1e-13);
    Eigen::VectorXd g;
    EXPECT_NEAR(f.d().gradient(&g), e, 1e-13);
    // dE/dz of atom 1 is -E / r; atom 0 the opposite.
    EXPECT_NEAR(g[5], -e / 3.0, 1e-13);
    EXPECT_NEAR(g[2], e / 3.0, 1e-13);
    EXPECT_NEAR(f.vdw.kit.derivs->virial_z, -e, 1e-13);
    EXPECT_NEAR(f.d().listing(), e, 1e-13);
}

TEST(Echarge, ListingLinesAndHeader)
{
    ChargeFixture f({carbon(0, 0, 0), carbon(9, 0, 0), carbon(8, 0, 0), carbon(7, 0, 0),
                     oxygen(0, 0, 3.456)},
                    {}, {0.123, 0, 0, 0, -0.456});
    const double e = f.d().listing();
    EXPECT_NEAR(e, Coulomb::ELECTRIC * 0.123 * -0.456 / 3.456, 1e-12);
    EXPECT_EQ(f.log(),
              "\nCharge-Charge Interactions : Diele  = 1\n"
              "      At1      At2         q1      q2      Rik        Eqq\n"
              "QQ:  C(  1) -  O(  5) :    0.123  -0.456   3.456 =   -5.389\n");
}

TEST(Echarge, NoChargesGiveOnlyTheHeaderAndNothingElse)
{
    ChargeFixture f({carbon(0, 0, 0), oxygen(0, 0, 3.0)}, {}, {0.0, 0.0}, 2.5);
    EXPECT_EQ(f.d().energy(), 0.0);
    EXPECT_EQ(f.d().hessian().cwiseAbs().maxCoeff(), 0.0);
    EXPECT_EQ(f.d().listing(), 0.0);
    EXPECT_EQ(f.log(), "\nCharge-Charge Interactions : Diele  = 2.5\n"
                       "      At1      At2         q1      q2      Rik        Eqq\n");
}

TEST(Echarge, OneFourPairIsDividedByTheScale)
{
    for (double scale : {2.0, 1.0, 0.5}) {
        ChargeFixture f({carbon(0, 0, 0), carbon(0.5, 1.2, 0), carbon(3.0, 1.2, 0),
                         carbon(3.5, 0, 0)},
                        {{0, 1}, {1, 2}, {2, 3}}, {0.4, 0, 0, -0.3}, 1.0, scale);
        EXPECT_NEAR(f.d().energy(), Coulomb::ELECTRIC * 0.4 * -0.3 / 3.5 / scale, 1e-12) << scale;
        expect_derivatives_match(f.d(), 1e-7, 1e-6);
    }
}

TEST(Echarge, BondedOneThreeCoordinationAndMetalAnglePartnersNeverInteract)
{
    // 0-1 bonded, 0-2 a 1-3 pair; 3 and 4 are joined by a coordination bond
    // in their bond slots and 5, 6, 7 form a metal angle.
    ChargeFixture f({carbon(0, 0, 0), carbon(1.5, 0, 0), carbon(2.2, 1.3, 0),
                     carbon(0, 20, 0), carbon(2, 20, 0),
                     carbon(0, 40, 0), carbon(2, 40, 0), carbon(0, 42, 0)},
                    {{0, 1}, {1, 2}, {3, 4, 9}}, {0.5, -0.5, 0.5, 0.2, -0.2, 0.3, 0.3, 0.3});
    f.vdw.nonbond->set_metal_angles({{5, 6, 7}});
    // Only pairs between the three groups are left.
    double expected = 0.0;
    const std::vector<double> q = {0.5, -0.5, 0.5, 0.2, -0.2, 0.3, 0.3, 0.3};
    const std::vector<int> group = {0, 0, 0, 1, 1, 2, 2, 2};
    for (int i = 0; i < 8; ++i)
        for (int j = i + 1; j < 8; ++j)
            if (group[i] != group[j]) {
                Eigen::VectorXd c = f.d().coordinates();
                expected += Coulomb::ELECTRIC * q[i] * q[j] /
                            (c.segment<3>(3 * i) - c.segment<3>(3 * j)).norm();
            }
    EXPECT_NEAR(f.d().energy(), expected, 1e-12);
    expect_derivatives_match(f.d(), 1e-7, 1e-6);
}

TEST(Echarge, CutOffIsStrict)
{
    for (double r : {100.0, 99.999, 100.001}) {
        ChargeFixture f({carbon(0, 0, 0), carbon(0, r, 0)}, {}, {1.0, 1.0});
        const bool counted = r < 100.0;
        EXPECT_EQ(f.d().energy() != 0.0, counted) << r;
        Eigen::VectorXd g;
        f.d().gradient(&g);
        EXPECT_EQ(g.cwiseAbs().maxCoeff() != 0.0, counted) << r;
        EXPECT_EQ(f.d().hessian().cwiseAbs().maxCoeff() != 0.0, counted) << r;
    }
}

TEST(Echarge, ClosePairCountsInEveryPassAndItsGradientIsTheEnergysSlope)
{
    // r^2 = 0.09: the gradient pass takes the pair the energy pass counts.
    ChargeFixture f({carbon(0, 0, 0), oxygen(0.3, 0, 0)}, {}, {0.2, -0.1});
    const double e = Coulomb::ELECTRIC * 0.2 * -0.1 / 0.3;
    EXPECT_NEAR(f.d().energy(), e, 1e-12);
    Eigen::VectorXd g;
    EXPECT_NEAR(f.d().gradient(&g), e, 1e-12);
    EXPECT_NEAR(g[0], e / 0.3, 1e-10);
    EXPECT_NEAR(f.d().listing(), e, 1e-12);
    expect_derivatives_match(f.d(), 1e-5, 1e-3);
}

TEST(Echarge, PairsWithoutAnAtomInUseAreSkipped)
{
    ChargeFixture f({carbon(0, 0, 0), carbon(4, 0, 0), carbon(0, 5, 0)}, {}, {0.3, -0.2, 0.1});
    f.vdw.kit.atom().set_use(0, false);
    f.vdw.kit.atom().set_use(2, false);
    const double e = Coulomb::ELECTRIC * (0.3 * -0.2 / 4.0 + -0.2 * 0.1 / std::sqrt(41.0));
    EXPECT_NEAR(f.d().energy(), e, 1e-12);
    Eigen::VectorXd g;
    EXPECT_NEAR(f.d().gradient(&g), e, 1e-12);
    EXPECT_NEAR(f.d().listing(), e, 1e-12);
}

TEST(Echarge, SmallChargeGetsHessianRowsAsItCountsInTheEnergy)
{
    // The Hessian rows of a charge below 0.01 are the derivatives of the
    // energy it adds, so the Hessian stays symmetric.
    ChargeFixture f({carbon(0, 0, 0), carbon(3, 0, 0)}, {}, {0.005, 1.0});
    EXPECT_NEAR(f.d().energy(), Coulomb::ELECTRIC * 0.005 / 3.0, 1e-12);
    const Eigen::MatrixXd h = f.d().hessian();
    EXPECT_NE(h.topRows(3).cwiseAbs().maxCoeff(), 0.0);
    expect_derivatives_match(f.d(), 1e-8, 1e-8);
}

TEST(Echarge, GradientHessianAndSharesOfAMolecule)
{
    ChargeFixture f(cluster(), CLUSTER_BONDS, CLUSTER_CHARGES, 1.5, 2.0);
    MiniDriver& d = f.d();
    energy_with_shares(d);
    expect_derivatives_match(d, 1e-7, 1e-6);
    expect_rigid_invariance(d);
}

TEST(Echarge, RenumberingAndRepeatingChangeNothing)
{
    ChargeFixture f(cluster(), CLUSTER_BONDS, CLUSTER_CHARGES);
    Eigen::VectorXd g;
    const double e = f.d().gradient(&g);

    std::vector<KitAtom> atoms = cluster();
    std::vector<double> charges = CLUSTER_CHARGES;
    std::reverse(atoms.begin(), atoms.end());
    std::reverse(charges.begin(), charges.end());
    const int last = static_cast<int>(atoms.size()) - 1;
    std::vector<ModelBond> bonds;
    for (const ModelBond& b : CLUSTER_BONDS)
        bonds.push_back({last - b.i, last - b.j});
    ChargeFixture r(atoms, bonds, charges);
    Eigen::VectorXd gr;
    EXPECT_NEAR(r.d().gradient(&gr), e, 1e-13);
    for (int i = 0; i <= last; ++i)
        EXPECT_LE((gr.segment<3>(3 * (last - i)) - g.segment<3>(3 * i)).cwiseAbs().maxCoeff(),
                  1e-12);
    Eigen::VectorXd g2;
    EXPECT_EQ(f.d().gradient(&g2), e);
    EXPECT_EQ(g2, g);
}

TEST(Echarge, CoordinationPairOnlyInTheListInteractsWithThePlainTermOnly)
{
    for (bool buffered : {false, true}) {
        ChargeFixture f({carbon(0, 0, 0), carbon(4, 0, 0)}, {}, {0.5, -0.5}, 1.0, 2.0, buffered);
        f.vdw.kit.atom().coordbonds->make_new_coord_bond(0, 1);
        EXPECT_EQ(f.d().energy() != 0.0, !buffered);
        EXPECT_EQ(f.d().hessian().cwiseAbs().maxCoeff() != 0.0, !buffered);
    }
}

TEST(Ebufcharge, PairEnergyIsBufferedAndTheListingMatchesTheGoldenLine)
{
    ChargeFixture f({carbon(0, 0, 0), carbon(9, 0, 0), carbon(8, 0, 0), carbon(7, 0, 0),
                     oxygen(0, 0, 3.456)},
                    {}, {0.123, 0, 0, 0, -0.456}, 1.0, 1.0, true);
    const double e = 332.0716 * 0.123 * -0.456 / (3.456 + 0.05);
    EXPECT_NEAR(e, -5.31239, 1e-5);
    EXPECT_NEAR(f.d().energy(), e, 1e-12);
    EXPECT_NEAR(f.d().listing(), e, 1e-12);
    EXPECT_EQ(f.log(), "\nBuffered Charge-Charge Interactions\n"
                       "     At1       At2           q1      q2     Rik       Eqq\n"
                       "QQ:  C(  1) -  O(  5) :    0.123  -0.456   3.456 =   -5.312\n");
}

TEST(Ebufcharge, SmallChargesTakePartAndZeroChargesDoNot)
{
    // The published MMFF94 electrostatics count every charged pair.
    ChargeFixture f({carbon(0, 0, 0), carbon(3, 0, 0), carbon(0, 3, 0)}, {}, {0.01, 1.0, 0.0},
                    1.0, 1.0, true);
    const double e = 332.0716 * 0.01 / 3.05;
    EXPECT_NEAR(f.d().energy(), e, 1e-12);
    Eigen::VectorXd g;
    EXPECT_NEAR(f.d().gradient(&g), e, 1e-12);
    EXPECT_EQ(g.segment<3>(6).cwiseAbs().maxCoeff(), 0.0);
    EXPECT_NEAR(f.d().listing(), e, 1e-12);
    const Eigen::MatrixXd h = f.d().hessian();
    EXPECT_NE(h.topRows(3).cwiseAbs().maxCoeff(), 0.0);
    EXPECT_EQ(h.bottomRows(3).cwiseAbs().maxCoeff(), 0.0);
    expect_derivatives_match(f.d(), 1e-8, 1e-8);
}

TEST(Ebufcharge, OneFourPairIsMultipliedByTheScale)
{
    for (double scale : {0.75, 1.0}) {
        ChargeFixture f({carbon(0, 0, 0), carbon(0.5, 1.2, 0), carbon(3.0, 1.2, 0),
                         carbon(3.5, 0, 0)},
                        {{0, 1}, {1, 2}, {2, 3}}, {0.4, 0, 0, -0.3}, 1.0, scale, true);
        EXPECT_NEAR(f.d().energy(), 332.0716 * 0.4 * -0.3 / 3.55 * scale, 1e-12) << scale;
        expect_derivatives_match(f.d(), 1e-7, 1e-6);
    }
}

TEST(Ebufcharge, MetalAnglePartnersAreKeptApartInEveryPass)
{
    // A 1-4 partner that is also in a metal angle with the atom is excluded too.
    ChargeFixture f({carbon(0, 0, 0), carbon(0.5, 1.2, 0), carbon(3.0, 1.2, 0),
                     carbon(3.5, 0, 0), carbon(0, 6, 0)},
                    {{0, 1}, {1, 2}, {2, 3}}, {0.4, 0, 0, -0.3, 0.2}, 1.0, 1.0, true);
    f.vdw.nonbond->set_metal_angles({{0, 4, 3}});
    EXPECT_EQ(f.d().energy(), 0.0);
    Eigen::VectorXd g;
    EXPECT_EQ(f.d().gradient(&g), 0.0);
    EXPECT_EQ(g.cwiseAbs().maxCoeff(), 0.0);
    EXPECT_EQ(f.d().hessian().cwiseAbs().maxCoeff(), 0.0);
}

TEST(Ebufcharge, GradientHessianAndSharesOfAMoleculeWithAClosePair)
{
    std::vector<KitAtom> atoms = cluster();
    atoms.push_back(oxygen(2.1, 3.6, 1.1));  // 0.1 angstrom from the ion
    std::vector<double> charges = CLUSTER_CHARGES;
    charges.push_back(-0.3);
    ChargeFixture f(atoms, CLUSTER_BONDS, charges, 1.0, 0.75, true);
    MiniDriver& d = f.d();
    const double e = energy_with_shares(d);
    EXPECT_NEAR(d.listing(), e, 1e-11);
    // Entries near 4e4 kcal/(mol A^2) from the close pair: tolerances relative to them.
    expect_derivatives_match(d, 1e-4, 1e-3);
    expect_rigid_invariance(d);
}

namespace {

// Copies of the cluster, each turned a little, on a line 6.5 angstrom apart
// (32 copies, 192 atoms): their pairs run from bonded neighbours to beyond
// the 100 angstrom cut-off, so that a model this large sums the pairs past
// the kept list's reach as far rows.
struct ClusterRow {
    std::vector<KitAtom> atoms;
    std::vector<ModelBond> bonds;
    std::vector<double> charges;
    std::vector<bool> use;

    // stretched: the last atom of the first copy pulled 14 angstrom from
    // the atom it is bonded to, beyond the kept list's reach; uncharged: two
    // atoms of most copies without a charge, as many atoms of a protein are.
    ClusterRow(bool reversed, bool stretched, bool uncharged)
    {
        constexpr int COPIES = 32;
        for (int c = 0; c < COPIES; ++c) {
            const double turn = 0.37 * c;
            const int first = static_cast<int>(atoms.size());
            for (const KitAtom& a : cluster()) {
                KitAtom t = a;
                t.x = std::cos(turn) * a.x - std::sin(turn) * a.y + 6.5 * c;
                t.y = std::sin(turn) * a.x + std::cos(turn) * a.y;
                t.z = a.z + 0.2 * (c % 3);
                atoms.push_back(t);
            }
            for (const ModelBond& b : CLUSTER_BONDS)
                bonds.push_back({first + b.i, first + b.j});
            charges.insert(charges.end(), CLUSTER_CHARGES.begin(), CLUSTER_CHARGES.end());
            if (uncharged && c % 3 != 0)
                charges[first + 1] = charges[first + 3] = 0.0;
            for (int k = 0; k < 6; ++k)
                use.push_back(c % 5 != 2 || k % 2 == 0);
        }
        if (stretched)
            atoms[4].y += 14.0;
        if (!reversed)
            return;
        const int last = static_cast<int>(atoms.size()) - 1;
        std::reverse(atoms.begin(), atoms.end());
        std::reverse(charges.begin(), charges.end());
        std::reverse(use.begin(), use.end());
        for (ModelBond& b : bonds)
            b = {last - b.i, last - b.j};
    }

    // Every pair summed as the terms define it: bonded and 1-3 pairs left
    // out, 1-4 pairs scaled, pairs of two fixed atoms left out, the taper
    // over the last tenth of the cut-off.
    double energy(bool buffered, double scale14) const
    {
        const int n = static_cast<int>(atoms.size());
        std::vector<std::vector<int>> bonded(n);
        for (const ModelBond& b : bonds) {
            bonded[b.i].push_back(b.j);
            bonded[b.j].push_back(b.i);
        }
        auto steps = [&](int i, int j) {
            std::vector<int> front = {i}, seen = {i};
            for (int s = 1; s <= 3; ++s) {
                std::vector<int> next;
                for (int a : front)
                    for (int b : bonded[a])
                        if (std::find(seen.begin(), seen.end(), b) == seen.end()) {
                            if (b == j)
                                return s;
                            seen.push_back(b);
                            next.push_back(b);
                        }
                front = next;
            }
            return 0;
        };
        const CutoffSwitch cut(100.0);
        double sum = 0.0;
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j) {
                const int s = steps(i, j);
                if (s == 1 || s == 2 || !(use[i] || use[j]))
                    continue;
                const Eigen::Vector3d d(atoms[i].x - atoms[j].x, atoms[i].y - atoms[j].y,
                                        atoms[i].z - atoms[j].z);
                const double r = d.norm();
                if (!(r < 100.0))
                    continue;
                const double electric = buffered ? BufferedCoulomb::ELECTRIC : Coulomb::ELECTRIC;
                double e = electric * charges[i] * charges[j] / (r + (buffered ? 0.05 : 0.0));
                if (s == 3)
                    e = buffered ? e * scale14 : e / scale14;
                sum += e * cut.taper(r).energy;
            }
        return sum;
    }
};

}  // namespace

// A model of many atoms takes the pairs beyond the kept list's reach in far
// rows: every pass still gives the energy of every pair (those of fixed
// atoms and past the cut-off left out), the gradient and the Hessian rows
// are its derivatives, and the numbering does not matter. A bonded pair
// stretched beyond that reach stays left out; atoms without a charge, which
// the far rows skip, change nothing of that.
TEST(ChargeTerms, ModelOfManyAtomsCountsEveryPairOnceToTheCutoff)
{
    struct Case {
        bool buffered, stretched, uncharged;
    };
    for (const auto& [buffered, stretched, uncharged] :
         {Case{false, false, false}, Case{true, false, false}, Case{true, true, false},
          Case{false, false, true}, Case{true, true, true}}) {
        SCOPED_TRACE(std::string(buffered ? "buffered" : "plain") + (stretched ? ", stretched" : "") +
                     (uncharged ? ", uncharged atoms" : ""));
        const double scale14 = buffered ? 0.75 : 2.0;
        const ClusterRow row(false, stretched, uncharged);
        ChargeFixture f(row.atoms, row.bonds, row.charges, 1.0, scale14, buffered);
        for (size_t i = 0; i < row.use.size(); ++i)
            f.vdw.kit.atom().set_use(static_cast<int>(i), row.use[i]);
        MiniDriver& d = f.d();
        const double expected = row.energy(buffered, scale14);
        const double e = energy_with_shares(d);
        EXPECT_NEAR(e, expected, 1e-10 * std::fabs(expected)) << buffered;
        Eigen::VectorXd g;
        EXPECT_NEAR(d.gradient(&g), expected, 1e-10 * std::fabs(expected)) << buffered;
        EXPECT_NEAR(d.listing(), expected, 1e-10 * std::fabs(expected)) << buffered;

        const ClusterRow back(true, stretched, uncharged);
        ChargeFixture r(back.atoms, back.bonds, back.charges, 1.0, scale14, buffered);
        for (size_t i = 0; i < back.use.size(); ++i)
            r.vdw.kit.atom().set_use(static_cast<int>(i), back.use[i]);
        Eigen::VectorXd gr;
        EXPECT_NEAR(r.d().gradient(&gr), expected, 1e-10 * std::fabs(expected)) << buffered;
        const int last = static_cast<int>(back.atoms.size()) - 1;
        double worst = 0.0;
        for (int i = 0; i <= last; ++i)
            worst = std::max(worst,
                             (gr.segment<3>(3 * (last - i)) - g.segment<3>(3 * i)).cwiseAbs().maxCoeff());
        EXPECT_LE(worst, 1e-10) << buffered;

        // The Hessian rows of an atom not in use stay 0: the derivatives with
        // every atom in use.
        for (size_t i = 0; i < row.use.size(); ++i)
            f.vdw.kit.atom().set_use(static_cast<int>(i), true);
        expect_derivatives_match(d, 1e-6, 1e-5);
    }
}

// ---- MMX charges of bond dipoles ----

namespace {

// H-N-C=O with a second hydrogen on N, MMX types 5, 8, 3, 7 and bond
// lengths of 1.2 for the charges; dipole rows as given, and "charge 7 q"
// when asked, which sets the oxygen's charge whatever its dipoles give.
struct DipoleUnitsFixture {
    explicit DipoleUnitsFixture(const std::string& rows)
        : vdw("forcefield MMX\ndielectric 1.0\nchg-14-scale 1.0\n" +
                  atom_record(3, "C", 6, 12.0, 3, 3, 3) + atom_record(5, "H", 1, 1.008, 1, 1, 5) +
                  atom_record(7, "O", 8, 16.0, 1, 3, 7) + atom_record(8, "N", 7, 14.0, 3, 3, 8) +
                  rows,
              {{"H", -0.9, 0.6, 0.1, 5, 0, 5}, {"N", 0.0, 0.0, 0.0, 8, 0, 8},
               {"C", 1.35, 0.1, -0.05, 3, 0, 3}, {"O", 1.95, 1.1, 0.2, 7, 0, 7},
               {"H", -0.4, -0.95, 0.15, 5, 0, 5}},
              {{0, 1}, {1, 2}, {2, 3}, {1, 4}}, false)
    {
        for (int b = 0; b < vdw.bonds->get_nbnd(); ++b)
            vdw.bonds->set_bl(b, 1.2);
        Nonbond* n = vdw.nonbond.get();
        n->kcharge();
        mini = std::make_unique<MiniDriver>(
            vdw.kit.atom(), *vdw.kit.derivs,
            std::vector<TermFunctions>{{[n] { n->echarge(); }, [n] { n->echarge1(); },
                                        [n](int a) { n->echarge2(a); }, [n] { n->echarge3(); }}});
    }
    double q(int i) { return vdw.kit.atom().get_charge(i); }
    double pair(int i, int j)
    {
        const Eigen::Vector3d d = vdw.kit.atom().get_coord(i) - vdw.kit.atom().get_coord(j);
        return Coulomb::ELECTRIC * q(i) * q(j) / d.norm();
    }
    VdwFixture vdw;
    std::unique_ptr<MiniDriver> mini;
};

}  // namespace

// Two bond dipoles without a shared atom meet through all four charge
// pairs, bonded and 1-3 ones too; two that share an atom do not meet, and a
// charge of an atom's own meets both charges of a dipole it is not part of.
TEST(Echarge, MmxBondDipolesMeetWholeUnlessTheyShareAnAtom)
{
    DipoleUnitsFixture whole("dipole 5 8 1.0\ndipole 3 7 2.0\n");
    // The N-H dipole on atoms 0 and 1 and the C=O dipole on 2 and 3 (the
    // second hydrogen's dipole shares N with the first).
    double four = 0.0;
    for (int a : {0, 1, 4})
        for (int b : {2, 3})
            four += whole.pair(a, b);
    EXPECT_NEAR(whole.mini->energy(), four, 1e-10);
    expect_derivatives_match(*whole.mini, 1e-7, 1e-6);
    EXPECT_NEAR(whole.mini->listing(), four, 1e-10);

    DipoleUnitsFixture shared("dipole 5 8 1.0\n");
    EXPECT_NE(shared.q(0), 0.0);
    EXPECT_EQ(shared.mini->energy(), 0.0);

    DipoleUnitsFixture charge("dipole 5 8 1.0\ncharge 7 -0.3\n");
    ASSERT_EQ(charge.q(3), -0.3);
    const double met = charge.pair(3, 0) + charge.pair(3, 4) + charge.pair(3, 1);
    EXPECT_NEAR(charge.mini->energy(), met, 1e-10);
    expect_derivatives_match(*charge.mini, 1e-7, 1e-6);
}
