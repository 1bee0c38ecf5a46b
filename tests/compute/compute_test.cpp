#include "compute/compute.h"

#include "energy/derivs.h"
#include "energy/nonbond.h"
#include "forcefield/forcefield.h"
#include "forcefield/parameters.h"
#include "io/finfo.h"
#include "model/atom.h"
#include "model/fixed.h"
#include "tests/support/cout_capture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/model_builder.h"
#include "tests/support/refdata.h"

#include <Eigen/Core>
#include <QTemporaryDir>
#include <cmath>
#include <fstream>
#include <regex>
#include <gtest/gtest.h>
#include <sstream>

namespace {

std::string read_text(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The program's objects around one calculation driver, with the shipped
// parameter files and an output log of its own.
struct Job {
    Job() : atom(&parameters, &forcefield), finfo(&atom, &forcefield, &parameters, &compute,
                                                   nullptr, &fixed, nullptr, nullptr, nullptr,
                                                   nullptr, nullptr, nullptr)
    {
        atom.init();
        {
            MessageRecorder quiet;  // the OPLS files are not shipped yet
            parameters.read_startup_files(QUARVEX_SOURCE_DIR "/data");
        }
        compute.set_file_info(&finfo);
        finfo.set_qvxOutname(dir.filePath("quarv.out").toStdString());
    }

    void read(const std::string& name)
    {
        const std::string path = test_data_dir() + "/compute/" + name;
        finfo.set_read_file(QString::fromStdString(name), QString::fromStdString(path), 2);
        CoutCapture quiet;
        finfo.readfile(1);
    }

    // The preparation of a job for the field, then the set-up.
    bool setup(int field)
    {
        parameters.get_parameters(field);
        forcefield.set_field(field);
        compute.check_lone_pairs(field);
        CoutCapture quiet;  // parameter look-ups report on standard output
        return compute.setup_calculation();
    }

    std::string log() const { return read_text(finfo.get_qvxOutname()); }

    int n() const { return atom.get_natom(); }

    Eigen::VectorXd gradient()
    {
        compute.gradient();
        Eigen::VectorXd g(3 * n());
        for (int i = 0; i < n(); ++i)
            for (int k = 0; k < 3; ++k)
                g[3 * i + k] = compute.get_derivs()->g_total[i][k];
        return g;
    }

    void shift(int c, double h)
    {
        Eigen::Vector3d p = atom.get_coord(c / 3);
        p[c % 3] += h;
        atom.set_coord(c / 3, p);
    }

    ForceField forcefield;
    Parameters parameters{&forcefield};
    Atom atom;
    Fixed fixed;
    Compute compute{&atom, &forcefield, &parameters, &fixed, nullptr, nullptr};
    Finfo finfo;
    QTemporaryDir dir;
};

struct Sparse {
    std::vector<double> h, hdiag;
    std::vector<int> hinit, hstop, hindex;

    void fill(Compute& c) { c.hessian(h, hinit, hstop, hindex, hdiag); }
    int stored() const { return hstop.empty() ? 0 : hstop.back(); }

    Eigen::MatrixXd dense() const
    {
        const int m = static_cast<int>(hdiag.size());
        Eigen::MatrixXd d = Eigen::MatrixXd::Zero(m, m);
        for (int r = 0; r < m; ++r) {
            d(r, r) = hdiag[r];
            for (int p = hinit[r]; p < hstop[r]; ++p)
                d(r, hindex[p]) = d(hindex[p], r) = h[p];
        }
        return d;
    }
};

struct Case {
    const char* file;
    int field;
    // Relative tolerance of the Hessian: the MM3 angle-angle rows and the MMX
    // in-plane angle rows are one-sided differences, good to about their step
    // times the third derivative.
    double hessian_tol;
};

std::string case_name(const testing::TestParamInfo<Case>& info)
{
    std::string f = info.param.file;
    return f.substr(0, f.find('.')) + "_field" + std::to_string(info.param.field);
}

const Case shipped_fields[] = {{"ethanol.sdf", 1, 1e-5},     {"ethanol.sdf", 3, 1e-5},
                               {"ethanol.sdf", 7, 1e-6},     {"methylamide.sdf", 1, 1e-5},
                               {"methylamide.sdf", 3, 1e-5}, {"methylamide.sdf", 7, 1e-6},
                               {"ethanol.sdf", 8, 1e-6},     {"ethanol.sdf", 9, 1e-6},
                               {"methylamide.sdf", 8, 1e-6}, {"methylamide.sdf", 9, 1e-6}};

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

TEST(ComputeHessian, CutoffZeroStoresTheWholeUpperTriangleAndAHugeOneOnlyTheOwnBlocks)
{
    Job job;
    job.read("methylamide.sdf");
    ASSERT_TRUE(job.setup(7));
    const int m = 3 * job.n();
    Sparse all;
    all.fill(job.compute);
    EXPECT_EQ(all.stored(), m * (m - 1) / 2);
    job.compute.set_hess_cutoff(1e30);
    Sparse own;
    own.fill(job.compute);
    EXPECT_EQ(own.stored(), m);
    for (int i = 0; i < job.n(); ++i)
        for (int a = 0; a < 3; ++a)
            EXPECT_EQ(own.hstop[3 * i + a] - own.hinit[3 * i + a], 2 - a);
    job.compute.end_calculation();
}

// The caller's vectors may be too short (or empty): they grow, and the
// values are those of vectors sized for the full triangle.
TEST(ComputeHessian, ShortStorageGrowsToTheValuesOfFullStorage)
{
    Job job;
    job.read("ethanol.sdf");
    ASSERT_TRUE(job.setup(3));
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
    ASSERT_TRUE(job.setup(7));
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
    ASSERT_TRUE(job.setup(7));
    for (int i = 0; i < job.n(); ++i)
        EXPECT_TRUE(job.atom.get_use(i));
    job.compute.end_calculation();
}

TEST(ComputeEnergyBlock, MatchesTheGoldenText)
{
    Job job;
    job.read("methylamide.sdf");
    ASSERT_TRUE(job.setup(7));
    job.compute.energy();
    job.compute.write_energy_block("\nInitial Energy : ");
    job.compute.end_calculation();
    EXPECT_EQ(job.log(), read_text(test_data_dir() + "/compute/energy_block_mmff94.txt"));
}

TEST(ComputeEnergyBlock, SolvationLineOnlyWithGbsa)
{
    Job job;
    job.read("ethanol.sdf");
    ASSERT_TRUE(job.setup(3));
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

TEST(ComputeSetup, BusyFromSetupToEnd)
{
    Job job;
    job.read("ethanol.sdf");
    EXPECT_FALSE(job.compute.is_busy());
    ASSERT_TRUE(job.setup(7));
    EXPECT_TRUE(job.compute.is_busy());
    job.compute.end_calculation();
    EXPECT_FALSE(job.compute.is_busy());
    EXPECT_EQ(job.compute.get_derivs(), nullptr);
}

// A carbon-selenium bond has neither a row nor an estimate: the set-up fails
// after the message, stays busy until its end, and the end frees everything.
TEST(ComputeSetup, MissingBondParametersFailAndTheEndFreesEverything)
{
    auto model = build_model({{"C", 0, 0, 0, 1}, {"Se", 1.9, 0, 0, 60}}, {{0, 1}}, 1);
    Fixed fixed;
    model->parameters.readfile(test_data_dir() + "/energy/bond_mmx.prm");
    model->forcefield.set_field(1);
    Compute compute(&model->atom, &model->forcefield, &model->parameters, &fixed, nullptr, nullptr);
    MessageRecorder boxes;
    CoutCapture quiet;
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

// The united-atom set-up deletes the hydrogens between the heavy atoms:
// fixed atoms, restraints and user charges still name the same atoms, and
// those that named a deleted hydrogen are gone.
TEST(ComputeSetup, UnitedAtomDeletionKeepsRestraintsOnTheirAtoms)
{
    // H C H H O H: the heavy atoms move from 1 and 4 to 0 and 1.
    auto model = build_model({{"H", -0.4, 1.0, 0, 5}, {"C", 0, 0, 0, 1}, {"H", -0.4, -0.5, 0.9, 5},
                              {"H", -0.4, -0.5, -0.9, 5}, {"O", 1.43, 0, 0, 6}, {"H", 1.7, 0.9, 0, 21}},
                             {{0, 1}, {1, 2}, {1, 3}, {1, 4}, {4, 5}}, 8);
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
    CoutCapture quiet;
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

TEST(ComputeSetup, InitClearsResultsAndOptionsButKeepsTheCutoff)
{
    Job job;
    job.compute.set_stopJob(1);
    job.compute.set_output_level(false);
    job.compute.set_added_param(true);
    job.compute.set_hess_cutoff(0.5);
    job.compute.init();
    EXPECT_EQ(job.compute.get_stopJob(), 0);
    EXPECT_TRUE(job.compute.do_output());
    EXPECT_FALSE(job.compute.get_added_param());
    EXPECT_EQ(job.compute.get_hess_cutoff(), 0.5);
}

TEST(ComputeCharges, SetupAssignsTheFieldsChargesAndTheSweepsCountThem)
{
    // Acetamide under MMFF94: the charges of RDKit's MMFF94 and the
    // buffered term in the listing; under the OPLS fields the plain term.
    Job job;
    job.read("methylamide.sdf");
    ASSERT_TRUE(job.setup(7));
    const std::vector<double> mmff = {0.061, 0.569, -0.57, -0.8, 0.0, 0.0, 0.0, 0.37, 0.37};
    for (int i = 0; i < job.n(); ++i) {
        EXPECT_NEAR(job.atom.get_charge(i), mmff[i], 1e-12) << i;
        EXPECT_EQ(job.compute.get_nonbond()->get_sigma_charge(i), job.atom.get_charge(i));
    }
    job.compute.print_energy();
    job.compute.end_calculation();
    EXPECT_NE(job.log().find("Buffered Charge-Charge Interactions\n"), std::string::npos);
    EXPECT_NE(job.log().find("QQ:  O(  3) -  H(  9) :   -0.570   0.370"), std::string::npos);

    for (int field : {8, 9}) {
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
