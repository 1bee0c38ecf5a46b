// The coordination-bond term: its entry list, its constants for every field
// and metal mark, its pure entry energy, and the derivatives, invariances
// and listing of the whole term.

#include "energy/cbond.h"
#include "energy/coord_bond.h"
#include "forcefield/forcefield.h"
#include "model/atomflags.h"
#include "model/coordbonds.h"
#include "tests/energy/vdw_params.h"
#include "tests/support/note_capture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The same numbers as in exp_terms(). Tests put them into a CoordBond of their own to get the
// expected energies, so the two places must change together.
const double A = 290000.0, B = 12.5, C = 2.25;

// The marks share bits, so a metal is told by the whole pattern: METAL_E2 alone is one mark and
// also part of the two others. In the constants test, METAL_E1 alone and all four bits together
// act as no mark.
const int LOW_SPIN = METAL_E1 | METAL_E2 | METAL_E3;
const int MORE_THAN_18 = METAL_E2;
const int SQUARE_PLANAR = METAL_E1 | METAL_E2 | METAL_E4;

// Mg 304 (radius 1.20, eps 0.030); direct ligands C 2 (lpd 0) and C 29
// (lpd 1); ligands through lone pairs O 6 (lpd 20), O 7 and N 10 (lpd 2);
// lone pair 20.
std::string ligand_rows()
{
    return atom_record(304, "Mg", 12, 24.305, 0, 4, 300) + atom_record(6, "O", 8, 16.0, 2, 2, 6) +
           atom_record(7, "O", 8, 16.0, 1, 2, 7) + atom_record(10, "N", 7, 14.0, 3, 3, 10) +
           atom_record(29, "C", 6, 12.0, 3, 4, 29) + "vdw 304 1.20 0.030 0 0 0\n"
           "vdw 6 1.74 0.050 20 0 0\nvdw 7 1.74 0.066 2 0 0\nvdw 10 1.82 0.055 2 0 0\n"
           "vdw 29 1.80 0.040 1 0 0\nvdw 20 1.20 0.016 0 0 0\n";
}

std::string exp_terms() { return "a-expterm 290000.0\nb-expterm 12.5\nc-expterm 2.25\n"; }

std::string mmx_params(const std::string& radiusrule = "ARITHMETIC")
{
    return rule_params("MMX", "R-MIN", "RADIUS", radiusrule, "GEOMETRIC",
                       exp_terms() + ligand_rows());
}

// Well depths combine by the arithmetic mean here, against the geometric mean in mmx_params(): Mg
// with O 6 gives 0.5 * (0.030 + 0.050) = 0.040, not sqrt(0.0015) = 0.0387.
std::string mm3_params()
{
    return rule_params("MM3-1996", "R-MIN", "RADIUS", "ARITHMETIC", "ARITHMETIC",
                       exp_terms() + ligand_rows());
}

// No expterm lines: "b-expterm" stays 0, the case in which 0/0 lurks.
std::string opls_params()
{
    return rule_params("OPLSAA", "R-MIN", "RADIUS", "GEOMETRIC", "GEOMETRIC", ligand_rows());
}

std::string mmff_params()
{
    return mmff_vdw_params() + atom_record(304, "Mg", 12, 24.305, 0, 4, 300) +
           "vdwmmff 304 0.900 1.000 1.400 1.300 -\n";
}

KitAtom metal(double x, double y, double z, int flags = 0)
{
    return {"Mg", x, y, z, 304, flags, 304};
}

// mmx gives the atom an MMX type different from its type in the field; 0 means the two are the
// same. The constants test uses this to give an MM3 atom of type 6 the MMX type 2.
KitAtom ligand(const std::string& symbol, int type, double x, double y, double z, int mmx = 0)
{
    return {symbol, x, y, z, type, 0, mmx > 0 ? mmx : type};
}

// Made as a hydrogen of MMX type 20 and renamed, since the element look-up
// of make_atom does not know "LP".
KitAtom lone_pair(double x, double y, double z) { return {"H", x, y, z, 20, 0, 20}; }

// A molecule with coordination bonds (in the order given, listed in the
// model's coordination-bond list and, when both atoms exist, as order-9
// bonds) and its term.
struct CBondFixture {
    CBondFixture(const std::string& params, const std::vector<KitAtom>& atoms,
                 const std::vector<ModelBond>& bonds, const std::vector<ModelBond>& coord)
        : kit(params)
    {
        // Pairs naming an atom that does not exist are kept out of the molecule's bonds but still
        // reach the coordination-bond list below, so the term itself has to deal with them.
        std::vector<ModelBond> all = bonds;
        const int n = static_cast<int>(atoms.size());
        for (const ModelBond& b : coord)
            if (b.i >= 0 && b.i < n && b.j >= 0 && b.j < n)
                all.push_back({b.i, b.j, 9});
        kit.build(atoms, all);
        for (int i = 0; i < kit.atom().get_natom(); ++i)
            if (kit.atom().get_mmx_type(i) == 20)
                kit.atom().set_atom_symbol(i, "LP");
        for (const ModelBond& b : coord)
            kit.atom().coordbonds->make_new_coord_bond(b.i, b.j);
        // Catches what the constructor reports. The text is read before kcoord_bonds() runs, so
        // messages holds the notes from construction alone.
        NoteCapture out;
        cbond = std::make_unique<CBond>(kit.atom().coordbonds, &kit.atom(), &kit.forcefield(),
                                        &kit.parameters(), kit.derivs.get(), kit.logname);
        messages = out.text();
        cbond->kcoord_bonds();
        // The functions below hold this plain pointer, so cbond must not be replaced while driver
        // is in use.
        CBond* c = cbond.get();
        driver = std::make_unique<MiniDriver>(
            kit.atom(), *kit.derivs,
            std::vector<TermFunctions>{{[c] { c->ecoord_bond(); }, [c] { c->ecoord_bond1(); },
                                        [c](int a) { c->ecoord_bond2(a); },
                                        [c] { c->ecoord_bond3(); }}});
    }
    // The order of the members matters: they are destroyed from the last to the first, so the
    // driver goes before the term and the term before the kit it points into.
    TermFixture kit;
    std::unique_ptr<CBond> cbond;
    std::unique_ptr<MiniDriver> driver;
    std::string messages;
};

// Mg 0 with a direct carbon 1, an oxygen 2 bound through its lone pairs 3
// and 4 (listed ligand first), and an oxygen 5 of type 7 without lone pairs.
std::vector<KitAtom> complex_atoms(int flags = 0)
{
    return {metal(0, 0, 0, flags),         ligand("C", 2, 2.1, 0.1, -0.2),
            ligand("O", 6, 0.1, 2.0, 0.3), lone_pair(0.2, 1.55, 0.6),
            lone_pair(-0.4, 2.2, 0.75),    ligand("O", 7, -1.9, -0.6, 0.4)};
}
const std::vector<ModelBond> COMPLEX_BONDS = {{2, 3}, {2, 4}};
const std::vector<ModelBond> COMPLEX_COORD = {{0, 1}, {2, 0}, {0, 5}};

bool same(const TRIPLE& a, const TRIPLE& b) { return a.a == b.a && a.b == b.b && a.c == b.c; }

}  // namespace

TEST(CoordBond, DerivativesInRAndSEqualCentralDifferences)
{
    const CoordBond term(A, B, C);
    struct Case {
        double r, s;
        bool lone_pair;
    };
    // The tolerance is relative for values above 1 in size and absolute below, so small
    // derivatives do not ask for more digits than the differences can give.
    auto near = [](double a, double b, double tol) {
        EXPECT_NEAR(a, b, tol * std::max(1.0, std::fabs(b)));
    };
    // Direct and through a lone pair, in the exp-6 and the short-range form.
    for (const Case& c : std::vector<Case>{{2.1, 0.0, false}, {1.9, 1.5, true}, {0.5, 0.0, false},
                                           {0.5, 1.2, true}}) {
        SCOPED_TRACE(c.r);
        const double h = 1e-6;
        // With a radius of 1.96, F = (radius / r)^2 is 0.87 at r = 2.1 and 1.06 at 1.9, but 15.4
        // at 0.5, beyond the switch at 14 to the short-range form.
        auto at = [&](double r, double s) { return term.value(r, s, c.lone_pair, 1.96, 0.04, 12); };
        const CoordBondValue v = at(c.r, c.s);
        EXPECT_NE(v.energy, 0.0);
        near(v.er, (at(c.r + h, c.s).energy - at(c.r - h, c.s).energy) / (2 * h), 1e-7);
        near(v.err, (at(c.r + h, c.s).er - at(c.r - h, c.s).er) / (2 * h), 1e-7);
        // A direct entry has no lone pair, so there is no slope in s to compare.
        if (!c.lone_pair)
            continue;
        near(v.es, (at(c.r, c.s + h).energy - at(c.r, c.s - h).energy) / (2 * h), 1e-7);
        near(v.ers, (at(c.r, c.s + h).er - at(c.r, c.s - h).er) / (2 * h), 1e-7);
        near(v.ess, (at(c.r, c.s + h).es - at(c.r, c.s - h).es) / (2 * h), 1e-7);
    }
}

TEST(CoordBond, ClosedFormsAndTheShortRangeFormFromFFourteenOn)
{
    const CoordBond term(A, B, C);
    // Scale of the short-range form eps * w * F^6. At radius / r = 2 the product w * F^6 equals A
    // exp(-B / 2) - 64 C, because F is 4 and F^6 is 4096.
    const double w = (A * std::exp(-B / 2.0) - 64.0 * C) / 4096.0;
    const double radius = 2.0, eps = 0.03;
    const double r = 1.8, f = radius * radius / (r * r), rep = 15.0 * A * std::exp(-B * r / radius);
    EXPECT_NEAR(term.value(r, 0.0, false, radius, eps, 7).energy, eps * (rep - 7 * f), 1e-12);
    // Through a lone pair at s the attraction grows by 2 r / s.
    EXPECT_NEAR(term.value(r, 1.2, true, radius, eps, 7).energy,
                eps * (rep - 2.0 * r / 1.2 * 7 * f), 1e-12);
    // Just above F = 14 both kinds take the short-range form, far from the
    // exp-6 form just below.
    const double above = 3.7417, below = 3.7416;
    // With r = 1, F is the square of the radius: 3.7417^2 = 14.0003 and 3.7416^2 = 13.9996, so the
    // two radii lie just on either side of the switch.
    for (bool lp : {false, true}) {
        const double e = term.value(1.0, 0.8, lp, above, eps, 7).energy;
        EXPECT_NEAR(e, eps * w * std::pow(above * above, 6), 1e-9 * e);
        EXPECT_GT(std::fabs(e - term.value(1.0, 0.8, lp, below, eps, 7).energy), 1.0);
    }
}

TEST(CoordBond, NoRadiusWellDepthOrSeparationGivesZeroNotNaN)
{
    // Zero radius and zero well depth (OPLS) with b-expterm 0 and 12.5, an
    // atom on the metal (r = 0) and a lone pair on it (s = 0).
    for (double b : {0.0, B}) {
        const CoordBond term(0.0, b, 0.0);
        const CoordBond mmx(A, b, C);
        // The first three use zero constants, the last three valid constants with a zero distance.
        // The radius of 0.15 with no well depth is what a low-spin metal gets in OPLS.
        const CoordBondValue values[] = {term.value(2.0, 1.5, true, 0.0, 0.0, 100),
                                         term.value(2.0, 0.0, false, 0.0, 0.0, 110),
                                         term.value(2.0, 1.5, true, 0.15, 0.0, 100),
                                         mmx.value(0.0, 1.5, true, 2.0, 0.03, 12),
                                         mmx.value(0.0, 0.0, false, 2.0, 0.03, 12),
                                         mmx.value(2.1, 0.0, true, 2.0, 0.03, 12)};
        for (const CoordBondValue& v : values) {
            // An exact comparison also catches NaN, which is unequal to everything, zero included.
            EXPECT_EQ(v.energy, 0.0);
            EXPECT_EQ(v.er, 0.0);
            EXPECT_EQ(v.es, 0.0);
            EXPECT_EQ(v.err, 0.0);
            EXPECT_EQ(v.ers, 0.0);
            EXPECT_EQ(v.ess, 0.0);
        }
    }
}

TEST(CBond, MmxEntriesAreDirectOrOnePerLonePair)
{
    CBondFixture f(mmx_params(), complex_atoms(), COMPLEX_BONDS, COMPLEX_COORD);
    // Ligand-first listing gives the metal first; the oxygen without lone
    // pairs gives no entry.
    ASSERT_EQ(f.cbond->get_nentries(), 3);
    EXPECT_TRUE(same(f.cbond->get_icbond(0), {0, 1, -1}));
    EXPECT_TRUE(same(f.cbond->get_icbond(1), {0, 2, 3}));
    EXPECT_TRUE(same(f.cbond->get_icbond(2), {0, 2, 4}));
    EXPECT_EQ(f.messages, "");
}

TEST(CBond, OtherFieldsMakeOneDirectEntryPerBond)
{
    // In these two fields the lone pairs play no part: the oxygen that has two of them gets one
    // entry, and the oxygen without them, which MMX leaves out, gets one as well.
    for (const std::string& params : {mm3_params(), opls_params()}) {
        CBondFixture f(params, complex_atoms(), COMPLEX_BONDS, COMPLEX_COORD);
        ASSERT_EQ(f.cbond->get_nentries(), 3);
        EXPECT_TRUE(same(f.cbond->get_icbond(0), {0, 1, -1}));
        EXPECT_TRUE(same(f.cbond->get_icbond(1), {0, 2, -1}));
        EXPECT_TRUE(same(f.cbond->get_icbond(2), {0, 5, -1}));
    }
}

TEST(CBond, BondsWithoutAMetalOrAValidAtomAreReportedAndSkipped)
{
    // Two metals: the first is the metal (MM3, where a metal ligand binds
    // directly).
    std::vector<KitAtom> atoms = complex_atoms();
    atoms.push_back(metal(3.0, 3.0, 0.0));
    // The four bonds are two metals, no metal, an atom past the last one (the seven atoms end at
    // 6) and a negative number. Messages count bonds and atoms from 1, so {1, 5} is bond 2 between
    // atoms 2 and 6.
    CBondFixture f(mm3_params(), atoms, COMPLEX_BONDS, {{6, 0}, {1, 5}, {0, 9}, {-1, 0}});
    ASSERT_EQ(f.cbond->get_nentries(), 1);
    EXPECT_TRUE(same(f.cbond->get_icbond(0), {6, 0, -1}));
    EXPECT_EQ(f.messages, "Coordination bond 2 between atoms 2 and 6 holds no metal; not used\n"
                          "Coordination bond 3 names an atom outside the structure; not used\n"
                          "Coordination bond 4 names an atom outside the structure; not used\n");
}

// The constants of one metal-ligand bond for each field, ligand class and
// metal mark.
TEST(CBond, ConstantsFollowFieldLigandClassAndMetalMode)
{
    // Geometric means, for the MMX cases; the other fields' means are written out in the table.
    const double e_c = std::sqrt(0.030 * 0.056), e_o = std::sqrt(0.030 * 0.050);
    struct Case {
        const char* name;
        std::string params;
        int flags;
        KitAtom lig;
        bool through_lone_pair;
        double radius, eps;
        int attract;
    };
    const KitAtom c2 = ligand("C", 2, 2.1, 0, 0), c29 = ligand("C", 29, 2.1, 0, 0);
    const KitAtom o6 = ligand("O", 6, 2.1, 0, 0), o7 = ligand("O", 7, 2.1, 0, 0);
    const KitAtom n10 = ligand("N", 10, 2.1, 0, 0);
    // A lone-pair radius is 0.7 times the combined radius, 0.7 * (1.20 + 1.74) = 2.058 for O 6.
    // Low spin and square planar add 0.15 and lower the attraction from 12 to 11; more than 18
    // adds 0.30 and gives 9. For the direct carbon of type 2 each of the three marks adds 0.15,
    // from 1.96 to 2.11, and changes 110 to 72.
    const Case cases[] = {
        {"direct, no mark", mmx_params(), 0, c2, false, 1.96, e_c, 110},
        {"direct, low spin", mmx_params(), LOW_SPIN, c2, false, 2.11, e_c, 72},
        {"direct, > 18", mmx_params(), MORE_THAN_18, c2, false, 2.11, e_c, 72},
        {"direct, square planar", mmx_params(), SQUARE_PLANAR, c2, false, 2.11, e_c, 72},
        {"direct, bit 0x10 alone", mmx_params(), METAL_E1, c2, false, 1.96, e_c, 110},
        {"direct, all four bits", mmx_params(), LOW_SPIN | METAL_E4, c2, false, 1.96, e_c, 110},
        {"direct, lpd 1, low spin", mmx_params(), LOW_SPIN, c29, false, 2.11,
         std::sqrt(0.030 * 0.040), 0},
        {"lone pair, no mark", mmx_params(), 0, o6, true, 0.7 * 2.94, e_o, 12},
        {"lone pair, low spin", mmx_params(), LOW_SPIN, o6, true, 0.7 * 2.94 + 0.15, e_o, 11},
        {"lone pair, > 18", mmx_params(), MORE_THAN_18, o6, true, 0.7 * 2.94 + 0.30, e_o, 9},
        {"lone pair, square planar", mmx_params(), SQUARE_PLANAR, o6, true, 0.7 * 2.94 + 0.15,
         e_o, 11},
        {"lone pair, geometric radius", mmx_params("GEOMETRIC"), 0, o6, true,
         0.7 * 2.0 * std::sqrt(1.20 * 1.74), e_o, 12},
        {"type 7 lpd 2", mmx_params(), 0, o7, true, 0.7 * 2.94, std::sqrt(0.030 * 0.066), 3},
        {"type 10 lpd 2", mmx_params(), 0, n10, true, 0.7 * 3.02, std::sqrt(0.030 * 0.055), 4},
        {"MM3 direct", mm3_params(), 0, c2, false, 1.96, 0.5 * (0.030 + 0.056), 110},
        {"MM3 other", mm3_params(), LOW_SPIN, o6, false, 0.65 * 2.94 + 0.15,
         0.5 * (0.030 + 0.050), 11},
        // MM3 reads the ligand class from the MMX type, not its own.
        {"MM3 type 6 with MMX type 2", mm3_params(), 0, ligand("O", 6, 2.1, 0, 0, 2), false,
         1.96, 0.5 * (0.030 + 0.050), 20},
        {"OPLS, no mark", opls_params(), 0, o6, false, 0.0, 0.0, 12},
        {"OPLS, low spin", opls_params(), LOW_SPIN, c2, false, 0.15, 0.0, 72},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<KitAtom> atoms = {metal(0, 0, 0, c.flags), c.lig};
        std::vector<ModelBond> bonds;
        // The lone pair has to be an atom bonded to the ligand, or MMX would make no entry for
        // this oxygen or nitrogen.
        if (c.through_lone_pair) {
            atoms.push_back(lone_pair(1.6, 0.3, 0));
            bonds.push_back({1, 2});
        }
        CBondFixture f(c.params, atoms, bonds, {{0, 1}});
        ASSERT_EQ(f.cbond->get_nentries(), 1);
        EXPECT_EQ(f.cbond->get_icbond(0).c, c.through_lone_pair ? 2 : -1);
        EXPECT_NEAR(f.cbond->get_radius(0), c.radius, 1e-12);
        EXPECT_NEAR(f.cbond->get_eps(0), c.eps, 1e-15);
        EXPECT_EQ(f.cbond->get_attract(0), c.attract);
    }
}

TEST(CBond, MmffConstantsAreTheBufferedRuleScaled)
{
    // Mg 304: alpha 0.9, N 1.0, A 1.4, G 1.3; O 6: 0.7, 3.15, 3.89, 1.282.
    const double rm = 1.4 * std::pow(0.9, 0.25), rl = 3.89 * std::pow(0.7, 0.25);
    // rm and rl are A times the fourth root of alpha, 1.364 for Mg and 3.558 for O, which makes g
    // = -0.446.
    const double g = (rm - rl) / (rm + rl);
    // The mean radius of 2.461 grows by up to a fifth as the two radii differ. Here it becomes
    // 2.908, and the term uses 0.6 of that, 1.745.
    const double rstar = 0.5 * (rm + rl) * (1.0 + 0.2 * (1.0 - std::exp(-12.0 * g * g)));
    const double estar = 181.16 * 1.3 * 1.282 * 0.9 * 0.7 /
                         (std::sqrt(0.9 / 1.0) + std::sqrt(0.7 / 3.15)) / std::pow(rstar, 6);
    CBondFixture f(mmff_params(), {metal(0, 0, 0), ligand("O", 6, 2.1, 0, 0)}, {}, {{0, 1}});
    EXPECT_NEAR(f.cbond->get_radius(0), 0.6 * rstar, 1e-12);
    EXPECT_NEAR(f.cbond->get_eps(0), 6.0 * estar, 1e-12);
    EXPECT_EQ(f.cbond->get_attract(0), 100);
    // A ligand type without a "vdwmmff" row gives no interaction, not NaN.
    CBondFixture missing(mmff_params(), {metal(0, 0, 0), ligand("N", 8, 2.1, 0, 0)}, {},
                         {{0, 1}});
    EXPECT_EQ(missing.cbond->get_radius(0), 0.0);
    EXPECT_EQ(missing.cbond->get_eps(0), 0.0);
    EXPECT_EQ(missing.driver->energy(), 0.0);
}

TEST(CBond, EnergyIsTheSumOfTheEntriesWithFullRepulsionPerLonePair)
{
    CBondFixture f(mmx_params(), complex_atoms(), COMPLEX_BONDS, COMPLEX_COORD);
    const CoordBond term(A, B, C);
    const Atom& m = f.kit.atom();
    auto dist = [&](int i, int j) { return (m.get_coord(i) - m.get_coord(j)).norm(); };
    const double direct = term.value(dist(0, 1), 0.0, false, 1.96, std::sqrt(0.030 * 0.056), 110).energy;
    // Both lone pairs share the metal-oxygen distance and the constants and differ only in s. Each
    // entry carries the full repulsion, so it counts twice for this oxygen; 0.0015 is 0.030 *
    // 0.050.
    const double lp3 = term.value(dist(0, 2), dist(0, 3), true, 0.7 * 2.94, std::sqrt(0.0015), 12).energy;
    const double lp4 = term.value(dist(0, 2), dist(0, 4), true, 0.7 * 2.94, std::sqrt(0.0015), 12).energy;
    MiniDriver& d = *f.driver;
    EXPECT_NEAR(d.energy(), direct + lp3 + lp4, 1e-12);
    EXPECT_NEAR(f.kit.derivs->e_vdw, direct + lp3 + lp4, 1e-12);
    // Shares go to the metal and the ligand, not to the lone pairs.
    const std::vector<double> s = d.shares();
    // Both ends receive an entry's whole energy, not half of it, so the shares add up to twice the
    // total.
    EXPECT_NEAR(s[0], direct + lp3 + lp4, 1e-12);
    EXPECT_NEAR(s[1], direct, 1e-12);
    EXPECT_NEAR(s[2], lp3 + lp4, 1e-12);
    EXPECT_EQ(s[3], 0.0);
    EXPECT_EQ(s[5], 0.0);
    Eigen::VectorXd g;
    // The gradient run gives the energy but leaves the per-atom shares at zero.
    EXPECT_NEAR(d.gradient(&g), direct + lp3 + lp4, 1e-12);
    for (double share : d.shares())
        EXPECT_EQ(share, 0.0);
}

TEST(CBond, GradientAndHessianEqualCentralDifferences)
{
    struct Case {
        const char* name;
        std::vector<KitAtom> atoms;
    };
    std::vector<KitAtom> close = complex_atoms();
    // Squared distances of 0.2225 and 0.2525 to the metal give F = 1.96^2 / 0.2225 = 17.3 and
    // 2.058^2 / 0.2525 = 16.8, so both ligands take the short-range form.
    close[1] = ligand("C", 2, 0.45, 0.1, -0.1);      // F above 14, direct
    close[2] = ligand("O", 6, 0.1, 0.45, 0.2);       // and through the lone pairs
    const Case cases[] = {{"exp-6 forms", complex_atoms()},
                          {"low spin", complex_atoms(LOW_SPIN)},
                          {"short-range forms", close}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CBondFixture f(mmx_params(), c.atoms, COMPLEX_BONDS, COMPLEX_COORD);
        MiniDriver& d = *f.driver;
        EXPECT_NE(d.energy(), 0.0);
        Eigen::VectorXd g;
        d.gradient(&g);
        // The energy depends only on distances between atoms, so the forces cancel along each
        // axis. An error in sharing a slope among metal, ligand and lone pair can show here.
        for (int m = 0; m < 3; ++m) {
            double sum = 0.0;
            for (int i = 0; i < 6; ++i)
                sum += g[3 * i + m];
            EXPECT_NEAR(sum, 0.0, 1e-9 * std::max(1.0, g.cwiseAbs().maxCoeff()));
        }
        // Short-range energies rise with the twelfth power of 1 / r, so fixed tolerances would not
        // fit all cases; they are scaled by the largest second derivative.
        const double scale = std::max(1.0, d.hessian().cwiseAbs().maxCoeff());
        expect_derivatives_match(d, 1e-6 * scale, 1e-5 * scale, 1e-10 * scale);
        expect_rigid_invariance(d);
    }
}

TEST(CBond, OplsBondsGiveZeroEverywhere)
{
    // LOW_SPIN gives a radius of 0.15 instead of zero, with the well depth still zero, so both
    // ways to a zero result are run.
    for (int flags : {0, LOW_SPIN}) {
        CBondFixture f(opls_params(), complex_atoms(flags), COMPLEX_BONDS, COMPLEX_COORD);
        MiniDriver& d = *f.driver;
        EXPECT_EQ(d.energy(), 0.0);
        Eigen::VectorXd g;
        EXPECT_EQ(d.gradient(&g), 0.0);
        EXPECT_EQ(g.cwiseAbs().maxCoeff(), 0.0);
        EXPECT_EQ(d.hessian().cwiseAbs().maxCoeff(), 0.0);
        // Every entry in use is listed, also with zero energy.
        EXPECT_EQ(d.listing(), 0.0);
        const std::string log = read_text(f.kit.logname);
        EXPECT_EQ(log.find("nan"), std::string::npos);
        size_t lines = 0;
        // Counts lines that end in an energy of 0.000. The pattern ends in a line break, so one
        // line cannot be counted twice.
        for (size_t p = log.find("   0.000\n"); p != std::string::npos;
             p = log.find("   0.000\n", p + 1))
            ++lines;
        EXPECT_EQ(lines, 3u);
    }
}

TEST(CBond, RenumberedMoleculeGivesTheSameEnergyAndGradient)
{
    CBondFixture f(mmx_params(), complex_atoms(), COMPLEX_BONDS, COMPLEX_COORD);
    Eigen::VectorXd g;
    const double e = f.driver->gradient(&g);
    // Atoms in reverse order: old atom i is new atom 5 - i; bonds listed the other way.
    std::vector<KitAtom> reversed = complex_atoms();
    std::reverse(reversed.begin(), reversed.end());
    // Old bonds 2-3 and 2-4 become 3-2 and 3-1, and the coordination bonds 0-5, 2-0 and 0-1 become
    // 5-0, 3-5 and 5-4, written here with the atoms of each pair swapped.
    CBondFixture r(mmx_params(), reversed, {{2, 3}, {1, 3}}, {{0, 5}, {5, 3}, {4, 5}});
    Eigen::VectorXd gr;
    EXPECT_NEAR(r.driver->gradient(&gr), e, 1e-12);
    for (int i = 0; i < 6; ++i)
        for (int m = 0; m < 3; ++m)
            EXPECT_NEAR(gr[3 * (5 - i) + m], g[3 * i + m], 1e-10);
}

TEST(CBond, AtomsOutOfUseAndFarLigands)
{
    CBondFixture f(mmx_params(), complex_atoms(), COMPLEX_BONDS, COMPLEX_COORD);
    Atom& m = f.kit.atom();
    const CoordBond term(A, B, C);
    const double direct = term.value((m.get_coord(0) - m.get_coord(1)).norm(), 0.0, false, 1.96,
                                     std::sqrt(0.030 * 0.056), 110).energy;
    const double all = f.driver->energy();
    // Neither the metal nor the oxygen in use: only the direct entry counts,
    // and only it is listed.
    m.set_use(0, false);
    // An entry counts while its metal or its ligand is in use; carbon 1 keeps the direct one
    // alive.
    m.set_use(2, false);
    EXPECT_NEAR(f.driver->energy(), direct, 1e-12);
    EXPECT_NE(all, direct);
    // Lone pairs 3 and 4 are still in use, yet their entries stay out: only the metal and the
    // ligand decide.
    m.set_use(1, false);
    EXPECT_EQ(f.driver->energy(), 0.0);
    m.set_use(1, true);
    EXPECT_NEAR(f.driver->listing(), direct, 1e-12);
    const std::string log = read_text(f.kit.logname);
    EXPECT_NE(log.find("CBND: Mg(  1) -  C(  2) : "), std::string::npos);
    EXPECT_EQ(log.find("O(  3)"), std::string::npos);

    // A ligand 7 angstrom or more away adds energy and gradient, no Hessian.
    std::vector<KitAtom> far = {metal(0, 0, 0), ligand("C", 2, 7.0, 0.5, 0.2)};
    // The distance is sqrt(7.0^2 + 0.5^2 + 0.2^2) = 7.02, just past the limit for second
    // derivatives.
    CBondFixture g(mmx_params(), far, {}, {{0, 1}});
    EXPECT_LT(g.driver->energy(), 0.0);
    Eigen::VectorXd grad;
    g.driver->gradient(&grad);
    EXPECT_GT(grad.cwiseAbs().maxCoeff(), 0.0);
    EXPECT_EQ(g.driver->hessian().cwiseAbs().maxCoeff(), 0.0);
}

TEST(CBond, ListingHasEveryEntryInUseInItsColumns)
{
    CBondFixture f(mmx_params(), complex_atoms(), COMPLEX_BONDS, COMPLEX_COORD);
    const double e = f.driver->energy();
    EXPECT_NEAR(f.driver->listing(), e, 1e-12);
    const CoordBond term(A, B, C);
    const Atom& m = f.kit.atom();
    auto dist = [&](int i, int j) { return (m.get_coord(i) - m.get_coord(j)).norm(); };
    const double eps_c = std::sqrt(0.030 * 0.056), eps_o = std::sqrt(0.030 * 0.050);
    const double r_c = dist(0, 1), r_o = dist(0, 2), ro = 0.7 * 2.94;
    char expected[512];
    // Each line prints the distance, radius and well depth, then the energy. Lone-pair lines
    // repeat the metal-ligand distance; s changes the energy but is not printed.
    std::snprintf(expected, sizeof expected,
                  "\n  Coord Bonds - Buckingham Potential \n"
                  "      At1      At2       Rik    Radius     Eps       Ehb\n"
                  "CBND: Mg(  1) -  C(  2) : %8.3f%8.3f%8.3f = %8.3f\n"
                  "CBND: Mg(  1) -  O(  3) : LP(  4) : %8.3f%8.3f%8.3f = %8.3f\n"
                  "CBND: Mg(  1) -  O(  3) : LP(  5) : %8.3f%8.3f%8.3f = %8.3f\n",
                  r_c, 1.96, eps_c, term.value(r_c, 0, false, 1.96, eps_c, 110).energy, r_o, ro,
                  eps_o, term.value(r_o, dist(0, 3), true, ro, eps_o, 12).energy, r_o, ro, eps_o,
                  term.value(r_o, dist(0, 4), true, ro, eps_o, 12).energy);
    // The whole log is compared, so an extra line from the earlier energy run or from setup would
    // fail too.
    EXPECT_EQ(read_text(f.kit.logname), expected);
}

TEST(CBond, ListingToAnUnwritableLogAddsNothing)
{
    CBondFixture f(mmx_params(), complex_atoms(), COMPLEX_BONDS, COMPLEX_COORD);
    // A second term on the same molecule, with a log path in a directory that is not expected to
    // exist, so the file cannot be opened.
    CBond unwritable(f.kit.atom().coordbonds, &f.kit.atom(), &f.kit.forcefield(),
                     &f.kit.parameters(), f.kit.derivs.get(), "/nonexistent-dir/quarv.out");
    unwritable.kcoord_bonds();
    f.kit.derivs->zero_energies();
    unwritable.ecoord_bond3();
    EXPECT_EQ(f.kit.derivs->e_vdw, 0.0);
}

TEST(CBond, CoscalcIsOneMinusTheSquaredSineDeficitOfTheNormal)
{
    // coscalc() is tested on positions alone, so no coordination bond is listed. Atoms 1 and 2 lie
    // on the x and y axes, which makes z the normal of the plane they form with the metal.
    CBondFixture f(mmx_params(),
                   {metal(0, 0, 0), ligand("C", 2, 1, 0, 0), ligand("C", 2, 0, 1, 0),
                    ligand("C", 2, 0, 0, 2), ligand("C", 2, 1, 0, 1), ligand("C", 2, 1, 1, 0),
                    ligand("C", 2, 2, 0, 0)},
                   {}, {});
    struct Case {
        int j, k, l;
        double expected;
    };
    const double c45 = std::sqrt(0.5);
    // With the vector at 45 degrees to the normal the cosine is 0.7071 and the result 1 - 0.2929^2
    // = 0.914; along the normal it is 1, and in the plane 0.
    for (const Case& c : std::vector<Case>{{1, 2, 3, 1.0},
                                           {1, 2, 4, 1.0 - (1.0 - c45) * (1.0 - c45)},
                                           {1, 2, 5, 0.0},
                                           {1, 6, 3, 0.0},  // no plane
                                           {1, 2, 0, 0.0}}) {  // no vector
        // Starts at -1, a value no case expects, so a call that writes nothing fails even where
        // zero is expected.
        double out = -1.0;
        f.cbond->coscalc(0, c.j, c.k, c.l, &out);
        EXPECT_NEAR(out, c.expected, 1e-15) << c.j << c.k << c.l;
    }
}
