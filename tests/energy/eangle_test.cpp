#include "energy/angle_geometry.h"
#include "energy/angles.h"
#include "energy/bonds.h"
#include "tests/energy/term_kit.h"

#include <Eigen/Geometry>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>

namespace {

// Acetone's skeleton with a slightly pyramidal carbonyl carbon C1, and
// hydrogens on C0.
std::vector<KitAtom> ketone_atoms()
{
    return {{"C", 0.0, 0.0, 0.0, 1},   {"C", 1.5, 0.1, 0.12, 2},   {"O", 2.1, 1.15, 0.3, 7},
            {"C", 2.3, -1.2, 0.05, 1}, {"H", -0.4, 1.0, 0.1, 5},   {"H", -0.35, -0.5, 0.9, 5}};
}
const std::vector<ModelBond> KETONE_BONDS = {{0, 1}, {1, 2, 2}, {1, 3}, {0, 4}, {0, 5}};

struct BendFixture {
    BendFixture(const std::vector<KitAtom>& atoms, const std::vector<ModelBond>& bonds,
                const std::string& params = fixture_text("angle_mm3.prm"))
        : kit(params)
    {
        kit.build(atoms, bonds);
        bonds_ = kit.make_bonds();
        angles = kit.make_angles(*bonds_);
        angles->kangle();
    }
    MiniDriver& driver()
    {
        mini = std::make_unique<MiniDriver>(kit.atom(), *kit.derivs,
                                            std::vector<TermFunctions>{angle_term(*angles)});
        return *mini;
    }
    // Marks the angles at the trigonal centre as in-plane.
    void set_inplane(int centre)
    {
        for (int n = 0; n < angles->get_nang(); ++n)
            if (angles->get_i13(n).b == centre)
                angles->set_angin(n, 1);
    }
    TermFixture kit;
    std::unique_ptr<Bonds> bonds_;
    std::unique_ptr<Angles> angles;
    std::unique_ptr<MiniDriver> mini;
};

}  // namespace

TEST(Eangle, Mm3SexticEnergyAtAHandComputedDeviation)
{
    // C-C-C at 120 degrees; row 1-1-1: k 0.67, natural 109.5: deviation 10.5.
    const double r = 1.5;
    BendFixture f({{"C", r, 0, 0, 1}, {"C", 0, 0, 0, 1}, {"C", r * std::cos(2.0944), r * std::sin(2.0944), 0, 1}},
                  {{0, 1}, {1, 2}});
    const double theta = std::acos(std::cos(2.0944)) * DEGREES_PER_RADIAN;
    const double d = theta - 109.5;
    const double expected = 0.021914 * 0.67 * d * d *
                            (1 - 0.014 * d + 0.000056 * d * d - 0.0000007 * d * d * d +
                             0.000000022 * d * d * d * d);
    MiniDriver& drv = f.driver();
    EXPECT_NEAR(drv.energy(), expected, 1e-12);
    EXPECT_NEAR(expected, 1.3898939346351007, 2e-4);  // 10.5 degrees exactly
    // Every atom of the angle carries the whole energy.
    for (double share : drv.shares())
        EXPECT_NEAR(share, expected, 1e-12);
}

TEST(Eangle, OrdinaryAnglesAndRestraintsMatchCentralDifferencesSymmetrically)
{
    BendFixture f(ketone_atoms(), KETONE_BONDS);
    f.kit.fixed.set_fixed_angle(0, 1, 3, 112.0, 0.8);   // on an angle
    f.kit.fixed.set_fixed_angle(4, 3, 2, 40.0, 0.3);    // atoms not bonded so
    expect_derivatives_match(f.driver(), 1e-6, 1e-4, 1e-10);
}

TEST(Eangle, InPlaneAnglesMatchCentralDifferencesIncludingTheFourthAtom)
{
    BendFixture f(ketone_atoms(), KETONE_BONDS);
    f.set_inplane(1);
    MiniDriver& d = f.driver();
    // The in-plane rows are forward differences of step 1e-7.
    expect_derivatives_match(d, 1e-6, 1e-4, 1e-4);
    // The fourth atom takes the balance of the other three.
    Eigen::VectorXd g;
    d.gradient(&g);
    EXPECT_LE(std::fabs(g.sum() - 0.0), 1e-9);
}

// Acetone's heavy atoms with the carbonyl carbon moved by h along the normal
// of its three neighbours' plane: the same projected angles at every h.
std::vector<KitAtom> lifted_carbonyl(double h)
{
    std::vector<KitAtom> atoms = ketone_atoms();
    atoms.resize(4);
    const Eigen::Vector3d a(atoms[0].x, atoms[0].y, atoms[0].z);
    const Eigen::Vector3d c(atoms[2].x, atoms[2].y, atoms[2].z);
    const Eigen::Vector3d d(atoms[3].x, atoms[3].y, atoms[3].z);
    const Eigen::Vector3d n = (a - d).cross(c - d).normalized();
    atoms[1].x += h * n.x();
    atoms[1].y += h * n.y();
    atoms[1].z += h * n.z();
    return atoms;
}
const std::vector<ModelBond> CARBONYL_BONDS = {{0, 1}, {1, 2, 2}, {1, 3}};

TEST(Eangle, InPlaneCentreFoldedFarOutOfItsPlanePaysForTheFold)
{
    // Lifted by h, the true angles close while the projected ones stay: up
    // to a gap of 15 degrees nothing changes, past it the energy rises.
    std::vector<double> energies;
    for (double h : {0.0, 0.1, 0.8, 0.9}) {
        BendFixture f(lifted_carbonyl(h), CARBONYL_BONDS);
        f.set_inplane(1);
        energies.push_back(f.driver().energy());
    }
    EXPECT_NEAR(energies[1], energies[0], 1e-9);
    EXPECT_GT(energies[2], energies[0] + 1.0);
    EXPECT_GT(energies[3], energies[2] + 1.0);
    BendFixture folded(lifted_carbonyl(0.8), CARBONYL_BONDS);
    folded.set_inplane(1);
    expect_derivatives_match(folded.driver(), 1e-6, 1e-4, 1e-4);
}

TEST(Eangle, InPlaneFlagIsIgnoredUnderMmff94)
{
    std::string params = fixture_text("angle_mm3.prm");
    params.replace(params.find("MM3-1996"), 8, "MMFF94");
    BendFixture plain(ketone_atoms(), KETONE_BONDS, params);
    BendFixture flagged(ketone_atoms(), KETONE_BONDS, params);
    flagged.set_inplane(1);
    EXPECT_EQ(plain.driver().energy(), flagged.driver().energy());
    flagged.driver().listing();
    EXPECT_EQ(read_text(flagged.kit.logname).find("InP"), std::string::npos);
    expect_derivatives_match(flagged.driver(), 1e-6, 1e-4, 1e-10);
}

TEST(Eangle, Mmff94LinearCentreBendsByTheCosineForm)
{
    // C-C#N bent to 170 degrees at a centre of two positions (type 43).
    const double a = 170.0 / 57.29577951308232;
    const std::vector<KitAtom> atoms = {{"C", 1.45, 0, 0, 1}, {"C", 0, 0, 0, 43},
                                        {"N", 1.09 * std::cos(a), 1.09 * std::sin(a), 0.05, 42}};
    BendFixture f(atoms, {{0, 1}, {1, 2, 3}}, fixture_text("kangle_mmff94.prm"));
    const Eigen::Vector3d u(1.45, 0, 0), v(1.09 * std::cos(a), 1.09 * std::sin(a), 0.05);
    const double theta = std::acos(u.dot(v) / (u.norm() * v.norm()));
    EXPECT_NEAR(f.driver().energy(), 143.9325 * 0.40 * (1.0 + std::cos(theta)), 1e-10);
    expect_derivatives_match(f.driver(), 1e-6, 1e-4, 1e-10);
}

TEST(Eangle, RigidMotionRenumberingAndVirial)
{
    BendFixture f(ketone_atoms(), KETONE_BONDS);
    f.set_inplane(1);
    f.kit.fixed.set_fixed_angle(0, 1, 3, 112.0, 0.8);
    MiniDriver& d = f.driver();
    expect_rigid_invariance(d);
    Eigen::VectorXd g;
    const double e = d.gradient(&g);
    const Eigen::VectorXd c = d.coordinates();
    // The restraint adds no virial; take it out for the comparison.
    BendFixture free(ketone_atoms(), KETONE_BONDS);
    free.set_inplane(1);
    MiniDriver& fd = free.driver();
    Eigen::VectorXd gf;
    fd.gradient(&gf);
    Eigen::Vector3d sum = Eigen::Vector3d::Zero();
    for (int i = 0; i < fd.size() / 3; ++i)
        sum += c.segment<3>(3 * i).cwiseProduct(gf.segment<3>(3 * i));
    const Derivs& s = *free.kit.derivs;
    EXPECT_NEAR(s.virial_x, sum.x(), 1e-9);
    EXPECT_NEAR(s.virial_y, sum.y(), 1e-9);
    EXPECT_NEAR(s.virial_z, sum.z(), 1e-9);

    // Reversed numbering.
    std::vector<KitAtom> atoms = ketone_atoms();
    std::reverse(atoms.begin(), atoms.end());
    std::vector<ModelBond> bonds;
    for (const ModelBond& b : KETONE_BONDS)
        bonds.push_back({5 - b.i, 5 - b.j, b.order});
    BendFixture r(atoms, bonds);
    r.set_inplane(4);
    r.kit.fixed.set_fixed_angle(5, 4, 2, 112.0, 0.8);
    Eigen::VectorXd gr;
    EXPECT_NEAR(r.driver().gradient(&gr), e, 1e-10);
    for (int i = 0; i < 6; ++i)
        EXPECT_LE((gr.segment<3>(3 * (5 - i)) - g.segment<3>(3 * i)).cwiseAbs().maxCoeff(), 1e-9);
}

TEST(Eangle, NearlyCollinearRestraintStaysFinite)
{
    // The restraint's arms are collinear to rounding: the gradient must be
    // finite, not NaN.
    BendFixture f({{"C", 0, 0, 0, 1}, {"C", 1.5, 1e-9, 0, 1}, {"C", 3.0, 0, 0, 1}},
                  {{0, 1}, {1, 2}});
    f.kit.fixed.set_fixed_angle(0, 1, 2, 120.0, 0.5);
    MiniDriver& d = f.driver();
    Eigen::VectorXd g;
    EXPECT_TRUE(std::isfinite(d.gradient(&g)));
    EXPECT_TRUE(g.allFinite());
    EXPECT_TRUE(d.hessian().allFinite());
}

TEST(Eangle, UnusedAnglesAndArmGuards)
{
    BendFixture f(ketone_atoms(), KETONE_BONDS);
    for (int i : {0, 1, 2, 3})
        f.kit.atom().set_use(i, false);
    MiniDriver& d = f.driver();
    // Only the angles with a hydrogen remain: those at C0.
    const double only_h = d.energy();
    f.kit.atom().set_use(4, false);
    f.kit.atom().set_use(5, false);
    EXPECT_EQ(d.energy(), 0.0);
    EXPECT_GT(only_h, 0.0);
    Eigen::VectorXd g;
    EXPECT_EQ(d.gradient(&g), 0.0);
    EXPECT_EQ(d.listing(), 0.0);

    // An arm of squared length 0.05: counted by the energy, not the listing.
    BendFixture s({{"C", 0, 0, 0, 1}, {"C", 0.2236, 0, 0, 1}, {"C", 0.2236, 1.5, 0, 1}},
                  {{0, 1}, {1, 2}});
    MiniDriver& ds = s.driver();
    EXPECT_GT(ds.energy(), 0.0);
    EXPECT_EQ(ds.listing(), 0.0);
}

TEST(Eangle, ListingLinesByteForByte)
{
    // Propane C0-C1-C2 at 120 degrees with a restraint on the same angle.
    BendFixture f({{"C", 1.5, 0, 0, 1}, {"C", 0, 0, 0, 1}, {"C", -0.75, 1.299038105676658, 0, 1}},
                  {{0, 1}, {1, 2}});
    f.kit.fixed.set_fixed_angle(0, 1, 2, 118.0, 0.25);
    MiniDriver& d = f.driver();
    std::ofstream(f.kit.logname, std::ios::trunc);  // drop the set-up's lines
    const double bend = 1.3898939346351007;
    const double restraint = 0.021914 * 0.25 * 4.0;
    EXPECT_NEAR(d.listing(), bend + restraint, 1e-9);
    EXPECT_EQ(read_text(f.kit.logname),
              "\nAngle Terms \n"
              "             At1      At2        At3       Angle     Thet0   Tconst    Ebend\n"
              "Angle 1-3:  C(  1) -  C(  2) -  C(  3) :  120.000 109.500   0.670 =    1.390\n"
              "Fixed Angle:  C(  1) -  C(  2) -  C(  3) :  120.000 118.000   0.250 =    0.022\n");
}

TEST(Eangle, RestraintOnAtomsThatAreNotThereIsSkipped)
{
    BendFixture f(ketone_atoms(), KETONE_BONDS);
    const double e = f.driver().energy();
    f.kit.fixed.set_fixed_angle(0, 1, 9, 110.0, 0.5);
    MiniDriver& d = f.driver();
    EXPECT_EQ(d.energy(), e);
    expect_derivatives_match(d, 1e-6, 1e-4, 1e-10);
}

// The cosine's second derivatives against central differences of the cosine
// itself, at a bent angle and at exactly 180 degrees, where the linear
// centres of MMFF94 bend.
TEST(CosineSecondDerivatives, MatchCentralDifferencesAlsoWhenLinear)
{
    using Coords = Eigen::Matrix<double, 9, 1>;
    auto cosine = [](const Coords& x) {
        const Eigen::Vector3d ra = x.segment<3>(0) - x.segment<3>(3);
        const Eigen::Vector3d rc = x.segment<3>(6) - x.segment<3>(3);
        return ra.dot(rc) / (ra.norm() * rc.norm());
    };
    Coords bent, linear;
    bent << 1.2, 0.3, -0.2, 0.1, 0.0, 0.2, -0.4, 1.1, 0.5;
    linear << 1.16, 0.0, 0.0, 0.0, 0.0, 0.0, -1.16, 0.0, 0.0;
    for (const Coords& x : {bent, linear}) {
        const Eigen::Matrix<double, 9, 9> h =
            cosine_second_derivatives(x.segment<3>(0) - x.segment<3>(3), x.segment<3>(6) - x.segment<3>(3));
        const double step = 1e-4;
        for (int i = 0; i < 9; ++i)
            for (int j = 0; j < 9; ++j) {
                Coords pp = x, pm = x, mp = x, mm = x;
                pp[i] += step, pp[j] += step;
                pm[i] += step, pm[j] -= step;
                mp[i] -= step, mp[j] += step;
                mm[i] -= step, mm[j] -= step;
                const double fd = (cosine(pp) - cosine(pm) - cosine(mp) + cosine(mm)) / (4 * step * step);
                EXPECT_NEAR(h(i, j), fd, 1e-5) << i << ", " << j;
            }
    }
    EXPECT_TRUE(cosine_second_derivatives(Eigen::Vector3d::Zero(), Eigen::Vector3d::UnitX()).isZero());
}

// A straight angle has no direction to bend in, so the gradient pass leaves
// its slope out; its energy (109.5 degrees natural, 70.5 away) it counts as
// the energy pass does, straight to rounding or exactly, with a restraint on
// it too, so that a minimiser's energy is the structure's.
TEST(Eangle, StraightAngleCountsItsEnergyInTheGradientPass)
{
    struct Case {
        double off;  // the centre's distance from the line
        bool restraint;
    };
    for (const Case c : {Case{0.0, false}, Case{1e-9, false}, Case{0.0, true}}) {
        BendFixture f({{"C", 0, 0, 0, 1}, {"C", 1.5, c.off, 0, 1}, {"C", 3.0, 0, 0, 1}}, {{0, 1}, {1, 2}});
        if (c.restraint)
            f.kit.fixed.set_fixed_angle(0, 1, 2, 120.0, 0.5);
        MiniDriver& d = f.driver();
        const double e = d.energy();
        Eigen::VectorXd g;
        EXPECT_GT(e, 10.0) << c.off;
        EXPECT_NEAR(d.gradient(&g), e, 1e-12 * e) << c.off << " " << c.restraint;
        EXPECT_TRUE(g.allFinite());
    }
}
