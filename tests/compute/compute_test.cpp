#include "compute/compute.h"
#include "compute/preconditioner.h"
#include "tests/compute/compute_job.h"

#include "energy/bonds.h"
#include "energy/cbond.h"
#include "energy/derivs.h"
#include "energy/nonbond.h"
#include "forcefield/forcefield.h"
#include "forcefield/parameters.h"
#include "io/finfo.h"
#include "model/atom.h"
#include "model/fixed.h"
#include "tests/support/message_recorder.h"
#include "tests/support/model_builder.h"
#include "tests/support/refdata.h"

#include <Eigen/Core>
#include <algorithm>
#include <QTemporaryDir>
#include <cmath>
#include <fstream>
#include <regex>
#include <gtest/gtest.h>
#include <sstream>

namespace {

struct Case {
    const char* file;
    Field field;
    // Relative tolerance of the Hessian: the MM3 angle-angle rows and the MMX
    // in-plane angle rows are one-sided differences, good to about their step
    // times the third derivative.
    double hessian_tol;
};

std::string case_name(const testing::TestParamInfo<Case>& info)
{
    std::string f = info.param.file;
    std::replace(f.begin(), f.end(), '/', '_');
    return f.substr(0, f.find('.')) + "_field" + std::to_string(field_code(info.param.field));
}

const Case shipped_fields[] = {{"ethanol.sdf", Field::MMX, 1e-5},     {"ethanol.sdf", Field::MM3, 1e-5},
                               {"ethanol.sdf", Field::MMFF94, 1e-6},     {"methylamide.sdf", Field::MMX, 1e-5},
                               {"methylamide.sdf", Field::MM3, 1e-5}, {"methylamide.sdf", Field::MMFF94, 1e-6},
                               {"ethanol.sdf", Field::OPLSUA, 1e-6},     {"ethanol.sdf", Field::OPLSAA, 1e-6},
                               {"methylamide.sdf", Field::OPLSUA, 1e-6}, {"methylamide.sdf", Field::OPLSAA, 1e-6},
                               {"methanol_dimer.sdf", Field::MMX, 1e-5}, {"methanol_dimer.sdf", Field::MM3, 1e-4},
                               // A metal with two ordinary bonds (a metal angle) and a
                               // coordination bond.
                               {"mg_complex.qvx", Field::MMX, 1e-5},  {"mg_complex.qvx", Field::MM3, 1e-5},
                               {"mg_complex.qvx", Field::MMFF94, 1e-6},  {"mg_complex.qvx", Field::OPLSAA, 1e-6},
                               // Hydrogens on the coordinated carbon: the metal and they
                               // are 1-3 to each other from either side.
                               {"mg_methyl_ligand.qvx", Field::MMX, 1e-5}, {"mg_methyl_ligand.qvx", Field::OPLSAA, 1e-6},
                               // An amide anion: its charge, and under MMX its pi system.
                               {"ions/nma_anion.sdf", Field::MMX, 1e-5}, {"ions/nma_anion.sdf", Field::MM3, 1e-5},
                               {"ions/nma_anion.sdf", Field::OPLSUA, 1e-6}, {"ions/anilide.sdf", Field::MMX, 1e-5}};

class ComputeSweeps : public testing::TestWithParam<Case> {};

}  // namespace

TEST_P(ComputeSweeps, TotalIsTheSumOfTheTermsInEverySweep)
{
    Job job;
    job.read(GetParam().file);
    ASSERT_TRUE(job.setup(GetParam().field));
    Derivs& d = *job.compute.get_derivs();
    const double e = job.compute.energy();
    EXPECT_NE(e, 0.0);
    const double sum = d.e_bond + d.e_angle + d.e_strbnd + d.e_vdw14 + d.e_vdw + d.e_torsion
                       + d.e_elec + d.e_opbend + d.e_angang + d.e_strtor + d.e_hbond + d.e_imptor
                       + d.e_solv;
    EXPECT_NEAR(e, sum, 1e-12);
    job.compute.gradient();
    EXPECT_NEAR(d.get_total_energy(), e, 1e-9);
    job.compute.print_energy();
    EXPECT_NEAR(d.get_total_energy(), e, 1e-9);
    job.compute.end_calculation();

    // The same calculation again gives the same energy.
    ASSERT_TRUE(job.setup(GetParam().field));
    EXPECT_NEAR(job.compute.energy(), e, 1e-9);
    job.compute.end_calculation();
}

// With the first atom fixed: the gradient of the atoms in use is the central
// difference of the energy, the Hessian the central difference of the
// gradient, and the fixed atom's rows are empty.
TEST_P(ComputeSweeps, DerivativesMatchCentralDifferences)
{
    Job job;
    job.read(GetParam().file);
    job.fixed.set_fixed_atoms(0);
    ASSERT_TRUE(job.setup(GetParam().field));
    const int m = 3 * job.n();
    const double step = 1e-5;
    const Eigen::VectorXd g = job.gradient();
    Sparse s;
    s.fill(job.compute);
    const Eigen::MatrixXd hess = s.dense();
    for (int c = 3; c < m; ++c) {
        job.shift(c, step);
        const double ep = job.compute.energy();
        const Eigen::VectorXd gp = job.gradient();
        job.shift(c, -2 * step);
        const double em = job.compute.energy();
        const Eigen::VectorXd gm = job.gradient();
        job.shift(c, step);
        const double dg = (ep - em) / (2 * step);
        EXPECT_NEAR(g[c], dg, 1e-5 * (1 + std::fabs(dg))) << "coordinate " << c;
        for (int r = 3; r < m; ++r) {
            const double dh = (gp[r] - gm[r]) / (2 * step);
            EXPECT_NEAR(hess(r, c), dh, 1e-4 + GetParam().hessian_tol * std::fabs(dh)) << r << ", " << c;
        }
    }
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(s.hinit[r], 0);
        EXPECT_EQ(s.hstop[r], 0);
        EXPECT_EQ(s.hdiag[r], 0.0);
    }
    job.compute.end_calculation();
}

INSTANTIATE_TEST_SUITE_P(ShippedFields, ComputeSweeps, testing::ValuesIn(shipped_fields), case_name);

// A methanol dimer, the hydroxyl hydrogen of the first (atom 6) donating
// to the oxygen of the second (atom 8). MMX evaluates the hydrogen bonds to
// the lone pairs in their own term, before the van der Waals terms in the
// energy sweep and after them in the listing; MM3 folds them into its
// exp-6 term.
TEST(ComputeHydrogenBonds, MmxHasItsOwnTermAndMm3ListsThemAsVdwPairs)
{
    Job job;
    job.read("methanol_dimer.sdf");
    ASSERT_TRUE(job.setup(Field::MMX));
    EXPECT_EQ(job.forcefield.get_use_hbond(), 1);
    job.compute.energy();
    EXPECT_LT(job.compute.get_derivs()->e_hbond, 0.0);
    job.compute.print_energy();
    const std::string mmx = job.log();
    const size_t buck = mmx.find("VDW Terms - Buckingham Potential");
    const size_t hb = mmx.find("Hydrogen Bonding Terms in MMX");
    ASSERT_NE(hb, std::string::npos);
    EXPECT_LT(buck, hb);
    job.compute.end_calculation();
    EXPECT_EQ(job.compute.get_hbond(), nullptr);

    ASSERT_TRUE(job.setup(Field::MM3));
    EXPECT_EQ(job.forcefield.get_use_hbond(), 0);
    EXPECT_EQ(job.compute.get_hbond(), nullptr);
    job.compute.energy();
    EXPECT_EQ(job.compute.get_derivs()->e_hbond, 0.0);
    job.compute.print_energy();
    EXPECT_NE(job.log().find("VDW_MM3_HB:  H(  6) -  O(  8) : ", mmx.size()), std::string::npos);
    job.compute.end_calculation();
}

TEST(ComputeHessian, CutoffZeroStoresTheWholeUpperTriangleAndAHugeOneOnlyTheOwnBlocks)
{
    Job job;
    job.read("methylamide.sdf");
    ASSERT_TRUE(job.setup(Field::MMFF94));
    const int m = 3 * job.n();
    Sparse all;
    all.fill(job.compute);
    EXPECT_EQ(all.stored(), m * (m - 1) / 2);
    Sparse own;
    own.fill(job.compute, 1e30);
    EXPECT_EQ(own.stored(), m);
    for (int i = 0; i < job.n(); ++i)
        for (int a = 0; a < 3; ++a)
            EXPECT_EQ(own.hstop[3 * i + a] - own.hinit[3 * i + a], 2 - a);
    job.compute.end_calculation();
}

// The Hessian store under a cut-off, against the full Hessian of a loose
// cluster of small molecules (many weak blocks between them): every block
// of two atoms whose largest entry reaches the cut-off is kept with the
// full Hessian's values, and only those. The Newton steps take their
// products and preconditioners from such a store.
TEST(ComputeHessian, CutoffKeepsExactlyTheBlocksThatReachIt)
{
    Job job;
    job.read("cluster.sdf");
    ASSERT_TRUE(job.setup(Field::MMFF94));
    const int m = 3 * job.n();
    Sparse all;
    all.fill(job.compute);
    const Eigen::MatrixXd full = all.dense();
    for (double cutoff : {Preconditioner::factor_cutoff(m), 0.1, 1.0}) {
        SCOPED_TRACE(cutoff);
        Sparse cut;
        cut.fill(job.compute, cutoff);
        const Eigen::MatrixXd kept = cut.dense();
        int blocks = 0, dropped = 0;
        for (int i = 0; i < job.n(); ++i)
            for (int j = i; j < job.n(); ++j) {
                const Eigen::Matrix3d f = full.block(3 * i, 3 * j, 3, 3);
                const bool reaches = i == j || f.cwiseAbs().maxCoeff() >= cutoff;
                const Eigen::Matrix3d expected = reaches ? f : Eigen::Matrix3d::Zero();
                const Eigen::Matrix3d stored = kept.block(3 * i, 3 * j, 3, 3);
                ASSERT_EQ(stored, expected) << i << " " << j;
                blocks += reaches;
                dropped += !reaches && f != Eigen::Matrix3d::Zero();
            }
        EXPECT_GT(dropped, 0) << "the cut-off leaves blocks out";
        EXPECT_EQ(cut.stored(), 9 * (blocks - job.n()) + 3 * job.n());
    }
    job.compute.end_calculation();
}

// The caller's vectors may be too short (or empty): they grow, and the
// values are those of vectors sized for the full triangle.
TEST(ComputeHessian, ShortStorageGrowsToTheValuesOfFullStorage)
{
    Job job;
    job.read("ethanol.sdf");
    ASSERT_TRUE(job.setup(Field::MM3));
    const int m = 3 * job.n();
    Sparse full;
    full.h.assign(m * (m - 1) / 2, 0.0);
    full.hindex.assign(m * (m - 1) / 2, 0);
    full.fill(job.compute);
    Sparse tight;
    tight.h.assign(1, 0.0);
    tight.hindex.assign(1, 0);
    tight.fill(job.compute);
    EXPECT_EQ(tight.stored(), full.stored());
    EXPECT_EQ(tight.dense(), full.dense());
    job.compute.end_calculation();
}

TEST(ComputeHessian, EveryAtomFixedGivesEmptyRowsAndAZeroDiagonal)
{
    Job job;
    job.read("ethanol.sdf");
    for (int i = 0; i < job.n(); ++i)
        job.fixed.set_fixed_atoms(i);
    ASSERT_TRUE(job.setup(Field::MMFF94));
    Sparse s;
    s.fill(job.compute);
    EXPECT_EQ(s.stored(), 0);
    for (int r = 0; r < 3 * job.n(); ++r) {
        EXPECT_EQ(s.hinit[r], 0);
        EXPECT_EQ(s.hdiag[r], 0.0);
    }
    job.compute.end_calculation();

    // Without the restraints the next calculation uses every atom again.
    job.fixed.init_fixed_atoms();
    ASSERT_TRUE(job.setup(Field::MMFF94));
    for (int i = 0; i < job.n(); ++i)
        EXPECT_TRUE(job.atom.get_use(i));
    job.compute.end_calculation();
}

TEST(ComputeEnergyBlock, MatchesTheGoldenText)
{
    Job job;
    job.read("methylamide.sdf");
    ASSERT_TRUE(job.setup(Field::MMFF94));
    job.compute.energy();
    job.compute.write_energy_block("\nInitial Energy : ");
    job.compute.end_calculation();
    EXPECT_EQ(job.log(), read_text(test_data_dir() + "/compute/energy_block_mmff94.txt"));
}

TEST(ComputeEnergyBlock, SolvationLineOnlyWithGbsa)
{
    Job job;
    job.read("ethanol.sdf");
    ASSERT_TRUE(job.setup(Field::MM3));
    job.compute.energy();
    job.compute.write_energy_block("\nFinal Energy : ");
    EXPECT_EQ(job.log().find("Solvation: "), std::string::npos);
    EXPECT_TRUE(std::regex_search(job.log(), std::regex("Strtor: \\S+\nDielectric Const: 1.5\n\n")));
    job.forcefield.set_use_gbsa(1);
    job.compute.write_energy_block("\nFinal Energy : ");
    EXPECT_TRUE(std::regex_search(
        job.log(), std::regex("Strtor: \\S+\nSolvation: 0\n\nDielectric Const: 1.5\n\n")));
    job.compute.end_calculation();
}

// With GB/SA on, the set-up makes the solvation term and the sweeps add it
// last: its energy is in the total and its gradient, Born radii included,
// is the central difference of the energy.
TEST(ComputeSolvation, GbsaTermJoinsTheSweeps)
{
    Job job;
    job.read("ethanol.sdf");
    job.forcefield.set_use_gbsa(1);
    ASSERT_TRUE(job.setup(Field::MMFF94));
    ASSERT_NE(job.compute.get_solvation(), nullptr);
    for (int i = 0; i < job.n(); ++i)
        job.atom.set_charge(i, job.atom.get_atomnum(i) == 8 ? -0.6 : 0.1);
    const Derivs& d = *job.compute.get_derivs();
    const double e = job.compute.energy();
    const double solvation = d.e_solv;
    EXPECT_LT(solvation, 0.0);
    job.forcefield.set_use_gbsa(0);
    EXPECT_NEAR(job.compute.energy(), e - solvation, 1e-9);
    job.forcefield.set_use_gbsa(1);
    const Eigen::VectorXd g = job.gradient();
    const double step = 1e-5;
    for (int c = 0; c < 3 * job.n(); ++c) {
        job.shift(c, step);
        const double ep = job.compute.energy();
        job.shift(c, -2 * step);
        const double em = job.compute.energy();
        job.shift(c, step);
        EXPECT_NEAR(g[c], (ep - em) / (2 * step), 1e-5) << "coordinate " << c;
    }
    job.compute.print_energy();
    EXPECT_NE(job.log().find("Solvation Polar Term  and Total Energy"), std::string::npos);
    job.compute.end_calculation();
    EXPECT_EQ(job.compute.get_solvation(), nullptr);
}

TEST(ComputeSetup, BusyFromSetupToEnd)
{
    Job job;
    job.read("ethanol.sdf");
    EXPECT_FALSE(job.compute.is_busy());
    ASSERT_TRUE(job.setup(Field::MMFF94));
    EXPECT_TRUE(job.compute.is_busy());
    job.compute.end_calculation();
    EXPECT_FALSE(job.compute.is_busy());
    EXPECT_EQ(job.compute.get_derivs(), nullptr);
}

// A carbon-selenium bond has neither a row nor an estimate: the set-up fails
// after the message, stays busy until its end, and the end frees everything.
TEST(ComputeSetup, MissingBondParametersFailAndTheEndFreesEverything)
{
    auto model = build_model({{"C", 0, 0, 0, 1}, {"Se", 1.9, 0, 0, 60}}, {{0, 1}}, Field::MMX);
    Fixed fixed;
    model->parameters.readfile(test_data_dir() + "/energy/bond_mmx.prm");
    model->forcefield.set_field(Field::MMX);
    Compute compute(&model->atom, &model->forcefield, &model->parameters, &fixed, nullptr, nullptr);
    MessageRecorder boxes;
    EXPECT_FALSE(compute.setup_calculation());
    EXPECT_TRUE(boxes.saw_text("Missing bond parameters for atoms: "));
    EXPECT_TRUE(compute.is_busy());
    EXPECT_NE(compute.get_bonds(), nullptr);
    compute.end_calculation();
    EXPECT_FALSE(compute.is_busy());
    EXPECT_EQ(compute.get_bonds(), nullptr);
    EXPECT_EQ(compute.get_angles(), nullptr);
    EXPECT_EQ(compute.get_derivs(), nullptr);
}

// An atom of an element the field's own set does not cover, and that is no
// metal centre, fails the set-up with a box naming it and its element, under
// every field, and a minimisation then moves nothing: boron, aluminium,
// selenium, tin and tellurium under MMFF94 and OPLS-AA, aluminium under
// every field, and the heavier main-group elements OPLS-UA lacks. Germanium
// and arsenic, typed as metal centres, run on the generic rows; an element
// the field covers runs on its own rows.
TEST(ComputeSetup, AtomsTheFieldCannotTreatFailTheSetupNamingThem)
{
    const char* const molecules[] = {"boron trifluoride", "borane", "trimethylborane", "tetramethylsilane",
                                     "tetramethylgermane", "tetramethyltin", "trimethylaluminium",
                                     "trimethylarsine", "dimethyl selenide", "dimethyl telluride", "ethanol"};
    // Per molecule: the element named, "" for a set-up.
    struct FieldCase {
        Field code;
        const char* name;
        std::vector<const char*> refused;
    };
    const FieldCase fields[] = {
        {Field::MMX, "MMX", {"", "", "", "", "", "", "Al", "", "", "", ""}},
        {Field::MM3, "MM3", {"", "", "", "", "", "", "Al", "", "", "", ""}},
        {Field::MMFF94, "MMFF94", {"B", "B", "B", "", "", "Sn", "Al", "", "Se", "Te", ""}},
        {Field::OPLSAA, "OPLSAA", {"B", "B", "B", "", "", "Sn", "Al", "", "Se", "Te", ""}},
        {Field::OPLSUA, "United Atom", {"B", "B", "B", "Si", "Ge", "Sn", "Al", "As", "Se", "Te", ""}},
    };
    const std::string path = test_data_dir() + "/compute/field_elements.sdf";
    for (const FieldCase& f : fields)
        for (int k = 0; k < 11; ++k) {
            SCOPED_TRACE(std::string(molecules[k]) + " under " + f.name);
            Job job;
            job.finfo.set_read_file("field_elements.sdf", QString::fromStdString(path), 2);
            {
                job.finfo.readfile(k + 1);
            }
            ASSERT_EQ(job.atom.get_struct_title(), molecules[k]);
            MessageRecorder boxes;
            const bool ready = job.setup(f.code);
            job.compute.end_calculation();
            const std::string refused = f.refused[k];
            EXPECT_EQ(ready, refused.empty());
            if (!refused.empty()) {
                ASSERT_EQ(boxes.messages.size(), 1u);
                EXPECT_EQ(boxes.messages[0].title, "Missing Atom Parameters");
                // The first atom of that element, numbered from 1.
                int first = 0;
                while (job.atom.get_atom_symbol(first) != refused)
                    ++first;
                EXPECT_TRUE(boxes.saw_text("Atom " + std::to_string(first + 1) + " (" + refused + ") has no " +
                                           f.name + " "))
                    << boxes.messages[0].text;
            }
            if (ready)
                continue;
            // Nothing moves: every atom stays where one was (the united-atom
            // set-up folds hydrogens into their atoms before it refuses).
            std::vector<Eigen::Vector3d> before;
            for (int i = 0; i < job.n(); ++i)
                before.push_back(job.atom.get_coord(i));
            job.forcefield.set_field(f.code);
            job.parameters.get_parameters(f.code);
            job.compute.do_minimize();
            if (f.code != Field::OPLSUA) {
                EXPECT_EQ(job.n(), static_cast<int>(before.size()));
            }
            for (int i = 0; i < job.n(); ++i)
                EXPECT_NE(std::find(before.begin(), before.end(), job.atom.get_coord(i)), before.end()) << i;
            EXPECT_EQ(job.log().find("Final Energy"), std::string::npos);
        }
}

// The united-atom set-up deletes the hydrogens between the heavy atoms:
// fixed atoms, restraints and user charges still name the same atoms, and
// those that named a deleted hydrogen are gone.
TEST(ComputeSetup, UnitedAtomDeletionKeepsRestraintsOnTheirAtoms)
{
    // H C H H O H: the heavy atoms move from 1 and 4 to 0 and 1.
    auto model = build_model({{"H", -0.4, 1.0, 0, 5}, {"C", 0, 0, 0, 1}, {"H", -0.4, -0.5, 0.9, 5},
                              {"H", -0.4, -0.5, -0.9, 5}, {"O", 1.43, 0, 0, 6}, {"H", 1.7, 0.9, 0, 21}},
                             {{0, 1}, {1, 2}, {1, 3}, {1, 4}, {4, 5}}, Field::OPLSUA);
    Fixed fixed;
    fixed.set_fixed_atoms(4);
    fixed.set_fixed_atoms(2);
    fixed.set_fixed_dist(1, 4, 1.5, 10.0);
    fixed.set_fixed_dist(0, 4, 2.0, 10.0);
    fixed.set_fixed_angle(0, 1, 4, 109.0, 1.0);
    model->atom.add_user_charge(4, -1);
    model->atom.add_user_charge(3, 1);
    Compute compute(&model->atom, &model->forcefield, &model->parameters, &fixed, nullptr, nullptr);
    MessageRecorder boxes;
    compute.setup_calculation();
    compute.end_calculation();

    Atom& a = model->atom;
    ASSERT_EQ(a.get_natom(), 3);  // C, O and the hydroxyl hydrogen
    ASSERT_EQ(fixed.get_nfix_atoms(), 1);
    EXPECT_EQ(a.get_atomnum(fixed.get_fixed_atoms(0)), 8);
    EXPECT_FALSE(a.get_use(fixed.get_fixed_atoms(0)));
    ASSERT_EQ(fixed.get_nfix_dist(), 1);
    int i = -1, j = -1;
    double value = 0.0, fc = 0.0;
    fixed.get_fixed_distance(0, &i, &j, &value, &fc);
    EXPECT_EQ(std::make_pair(a.get_atomnum(i), a.get_atomnum(j)), std::make_pair(6, 8));
    EXPECT_EQ(value, 1.5);
    EXPECT_EQ(fixed.get_nfix_angle(), 0);
    ASSERT_EQ(a.get_nuser_charge(), 1);
    EXPECT_EQ(a.get_atomnum(a.get_user_charge(0).a), 8);
    EXPECT_EQ(a.get_user_charge(0).b, -1);
}

TEST(ComputeSetup, InitClearsResultsAndOptions)
{
    Job job;
    job.compute.set_stopJob(1);
    job.compute.set_output_level(false);
    job.compute.set_added_param(true);
    job.compute.init();
    EXPECT_EQ(job.compute.get_stopJob(), 0);
    EXPECT_TRUE(job.compute.do_output());
    EXPECT_FALSE(job.compute.get_added_param());
}

TEST(ComputeCharges, SetupAssignsTheFieldsChargesAndTheSweepsCountThem)
{
    // Acetamide under MMFF94: the charges of RDKit's MMFF94 and the
    // buffered term in the listing; under the OPLS fields the plain term.
    Job job;
    job.read("methylamide.sdf");
    ASSERT_TRUE(job.setup(Field::MMFF94));
    const std::vector<double> mmff = {0.061, 0.569, -0.57, -0.8, 0.0, 0.0, 0.0, 0.37, 0.37};
    for (int i = 0; i < job.n(); ++i) {
        EXPECT_NEAR(job.atom.get_charge(i), mmff[i], 1e-12) << i;
        EXPECT_EQ(job.compute.get_nonbond()->get_sigma_charge(i), job.atom.get_charge(i));
    }
    job.compute.print_energy();
    job.compute.end_calculation();
    EXPECT_NE(job.log().find("Buffered Charge-Charge Interactions\n"), std::string::npos);
    EXPECT_NE(job.log().find("QQ:  O(  3) -  H(  9) :   -0.570   0.370"), std::string::npos);

    for (Field field : {Field::OPLSUA, Field::OPLSAA}) {
        Job opls;
        opls.read("methylamide.sdf");
        ASSERT_TRUE(opls.setup(field));
        double total = 0.0;
        for (int i = 0; i < opls.n(); ++i)
            total += opls.atom.get_charge(i);
        EXPECT_NEAR(total, 0.0, 1e-9) << field;
        EXPECT_LT(opls.atom.get_charge(2), -0.3) << field;  // the carbonyl oxygen
        opls.compute.energy();
        EXPECT_NE(opls.compute.get_derivs()->e_elec, 0.0) << field;
        opls.compute.print_energy();
        opls.compute.end_calculation();
        EXPECT_NE(opls.log().find("Charge-Charge Interactions : Diele  = "), std::string::npos);
    }
}

// MM3 carries its electrostatics in bond dipoles: the set-up assigns them and
// clears the charges, every sweep counts the dipole-dipole energy, and the
// listing shows both dipole terms. No other field assigns dipoles.
TEST(ComputeSetup, MM3AssignsBondDipolesAndTheSweepsCountThem)
{
    Job job;
    job.read("methylamide.sdf");
    for (int i = 0; i < job.n(); ++i)
        job.atom.set_charge(i, 0.1);
    ASSERT_TRUE(job.setup(Field::MM3));
    const Bonds& bonds = *job.compute.get_bonds();
    int dipoles = 0;
    for (int n = 0; n < bonds.get_nbnd(); ++n)
        dipoles += bonds.has_dipole(n) ? 1 : 0;
    EXPECT_GT(dipoles, 2);
    for (int i = 0; i < job.n(); ++i)
        EXPECT_EQ(job.atom.get_charge(i), 0.0);
    Derivs& d = *job.compute.get_derivs();
    job.compute.energy();
    const double elec = d.e_elec;
    EXPECT_NE(elec, 0.0);
    job.compute.gradient();
    EXPECT_NEAR(d.e_elec, elec, 1e-12);
    job.compute.print_energy();
    EXPECT_NEAR(d.e_elec, elec, 1e-12);
    const std::string log = job.log();
    EXPECT_NE(log.find("\nBond Dipole Terms\n"), std::string::npos);
    EXPECT_NE(log.find("\nCharge-Dipole Interactions \n"), std::string::npos);
    job.compute.end_calculation();

    ASSERT_TRUE(job.setup(Field::MMFF94));
    for (int n = 0; n < job.compute.get_bonds()->get_nbnd(); ++n)
        EXPECT_FALSE(job.compute.get_bonds()->has_dipole(n));
    job.compute.end_calculation();
}

// A structure with coordination bonds gets the coordination-bond term and
// the metal-angle repulsion in every field; the next structure without them
// gets neither, and the end of each calculation frees the term.
TEST(ComputeSetup, CoordinationBondTermFollowsTheStructure)
{
    for (Field field : {Field::MMX, Field::MM3, Field::MMFF94, Field::OPLSAA}) {
        SCOPED_TRACE(field);
        Job job;
        job.read("mg_complex.qvx");
        ASSERT_TRUE(job.setup(field));
        ASSERT_NE(job.compute.get_cbond(), nullptr);
        EXPECT_EQ(job.compute.get_cbond()->get_nentries(), 1);
        EXPECT_EQ(job.forcefield.get_use_coordb(), 1);
        EXPECT_EQ(job.forcefield.get_use_highcoord(), 1);
        const double e = job.compute.energy();
        EXPECT_TRUE(std::isfinite(e));
        job.compute.print_energy();
        EXPECT_NEAR(job.compute.get_derivs()->get_total_energy(), e, 1e-9);
        const std::string log = job.log();
        EXPECT_NE(log.find("\nPOS Metal Atom Angles (At1 - Metal - At2\n"), std::string::npos);
        EXPECT_NE(log.find("\nCBND: Mg(  1) -  C( 10) :    2.361"), std::string::npos);
        EXPECT_EQ(log.find("nan"), std::string::npos);
        job.compute.end_calculation();
        EXPECT_EQ(job.compute.get_cbond(), nullptr);

        job.atom.init();
        job.read("ethanol.sdf");
        ASSERT_TRUE(job.setup(field));
        EXPECT_EQ(job.compute.get_cbond(), nullptr);
        EXPECT_EQ(job.forcefield.get_use_coordb(), 0);
        EXPECT_EQ(job.forcefield.get_use_highcoord(), 0);
        job.compute.end_calculation();
    }
}
