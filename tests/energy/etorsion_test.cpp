#include "energy/angle_geometry.h"
#include "energy/dihedral_geometry.h"
#include "tests/energy/torsion_fixture.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <gtest/gtest.h>

namespace {

constexpr double RAD = M_PI / 180.0;

// a-b-c-d of type 1 (row 0.11 1, 0.12 -2, 0.13 3) with the dihedral phi in
// degrees: b at the origin, c on x, a and d at 1.4 from the axis.
std::vector<KitAtom> butane(double phi, int end_type = 1)
{
    return {{"C", -0.5, 1.4, 0.0, end_type},
            {"C", 0.0, 0.0, 0.0, 1},
            {"C", 1.5, 0.0, 0.0, 1},
            {"C", 2.0, 1.4 * std::cos(phi * RAD), 1.4 * std::sin(phi * RAD), end_type}};
}
const std::vector<ModelBond> CHAIN = {{0, 1}, {1, 2}, {2, 3}};

std::string with_unit(double unit)
{
    std::string p = fixture_text("torsion_mmx.prm");
    return p.insert(p.find("atom"), "torsionunit " + std::to_string(unit) + "\n");
}

// The same without torsion rows: only restraints have energy.
std::string without_rows(double unit)
{
    std::istringstream in(with_unit(unit));
    std::string line, out;
    while (std::getline(in, line))
        if ((line.find("torsion") != 0 || line.find("torsionunit") == 0) &&
            line.find("pitorsion") != 0)
            out += line + "\n";
    return out;
}

// Pentane's carbons at a general geometry, each torsion with its own angle.
std::vector<KitAtom> pentane()
{
    return {{"C", 0.1, 1.3, -0.2, 1}, {"C", 0, 0, 0, 1},        {"C", 1.5, 0.1, 0.05, 1},
            {"C", 2.1, -0.9, 1.0, 1}, {"C", 3.55, -0.7, 1.3, 1}};
}
const std::vector<ModelBond> PENTANE_BONDS = {{0, 1}, {1, 2}, {2, 3}, {3, 4}};

// N,N-dimethylvinylamine's heavy atoms (C=C-N(CH3)2, the nitrogen an MMX
// pyramidal amine): C2 at the origin, N on x, the methyls folded up by fold
// degrees and the group turned by turn degrees about C2-N.
std::vector<KitAtom> vinylamine(double fold, double turn)
{
    const double out = std::sin(fold * RAD), in = std::cos(fold * RAD);
    auto methyl = [&](double side) {
        const double y = 1.2 * side * in, z = 1.2 * out;
        const double t = turn * RAD;
        return KitAtom{"C", 1.4 + 0.7, y * std::cos(t) - z * std::sin(t),
                       y * std::sin(t) + z * std::cos(t), 1};
    };
    return {{"C", -0.7, 1.2, 0.0, 2}, {"C", 0.0, 0.0, 0.0, 2}, {"N", 1.4, 0.0, 0.0, 9},
            methyl(1.0), methyl(-1.0)};
}
const std::vector<ModelBond> VINYLAMINE_BONDS = {{0, 1, 2}, {1, 2}, {2, 3}, {2, 4}};

}  // namespace

TEST(Etorsion, TransAndEclipsedClosedFormsWithZeroGradient)
{
    // s1 = 1, s2 = -1, s3 = 1.
    for (double unit : {1.0, 0.5}) {
        SCOPED_TRACE(unit);
        TorsionFixture trans(with_unit(unit), butane(180.0), CHAIN);
        TorsionFixture eclipsed(with_unit(unit), butane(0.0), CHAIN);
        EXPECT_NEAR(trans.driver().energy(), unit * (0.11 * 0.0 + 0.12 * 0.0 + 0.13 * 0.0), 1e-14);
        EXPECT_NEAR(eclipsed.driver().energy(), unit * (0.11 * 2 + 0.12 * 0.0 + 0.13 * 2), 1e-14);
        for (TorsionFixture* f : {&trans, &eclipsed}) {
            Eigen::VectorXd g;
            f->driver().gradient(&g);
            EXPECT_LE(g.cwiseAbs().maxCoeff(), 1e-12);
        }
    }
    // Gauche against the series written with cosines of the multiple angles.
    TorsionFixture gauche(with_unit(1.0), butane(60.0), CHAIN);
    const double c = std::cos(60.0 * RAD);
    EXPECT_NEAR(gauche.driver().energy(),
                0.11 * (1 + c) + 0.12 * (1 - std::cos(120.0 * RAD)) + 0.13 * (1 + std::cos(M_PI)),
                1e-12);
    // Every atom carries the whole energy after the energy pass, none after the gradient pass.
    MiniDriver& d = gauche.driver();
    Eigen::VectorXd g;
    d.gradient(&g);
    for (double share : d.shares())
        EXPECT_EQ(share, 0.0);
    const double e = d.energy();
    for (double share : d.shares())
        EXPECT_NEAR(share, e, 1e-14);
}

TEST(Etorsion, RestraintTargets)
{
    struct Target {
        double angle;  // as the dialog gives it
        double phi;
        double d;      // expected offset in degrees
    };
    const std::vector<Target> targets = {
        {400, 50, 10},   {720, 10, 10},    {360, 10, 10},   {45.7, 50, 5},  {-45.7, -50, -5},
        {0, 179, 179},   {0, -179, -179},  {170, -170, 20}, {-60, 60, 120}, {300, -60, 0},
    };
    for (const Target& t : targets) {
        SCOPED_TRACE(testing::Message() << "target " << t.angle << " at " << t.phi);
        TorsionFixture f(with_unit(0.5), butane(t.phi), CHAIN);
        const double fourier = f.driver().energy();
        f.kit.fixed.set_fixed_tor_atoms(0, 1, 2, 3, t.angle);
        f.kit.fixed.copy_temp_to_fixtor();
        EXPECT_NEAR(f.driver().energy() - fourier, 0.5 * 2.0 * t.d * t.d, 1e-8);
    }
}

TEST(Etorsion, GradientAndHessianMatchCentralDifferencesInEveryPosition)
{
    TorsionFixture f(fixture_text("torsion_mmx.prm"), pentane(), PENTANE_BONDS);
    // Restraints away from their targets, each atom in each position once.
    f.kit.fixed.set_fixed_tor_data(0, 1, 2, 3, -60, 0, 0);
    f.kit.fixed.set_fixed_tor_data(4, 3, 2, 1, 300, 0, 0);
    f.kit.fixed.set_fixed_tor_data(1, 2, 3, 4, 400, 0, 0);
    MiniDriver& d = f.driver();
    const Eigen::MatrixXd h = d.hessian();
    expect_derivatives_match(d, 1e-5, 2e-3 * std::max(1.0, h.cwiseAbs().maxCoeff()), 1e-8);
    expect_rigid_invariance(d);
}

TEST(Etorsion, RestraintHessianIsTheEnergysCurvatureBySignedAngle)
{
    // Target -60 met at -60; at +60 it is 120 degrees away.
    for (double phi : {-60.0, 60.0}) {
        SCOPED_TRACE(phi);
        TorsionFixture f(without_rows(0.5), butane(phi), CHAIN);
        f.kit.fixed.set_fixed_tor_data(0, 1, 2, 3, -60, 0, 0);
        MiniDriver& d = f.driver();
        const Eigen::MatrixXd h = d.hessian();
        const Eigen::MatrixXd nh = numeric_hessian(d);
        EXPECT_LE((h - nh).cwiseAbs().maxCoeff(), 1e-4 * nh.cwiseAbs().maxCoeff());
        Eigen::VectorXd g;
        d.gradient(&g);
        if (phi < 0) {
            EXPECT_LE(g.cwiseAbs().maxCoeff(), 1e-9);
            // At the target: 4 U (degrees per radian)^2 dphi dphi^T.
            const Eigen::VectorXd c = d.coordinates();
            const DihedralDerivatives t = dihedral_derivatives(
                c.segment<3>(0), c.segment<3>(3), c.segment<3>(6), c.segment<3>(9), false);
            const Eigen::MatrixXd expected = 4.0 * 0.5 * DEGREES_PER_RADIAN * DEGREES_PER_RADIAN *
                                             t.first * t.first.transpose();
            EXPECT_LE((h - expected).cwiseAbs().maxCoeff(), 1e-9 * expected.cwiseAbs().maxCoeff());
        } else {
            EXPECT_GT(g.cwiseAbs().maxCoeff(), 100.0);
        }
    }
}

TEST(Etorsion, ThresholdsUseFlagsAndMissingAtoms)
{
    // c-d nearly along b-c: rtru = 1.5 * 1.4 * 1.5 * 0.02 = 0.063.
    std::vector<KitAtom> atoms = butane(60.0);
    atoms[3] = {"C", 3.0, 0.02, 0.0, 1};
    TorsionFixture f(fixture_text("torsion_mmx.prm"), atoms, CHAIN);
    MiniDriver& d = f.driver();
    EXPECT_GT(d.energy(), 0.0);
    EXPECT_EQ(d.listing(), 0.0);
    EXPECT_EQ(d.hessian().cwiseAbs().maxCoeff(), 0.0);
    // A restraint on the same atoms counts in all passes.
    f.kit.fixed.set_fixed_tor_data(0, 1, 2, 3, 10, 0, 0);
    EXPECT_GT(d.listing(), 0.0);
    EXPECT_GT(d.hessian().cwiseAbs().maxCoeff(), 0.0);

    // No atom in use: nothing; one atom in use: everything, gradient on all four.
    TorsionFixture u(fixture_text("torsion_mmx.prm"), butane(60.0), CHAIN);
    u.kit.fixed.set_fixed_tor_data(0, 1, 2, 3, 10, 0, 0);
    for (int i = 0; i < 4; ++i)
        u.kit.atom().set_use(i, false);
    EXPECT_EQ(u.driver().energy(), 0.0);
    u.kit.atom().set_use(2, true);
    Eigen::VectorXd g;
    EXPECT_GT(u.driver().gradient(&g), 0.0);
    EXPECT_GT(g.segment<3>(0).norm(), 0.0);
    EXPECT_GT(g.segment<3>(9).norm(), 0.0);

    // A restraint naming an atom that is not there is passed over.
    const double e = u.driver().energy();
    u.kit.fixed.set_fixed_tor_data(0, 1, 2, 7, 10, 0, 0);
    EXPECT_EQ(u.driver().energy(), e);
    EXPECT_TRUE(u.driver().hessian().allFinite());
}

TEST(Etorsion, RenumberedMoleculeGivesTheSameEnergyAndGradient)
{
    TorsionFixture f(fixture_text("torsion_mmx.prm"), pentane(), PENTANE_BONDS);
    f.kit.fixed.set_fixed_tor_data(0, 1, 2, 3, -60, 0, 0);
    std::vector<KitAtom> atoms = pentane();
    std::reverse(atoms.begin(), atoms.end());
    std::vector<ModelBond> bonds;
    for (const ModelBond& b : PENTANE_BONDS)
        bonds.push_back({4 - b.i, 4 - b.j});
    TorsionFixture r(fixture_text("torsion_mmx.prm"), atoms, bonds);
    r.kit.fixed.set_fixed_tor_data(4, 3, 2, 1, -60, 0, 0);
    Eigen::VectorXd g, gr;
    EXPECT_NEAR(r.driver().gradient(&gr), f.driver().gradient(&g), 1e-10);
    for (int i = 0; i < 5; ++i)
        EXPECT_LE((gr.segment<3>(3 * (4 - i)) - g.segment<3>(3 * i)).cwiseAbs().maxCoeff(), 1e-9);
    // The Fourier torsions' virial is the sum of coordinate times gradient.
    TorsionFixture free(fixture_text("torsion_mmx.prm"), pentane(), PENTANE_BONDS);
    Eigen::VectorXd gf;
    free.driver().gradient(&gf);
    const Eigen::VectorXd c = free.driver().coordinates();
    Eigen::Vector3d sum = Eigen::Vector3d::Zero();
    for (int i = 0; i < 5; ++i)
        sum += c.segment<3>(3 * i).cwiseProduct(gf.segment<3>(3 * i));
    EXPECT_NEAR(free.kit.derivs->virial_x, sum.x(), 1e-9);
    EXPECT_NEAR(free.kit.derivs->virial_y, sum.y(), 1e-9);
    EXPECT_NEAR(free.kit.derivs->virial_z, sum.z(), 1e-9);
}

TEST(Etorsion, ListingLinesByteForByte)
{
    TorsionFixture f(fixture_text("torsion_mmx.prm"), butane(60.0), CHAIN);
    f.kit.fixed.set_fixed_tor_data(0, 1, 2, 3, 50, 0, 0);
    MiniDriver& d = f.driver();
    std::ofstream(f.kit.logname, std::ios::trunc);
    const double fourier = 0.11 * 1.5 + 0.12 * 1.5 + 0.0;
    EXPECT_NEAR(d.listing(), fourier + 200.0, 1e-9);
    const std::string header =
        "        At1      At2      At3         At4             Types          Angle     V1      V2"
        "        V3         Etor";
    EXPECT_EQ(header.size(), 112u);
    EXPECT_EQ(read_text(f.kit.logname),
              "\nTorsion Terms\n" + header + "\n" +
                  "Tor:  C(  1) -  C(  2) -  C(  3) -  C(  4) :     1    1    1    1 :   60.000"
                  "   0.110   0.120   0.130 =    0.345\n"
                  "FxTor:  C(  1) -  C(  2) -  C(  3) -  C(  4) :     1    1    1    1 :   60.000"
                  "   2.000 =  200.000\n");
    for (double share : d.shares())
        EXPECT_NEAR(share, fourier + 200.0, 1e-9);
}

TEST(Etorsion, PyramidalNitrogenTurnIsMeasuredFromTheBisectorOfItsOtherBonds)
{
    // The row 2 2 9 1 has only a twofold barrier, 0.6 with s2 = -1: the two
    // torsions about C2-N carry 2 U 0.6 (1 - cos 2 turn) whatever the fold.
    for (double fold : {0.0, 15.0, 30.0})
        for (double turn : {0.0, 25.0, 90.0}) {
            SCOPED_TRACE(testing::Message() << "fold " << fold << " turn " << turn);
            TorsionFixture f(with_unit(0.5), vinylamine(fold, turn), VINYLAMINE_BONDS);
            const int n = f.find(0, 1, 2, 3), m = f.find(0, 1, 2, 4);
            ASSERT_GE(n, 0);
            EXPECT_EQ(f.torsions->get_partner(n), m);
            EXPECT_EQ(f.torsions->get_partner(m), n);
            EXPECT_NEAR(f.driver().energy(), 2 * 0.5 * 0.6 * (1 - std::cos(2 * turn * RAD)),
                        1e-12);
            EXPECT_NEAR(f.driver().listing(), f.driver().energy(), 1e-9);
        }
}

TEST(Etorsion, PairedTorsionsGradientAndHessianMatchCentralDifferences)
{
    std::vector<KitAtom> atoms = vinylamine(20.0, 35.0);
    atoms[3].x += 0.1;
    atoms[4].z -= 0.2;
    atoms[0].z += 0.15;
    TorsionFixture f(fixture_text("torsion_mmx.prm"), atoms, VINYLAMINE_BONDS);
    MiniDriver& d = f.driver();
    const Eigen::MatrixXd h = d.hessian();
    expect_derivatives_match(d, 1e-5, 2e-3 * std::max(1.0, h.cwiseAbs().maxCoeff()), 1e-8);
    expect_rigid_invariance(d);
    // Numbered the other way round, the same energy.
    std::vector<KitAtom> reversed(atoms.rbegin(), atoms.rend());
    std::vector<ModelBond> bonds;
    for (const ModelBond& b : VINYLAMINE_BONDS)
        bonds.push_back({4 - b.i, 4 - b.j, b.order});
    TorsionFixture r(fixture_text("torsion_mmx.prm"), reversed, bonds);
    EXPECT_NEAR(r.driver().energy(), d.energy(), 1e-12);
}
