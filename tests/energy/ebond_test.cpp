/*
 * Checks bond-stretching energies, gradients, Hessians and log text against closed forms, central
 * differences and exact strings. StretchFixture builds a model from a small parameter text and a
 * list of atoms, lets a test add distance restraints to kit.fixed, and creates Bonds and a
 * MiniDriver once driver() is called. Results come back through the driver or from e_bond in the
 * shared Derivs object, which the bond methods write. One test loads the shipped MMFF94 file and a
 * stored structure instead.
 */
#include "energy/bonds.h"
#include "tests/energy/term_kit.h"
#include "tests/support/refdata.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <sstream>

namespace {

// The stream keeps its default six significant digits, so 2.3333333333333335 reaches the parser as
// 2.33333. Tests with such values therefore compare derivatives with differences, or two models
// built from the same text, and not energies with a closed form.
std::string stretch_params(double unit, double cubic, double quartic)
{
    std::ostringstream text;
    text << "forcefield MMFF94\n"
         << "bondunit " << unit << "\nbond-cubic " << cubic << "\nbond-quartic " << quartic << "\n"
         << atom_record(1, "C", 6, 12.0, 4, 4, 1) << atom_record(5, "H", 1, 1.008, 1, 1, 5)
         << "bond 1 1 4.4 1.5\n"
         << "bond 1 5 4.6 1.1\n";
    return text.str();
}

// A fixture with the bond term set up and a mini-driver over it.
struct StretchFixture {
    // Only the model is built here. The bonds pointer stays null until driver() runs, so a test
    // that uses f.bonds directly has to call driver() first.
    StretchFixture(const std::string& params, const std::vector<KitAtom>& atoms,
                   const std::vector<ModelBond>& bonds)
        : kit(params)
    {
        kit.build(atoms, bonds);
    }
    // After the restraints are in place.
    MiniDriver& driver()
    {
        // A second call replaces both objects, so a reference returned by an earlier call dangles
        // from then on.
        bonds = kit.make_bonds();
        mini = std::make_unique<MiniDriver>(kit.atom(), *kit.derivs,
                                            std::vector<TermFunctions>{bond_term(*bonds)});
        return *mini;
    }
    TermFixture kit;
    std::unique_ptr<Bonds> bonds;
    std::unique_ptr<MiniDriver> mini;
};

// Propane-like chain C0-C1-C2 with hydrogens on the ends, off equilibrium.
std::vector<KitAtom> chain_atoms()
{
    return {{"C", 0.0, 0.0, 0.0, 1},     {"C", 1.62, 0.11, -0.05, 1}, {"C", 2.1, 1.48, 0.2, 1},
            {"H", -0.4, -1.02, 0.1, 5},  {"H", -0.3, 0.5, 0.95, 5},  {"H", 3.2, 1.5, 0.31, 5}};
}
const std::vector<ModelBond> CHAIN_BONDS = {{0, 1}, {1, 2}, {0, 3}, {0, 4}, {2, 5}};

}  // namespace

// The slope is the derivative of the form given below: 8.8 dr (2 + 3 c3 dr + 4 c4 dr^2). For dr =
// 0.2, c3 = -2 and c4 = 3 the energy is 0.352 * 0.72 = 0.25344 and the slope 1.76 * 1.28 = 2.2528.
// Both signs of dr appear because the cubic part changes sign with it.
TEST(Ebond, EnergyAndSlopeFollowTheClosedForm)
{
    struct Row {
        double dr, c3, c4, energy, dedr;
    };
    // u = 2, k = 4.4 (row 1-1), r0 = 1.5: E = 8.8 dr^2 (1 + c3 dr + c4 dr^2).
    const std::vector<Row> rows = {
        {0.1, 0.0, 0.0, 0.088, 1.76},      {0.1, -2.0, 0.0, 0.0704, 1.232},
        {-0.1, -2.0, 0.0, 0.1056, -2.288}, {0.2, -2.0, 3.0, 0.25344, 2.2528},
        {-0.2, -2.0, 3.0, 0.53504, -6.4768}, {0.0, -2.0, 3.0, 0.0, 0.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.dr);
        // Atom 0 lies on the positive x side of atom 1, so g[0] equals dE/dr and g[3] is its
        // negative.
        StretchFixture f(stretch_params(2.0, row.c3, row.c4),
                         {{"C", 1.5 + row.dr, 0, 0, 1}, {"C", 0, 0, 0, 1}}, {{0, 1}});
        MiniDriver& d = f.driver();
        EXPECT_NEAR(d.energy(), row.energy, 1e-12);
        Eigen::VectorXd g;
        EXPECT_NEAR(d.gradient(&g), row.energy, 1e-12);
        EXPECT_NEAR(g[0], row.dedr, 1e-12);
        EXPECT_NEAR(g[3], -row.dedr, 1e-12);
        EXPECT_NEAR(d.listing(), row.energy, 1e-12);
    }
}

TEST(Ebond, GradientAndHessianEqualCentralDifferencesWithRestraints)
{
    StretchFixture f(stretch_params(71.96625, -2.0, 2.3333333333333335), chain_atoms(),
                     CHAIN_BONDS);
    f.kit.fixed.set_fixed_dist(0, 1, 1.45, 50.0);  // on a bond
    f.kit.fixed.set_fixed_dist(0, 2, 2.4, 30.0);   // between unbonded atoms
    f.kit.fixed.set_fixed_dist(5, 3, 4.0, 5.0);
    expect_derivatives_match(f.driver(), 1e-6, 1e-4);
}

TEST(Ebond, EveryRestraintAddsItsHessianBlockBondedOrNot)
{
    StretchFixture plain(stretch_params(1.0, 0.0, 0.0), chain_atoms(), CHAIN_BONDS);
    const Eigen::MatrixXd h0 = plain.driver().hessian();
    StretchFixture restrained(stretch_params(1.0, 0.0, 0.0), chain_atoms(), CHAIN_BONDS);
    restrained.kit.fixed.set_fixed_dist(0, 2, 2.4, 30.0);
    const Eigen::MatrixXd h1 = restrained.driver().hessian();
    const Eigen::MatrixXd added = h1 - h0;
    // The block of an unbonded pair: rows and columns of atoms 0 and 2 only.
    const Eigen::Vector3d d = chain_atoms()[0].x * Eigen::Vector3d::UnitX() -
                              Eigen::Vector3d(2.1, 1.48, 0.2);
    const double r = d.norm();
    // For a restraint K (r - r0)^2, de is the slope divided by r, and d2e is the second derivative
    // less de, divided by r^2. Here r is about 2.577, which gives a de of about 4.12 and a d2e of
    // about 8.42.
    const double de = 2.0 * 30.0 * (r - 2.4) / r;
    const double d2e = (2.0 * 30.0 - de) / (r * r);
    const Eigen::Matrix3d block = d2e * d * d.transpose() + de * Eigen::Matrix3d::Identity();
    EXPECT_LE((added.block<3, 3>(0, 0) - block).cwiseAbs().maxCoeff(), 1e-10);
    EXPECT_LE((added.block<3, 3>(6, 6) - block).cwiseAbs().maxCoeff(), 1e-10);
    // The energy depends only on the difference of the two positions, so the mixed blocks are the
    // negative of the diagonal ones; hence the plus sign.
    EXPECT_LE((added.block<3, 3>(0, 6) + block).cwiseAbs().maxCoeff(), 1e-10);
    EXPECT_LE((added.block<3, 3>(6, 0) + block).cwiseAbs().maxCoeff(), 1e-10);
    // Four blocks account for the whole sum, so no entry of another atom has changed.
    EXPECT_NEAR(added.cwiseAbs().sum(), 4.0 * block.cwiseAbs().sum(), 1e-9);
}

// A Hessian's rows take the restraints found once at its start: the same
// rows as found for each row alone.
TEST(Ebond, RowsOfOneHessianShareTheRestraintsFoundAtItsStart)
{
    StretchFixture f(stretch_params(1.0, -2.0, 2.3333333333333335), chain_atoms(), CHAIN_BONDS);
    f.kit.fixed.set_fixed_dist(0, 2, 2.4, 30.0);
    f.kit.fixed.set_fixed_dist(5, 3, 4.0, 5.0);
    const Eigen::MatrixXd alone = f.driver().hessian();
    f.bonds->begin_rows(std::numeric_limits<double>::infinity());
    const Eigen::MatrixXd shared = f.driver().hessian();
    f.bonds->end_rows();
    EXPECT_EQ(shared, alone);
    // Without its restraints the chain gives a different matrix, which shows that they do reach
    // the Hessian.
    EXPECT_NE(alone, StretchFixture(stretch_params(1.0, -2.0, 2.3333333333333335), chain_atoms(),
                                    CHAIN_BONDS).driver().hessian());
}

TEST(Ebond, BondAtNaturalLengthHasNoForceButCurvature)
{
    // The bond lies along y with length 1.5, which binary floating point holds exactly. The
    // stretch is then exactly 0, and the energy and gradient can be compared for equality.
    StretchFixture f(stretch_params(2.0, -2.0, 3.0), {{"C", 0, 0, 0, 1}, {"C", 0, 1.5, 0, 1}},
                     {{0, 1}});
    MiniDriver& d = f.driver();
    Eigen::VectorXd g;
    EXPECT_EQ(d.gradient(&g), 0.0);
    EXPECT_EQ(g.cwiseAbs().maxCoeff(), 0.0);
    const Eigen::MatrixXd h = d.hessian();
    // Only the yy entries: d2e = 2 u k / r^2 times dy^2.
    EXPECT_NEAR(h(1, 1), 2.0 * 2.0 * 4.4, 1e-12);
    EXPECT_NEAR(h(1, 4), -2.0 * 2.0 * 4.4, 1e-12);
    // Four entries of size 17.6 make up the whole 70.4, so nothing is left for x and z: with no
    // slope, the bond has no stiffness across its axis.
    EXPECT_NEAR(h.cwiseAbs().sum(), 4.0 * 2.0 * 2.0 * 4.4, 1e-12);
}

TEST(Ebond, CoincidentAtomsAddEnergyButNoGradientOrHessian)
{
    // At a distance of 0.0005 the direction of the bond is ill-defined and the derivatives are
    // left out, while the energy keeps its full value, 4.4 * 1.4995^2, or about 9.893.
    StretchFixture f(stretch_params(1.0, 0.0, 0.0), {{"C", 0, 0, 0, 1}, {"C", 0.0005, 0, 0, 1}},
                     {{0, 1}});
    MiniDriver& d = f.driver();
    Eigen::VectorXd g;
    const double e = d.gradient(&g);
    EXPECT_NEAR(e, 4.4 * (1.5 - 0.0005) * (1.5 - 0.0005), 1e-12);
    EXPECT_EQ(g.cwiseAbs().maxCoeff(), 0.0);
    EXPECT_EQ(d.hessian().cwiseAbs().maxCoeff(), 0.0);
}

TEST(Ebond, UnusedPairsAreSkippedAndOneUsedAtomCountsInFull)
{
    StretchFixture f(stretch_params(1.0, 0.0, 0.0),
                     {{"C", 0, 0, 0, 1}, {"C", 1.6, 0, 0, 1}, {"C", 1.6, 1.7, 0, 1}},
                     {{0, 1}, {1, 2}});
    f.kit.fixed.set_fixed_dist(0, 2, 2.0, 10.0);
    MiniDriver& d = f.driver();
    // The flags change after the bonds and the driver exist, and the expected values still follow
    // them: they are read at evaluation and not frozen at set-up.
    f.kit.atom().set_use(0, false);
    f.kit.atom().set_use(1, false);
    Eigen::VectorXd g;
    // Bond 0-1 has no used atom; bond 1-2 and the restraint 0-2 have one each.
    const double r02 = std::hypot(1.6, 1.7);
    // Bond 1-2, stretched from 1.5 to 1.7, gives 0.176 and the restraint about 1.119. Bond 0-1
    // would have added 0.044.
    const double expected = 4.4 * 0.2 * 0.2 + 10.0 * (r02 - 2.0) * (r02 - 2.0);
    EXPECT_NEAR(d.energy(), expected, 1e-12);
    EXPECT_NEAR(d.gradient(&g), expected, 1e-12);
    EXPECT_NE(g[0], 0.0);  // the restraint's gradient reaches the unused atom
    EXPECT_NEAR(g[3], 0.0, 1e-12);
    EXPECT_NEAR(g[4], -2.0 * 4.4 * 0.2, 1e-12);
    EXPECT_NEAR(d.listing(), expected, 1e-12);
    const std::string log = read_text(f.kit.logname);
    EXPECT_EQ(log.find("C(  1) -  C(  2)"), std::string::npos);
    EXPECT_NE(log.find("Bond:  C(  2) -  C(  3)"), std::string::npos);
}

TEST(Ebond, ListingLinesByteForByte)
{
    StretchFixture f(stretch_params(1.0, 0.0, 0.0),
                     {{"C", 0, 0, 0, 1}, {"C", 1.6, 0, 0, 1}, {"H", 0, 1.2, 0, 5}},
                     {{0, 1}, {0, 2}});
    f.kit.fixed.set_fixed_dist(1, 2, 1.8, 10.0);
    MiniDriver& d = f.driver();
    // The parts are 0.044, 0.046 and 0.4. The restrained atoms are 2.0 apart, 0.2 beyond the
    // wanted 1.8, so the restraint gives 10 * 0.04.
    EXPECT_NEAR(d.listing(), 0.49, 1e-12);
    EXPECT_EQ(read_text(f.kit.logname),
              "\n"
              "Bond Terms \n"
              "        At1       At2          R       BLen    Bconst      Eb\n"
              "Bond:  C(  1) -  C(  2) :    1.600   1.500   4.400 =    0.044\n"
              "Bond:  C(  1) -  H(  3) :    1.200   1.100   4.600 =    0.046\n"
              "Fix Dist:  C(  2) -  H(  3) :    2.000   1.800  10.000 =    0.400\n");
}

TEST(Ebond, EmptyListingStillHasItsHeaderAndUnopenableLogAddsNothing)
{
    StretchFixture f(stretch_params(1.0, 0.0, 0.0), {{"C", 0, 0, 0, 1}}, {});
    MiniDriver& d = f.driver();
    EXPECT_EQ(d.listing(), 0.0);
    EXPECT_EQ(read_text(f.kit.logname),
              "\nBond Terms \n        At1       At2          R       BLen    Bconst      Eb\n");

    StretchFixture g(stretch_params(1.0, 0.0, 0.0), {{"C", 0, 0, 0, 1}, {"C", 1.6, 0, 0, 1}},
                     {{0, 1}});
    g.kit.logname = write_temp_file("", "") + "/no-such-folder/log";
    g.driver();
    // The preset value differs from the 0.044 of this bond, so the check below shows that ebond3
    // neither clears nor adds to e_bond when the log cannot be opened.
    g.kit.derivs->e_bond = 7.0;
    g.bonds->ebond3();
    EXPECT_EQ(g.kit.derivs->e_bond, 7.0);
}

TEST(Ebond, EnergyAddsWhileGradientAndListingRestart)
{
    StretchFixture f(stretch_params(1.0, 0.0, 0.0), {{"C", 0, 0, 0, 1}, {"C", 1.6, 0, 0, 1}},
                     {{0, 1}});
    f.driver();
    Derivs& s = *f.kit.derivs;
    // A non-zero start tells adding from restarting: two energy calls give 1 + 2 * 0.044 = 1.088,
    // while ebond1 and ebond3 drop the old value and give 0.044.
    s.e_bond = 1.0;
    f.bonds->ebond();
    f.bonds->ebond();
    EXPECT_NEAR(s.e_bond, 1.088, 1e-12);
    f.bonds->ebond1();
    EXPECT_NEAR(s.e_bond, 0.044, 1e-12);
    s.e_bond = 1.0;
    f.bonds->ebond3();
    EXPECT_NEAR(s.e_bond, 0.044, 1e-12);
}

TEST(Ebond, RigidMotionAndRenumberingChangeNothingAndNoEnergyShares)
{
    StretchFixture f(stretch_params(71.96625, -2.0, 2.3333333333333335), chain_atoms(),
                     CHAIN_BONDS);
    f.kit.fixed.set_fixed_dist(0, 2, 2.4, 30.0);
    MiniDriver& d = f.driver();
    expect_rigid_invariance(d);
    Eigen::VectorXd g;
    const double e = d.gradient(&g);
    for (double share : d.shares())
        EXPECT_EQ(share, 0.0);

    // The same molecule with its atoms in reverse order.
    std::vector<KitAtom> atoms = chain_atoms();
    std::reverse(atoms.begin(), atoms.end());
    std::vector<ModelBond> bonds;
    // Atom i becomes 5 - i, so the restraint 0-2 turns into 5-3, and gradient segment i is
    // compared with segment 5 - i.
    for (const ModelBond& b : CHAIN_BONDS)
        bonds.push_back({5 - b.i, 5 - b.j, b.order});
    StretchFixture r(stretch_params(71.96625, -2.0, 2.3333333333333335), atoms, bonds);
    r.kit.fixed.set_fixed_dist(5, 3, 2.4, 30.0);
    Eigen::VectorXd gr;
    EXPECT_NEAR(r.driver().gradient(&gr), e, 1e-10);
    for (int i = 0; i < 6; ++i)
        EXPECT_LE((gr.segment<3>(3 * (5 - i)) - g.segment<3>(3 * i)).cwiseAbs().maxCoeff(), 1e-10);
}

TEST(Ebond, MethanolFileWithShippedMmff94Parameters)
{
    TermFixture kit(read_text(std::string(QUARVEX_SOURCE_DIR) + "/data/mmff94.prm"));
    ASSERT_EQ(kit.forcefield().field(), Field::MMFF94);
    ASSERT_TRUE(kit.read_structure(test_data_dir() + "/energy/methanol.qvx"));
    // Bonds are made from the structure just read, so reading has to come first. The five expected
    // are three C-H, one C-O and one O-H.
    std::unique_ptr<Bonds> bonds = kit.make_bonds();
    ASSERT_EQ(bonds->get_nbnd(), 5);
    EXPECT_EQ(bonds->get_bk(bonds->find_bond(1, 5)), 7.794);
    MiniDriver d(kit.atom(), *kit.derivs, {bond_term(*bonds)});
    // Summed independently from the rows 1-5, 1-6 and 6-21 of the file.
    EXPECT_NEAR(d.energy(), 0.2498946722152292, 1e-12);
    expect_derivatives_match(d, 1e-6, 1e-4);
    expect_rigid_invariance(d);
}

TEST(Ebond, RestraintOnAtomsThatAreNotThereIsSkipped)
{
    StretchFixture f(stretch_params(1.0, 0.0, 0.0), {{"C", 0, 0, 0, 1}, {"C", 1.6, 0, 0, 1}},
                     {{0, 1}});
    // With two atoms the valid indices are 0 and 1, so 7 is past the end and -1 before the start.
    // Either restraint must be left out of the energy, the derivatives and the listing alike.
    f.kit.fixed.set_fixed_dist(0, 7, 1.5, 10.0);
    f.kit.fixed.set_fixed_dist(-1, 1, 1.5, 10.0);
    MiniDriver& d = f.driver();
    EXPECT_NEAR(d.energy(), 0.044, 1e-12);
    expect_derivatives_match(d);
    EXPECT_NEAR(d.listing(), 0.044, 1e-12);
    EXPECT_EQ(read_text(f.kit.logname).find("Fix Dist"), std::string::npos);
}
