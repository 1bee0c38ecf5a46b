// GB/SA solvation: the radius rules, volumes and Born sums of the set-up,
// closed forms of single atoms, the energy against central differences with
// the chain rule through the Born radii, the Hessian rows with the Born radii
// fixed, pair selection, the listing, and the faults of the set-up (elements
// without a radius, coordination bonds, angles whose ends meet).

#include "energy/angles.h"
#include "energy/bonds.h"
#include "energy/generalized_born.h"
#include "energy/nonbond.h"
#include "energy/solvation.h"
#include "forcefield/parameters.h"
#include "model/atom.h"
#include "tests/energy/term_kit.h"
#include "tests/support/note_capture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <iomanip>
#include <sstream>

namespace {

constexpr double K = 332.05382372751603;

// A lone pair is made as a hydrogen of MMX type 20 and becomes element 104
// in the fixture, as an MMX structure reader makes it.
KitAtom at(const std::string& symbol, double x, double y, double z, int type = 0)
{
    return {symbol == "LP" ? "H" : symbol, x, y, z, type, 0, type};
}

// Methanol with its atoms in MMX types, shifted by (dx, dy, dz).
std::vector<KitAtom> methanol(double dx = 0.0, double dy = 0.0, double dz = 0.0)
{
    return {at("C", dx, dy, dz, 1),
            at("O", dx + 1.41, dy, dz, 6),
            at("H", dx - 0.36, dy + 1.03, dz, 5),
            at("H", dx - 0.36, dy - 0.51, dz + 0.89, 5),
            at("H", dx - 0.36, dy - 0.51, dz - 0.89, 5),
            at("H", dx + 1.73, dy + 0.9, dz, 21)};
}
const std::vector<ModelBond> METHANOL_BONDS = {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 5}};

// Formaldehyde from atom `first` on, its oxygen at (x, y, 0) and the carbon
// beyond it along x.
std::vector<KitAtom> formaldehyde(double x, double y)
{
    return {at("O", x, y, 0.0, 7), at("C", x + 1.21, y, 0.0, 3), at("H", x + 1.76, y + 0.94, 0.1, 5),
            at("H", x + 1.76, y - 0.94, -0.1, 5)};
}
std::vector<ModelBond> formaldehyde_bonds(int first)
{
    return {{first, first + 1, 2}, {first + 1, first + 2}, {first + 1, first + 3}};
}

// A molecule with the bond and angle lists of a calculation (natural angles
// assigned unless asked not to), its charges and the solvation term set up.
struct SolvFixture {
    SolvFixture(const std::vector<KitAtom>& atoms, const std::vector<ModelBond>& bonds_,
                const std::vector<double>& charges = {}, bool natural_angles = true)
        : kit(fixture_text("solv_mmx.prm"))
    {
        kit.build(atoms, bonds_);
        for (int i = 0; i < n(); ++i)
            if (kit.atom().get_mmx_type(i) == 20) {
                kit.atom().set_atomnum(i, 104);
                kit.atom().set_atom_symbol(i, "LP");
            }
        for (std::size_t i = 0; i < charges.size(); ++i)
            kit.atom().set_charge(static_cast<int>(i), charges[i]);
        bonds = kit.make_bonds();
        angles = kit.make_angles(*bonds);
        if (natural_angles)
            angles->kangle();
        nonbond = std::make_unique<Nonbond>(&kit.atom(), &kit.parameters(), &kit.forcefield(),
                                            kit.derivs.get(), bonds.get(), kit.logname);
        solv = std::make_unique<Solvation>(&kit.atom(), bonds.get(), angles.get(), nonbond.get(),
                                           &kit.parameters(), kit.derivs.get(), kit.logname);
        setup();
    }
    // Runs the set-up again; its notes are kept in `printed`.
    void setup()
    {
        NoteCapture out;
        solv->ksolv();
        printed = out.text();
    }
    MiniDriver& driver()
    {
        Solvation* s = solv.get();
        mini = std::make_unique<MiniDriver>(
            kit.atom(), *kit.derivs,
            std::vector<TermFunctions>{{[s] { s->esolv(); }, [s] { s->esolv1(); },
                                        [s](int i) { s->esolv2(i); }, [s] { s->esolv3(); }}});
        return *mini;
    }
    int n() { return kit.atom().get_natom(); }
    double prefactor() const { return -K * (1.0 / solv->eps_in - 1.0 / solv->eps_solv); }

    TermFixture kit;
    std::unique_ptr<Bonds> bonds;
    std::unique_ptr<Angles> angles;
    std::unique_ptr<Nonbond> nonbond;
    std::unique_ptr<Solvation> solv;
    std::unique_ptr<MiniDriver> mini;
    std::string printed;
};

double surface_closed_form(double r, double b)
{
    return 0.0049 * 12.5663706 * std::pow(r + 1.4, 2) * std::pow(r / b, 6);
}

// Methanol with a formaldehyde whose oxygen takes the hydroxyl hydrogen at
// 1.9 angstrom: many non-bonded pairs lie inside the close-contact range.
SolvFixture hydrogen_bonded_pair(const std::vector<double>& charges)
{
    std::vector<KitAtom> atoms = methanol();
    for (const KitAtom& a : formaldehyde(3.63, 0.9))
        atoms.push_back(a);
    std::vector<ModelBond> bonds = METHANOL_BONDS;
    for (const ModelBond& b : formaldehyde_bonds(6))
        bonds.push_back(b);
    return SolvFixture(atoms, bonds, charges);
}
const std::vector<double> PAIR_CHARGES = {0.1, -0.6, 0.05, 0.05, 0.05, 0.35, -0.5, 0.45, 0.025, 0.025};

}  // namespace

// The pure pair function: the energy's derivatives by r and by b against
// differences, and finite values with both atoms on one spot.
TEST(GeneralizedBorn, PolarPairDerivativesMatchDifferences)
{
    const double b = 1.7 * 2.1, q = -37.0, h = 1e-5;
    for (double r : {0.4, 1.3, 2.9, 6.0}) {
        auto e = [&](double x, double bb) { return gbsa::polar_pair(x * x, bb, q).energy; };
        const gbsa::PolarValue v = gbsa::polar_pair(r * r, b, q);
        const double d1 = (e(r + h, b) - e(r - h, b)) / (2 * h);
        const double d2 = (e(r + h, b) - 2 * e(r, b) + e(r - h, b)) / (h * h);
        EXPECT_NEAR(v.dedr_r * r, d1, 1e-7 * std::fabs(q));
        EXPECT_NEAR(v.d2 * r * r + v.dedr_r, d2, 1e-4 * std::fabs(q));
        EXPECT_NEAR(v.dedb, (e(r, b + h) - e(r, b - h)) / (2 * h), 1e-7 * std::fabs(q));
    }
    const gbsa::PolarValue self = gbsa::polar_pair(0.0, b, q);
    EXPECT_DOUBLE_EQ(self.energy, q / std::sqrt(b));
    EXPECT_TRUE(std::isfinite(self.dedr_r) && std::isfinite(self.d2));
    EXPECT_EQ(gbsa::born_weight(0.0, 3.0, 15.236, 1.254).weight, 0.0);
}

// The close-contact factor is 1 beyond (Ri + Rj)^2 / P5 and below 1 inside.
TEST(GeneralizedBorn, CloseContactFactorSwitchesAtTheThreshold)
{
    const double rsum = 3.4, p4 = 15.236, p5 = 1.254;
    const double edge2 = rsum * rsum / p5;
    const double far = edge2 * 1.0001, near = edge2 * 0.9;
    EXPECT_DOUBLE_EQ(gbsa::born_weight(far, rsum, p4, p5).weight, p4 / (far * far));
    EXPECT_LT(gbsa::born_weight(near, rsum, p4, p5).weight, p4 / (near * near));
}

TEST(SolvationRadii, RulesByElementAndNeighbours)
{
    // Methane-like carbons with 4, 3 and 2 partners, an alcohol and a
    // carbonyl oxygen, hydrogens on C, O and N, and nitrogens with 4, 1, 3.
    struct Case {
        std::vector<KitAtom> atoms;
        std::vector<ModelBond> bonds;
        int index;
        double radius;
    };
    const std::vector<Case> cases = {
        {methanol(), METHANOL_BONDS, 0, 1.9},
        {methanol(), METHANOL_BONDS, 1, 1.535},
        {methanol(), METHANOL_BONDS, 2, 1.25},
        {methanol(), METHANOL_BONDS, 5, 1.05},
        {formaldehyde(0, 0), formaldehyde_bonds(0), 0, 1.48},
        {formaldehyde(0, 0), formaldehyde_bonds(0), 1, 1.875},
        {{at("C", 0, 0, 0, 1), at("C", 1.2, 0, 0, 1), at("C", 2.4, 0, 0, 1)}, {{0, 1}, {1, 2}}, 1, 1.825},
        {{at("N", 0, 0, 0, 8), at("H", 1.0, 0, 0, 23)}, {{0, 1}}, 0, 1.6},
        {{at("N", 0, 0, 0, 8), at("H", 1.0, 0, 0, 23)}, {{0, 1}}, 1, 1.15},
        {{at("N", 0, 0, 0, 8), at("H", 1.0, 0, 0, 23), at("H", -0.3, 0.96, 0, 23),
          at("H", -0.3, -0.5, 0.85, 23)},
         {{0, 1}, {0, 2}, {0, 3}}, 0, 1.7063},
        {{at("N", 0, 0, 0, 8), at("H", 1.0, 0, 0, 23), at("H", -0.3, 0.96, 0, 23),
          at("H", -0.3, -0.5, 0.85, 23), at("H", -0.3, -0.5, -0.85, 23)},
         {{0, 1}, {0, 2}, {0, 3}, {0, 4}}, 0, 1.625},
        {{at("Li", 0, 0, 0)}, {}, 0, 1.432},
        {{at("Cl", 0, 0, 0)}, {}, 0, 1.735},
        {{at("Cs", 0, 0, 0)}, {}, 0, 2.507},
    };
    for (const Case& c : cases) {
        SolvFixture f(c.atoms, c.bonds);
        EXPECT_DOUBLE_EQ(f.solv->get_radius(c.index), c.radius)
            << c.atoms[c.index].symbol << " " << c.index;
        EXPECT_EQ(f.printed, "");
    }
}

// Lone pairs are not neighbours: the carbonyl oxygen of an MMX calculation,
// which carries two, has the radius of one with a single partner; the lone
// pairs themselves get 0.8 and neither volume nor Born radius, and their
// charges count at their oxygen.
TEST(SolvationRadii, LonePairsDoNotCountAsNeighbours)
{
    std::vector<KitAtom> atoms = formaldehyde(0, 0);
    atoms.push_back(at("LP", -0.4, 0.45, 0.0, 20));
    atoms.push_back(at("LP", -0.4, -0.45, 0.0, 20));
    std::vector<ModelBond> bonds = formaldehyde_bonds(0);
    bonds.push_back({0, 4});
    bonds.push_back({0, 5});
    SolvFixture f(atoms, bonds, {-0.4, 0.4, 0.0, 0.0, 0.3, 0.3});
    EXPECT_DOUBLE_EQ(f.solv->get_radius(0), 1.48);
    EXPECT_DOUBLE_EQ(f.solv->get_radius(4), 0.8);
    EXPECT_EQ(f.solv->get_volume(4), 0.0);
    SolvFixture plain(formaldehyde(0, 0), formaldehyde_bonds(0), {-0.4 + 0.3 + 0.3, 0.4});
    // The energy is that of the bare molecule with the lone pairs' charges on
    // the oxygen, so a neutral molecule stays neutral.
    EXPECT_NEAR(f.driver().energy(), plain.driver().energy(), 1e-12);
    EXPECT_EQ(f.solv->get_born_radius(4), 0.0);
    // The lone pairs' charges move with their oxygen: gradient by central
    // differences, and with P4 = 0 (Born radii fixed) the Hessian too.
    Eigen::VectorXd g;
    f.driver().gradient(&g);
    EXPECT_LE((g - numeric_gradient(f.driver())).cwiseAbs().maxCoeff(), 1e-6);
    f.solv->p4 = 0.0;
    expect_derivatives_match(f.driver(), 1e-6, 1e-5, 1e-10);
}

// Elements without a fitted radius (boron, aluminium, selenium, iron) take a
// default one, and the atoms after them keep their own radii: every Born
// radius is positive and finite, and the message is printed once.
TEST(SolvationRadii, ElementsWithoutAFittedRadiusTakeADefault)
{
    std::vector<KitAtom> atoms = {at("B", -6, 0, 0), at("Al", -6, 4, 0), at("Se", -6, -4, 0),
                                  at("Fe", -6, 0, 4)};
    for (const KitAtom& a : methanol())
        atoms.push_back(a);
    std::vector<ModelBond> bonds;
    for (const ModelBond& b : METHANOL_BONDS)
        bonds.push_back({b.i + 4, b.j + 4});
    SolvFixture f(atoms, bonds, {0.2, 0.3, -0.3, 1.0, 0.1, -0.6, 0.05, 0.05, 0.05, 0.35});
    EXPECT_EQ(f.printed, "Atom 1 has no fitted GB/SA radius; it takes a default one\n");
    const double defaults[] = {1.92, 1.84, 1.90, 2.0};
    for (int i = 0; i < 4; ++i)
        EXPECT_DOUBLE_EQ(f.solv->get_radius(i), defaults[i]);
    SolvFixture alone(methanol(), METHANOL_BONDS);
    for (int i = 0; i < 6; ++i)
        EXPECT_DOUBLE_EQ(f.solv->get_radius(i + 4), alone.solv->get_radius(i));
    Eigen::VectorXd g;
    const double e = f.driver().gradient(&g);
    EXPECT_TRUE(std::isfinite(e));
    EXPECT_TRUE(g.allFinite());
    for (int i = 0; i < f.n(); ++i) {
        EXPECT_GT(f.solv->get_born_radius(i), 0.0) << i;
        EXPECT_LT(f.solv->get_born_radius(i), Solvation::MAX_BORN_RADIUS) << i;
    }
}

// A single atom: B = R + offset + P1 = R - 0.017, the self pair 0.5 f q^2 / B
// and the surface term of its radius.
TEST(Solvation, SingleAtomHasTheClosedForm)
{
    for (const char* symbol : {"C", "O", "Na", "Cl"}) {
        SolvFixture f({at(symbol, 0.3, -0.2, 0.1)}, {}, {-0.8});
        const double r = f.solv->get_radius(0);
        const double e = f.driver().energy();
        const double b = f.solv->get_born_radius(0);
        EXPECT_NEAR(b, r - 0.017, 1e-12) << symbol;
        EXPECT_NEAR(e, 0.5 * f.prefactor() * 0.64 / b + surface_closed_form(r, b), 1e-10) << symbol;
    }
}

// Two ions 5 angstrom apart, beyond the close-contact range: each adds
// P4 V / r^4 of its whole volume to the other's Born sum.
TEST(Solvation, BornRadiiOfTwoIonsHaveTheClosedForm)
{
    SolvFixture f({at("Na", 0, 0, 0), at("Cl", 3.0, 4.0, 0)}, {}, {1.0, -1.0});
    f.driver().energy();
    const Solvation& s = *f.solv;
    for (int i = 0; i < 2; ++i) {
        const double sum = s.get_self_term(i) + 15.236 * s.get_volume(1 - i) / 625.0;
        EXPECT_NEAR(s.get_born_radius(i), -0.5 * K / sum, 1e-12);
        EXPECT_DOUBLE_EQ(s.get_volume(i), 4.188790200000001 * std::pow(s.get_radius(i), 3));
    }
}

// The set-up by hand for three rings of bare carbons: in the three-ring the
// ends of every angle are bonded (no 1-3 term); in the four-ring each
// diagonal partner is reached by two angles at half weight each.
TEST(Solvation, RingAnglesAddNoneOrHalfTheirTerm)
{
    const double l = 1.523, p2 = 0.921, p3 = 6.211;
    SolvFixture three({at("C", 0, 0, 0, 1), at("C", l, 0, 0, 1), at("C", l / 2, l * 0.866, 0, 1)},
                      {{0, 1}, {1, 2}, {2, 0}});
    const Solvation& s3 = *three.solv;
    const double self3 = -0.5 * K / (s3.get_radius(0) - 0.017)
                         + p2 * (s3.get_volume(1) + s3.get_volume(2)) / std::pow(l, 4);
    EXPECT_NEAR(s3.get_self_term(0), self3, 1e-10);

    SolvFixture four({at("C", 0, 0, 0, 1), at("C", l, 0, 0, 1), at("C", l, l, 0, 1),
                      at("C", 0, l, 0, 1)},
                     {{0, 1}, {1, 2}, {2, 3}, {3, 0}});
    const Solvation& s4 = *four.solv;
    double con = 0.0, natural = 0.0;
    four.angles->get_angle_constants(0, &con, &natural);
    const double d2 = 2 * l * l * (1 - std::cos(natural / 57.29577951308));
    const double self4 = -0.5 * K / (s4.get_radius(0) - 0.017)
                         + p2 * (s4.get_volume(1) + s4.get_volume(3)) / std::pow(l, 4)
                         + p3 * s4.get_volume(2) / (d2 * d2);
    EXPECT_NEAR(s4.get_self_term(0), self4, 1e-10);
    // The caps of two bonded neighbours come off each carbon's sphere.
    EXPECT_LT(s4.get_volume(0), 4.188790200000001 * std::pow(s4.get_radius(0), 3));
}

// An angle without a natural angle (the angle term switched off) whose two
// bonds are equal would put its ends on one spot: it adds nothing, and the
// water's Born radii stay finite.
TEST(Solvation, AngleWhoseEndsMeetAddsNothing)
{
    const std::vector<KitAtom> water = {at("O", 0, 0, 0, 6), at("H", 0.942, 0, 0, 21),
                                        at("H", -0.3, 0.89, 0, 21)};
    SolvFixture f(water, {{0, 1}, {0, 2}}, {-0.8, 0.4, 0.4}, false);
    const Solvation& s = *f.solv;
    const double l4 = std::pow(0.942, 4);
    EXPECT_NEAR(s.get_self_term(1), -0.5 * K / (s.get_radius(1) - 0.017) + 0.921 * s.get_volume(0) / l4,
                1e-10);
    EXPECT_TRUE(std::isfinite(f.driver().energy()));
    for (int i = 0; i < 3; ++i)
        EXPECT_GT(s.get_born_radius(i), 0.0);
}

// A coordination bond has no natural length: it cuts no cap off either atom
// and adds no 1-2 term, and the set-up never looks one up.
TEST(Solvation, CoordinationPartnerCutsNoCap)
{
    std::vector<KitAtom> atoms = {at("Zn", 0, 0, 0)};
    for (const KitAtom& a : methanol(-3.41, 0.0, 0.0))
        atoms.push_back(a);
    std::vector<ModelBond> bonds = {{0, 2, 9}};
    for (const ModelBond& b : METHANOL_BONDS)
        bonds.push_back({b.i + 1, b.j + 1});
    SolvFixture f(atoms, bonds, {2.0, 0.1, -0.6, 0.05, 0.05, 0.05, 0.35});
    const Solvation& s = *f.solv;
    EXPECT_DOUBLE_EQ(s.get_volume(0), 4.188790200000001 * std::pow(s.get_radius(0), 3));
    EXPECT_DOUBLE_EQ(s.get_self_term(0), -0.5 * K / (s.get_radius(0) - 0.017));
    SolvFixture alone(methanol(), METHANOL_BONDS);
    EXPECT_DOUBLE_EQ(s.get_volume(2), alone.solv->get_volume(1));
    Eigen::VectorXd g;
    EXPECT_TRUE(std::isfinite(f.driver().gradient(&g)));
}

// The gradient with the chain rule through the Born radii, many pairs inside
// the close-contact range, against central differences of the energy.
TEST(Solvation, GradientMatchesCentralDifferences)
{
    SolvFixture f = hydrogen_bonded_pair(PAIR_CHARGES);
    MiniDriver& d = f.driver();
    Eigen::VectorXd g;
    d.gradient(&g);
    const Eigen::VectorXd ng = numeric_gradient(d);
    EXPECT_LE((g - ng).cwiseAbs().maxCoeff(), 1e-6) << g.transpose() << "\n" << ng.transpose();
    EXPECT_GT(g.cwiseAbs().maxCoeff(), 1.0);
    expect_rigid_invariance(d);
}

// With P4 = 0 the Born radii no longer depend on the coordinates: the
// Hessian rows (Born radii fixed) are then the whole second derivative.
TEST(Solvation, HessianWithFixedBornRadiiMatchesCentralDifferences)
{
    SolvFixture f = hydrogen_bonded_pair(PAIR_CHARGES);
    f.solv->p4 = 0.0;
    MiniDriver& d = f.driver();
    d.energy();
    expect_derivatives_match(d, 1e-6, 1e-5, 1e-10);
}

// The Born radii and energy do not depend on the order of the atoms nor on
// running the set-up twice.
TEST(Solvation, RenumberedOrRepeatedSetupGivesTheSameEnergy)
{
    SolvFixture f = hydrogen_bonded_pair(PAIR_CHARGES);
    const double e = f.driver().energy();
    f.setup();
    EXPECT_NEAR(f.driver().energy(), e, 1e-12);

    std::vector<KitAtom> atoms = formaldehyde(3.63, 0.9);
    for (const KitAtom& a : methanol())
        atoms.push_back(a);
    std::vector<ModelBond> bonds = formaldehyde_bonds(0);
    for (const ModelBond& b : METHANOL_BONDS)
        bonds.push_back({b.i + 4, b.j + 4});
    std::vector<double> charges(PAIR_CHARGES.begin() + 6, PAIR_CHARGES.end());
    charges.insert(charges.end(), PAIR_CHARGES.begin(), PAIR_CHARGES.begin() + 6);
    SolvFixture r(atoms, bonds, charges);
    EXPECT_NEAR(r.driver().energy(), e, 1e-9);
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(r.solv->get_born_radius(i + 4), f.solv->get_born_radius(i), 1e-12);
}

TEST(Solvation, EqualDielectricsLeaveOnlyTheSurfaceTerm)
{
    SolvFixture f = hydrogen_bonded_pair(PAIR_CHARGES);
    f.solv->eps_in = f.solv->eps_solv = 4.0;
    const double e = f.driver().energy();
    double surface = 0.0;
    for (int i = 0; i < f.n(); ++i)
        surface += surface_closed_form(f.solv->get_radius(i), f.solv->get_born_radius(i));
    EXPECT_NEAR(e, surface, 1e-12);
}

// Two ions 150 angstrom apart: only their self pairs count.
TEST(Solvation, PairsBeyondTheChargeCutoffAddOnlySelfPairs)
{
    SolvFixture f({at("Na", 0, 0, 0), at("Cl", 150.0, 0, 0)}, {}, {1.0, -1.0});
    const double e = f.driver().energy();
    double expected = 0.0;
    for (int i = 0; i < 2; ++i) {
        const double r = f.solv->get_radius(i), b = f.solv->get_born_radius(i);
        expected += 0.5 * f.prefactor() / b + surface_closed_form(r, b);
    }
    EXPECT_NEAR(e, expected, 1e-10);
}

// Two ions scanned through the taper of a shortened charge cut-off and past
// it: the gradient, with the chain through the Born radii, against central
// differences at every step (the taper's third derivative on a pair energy of
// some 40 kcal/mol limits their accuracy to about 1e-7); with the Born radii
// fixed (P4 = 0) the Hessian too, and there the pair leaves at the cut-off
// with neither the energy nor the gradient jumping.
TEST(Solvation, PolarPairIsSmoothThroughTheTaperAndPastTheCutoff)
{
    constexpr double CUT = 5.0;
    for (bool fixed_radii : {false, true}) {
        SCOPED_TRACE(fixed_radii ? "Born radii fixed" : "Born radii follow");
        SolvFixture f({at("Na", 0, 0, 0), at("Cl", 4.0, 0.3, 0.2)}, {}, {0.8, -0.7});
        f.nonbond->chrg_cutoff = CUT;
        if (fixed_radii)
            f.solv->p4 = 0.0;
        MiniDriver& d = f.driver();
        Atom& atom = f.kit.atom();
        const Eigen::Vector3d u = atom.get_coord(1).normalized();
        auto place = [&](double r) { atom.set_coord(1, r * u); };
        for (double r = 0.853 * CUT; r < 1.03 * CUT; r += 0.0125 * CUT) {
            SCOPED_TRACE(r);
            place(r);
            if (fixed_radii) {
                expect_derivatives_match(d, 1e-6, 1e-5);
            } else {
                Eigen::VectorXd g;
                d.gradient(&g);
                EXPECT_LE((g - numeric_gradient(d)).cwiseAbs().maxCoeff(), 1e-6);
            }
        }
        place(0.85 * CUT);
        const double e_near = d.energy();
        place(1.1 * CUT);
        EXPECT_GT(std::fabs(e_near - d.energy()), 1.0) << "the taper brings the pair down";
        if (!fixed_radii)
            continue;
        Eigen::VectorXd inside, outside;
        place(CUT - 1e-7);
        const double e_inside = d.gradient(&inside);
        place(CUT + 1e-7);
        const double e_outside = d.gradient(&outside);
        EXPECT_NEAR(e_inside, e_outside, 1e-12);
        EXPECT_LE((inside - outside).cwiseAbs().maxCoeff(), 1e-10);
        EXPECT_LE(outside.cwiseAbs().maxCoeff(), 1e-10) << "past the cut-off only the self pairs";
    }
}

// Atoms not in use: a pair of two of them, and the self pair of one, add
// nothing; their surface terms still count.
TEST(Solvation, AtomsNotInUseAddNoPolarPairsAmongThemselves)
{
    SolvFixture f({at("Na", 0, 0, 0), at("Cl", 4.0, 0, 0)}, {}, {1.0, -1.0});
    f.kit.atom().set_use(0, false);
    f.kit.atom().set_use(1, false);
    double surface = 0.0;
    const double e = f.driver().energy();
    for (int i = 0; i < 2; ++i)
        surface += surface_closed_form(f.solv->get_radius(i), f.solv->get_born_radius(i));
    EXPECT_NEAR(e, surface, 1e-12);
}

// An atom with |q| below 0.01 has no Hessian rows of this term, though its
// pairs count in the energy; the rows of the others keep the pair's block.
TEST(Solvation, SmallChargeGetsNoHessianRows)
{
    SolvFixture f({at("Na", 0, 0, 0), at("Cl", 3.0, 0.5, 0)}, {}, {0.005, -1.0});
    MiniDriver& d = f.driver();
    d.energy();
    const Eigen::MatrixXd h = d.hessian();
    EXPECT_EQ(h.topRows(3).cwiseAbs().maxCoeff(), 0.0);
    EXPECT_GT(h.bottomRows(3).cwiseAbs().maxCoeff(), 0.0);
    // The block of the pair: symmetric, and the rows of i and j with opposite signs.
    EXPECT_LE((h.block(3, 3, 3, 3) - h.block(3, 3, 3, 3).transpose()).cwiseAbs().maxCoeff(), 1e-14);
    EXPECT_LE((h.block(3, 3, 3, 3) + h.block(3, 0, 3, 3)).cwiseAbs().maxCoeff(), 1e-14);
}

// Two charged atoms on one spot that are not bonded: no NaN anywhere.
TEST(Solvation, AtomsOnOneSpotStayFinite)
{
    SolvFixture f({at("Na", 1, 1, 1), at("Cl", 1, 1, 1), at("O", 3, 1, 1)}, {}, {1.0, -1.0, -0.5});
    MiniDriver& d = f.driver();
    Eigen::VectorXd g;
    EXPECT_TRUE(std::isfinite(d.gradient(&g)));
    EXPECT_TRUE(g.allFinite());
    EXPECT_TRUE(d.hessian().allFinite());
}

// The listing of seven atoms: two rows of Born radii (five and two), a
// surface line per atom, a polar line per charged atom with the running
// total, and the same energy as the energy pass.
TEST(Solvation, ListingLayout)
{
    std::vector<KitAtom> atoms = methanol();
    atoms.push_back(at("Na", 5.0, 0, 0));
    SolvFixture f(atoms, METHANOL_BONDS, {0.1, -0.6, 0.0, 0.05, 0.05, 0.4, 1.0});
    MiniDriver& d = f.driver();
    const double e = d.energy();
    EXPECT_NEAR(d.listing(), e, 1e-10);
    const Solvation& s = *f.solv;
    std::ostringstream want;
    want << "\nSolvation Energy\n\n Born Radii of Atoms\n";
    want << 0 << " " << s.get_born_radius(0);
    for (int m = 1; m < 5; ++m)
        want << "  " << m << "  " << s.get_born_radius(m);
    want << "\n" << 5 << " " << s.get_born_radius(5) << "  " << 6 << "  " << s.get_born_radius(6)
         << "\n\nSolvation Surface Term\n";
    for (int i = 0; i < 7; ++i)
        want << "Atom " << i << "  "
             << surface_closed_form(s.get_radius(i), s.get_born_radius(i)) << "\n";
    want << "\nSolvation Polar Term  and Total Energy\n";
    const std::string log = read_text(f.kit.logname);
    EXPECT_EQ(log.substr(0, want.str().size()), want.str());
    // Polar lines for the six charged atoms (atom 2 has none); the last ends on the total.
    const std::string polar = log.substr(want.str().size());
    std::istringstream lines(polar);
    std::string line;
    std::vector<int> listed;
    double total = 0.0;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string tag;
        int i = -1;
        double p = 0.0;
        words >> tag >> i >> p >> total;
        EXPECT_EQ(line.substr(0, 6), "Atom  ");
        listed.push_back(i);
    }
    EXPECT_EQ(listed, (std::vector<int>{0, 1, 3, 4, 5, 6}));
    std::ostringstream printed_total;
    printed_total << e;
    EXPECT_NEAR(total, std::stod(printed_total.str()), 1e-12);
}

TEST(Solvation, ListingToAnUnwritableLogAddsNothing)
{
    SolvFixture f({at("Na", 0, 0, 0), at("Cl", 100.0, 0, 0)}, {}, {1.0, -1.0});
    Solvation s(&f.kit.atom(), f.bonds.get(), f.angles.get(), f.nonbond.get(), &f.kit.parameters(),
                f.kit.derivs.get(), "/nonexistent-folder/quarv.out");
    {
        s.ksolv();
    }
    const double b = s.get_born_radius(0);
    EXPECT_NEAR(b, s.get_radius(0) - 0.017, 1e-6);
    // Moved next to the other ion, it would get another Born radius.
    f.kit.atom().set_x(0, 2.5);
    f.kit.derivs->zero_energies();
    s.esolv3();
    EXPECT_EQ(f.kit.derivs->e_solv, 0.0);
    EXPECT_EQ(s.get_born_radius(0), b);
}

// The dielectric constants are those of the parameter object when the term is made.
TEST(Solvation, CopiesTheDielectricConstantsWhenMade)
{
    SolvFixture f({at("Na", 0, 0, 0)}, {}, {1.0});
    EXPECT_EQ(f.solv->eps_in, 1.0);
    EXPECT_EQ(f.solv->eps_solv, 78.3);
    f.kit.parameters().set_eps_solv(4.0);
    EXPECT_EQ(f.solv->eps_solv, 78.3);
}
