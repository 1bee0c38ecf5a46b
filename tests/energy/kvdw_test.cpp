#include "tests/energy/vdw_params.h"
#include "tests/support/message_recorder.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// Two unbonded atoms of the given types, far apart.
std::vector<KitAtom> two_atoms(const std::string& sa, int ta, const std::string& sb, int tb)
{
    return {{sa, 0.0, 0.0, 0.0, ta}, {sb, 5.0, 0.0, 0.0, tb}};
}

// Every computed type pair is the same in both orientations of all tables.
void expect_symmetric(const VdwTypePairs& nb)
{
    for (int x = 0; x < nb.get_ntypes(); ++x)
        for (int y = 0; y < nb.get_ntypes(); ++y) {
            EXPECT_EQ(nb.get_vdw_rad(x, y), nb.get_vdw_rad(y, x));
            EXPECT_EQ(nb.get_vdw_eps(x, y), nb.get_vdw_eps(y, x));
            EXPECT_EQ(nb.get_vdw_rad14(x, y), nb.get_vdw_rad14(y, x));
            EXPECT_EQ(nb.get_vdw_eps14(x, y), nb.get_vdw_eps14(y, x));
            EXPECT_EQ(nb.get_vdw_attract(x, y), nb.get_vdw_attract(y, x));
            EXPECT_EQ(nb.get_vdw_done(x, y), nb.get_vdw_done(y, x));
        }
}

}  // namespace

TEST(Kvdw, CombiningRulesByTheirWords)
{
    struct Row {
        std::string field, rtype, rsize, rrule, erule;
        std::string sa;
        int ta;
        std::string sb;
        int tb;
        double radius, eps;
        int attract;
    };
    const std::vector<Row> rows = {
        {"MMX", "R-MIN", "RADIUS", "ARITHMETIC", "ARITHMETIC", "C", 1, "C", 2, 3.84, 0.05, 1},
        {"MMX", "R-MIN", "RADIUS", "GEOMETRIC", "GEOMETRIC", "C", 1, "C", 2, 3.8397916610149565,
         0.04963869458396343, 1},
        {"MMX", "R-MIN", "RADIUS", "CUBIC-MEAN", "HHG", "C", 1, "C", 2, 3.8408332429206897,
         0.049458696950784295, 1},
        // A polar hydrogen (not type 5) turns both rules arithmetic.
        {"MMX", "R-MIN", "RADIUS", "CUBIC-MEAN", "HHG", "C", 1, "H", 21, 3.0, 0.04, 1},
        // Type 5 is no polar hydrogen.
        {"MMX", "R-MIN", "RADIUS", "CUBIC-MEAN", "HHG", "C", 1, "H", 5, 3.492832764505119,
         0.04546290536715931, 1},
        {"MMX", "R-MIN", "RADIUS", "ARITHMETIC", "HARMONIC", "C", 1, "C", 2, 3.84, 0.04928, 1},
        // Unknown words, and words in another case: sum and geometric mean.
        {"MMX", "R-MIN", "RADIUS", "MEAN", "arithmetic", "C", 1, "C", 2, 3.84,
         0.04963869458396343, 1},
        {"MMX", "SIGMA", "DIAMETER", "ARITHMETIC", "ARITHMETIC", "C", 1, "C", 2, 2.15512713216,
         0.05, 1},
        {"MMX", "SIGMA", "RADIUS", "ARITHMETIC", "ARITHMETIC", "C", 1, "C", 1,
         2 * 1.9 * 1.122462048, 0.044, 1},
        // MM3: hydrogens of types 22 and 56 meet type 5 with type 1's well depth.
        {"MM3-1996", "R-MIN", "RADIUS", "ARITHMETIC", "ARITHMETIC", "H", 22, "H", 5, 3.1, 0.0455, 1},
        {"MM3-1996", "R-MIN", "RADIUS", "ARITHMETIC", "ARITHMETIC", "H", 5, "H", 22, 3.1, 0.0455, 1},
        {"MM3-1996", "R-MIN", "RADIUS", "ARITHMETIC", "ARITHMETIC", "H", 22, "C", 1, 3.5, 0.037, 1},
        // MMX: the unsaturated and aromatic carbons do not attract one another.
        {"MMX", "R-MIN", "RADIUS", "ARITHMETIC", "ARITHMETIC", "C", 2, "C", 40, 3.9, 0.058, 0},
        {"MMX", "R-MIN", "RADIUS", "ARITHMETIC", "ARITHMETIC", "C", 40, "C", 40, 3.92, 0.06, 0},
        {"OPLSAA", "R-MIN", "RADIUS", "ARITHMETIC", "ARITHMETIC", "C", 1, "C", 2, 3.84, 0.05, 0},
        // A type without a "vdw" row has radius and well depth 0.
        {"OPLSAA", "R-MIN", "RADIUS", "ARITHMETIC", "ARITHMETIC", "C", 9, "C", 2, 1.94, 0.028, 0},
        {"OPLSAA", "R-MIN", "RADIUS", "GEOMETRIC", "GEOMETRIC", "C", 9, "C", 2, 0.0, 0.0, 0},
        // Rules over two zero values give no interaction, never a value
        // that is not a number.
        {"OPLSAA", "R-MIN", "RADIUS", "CUBIC-MEAN", "HARMONIC", "C", 9, "C", 9, 0.0, 0.0, 0},
        {"OPLSAA", "R-MIN", "RADIUS", "CUBIC-MEAN", "HHG", "C", 9, "C", 9, 0.0, 0.0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.field + " " + row.rtype + " " + row.rsize + " " + row.rrule + " " +
                     row.erule + " " + std::to_string(row.ta) + "-" + std::to_string(row.tb));
        VdwFixture f(rule_params(row.field, row.rtype, row.rsize, row.rrule, row.erule),
                     two_atoms(row.sa, row.ta, row.sb, row.tb), {});
        const VdwTypePairs& nb = f.nonbond->get_vdw_types();
        EXPECT_NEAR(nb.get_vdw_rad(row.ta, row.tb), row.radius, 1e-12);
        EXPECT_NEAR(nb.get_vdw_eps(row.ta, row.tb), row.eps, 1e-12);
        EXPECT_EQ(nb.get_vdw_rad14(row.ta, row.tb), nb.get_vdw_rad(row.ta, row.tb));
        EXPECT_EQ(nb.get_vdw_eps14(row.ta, row.tb), nb.get_vdw_eps(row.ta, row.tb));
        EXPECT_EQ(nb.get_vdw_attract(row.ta, row.tb), row.attract);
        EXPECT_EQ(nb.get_vdw_done(row.ta, row.tb), 1);
        expect_symmetric(nb);
    }
}

TEST(Kvdw, MmffRuleWithDonorAcceptorScaling)
{
    struct Row {
        std::string sa;
        int ta;
        std::string sb;
        int tb;
        double radius, eps;
    };
    // Values from the published rule, evaluated apart from the program.
    const std::vector<Row> rows = {
        {"C", 1, "C", 1, 3.9377389919289634, 0.06779699304291373},
        {"C", 1, "H", 5, 3.598787981153042, 0.02807765636226562},
        {"C", 1, "O", 6, 3.770659452485765, 0.06793631574377197},
        // Polar hydrogen: arithmetic mean; donor against acceptor scaled.
        {"H", 21, "O", 6, 2.4687789389644923, 0.01887182135295323},
        {"O", 6, "H", 21, 2.4687789389644923, 0.01887182135295323},
        {"H", 21, "C", 1, 3.275768748270286, 0.03306703754626389},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.ta) + "-" + std::to_string(row.tb));
        VdwFixture f(mmff_vdw_params(), two_atoms(row.sa, row.ta, row.sb, row.tb), {});
        EXPECT_NEAR(f.nonbond->get_vdw_types().get_vdw_rad(row.ta, row.tb), row.radius, 1e-12);
        EXPECT_NEAR(f.nonbond->get_vdw_types().get_vdw_eps(row.ta, row.tb), row.eps, 1e-12);
        EXPECT_EQ(f.nonbond->get_vdw_types().get_vdw_attract(row.ta, row.tb), 1);
        expect_symmetric(f.nonbond->get_vdw_types());
    }
}

TEST(Kvdw, MissingMmffRowIsReportedAndAddsNothing)
{
    MessageRecorder recorder;
    VdwFixture f(mmff_vdw_params(), {{"C", 0, 0, 0, 1}, {"N", 3.5, 0, 0, 8}, {"C", 0, 3.8, 0, 1}},
                 {}, false);
    EXPECT_EQ(f.nonbond->kvdw(), 0);
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_TRUE(recorder.saw_text("atom types: 8"));
    EXPECT_EQ(f.nonbond->get_vdw_types().get_vdw_rad(1, 8), 0.0);
    EXPECT_EQ(f.nonbond->get_vdw_types().get_vdw_eps(8, 8), 0.0);
    // Only the C-C pair counts: the same energy as without the nitrogen.
    VdwFixture carbons(mmff_vdw_params(), {{"C", 0, 0, 0, 1}, {"C", 0, 3.8, 0, 1}}, {});
    const double e_cc = carbons.hal().energy();
    MiniDriver& d = f.hal();
    EXPECT_NE(e_cc, 0.0);
    EXPECT_EQ(d.energy(), e_cc);
    Eigen::VectorXd g;
    d.gradient(&g);
    EXPECT_TRUE(g.allFinite());
    EXPECT_EQ(g.segment<3>(3).cwiseAbs().maxCoeff(), 0.0);
    EXPECT_TRUE(d.hessian().allFinite());

    // With every row present nothing is said.
    MessageRecorder quiet;
    VdwFixture all(mmff_vdw_params(), {{"C", 0, 0, 0, 1}, {"O", 3.5, 0, 0, 6}}, {}, false);
    EXPECT_EQ(all.nonbond->kvdw(), 1);
    EXPECT_TRUE(quiet.messages.empty());
}

TEST(Kvdw, PairRowsReplaceTheRuleOnlyWithTheSmallerTypeFirst)
{
    const std::string rows = "vdwpr 1 2 3.3 0.09\n"
                             "vdwpr 1 5 2.9 0.02\n"
                             "vdwpr 1 2 3.1 0.5\n"     // never reached: the first row wins
                             "vdwpr 40 1 3.0 0.07\n";  // larger type first: never found
    VdwFixture f(rule_params("MM3-1996", "R-MIN", "RADIUS", "ARITHMETIC", "ARITHMETIC", rows),
                 {{"C", 0, 0, 0, 2}, {"C", 5, 0, 0, 1}, {"H", 0, 5, 0, 5}, {"C", 0, 0, 5, 40}}, {});
    const VdwTypePairs& nb = f.nonbond->get_vdw_types();
    // Two carbons: the row's well depth over the dielectric 1.5; 1-4 values
    // keep the rule.
    EXPECT_EQ(nb.get_vdw_rad(1, 2), 3.3);
    EXPECT_NEAR(nb.get_vdw_eps(1, 2), 0.06, 1e-15);
    EXPECT_EQ(nb.get_vdw_rad14(2, 1), 3.84);
    EXPECT_NEAR(nb.get_vdw_eps14(2, 1), 0.05, 1e-15);
    // With a hydrogen the well depth stays; types 1 and 5 also set 1-4 values.
    EXPECT_EQ(nb.get_vdw_rad(5, 1), 2.9);
    EXPECT_EQ(nb.get_vdw_eps(5, 1), 0.02);
    EXPECT_EQ(nb.get_vdw_rad14(5, 1), 2.9);
    EXPECT_EQ(nb.get_vdw_eps14(1, 5), 0.02);
    EXPECT_EQ(nb.get_vdw_rad(1, 40), 3.86);
    expect_symmetric(nb);
}

TEST(Kvdw, Mm3HydrogenBondListFromPairRows)
{
    const std::string rows = "vdwpr 5 1 2.9 0.02\n"   // hydrogen first
                             "vdwpr 1 5 2.8 0.02\n"   // the C-H row: no entry
                             "vdwpr 1 21 2.5 0.3\n"   // hydrogen second
                             "vdwpr 1 2 3.3 0.09\n";  // no hydrogen
    VdwFixture f(rule_params("MM3-1996", "R-MIN", "RADIUS", "ARITHMETIC", "ARITHMETIC", rows),
                 two_atoms("C", 1, "C", 2), {}, false);
    for (int pass = 0; pass < 2; ++pass) {
        f.nonbond->kvdw();
        ASSERT_EQ(f.nonbond->get_vdw_types().get_nhb_pairs(), 2);
        EXPECT_EQ(f.nonbond->get_vdw_types().get_hb_htype(0), 5);
        EXPECT_EQ(f.nonbond->get_vdw_types().get_hb_atype(0), 1);
        EXPECT_EQ(f.nonbond->get_vdw_types().get_hb_htype(1), 21);
        EXPECT_EQ(f.nonbond->get_vdw_types().get_hb_atype(1), 1);
    }
    VdwFixture mmx(rule_params("MMX", "R-MIN", "RADIUS", "ARITHMETIC", "ARITHMETIC", rows),
                   two_atoms("C", 1, "C", 2), {});
    EXPECT_EQ(mmx.nonbond->get_vdw_types().get_nhb_pairs(), 0);
}

TEST(Kvdw, MmxHydrogenBondRadiusFollowsTheFirstPair)
{
    // O-H (atoms 0, 1) and a lone pair on another oxygen (atoms 2, 3). The
    // hydrogen carries the hydrogen-bond mark.
    const std::vector<KitAtom> atoms = {{"C", 0, 0, 0, 1, HBOND_MARK, 1},
                                        {"H", 1, 0, 0, 21, HBOND_MARK, 21},
                                        {"C", 4, 0, 0, 1, 0, 1},
                                        {"H", 5, 0, 0, 5, 0, 5},
                                        {"C", 8, 0, 0, 2, 0, 2}};
    const std::vector<ModelBond> bonds = {{0, 1}, {2, 3}};
    for (bool hbond_on : {false, true}) {
        VdwFixture f(rule_params("MMX", "R-MIN", "RADIUS", "ARITHMETIC", "ARITHMETIC"), atoms,
                     bonds, false);
        f.kit.forcefield().set_use_hbond(hbond_on ? 1 : 0);
        for (int pass = 0; pass < 2; ++pass) {
            f.nonbond->kvdw();
            const VdwTypePairs& nb = f.nonbond->get_vdw_types();
            // First pair of types 1 and 1 is (0, 2): atom 0 qualifies, atom
            // 2's neighbour does not, so no reduction.
            EXPECT_EQ(nb.get_vdw_rad(1, 1), 3.8);
            // Types 1 and 21 first meet as (0, 1): atom 0 qualifies and so
            // does atom 1's neighbour, atom 0.
            EXPECT_NEAR(nb.get_vdw_rad(1, 21), hbond_on ? 2.75 : 3.0, 1e-15);
            EXPECT_NEAR(nb.get_vdw_rad14(1, 21), 3.0, 1e-15);
            // (1, 2): the hydrogen qualifies, but atom 2's neighbours do not.
            EXPECT_EQ(nb.get_vdw_rad(21, 1), nb.get_vdw_rad(1, 21));
            EXPECT_EQ(nb.get_vdw_rad(2, 21), 3.04);
            EXPECT_NEAR(nb.get_vdw_eps(1, 21), 0.04, 1e-15);
        }
    }
}

TEST(Kvdw, FewerThanTwoAtomsLeaveTheTablesEmpty)
{
    VdwFixture f(rule_params("MMX", "R-MIN", "RADIUS", "ARITHMETIC", "ARITHMETIC"),
                 {{"C", 0, 0, 0, 2}}, {});
    EXPECT_EQ(f.nonbond->get_vdw_types().get_ntypes(), 3);
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y) {
            EXPECT_EQ(f.nonbond->get_vdw_types().get_vdw_done(x, y), 0);
            EXPECT_EQ(f.nonbond->get_vdw_types().get_vdw_rad(x, y), 0.0);
        }
}
