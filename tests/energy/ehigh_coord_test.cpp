// Ligand repulsion at high-coordination centres: the two ligands of every
// metal angle meet in an exp-6 form scaled by "pos-13-scale".

#include "energy/exp6.h"
#include "energy/nonbond.h"
#include "forcefield/forcefield.h"
#include "tests/energy/vdw_params.h"

#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

const double A = 290000.0, B = 12.5, C = 2.25;
const double POS13 = 0.5;

// MMX with its exp-6 constants, "pos-13-scale" 0.5 and a "pos-12-scale"
// that must not matter.
std::string params()
{
    return rule_params("MMX", "R-MIN", "RADIUS", "ARITHMETIC", "GEOMETRIC",
                       "a-expterm 290000.0\nb-expterm 12.5\nc-expterm 2.25\n"
                       "pos-12-scale 3.0\npos-13-scale 0.5\n");
}

KitAtom typed(const std::string& symbol, int type, double x, double y, double z)
{
    return {symbol, x, y, z, type, 0, type};
}

// Centre 0 with ligands 1 (C, type 1) and 2 (H, type 5), and a second
// centre 3 bonded to both ligands.
std::vector<KitAtom> centre()
{
    return {typed("C", 1, 0, 0, 0), typed("C", 1, 1.9, 0.2, 0.1), typed("H", 5, -0.3, 1.4, 0.3),
            typed("C", 1, 1.2, 1.9, -1.4)};
}
const std::vector<ModelBond> CENTRE_BONDS = {{0, 1}, {0, 2}, {3, 1}, {3, 2}};

struct HighCoordFixture {
    HighCoordFixture(const std::vector<KitAtom>& atoms, const std::vector<ModelBond>& bonds,
                     const std::vector<TRIPLE>& angles, const std::string& text = params())
        : vdw(text, atoms, bonds)
    {
        vdw.nonbond->set_metal_angles(angles);
        Nonbond* n = vdw.nonbond.get();
        driver = std::make_unique<MiniDriver>(
            vdw.kit.atom(), *vdw.kit.derivs,
            std::vector<TermFunctions>{{[n] { n->ehigh_coord(); }, [n] { n->ehigh_coord1(); },
                                        [n](int a) { n->ehigh_coord2(a); },
                                        [n] { n->ehigh_coord3(); }}});
    }
    // The closed form of the pair (p, q).
    double pair_energy(int p, int q)
    {
        const Atom& m = vdw.kit.atom();
        const int tp = m.get_type(p), tq = m.get_type(q);
        const double radius = vdw.nonbond->get_vdw_types().get_vdw_rad(tp, tq);
        const double eps = POS13 * vdw.nonbond->get_vdw_types().get_vdw_eps(tp, tq);
        const double r = (m.get_coord(p) - m.get_coord(q)).norm();
        const double p6 = std::pow(radius / r, 6);
        return eps * (A * std::exp(-B * r / radius) - vdw.nonbond->get_vdw_types().get_vdw_attract(tp, tq) * C * p6);
    }
    VdwFixture vdw;
    std::unique_ptr<MiniDriver> driver;
};

}  // namespace

TEST(HighCoord, LigandPairEnergyIsScaledByPosThirteenEvenWhenBonded)
{
    // The ligands are bonded to each other too (side-on): still 1-3.
    std::vector<ModelBond> bonds = CENTRE_BONDS;
    bonds.push_back({1, 2});
    for (const auto& b : {CENTRE_BONDS, bonds}) {
        HighCoordFixture f(centre(), b, {{1, 0, 2}});
        const double e = f.pair_energy(1, 2);
        EXPECT_NE(e, 0.0);
        EXPECT_NEAR(f.driver->energy(), e, 1e-12);
        EXPECT_NEAR(f.vdw.kit.derivs->e_vdw, e, 1e-12);
        // The shares go to both ligands, not to the centre.
        const std::vector<double> s = f.driver->shares();
        EXPECT_NEAR(s[1], e, 1e-12);
        EXPECT_NEAR(s[2], e, 1e-12);
        EXPECT_EQ(s[0], 0.0);
        // The gradient pass adds the shares as well.
        Eigen::VectorXd g;
        EXPECT_NEAR(f.driver->gradient(&g), e, 1e-12);
        EXPECT_NEAR(f.driver->shares()[1], e, 1e-12);
        EXPECT_EQ(f.vdw.kit.derivs->virial_x, 0.0);
    }
}

TEST(HighCoord, LigandsOfTwoCentresMeetOncePerCentre)
{
    HighCoordFixture f(centre(), CENTRE_BONDS, {{1, 0, 2}, {1, 3, 2}});
    EXPECT_NEAR(f.driver->energy(), 2.0 * f.pair_energy(1, 2), 1e-12);
}

TEST(HighCoord, NonAttractingTypesGetOnlyTheRepulsion)
{
    // MMX types 2 and 40 do not attract each other.
    std::vector<KitAtom> atoms = centre();
    atoms[1] = typed("C", 2, 1.9, 0.2, 0.1);
    atoms[2] = typed("C", 40, -0.3, 1.4, 0.3);
    HighCoordFixture f(atoms, CENTRE_BONDS, {{1, 0, 2}});
    ASSERT_EQ(f.vdw.nonbond->get_vdw_types().get_vdw_attract(2, 40), 0);
    const double radius = 1.94 + 1.96, eps = POS13 * std::sqrt(0.056 * 0.060);
    const double r = (f.vdw.kit.atom().get_coord(1) - f.vdw.kit.atom().get_coord(2)).norm();
    EXPECT_NEAR(f.driver->energy(), eps * A * std::exp(-B * r / radius), 1e-12);
}

TEST(HighCoord, GradientAndHessianEqualCentralDifferences)
{
    std::vector<KitAtom> close = centre();
    close[2] = typed("H", 5, 1.3, 0.5, 0.2);  // P^2 above 14: the short-range form
    std::vector<KitAtom> far = centre();
    far[2] = typed("H", 5, -9.0, 8.0, 3.0);  // no cut-off
    struct Case {
        std::vector<KitAtom> atoms;
        bool ordinary_size;
    };
    for (const Case& c : {Case{centre(), true}, Case{far, true}, Case{close, false}}) {
        HighCoordFixture f(c.atoms, CENTRE_BONDS, {{1, 0, 2}, {1, 3, 2}});
        MiniDriver& d = *f.driver;
        EXPECT_NE(d.energy(), 0.0);
        // The centres take nothing.
        Eigen::VectorXd g;
        d.gradient(&g);
        EXPECT_EQ(g.segment<3>(0).cwiseAbs().maxCoeff(), 0.0);
        const Eigen::MatrixXd h = d.hessian();
        EXPECT_EQ(h.block(0, 0, 3, 12).cwiseAbs().maxCoeff(), 0.0);
        EXPECT_EQ(h.block(3, 0, 6, 3).cwiseAbs().maxCoeff(), 0.0);
        const double scale = std::max(1.0, h.cwiseAbs().maxCoeff());
        expect_derivatives_match(d, 1e-6 * scale, 1e-5 * scale, 1e-10 * scale);
        // The kit's absolute bound suits gradients of ordinary size only.
        if (c.ordinary_size)
            expect_rigid_invariance(d);
    }
}

TEST(HighCoord, LigandsOutOfUseAndAtOnePoint)
{
    HighCoordFixture f(centre(), CENTRE_BONDS, {{1, 0, 2}});
    Atom& m = f.vdw.kit.atom();
    const double e = f.pair_energy(1, 2);
    // One ligand in use: energy, and the Hessian rows of that ligand only.
    m.set_use(1, false);
    EXPECT_NEAR(f.driver->energy(), e, 1e-12);
    Eigen::MatrixXd h = f.driver->hessian();
    EXPECT_EQ(h.block(3, 0, 3, 12).cwiseAbs().maxCoeff(), 0.0);
    EXPECT_GT(h.block(6, 3, 3, 6).cwiseAbs().maxCoeff(), 0.0);
    // Neither: nothing at all, not even a listing line.
    m.set_use(2, false);
    EXPECT_EQ(f.driver->energy(), 0.0);
    Eigen::VectorXd g;
    f.driver->gradient(&g);
    EXPECT_EQ(g.cwiseAbs().maxCoeff(), 0.0);
    EXPECT_EQ(f.driver->listing(), 0.0);
    EXPECT_EQ(read_text(f.vdw.kit.logname).find("High Coord"), std::string::npos);

    // Both ligands at one point add nothing rather than infinity.
    std::vector<KitAtom> atoms = centre();
    atoms[2] = typed("H", 5, 1.9, 0.2, 0.1);
    HighCoordFixture same(atoms, CENTRE_BONDS, {{1, 0, 2}});
    EXPECT_EQ(same.driver->energy(), 0.0);
    same.driver->gradient(&g);
    EXPECT_TRUE(g.allFinite());
    EXPECT_TRUE(same.driver->hessian().allFinite());
}

TEST(HighCoord, ListingShowsPairsAboveTheThresholdInItsColumns)
{
    // A second, distant pair of ligands around centre 3 stays below 0.1.
    std::vector<KitAtom> atoms = centre();
    atoms.push_back(typed("C", 1, 5.0, 6.0, 0.0));
    HighCoordFixture f(atoms, CENTRE_BONDS, {{1, 0, 2}, {2, 3, 4}});
    const double e12 = f.pair_energy(1, 2), e24 = f.pair_energy(2, 4);
    ASSERT_GT(e12, 0.1);
    ASSERT_LT(std::fabs(e24), 0.1);
    ASSERT_NE(e24, 0.0);
    EXPECT_NEAR(f.driver->listing(), e12 + e24, 1e-12);
    const Atom& m = f.vdw.kit.atom();
    char expected[512];
    std::snprintf(expected, sizeof expected,
                  "\nPOS Metal Atom Angles (At1 - Metal - At2\n"
                  "                 At1        At2    Rik    Radius     Eps   Posterm       Evdw\n"
                  "High Coord 1,3:  C(  2) -  H(  3) : %8.3f%8.3f%8.3f%8.3f = %8.3f\n",
                  (m.get_coord(1) - m.get_coord(2)).norm(), 3.40, std::sqrt(0.044 * 0.047), POS13,
                  e12);
    EXPECT_EQ(read_text(f.vdw.kit.logname), expected);
}
