// The buffered 14-7 and Lennard-Jones terms share their pair selection and
// passes; every behaviour is checked for both from one table of terms.

#include "energy/nonbond.h"
#include "model/coordbonds.h"
#include "tests/energy/vdw_params.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// One row of the shared table: a parameter set, the values a carbon pair must give with it, and
// the driver that runs the passes. Tests looping over terms() pick up a new row by themselves, but
// TermsAddToWhatIsThere chooses its functions by excludes_metal_angles and would need a further
// case.
struct Term {
    std::string name;
    std::string params;
    double radius;  // carbon (type 1) pair
    double eps;
    // A divisor for the energy and gradient of a 1-4 pair, not a factor: the elj well of 0.044
    // becomes 0.044 / 2.0 = 0.022.
    double scale14;
    double slope_at_radius;  // dE/dr at r = R
    // Pointer to the fixture method that returns the driver of this term, called as
    // (f.*t.driver)() so that one test body serves both terms.
    MiniDriver& (VdwFixture::*driver)();
    bool excludes_metal_angles;
};

std::vector<Term> terms()
{
    const double rc = 3.9377389919289634, ec = 0.06779699304291373;
    // The ehal slope is the derivative of eps * (1.07 / (q + 0.07))^7 * (1.12 / (q^7 + 0.12) - 2),
    // with q = r / R, taken at q = 1: about 0.00503. Being positive, it puts the true minimum
    // slightly inside R. The elj slope is zero because R is the Lennard-Jones minimum itself.
    return {{"ehal", mmff_vdw_params(1.4), rc, ec, 1.4, 7.0 * ec / rc * (1.0 / 1.07 - 1.0 / 1.12),
             &VdwFixture::hal, false},
            {"elj", rule_params("OPLSAA", "R-MIN", "RADIUS", "ARITHMETIC", "ARITHMETIC"), 3.8,
             0.044, 2.0, 0.0, &VdwFixture::lj, true}};
}

KitAtom carbon(double x, double y, double z) { return {"C", x, y, z, 1}; }

// A bent chain of six carbons and one free carbon beside it.
std::vector<KitAtom> cluster()
{
    return {carbon(0.0, 0.0, 0.0),   carbon(1.26, 0.89, 0.1),  carbon(2.52, 0.0, 0.4),
            carbon(3.78, 0.89, 0.9), carbon(4.9, 0.1, 1.7),    carbon(6.1, 1.0, 2.2),
            carbon(2.0, 3.6, 1.1)};
}
// Of the 21 pairs in the cluster, 5 are bonded and 4 are 1-3. Three are 1-4 (0-3, 1-4, 2-5), and
// the other 9 are plain pairs, 6 of them with the free atom 6, so both energy sums get
// contributions.
const std::vector<ModelBond> CLUSTER_BONDS = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}};

}  // namespace

TEST(VdwTerms, PairAtItsRadiusHasEnergyMinusEps)
{
    for (const Term& t : terms()) {
        SCOPED_TRACE(t.name);
        VdwFixture f(t.params, {carbon(0, 0, 0), carbon(0, 0, t.radius)}, {});
        MiniDriver& d = (f.*t.driver)();
        EXPECT_NEAR(d.energy(), -t.eps, 1e-14);
        EXPECT_NEAR(f.kit.derivs->e_vdw, -t.eps, 1e-14);
        EXPECT_EQ(f.kit.derivs->e_vdw14, 0.0);
        // Each atom of the pair carries the full pair energy, not half of it, so the shares add up
        // to twice the total.
        for (double share : d.shares())
            EXPECT_NEAR(share, -t.eps, 1e-14);
        Eigen::VectorXd g;
        EXPECT_NEAR(d.gradient(&g), -t.eps, 1e-14);
        // The pair lies along z, so g[2] and g[5] are the z components of atoms 0 and 1. Moving
        // atom 1 outwards lengthens r and gives plus the slope; moving atom 0 the same way
        // shortens r and gives minus the slope.
        EXPECT_NEAR(g[2], -t.slope_at_radius, 1e-14);
        EXPECT_NEAR(g[5], t.slope_at_radius, 1e-14);
        // After the gradient pass the shares must read zero, in contrast to the energy pass above.
        for (double share : d.shares())
            EXPECT_EQ(share, 0.0);
        // The virial along z is the separation times dE/dr, for ehal about 3.938 * 0.00503 =
        // 0.0198.
        EXPECT_NEAR(f.kit.derivs->virial_z, t.radius * t.slope_at_radius, 1e-13);
        EXPECT_NEAR(d.listing(), -t.eps, 1e-14);
    }
}

TEST(VdwTerms, LennardJonesCrossesZeroAtTheSigmaDistance)
{
    // Relies on elj being the second row of terms(). At r = R / 2^(1/6), about 3.385 for R = 3.8,
    // (R/r)^6 is 2, so (R/r)^12 - 2 * (R/r)^6 is 4 - 4 = 0.
    const Term t = terms()[1];
    VdwFixture f(t.params, {carbon(0, 0, 0), carbon(t.radius / std::pow(2.0, 1.0 / 6.0), 0, 0)},
                 {});
    EXPECT_NEAR(f.lj().energy(), 0.0, 1e-15);
}

TEST(VdwTerms, OneFourPairHasItsWellDepthScaledAndKeptApart)
{
    for (const Term& t : terms()) {
        SCOPED_TRACE(t.name);
        // Only atoms 0 and 3 are neither bonded nor 1-3.
        VdwFixture f(t.params,
                     {carbon(0, 0, 0), carbon(0.5, 1.2, 0), carbon(t.radius - 0.5, 1.2, 0),
                      carbon(t.radius, 0, 0)},
                     {{0, 1}, {1, 2}, {2, 3}});
        MiniDriver& d = (f.*t.driver)();
        EXPECT_NEAR(d.energy(), -t.eps / t.scale14, 1e-14);
        EXPECT_NEAR(f.kit.derivs->e_vdw14, -t.eps / t.scale14, 1e-14);
        EXPECT_EQ(f.kit.derivs->e_vdw, 0.0);
        Eigen::VectorXd g;
        d.gradient(&g);
        EXPECT_NEAR(f.kit.derivs->g_vdw14[0][0], -t.slope_at_radius / t.scale14, 1e-14);
        EXPECT_EQ(f.kit.derivs->g_vdw[0][0], 0.0);
        d.listing();
        // The header lines hold no such text, so finding it proves that a line was printed for the
        // 1-4 pair.
        EXPECT_NE(read_text(f.kit.logname).find(") : "), std::string::npos);
        expect_derivatives_match(d, 1e-7, 1e-6);
    }
}

TEST(VdwTerms, CutOffIsStrict)
{
    for (const Term& t : terms()) {
        SCOPED_TRACE(t.name);
        // The limit itself is left out: a pair at exactly 10.0 gives no energy and no Hessian,
        // while one at 9.999 gives both.
        for (double r : {10.0, 9.999, 10.001}) {
            VdwFixture f(t.params, {carbon(0, 0, 0), carbon(0, r, 0)}, {});
            MiniDriver& d = (f.*t.driver)();
            const bool counted = r < 10.0;
            EXPECT_EQ(d.energy() != 0.0, counted) << r;
            EXPECT_EQ(d.hessian().cwiseAbs().maxCoeff() != 0.0, counted) << r;
        }
    }
}

TEST(VdwTerms, PairsWithoutAnAtomInUseAreSkippedButHessianRowsSeeThem)
{
    for (const Term& t : terms()) {
        SCOPED_TRACE(t.name);
        VdwFixture f(t.params, {carbon(0, 0, 0), carbon(4.2, 0, 0), carbon(0, 4.6, 0)}, {});
        MiniDriver& d = (f.*t.driver)();
        // Separate two-atom systems supply the expected pair energies, so the sum does not depend
        // on how the three-atom system selects its pairs.
        VdwFixture one(t.params, {carbon(0, 0, 0), carbon(4.2, 0, 0)}, {});
        const double e01 = (one.*t.driver)().energy();
        f.kit.atom().set_use(0, false);
        f.kit.atom().set_use(2, false);
        // (0, 2) has no atom in use; (0, 1) and (1, 2) count in full.
        VdwFixture other(t.params, {carbon(4.2, 0, 0), carbon(0, 4.6, 0)}, {});
        const double e12 = (other.*t.driver)().energy();
        EXPECT_NEAR(d.energy(), e01 + e12, 1e-15);
        Eigen::VectorXd g;
        EXPECT_NEAR(d.gradient(&g), e01 + e12, 1e-15);
        EXPECT_NEAR(d.listing(), e01 + e12, 1e-15);
        // The row of atom 1 holds its blocks with both partners.
        f.kit.atom().set_use(0, true);
        f.kit.atom().set_use(2, true);
        const Eigen::MatrixXd all = d.hessian();
        f.kit.atom().set_use(0, false);
        f.kit.atom().set_use(2, false);
        const Eigen::MatrixXd rows = d.hessian();
        // Rows 3 to 5 belong to atom 1, the one atom still in use. They must equal the full
        // calculation exactly, including the columns of the unused atoms 0 and 2, whereas the rows
        // of unused atom 0 stay zero.
        EXPECT_EQ(rows.middleRows(3, 3), all.middleRows(3, 3));
        EXPECT_EQ(rows.topRows(3).cwiseAbs().maxCoeff(), 0.0);
    }
}

TEST(VdwTerms, MetalAngleAtomsAreKeptApartOnlyByLennardJones)
{
    for (const Term& t : terms()) {
        SCOPED_TRACE(t.name);
        VdwFixture f(t.params, {carbon(0, 0, 0), carbon(4.0, 0, 0), carbon(0, 4.4, 0)}, {});
        // The exclusion covers all three pairs among the listed atoms, including 1-2, or the elj
        // energy would not be exactly zero. The distances 4.0, 4.4 and 5.95 all lie in the
        // attractive region, so the contributions cannot cancel.
        f.nonbond->set_metal_angles({{1, 0, 2}});
        MiniDriver& d = (f.*t.driver)();
        EXPECT_EQ(d.energy() == 0.0, t.excludes_metal_angles);
        EXPECT_EQ(d.hessian().cwiseAbs().maxCoeff() == 0.0, t.excludes_metal_angles);
    }
}

TEST(VdwTerms, CoordinationPartnerOutsideTheBondSlotsInteracts)
{
    for (const Term& t : terms()) {
        SCOPED_TRACE(t.name);
        VdwFixture f(t.params, {carbon(0, 0, 0), carbon(4.0, 0, 0)}, {});
        // The two atoms are joined only by a coordination bond and the fixture's bond list is
        // empty, so the pair must not be excluded as a bonded one.
        f.kit.atom().coordbonds->make_new_coord_bond(0, 1);
        EXPECT_NE((f.*t.driver)().energy(), 0.0);
    }
}

TEST(VdwTerms, GradientAndHessianEqualCentralDifferences)
{
    for (const Term& t : terms()) {
        SCOPED_TRACE(t.name);
        VdwFixture f(t.params, cluster(), CLUSTER_BONDS);
        MiniDriver& d = (f.*t.driver)();
        ASSERT_NE(f.kit.derivs->e_vdw14 + d.energy(), 0.0);
        // Confirms that the chain really has 1-4 pairs; without them the derivative check below
        // would cover only the unscaled ones.
        EXPECT_NE(f.kit.derivs->e_vdw14, 0.0);
        expect_derivatives_match(d, 1e-7, 1e-6);
    }
}

TEST(VdwTerms, RigidMotionAndRenumberingChangeNothing)
{
    for (const Term& t : terms()) {
        SCOPED_TRACE(t.name);
        VdwFixture f(t.params, cluster(), CLUSTER_BONDS);
        MiniDriver& d = (f.*t.driver)();
        expect_rigid_invariance(d);
        Eigen::VectorXd g;
        const double e = d.gradient(&g);

        std::vector<KitAtom> atoms = cluster();
        // Atom i becomes atom 6 - i, so bond {0, 1} turns into {6, 5} and its ends come in
        // descending order. The gradient blocks are matched by the same rule: block 0 of one
        // system against block 6 of the other.
        std::reverse(atoms.begin(), atoms.end());
        const int last = static_cast<int>(atoms.size()) - 1;
        std::vector<ModelBond> bonds;
        for (const ModelBond& b : CLUSTER_BONDS)
            bonds.push_back({last - b.i, last - b.j});
        VdwFixture r(t.params, atoms, bonds);
        Eigen::VectorXd gr;
        EXPECT_NEAR((r.*t.driver)().gradient(&gr), e, 1e-14);
        for (int i = 0; i <= last; ++i)
            EXPECT_LE((gr.segment<3>(3 * (last - i)) - g.segment<3>(3 * i)).cwiseAbs().maxCoeff(),
                      1e-14);
        // Setting up twice gives the same tables.
        f.nonbond->kvdw();
        Eigen::VectorXd g2;
        // Equality is exact here, unlike the tolerance for the renumbered system, because the
        // pairs and their order of summation are unchanged.
        EXPECT_EQ(d.gradient(&g2), e);
    }
}

TEST(VdwTerms, TermsAddToWhatIsThere)
{
    for (const Term& t : terms()) {
        SCOPED_TRACE(t.name);
        VdwFixture f(t.params, {carbon(0, 0, 0), carbon(0, 0, t.radius)}, {});
        (f.*t.driver)();
        Derivs& s = *f.kit.derivs;
        // Nonzero starting values reveal a pass that assigns instead of adding. The functions are
        // called directly on Nonbond below, with no driver in between.
        s.e_vdw = 1.0;
        s.g_vdw[0][2] = 2.0;
        // The metal angle flag serves here as the mark of the Lennard-Jones term. The last two
        // slots stay null because only the energy and gradient functions are called.
        TermFunctions fn = t.excludes_metal_angles
                               ? TermFunctions{[&] { f.nonbond->elj(); }, [&] { f.nonbond->elj1(); },
                                               nullptr, nullptr}
                               : TermFunctions{[&] { f.nonbond->ehal(); },
                                               [&] { f.nonbond->ehal1(); }, nullptr, nullptr};
        fn.e();
        EXPECT_NEAR(s.e_vdw, 1.0 - t.eps, 1e-14);
        fn.e1();
        // Both passes add the pair energy, so for elj the sum goes from 1.0 to 0.956 and then
        // 0.912. The gradient changes once, since the energy pass leaves it alone.
        EXPECT_NEAR(s.e_vdw, 1.0 - 2.0 * t.eps, 1e-14);
        EXPECT_NEAR(s.g_vdw[0][2], 2.0 - t.slope_at_radius, 1e-14);
    }
}

TEST(VdwTerms, ListingLinesByteForByte)
{
    struct Row {
        std::string name;
        std::string params;
        MiniDriver& (VdwFixture::*driver)();
        std::string text;
    };
    const std::vector<Row> rows = {
        {"ehal", mmff_vdw_params(), &VdwFixture::hal,
         "\n"
         "VDW Terms - MMFF Buffered 14-7 Potential \n"
         "       At1       At2         Rik     Radius  Eps        Evdw\n"
         "VDW:  C(  1) -  H(  2) :    3.000   3.599   0.028 =    0.073\n"
         "VDW:  C(  1) -  C(  3) :    4.500   3.938   0.068 =   -0.045\n"
         "VDW:  H(  2) -  C(  3) :    5.408   3.599   0.028 =   -0.004\n"},
        {"elj", rule_params("OPLSAA", "R-MIN", "RADIUS", "ARITHMETIC", "ARITHMETIC"),
         &VdwFixture::lj,
         "\n"
         "VDW Terms - Lennard-Jones Potential\n"
         "     At1   At2    Rik    Radius     Eps       Evdw\n"
         "VDW:  C(  1) -  H(  2) :    3.000   3.400   0.045 =    0.011\n"
         "VDW:  C(  1) -  C(  3) :    4.500   3.800   0.044 =   -0.026\n"
         "VDW:  H(  2) -  C(  3) :    5.408   3.400   0.045 =   -0.005\n"},
    };
    // Full-precision energies of pairs 1-2, 1-3 and 2-3, in listing order. For the elj pair 1-3,
    // (3.8 / 4.5)^6 is 0.3626, so the energy is 0.044 * (0.1315 - 0.7252) = -0.0261.
    const std::vector<double> energies[] = {
        {0.0734925426033418, -0.044566260210135496, -0.003665602941043562},
        {0.011480787058228623, -0.026123673552122452, -0.00544404333888153}};
    for (size_t k = 0; k < rows.size(); ++k) {
        SCOPED_TRACE(rows[k].name);
        VdwFixture f(rows[k].params,
                     {{"C", 0, 0, 0, 1}, {"H", 3.0, 0, 0, 5}, {"C", 0, 4.5, 0, 1}}, {});
        MiniDriver& d = (f.*rows[k].driver)();
        const std::vector<double>& e = energies[k];
        EXPECT_NEAR(d.listing(), e[0] + e[1] + e[2], 1e-14);
        EXPECT_EQ(read_text(f.kit.logname), rows[k].text);
        const std::vector<double> shares = d.shares();
        // Each atom collects the whole energy of both its pairs, so the first C holds pairs 1-2
        // and 1-3.
        EXPECT_NEAR(shares[0], e[0] + e[1], 1e-14);
        EXPECT_NEAR(shares[1], e[0] + e[2], 1e-14);
        EXPECT_NEAR(shares[2], e[1] + e[2], 1e-14);
    }
}

TEST(VdwTerms, EmptyListingKeepsItsHeaderAndUnopenableLogAddsNothing)
{
    for (const Term& t : terms()) {
        SCOPED_TRACE(t.name);
        VdwFixture one(t.params, {carbon(0, 0, 0)}, {});
        EXPECT_EQ((one.*t.driver)().listing(), 0.0);
        const std::string log = read_text(one.kit.logname);
        // The three newlines are the blank line, the title and the column heads; a lone atom has
        // no pair to list.
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 3);

        VdwFixture f(t.params, {carbon(0, 0, 0), carbon(0, 0, t.radius)}, {});
        f.kit.logname = write_temp_file("", "") + "/no-such-folder/log";
        // The log name is handed over at construction, so changing it in the kit calls for a new
        // Nonbond, and get_attached and kvdw are run on it before the listing.
        f.nonbond = std::make_unique<Nonbond>(&f.kit.atom(), &f.kit.parameters(),
                                              &f.kit.forcefield(), f.kit.derivs.get(), nullptr,
                                              f.kit.logname);
        f.nonbond->get_attached();
        f.nonbond->kvdw();
        // This pair would give minus eps if it were counted, so zero shows that the pass adds
        // nothing when the log cannot be opened.
        EXPECT_EQ((f.*t.driver)().listing(), 0.0);
    }
}

TEST(VdwTerms, ShippedMmff94ParametersGiveTheRuleValues)
{
    VdwFixture f(read_text(std::string(QUARVEX_SOURCE_DIR) + "/data/mmff94.prm"),
                 {carbon(0, 0, 0), carbon(0, 0, 3.9377389919289634)}, {});
    // An assertion that stops the test, since the radius and well depth below hold only for the
    // MMFF94 field.
    ASSERT_EQ(f.kit.forcefield().field(), Field::MMFF94);
    EXPECT_NEAR(f.nonbond->get_vdw_types().get_vdw_rad(1, 1), 3.9377389919289634, 1e-12);
    EXPECT_NEAR(f.hal().energy(), -0.06779699304291373, 1e-12);
}
