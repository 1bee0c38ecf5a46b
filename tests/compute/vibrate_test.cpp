#include "compute/compute.h"
#include "compute/symname.h"
#include "tests/compute/compute_job.h"

#include "energy/derivs.h"
#include "io/finfo.h"
#include "model/freqdata.h"

#include <Eigen/Eigenvalues>
#include <Eigen/Geometry>
#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <regex>

namespace {

const Field MMFF94 = Field::MMFF94;

// cm-1 per square root of kcal/(mol A^2 amu).
const double WAVENUMBER = 108.59135871646119;

// Wavenumbers of the Hessian that central differences of the analytic
// gradient give, in descending order.
std::vector<double> reference_wavenumbers(Job& job, Field field)
{
    const int m = 3 * job.n();
    Eigen::MatrixXd hessian(m, m);
    if (!job.setup(field))
        return {};
    const double step = 1e-4;
    for (int c = 0; c < m; ++c) {
        job.shift(c, step);
        const Eigen::VectorXd gp = job.gradient();
        job.shift(c, -2 * step);
        const Eigen::VectorXd gm = job.gradient();
        job.shift(c, step);
        hessian.col(c) = (gp - gm) / (2 * step);
    }
    job.compute.end_calculation();
    for (int r = 0; r < m; ++r)
        for (int c = 0; c < m; ++c)
            hessian(r, c) /= std::sqrt(job.atom.get_atomwt(r / 3) * job.atom.get_atomwt(c / 3));
    const Eigen::MatrixXd symmetric = 0.5 * (hessian + hessian.transpose());
    Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> eigen(symmetric);
    std::vector<double> w;
    for (int k = 0; k < m; ++k)
        w.push_back(WAVENUMBER * std::sqrt(std::fabs(eigen.eigenvalues()[k])));
    std::sort(w.rbegin(), w.rend());
    return w;
}

std::vector<double> stored_wavenumbers(const FreqData& f)
{
    std::vector<double> w;
    for (int i = 0; i < f.get_nvib(); ++i)
        w.push_back(f.get_frequency(i));
    return w;
}

// The fundamentals the report lists: wavenumber and species label.
std::vector<std::pair<double, std::string>> reported_fundamentals(const std::string& log)
{
    std::vector<std::pair<double, std::string>> modes;
    const std::regex line("\n[0-9]+ +(-?[0-9.]+)  (\\S+) +[0-9.]+(?=\n)");
    for (std::sregex_iterator m(log.begin(), log.end(), line), end; m != end; ++m)
        modes.emplace_back(std::stod((*m)[1]), (*m)[2]);
    return modes;
}

// The species labels of the fundamentals from the report in the log.
std::vector<std::string> reported_species(const std::string& log)
{
    std::vector<std::string> labels;
    for (const auto& mode : reported_fundamentals(log))
        labels.push_back(mode.second);
    return labels;
}

// Every digit masked and every minus sign blanked: the layout, widths
// included, is compared and not the values.
std::string digits_masked(const std::string& text)
{
    return std::regex_replace(std::regex_replace(text, std::regex("-(?=[0-9])"), " "),
                              std::regex("[0-9]"), "#");
}

struct Molecule {
    const char* file;
    std::vector<std::string> species;  // of the fundamentals, largest first
};

std::string molecule_name(const testing::TestParamInfo<Molecule>& info)
{
    std::string f = info.param.file;
    return f.substr(0, f.find('.'));
}

// The normal-mode job on a structure at its MMFF94 minimum, turned first
// by the rotation when one is given.
struct Analysis {
    explicit Analysis(const char* file, const Eigen::Matrix3d& turn = Eigen::Matrix3d::Identity(),
                      Field field = MMFF94)
    {
        job.read(file);
        for (int i = 0; i < job.n(); ++i)
            job.atom.set_coord(i, turn * job.atom.get_coord(i));
        job.forcefield.set_field(field);
        newton_minimum(job, field);
        job.compute.do_normalmode(vib);
    }
    Job job;
    const std::string vib = job.dir.filePath("modes.vib").toStdString();
};

class NormalModes : public testing::TestWithParam<Molecule> {};

}  // namespace

TEST_P(NormalModes, MatchTheDifferencedHessianWithSpeciesAndUnitColumns)
{
    Analysis a(GetParam().file);
    const FreqData& f = a.job.freqdata;
    const int n = 3 * a.job.n();
    ASSERT_EQ(f.get_nvib(), n);
    const std::vector<double> ours = stored_wavenumbers(f);
    // Six translations and rotations, near zero at a minimum, come last.
    const int counted = n - 6;
    EXPECT_TRUE(std::is_sorted(ours.rbegin() + 6, ours.rend()));
    const std::vector<double> reference = reference_wavenumbers(a.job, MMFF94);
    ASSERT_EQ(reference.size(), ours.size());
    for (int i = 0; i < counted; ++i)
        EXPECT_NEAR(ours[i], reference[i], 1.0) << "mode " << i;
    EXPECT_GT(ours[counted - 1], 100.0);
    for (int i = counted; i < n; ++i)
        EXPECT_LT(ours[i], 5.0) << "mode " << i;
    for (int i = 0; i < n; ++i) {
        double length = 0.0;
        for (int r = 0; r < n; ++r)
            length += f.get_normal_mode(i, r) * f.get_normal_mode(i, r);
        EXPECT_NEAR(length, 1.0, 1e-12) << "mode " << i;
    }
    EXPECT_EQ(reported_species(a.job.log()), GetParam().species);
}

INSTANTIATE_TEST_SUITE_P(
    Mmff94, NormalModes,
    testing::Values(Molecule{"water.sdf", {"B2", "A1", "A1"}},
                    Molecule{"water_xz.sdf", {"B2", "A1", "A1"}},
                    Molecule{"formaldehyde.sdf", {"B2", "A1", "A1", "A1", "B2", "B1"}},
                    Molecule{"ammonia.sdf", {"E", "E", "A1", "E", "E", "A1"}},
                    Molecule{"methane.sdf", {"T", "T", "T", "A1", "E", "E", "T", "T", "T"}}),
    molecule_name);

// The species of every molecule's fundamentals, counted, against the
// textbook's (Mulliken's axes: x normal to the plane of a planar molecule,
// so that B2 is in-plane in C2v; in D2h z along C=C; benzene's C2' through
// atoms), with the molecule as read and turned about an oblique axis; the
// labels come in the frequency order the sequence gives, where given.
// Boron trifluoride and borane have no out-of-plane term under MM3 and MMX
// (the published fields hold none for fluorine or hydrogen on trigonal
// boron): their out-of-plane mode, a few wavenumbers, is as soft as the
// rotations, and is still the one A2'' mode.
TEST(NormalModeSpecies, TextbookSpeciesInTwoOrientations)
{
    struct Case {
        const char* file;
        std::map<std::string, int> species;
        std::vector<std::string> order;
        Field field = MMFF94;
    };
    const Case cases[] = {
        {"water.sdf", {{"A1", 2}, {"B2", 1}}, {"B2", "A1", "A1"}},
        {"ammonia.sdf", {{"A1", 2}, {"E", 4}}, {"E", "E", "A1", "E", "E", "A1"}},
        {"formaldehyde.sdf", {{"A1", 3}, {"B1", 1}, {"B2", 2}}, {"B2", "A1", "A1", "A1"}},
        {"ethane.sdf",
         {{"A1g", 3}, {"A1u", 1}, {"A2u", 2}, {"Eg", 6}, {"Eu", 6}}, {}},
        {"ethylene.sdf",
         {{"Ag", 3}, {"Au", 1}, {"B1u", 2}, {"B2g", 1}, {"B2u", 2}, {"B3g", 2}, {"B3u", 1}}, {}},
        {"benzene.sdf",
         {{"A1g", 2}, {"A2g", 1}, {"B2g", 2}, {"E1g", 2}, {"E2g", 8}, {"A2u", 1}, {"B1u", 2},
          {"B2u", 2}, {"E1u", 6}, {"E2u", 4}},
         {}},
        {"methane.sdf", {{"A1", 1}, {"E", 2}, {"T", 6}}, {"T", "T", "T", "A1"}},
        {"cyclopropane.sdf", {{"A1'", 3}, {"A2'", 1}, {"E'", 8}, {"A1''", 1}, {"A2''", 2}, {"E''", 6}}, {}},
        {"allene.sdf", {{"A1", 3}, {"B1", 1}, {"B2", 3}, {"E", 8}}, {}},
        {"dichloroethylene_trans.sdf", {{"Ag", 5}, {"Au", 2}, {"Bg", 1}, {"Bu", 4}}, {}},
        {"cyclohexane_chair.sdf",
         {{"A1g", 6}, {"A2g", 2}, {"Eg", 16}, {"A1u", 3}, {"A2u", 5}, {"Eu", 16}}, {}},
        {"bf3.sdf", {{"A1'", 1}, {"E'", 4}, {"A2''", 1}}, {"E'", "E'", "A1'", "E'", "E'", "A2''"}, Field::MM3},
        {"bf3.sdf", {{"A1'", 1}, {"E'", 4}, {"A2''", 1}}, {"E'", "E'", "A1'", "E'", "E'", "A2''"}, Field::MMX},
        {"bh3.sdf", {{"A1'", 1}, {"E'", 4}, {"A2''", 1}}, {}, Field::MM3},
        {"bh3.sdf", {{"A1'", 1}, {"E'", 4}, {"A2''", 1}}, {}, Field::MMX},
    };
    const Eigen::Matrix3d turn =
        Eigen::AngleAxisd(0.7, Eigen::Vector3d(1.0, -2.0, 0.5).normalized()).toRotationMatrix();
    for (const Case& c : cases)
        for (const Eigen::Matrix3d& r : {Eigen::Matrix3d(Eigen::Matrix3d::Identity()), turn}) {
            SCOPED_TRACE(std::string(c.file) + " field " + std::to_string(field_code(c.field)) + (r.isIdentity() ? "" : " turned"));
            Analysis a(c.file, r, c.field);
            const std::vector<std::string> labels = reported_species(a.job.log());
            std::map<std::string, int> counted;
            for (const std::string& l : labels)
                ++counted[l];
            EXPECT_EQ(counted, c.species) << testing::PrintToString(labels);
            ASSERT_GE(labels.size(), c.order.size());
            EXPECT_EQ(std::vector<std::string>(labels.begin(), labels.begin() + c.order.size()),
                      c.order);
        }
}

TEST(NormalModeJob, RenumberedAndRepeatedWaterGivesTheSameModes)
{
    Analysis a("water.sdf");
    Analysis b("water_renumbered.sdf");
    const std::vector<double> first = stored_wavenumbers(a.job.freqdata);
    const std::vector<double> renumbered = stored_wavenumbers(b.job.freqdata);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(renumbered[i], first[i], 1e-6);
    EXPECT_EQ(reported_species(b.job.log()), reported_species(a.job.log()));

    a.job.compute.do_normalmode(a.vib);
    // The job centres the molecule again, which moves coordinates in their
    // last bit: the fundamentals stay, the six near-zero modes are rounding.
    const std::vector<double> again = stored_wavenumbers(a.job.freqdata);
    ASSERT_EQ(again.size(), first.size());
    for (std::size_t i = 0; i < again.size(); ++i)
        EXPECT_NEAR(again[i], first[i], i < 3 ? 1e-9 : 1e-3) << "mode " << i;
}

// The report and the vibration file of water as read (not minimised), each
// line against the golden layout.
TEST(NormalModeJob, ReportAndVibrationFileKeepTheirLayout)
{
    Job job;
    job.read("water.sdf");
    job.forcefield.set_field(MMFF94);
    const std::string vib = job.dir.filePath("water.vib").toStdString();
    job.compute.do_normalmode(vib);
    const std::string log = job.log();
    const std::string start = "Dipole Moment:  ";
    ASSERT_NE(log.find(start), std::string::npos) << log;
    EXPECT_EQ(digits_masked(log.substr(log.find(start))),
              digits_masked(read_text(test_data_dir() + "/compute/vibrate_report_water.txt")));
    EXPECT_EQ(digits_masked(read_text(vib)),
              digits_masked(read_text(test_data_dir() + "/compute/vibrate_water.vib")));
}

TEST(NormalModeJob, VibrationFileHoldsEveryModeInBlocksOfFive)
{
    Analysis a("methane.sdf");  // 15 modes: three full blocks
    std::istringstream in(read_text(a.vib));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    ASSERT_GE(lines.size(), 2u + 5 + 3);
    EXPECT_EQ(lines[1], "Current Structure ");
    EXPECT_EQ(lines[2].substr(0, 10), "    1    6");
    EXPECT_EQ(lines[2].size(), 40u);
    EXPECT_EQ(lines[9], "Mass Weighted Eigenvectors");
    const FreqData& f = a.job.freqdata;
    std::size_t k = 10;
    for (int block = 0; block < 3; ++block) {
        ASSERT_LT(k + 4 + 15, lines.size() + 1);
        EXPECT_EQ(lines[k], "");
        EXPECT_EQ(lines[k + 1].substr(0, 6), "Freq: ");
        EXPECT_EQ(lines[k + 1].size(), 6u + 50);
        EXPECT_NEAR(std::stod(lines[k + 1].substr(6, 10)), f.get_frequency(5 * block), 0.0005);
        EXPECT_EQ(lines[k + 2].substr(0, 5), "Sym: ");
        EXPECT_EQ(lines[k + 3].substr(0, 5), "Int: ");
        EXPECT_EQ(lines[k + 4], "");
        for (int r = 0; r < 15; ++r) {
            const std::string& row = lines[k + 5 + r];
            EXPECT_EQ(std::stoi(row.substr(0, 3)), r);
            EXPECT_EQ(row.substr(3, 4), " :  ");
            EXPECT_NEAR(std::stod(row.substr(7, 10)), f.get_normal_mode(5 * block, r), 0.0005);
        }
        k += 5 + 15;
    }
    EXPECT_EQ(k, lines.size());
}

// The totals add the steric energy of the structure, which the job now
// computes before the analysis.
TEST(NormalModeJob, TotalsAddTheStericEnergyOfTheStructure)
{
    Job job;
    job.read("formaldehyde.sdf");  // not minimised: a steric energy of about 0.43
    job.forcefield.set_field(MMFF94);
    job.compute.do_singlepoint();
    const double steric = job.compute.get_total_energy();
    ASSERT_GT(steric, 0.1);
    job.compute.do_normalmode(job.dir.filePath("f.vib").toStdString());
    const std::string log = job.log();
    std::map<std::string, double> energy;
    const std::regex row("\n(\\w+): +(-?[0-9.]+) ");
    for (std::sregex_iterator m(log.begin(), log.end(), row), end; m != end; ++m)
        energy[(*m)[1]] = std::stod((*m)[2]);
    ASSERT_EQ(energy.count("Total"), 1u) << log;
    const double parts = energy["Translational"] + energy["Rotational"] + energy["Vibrational"]
                         + energy["Mixing"];
    EXPECT_NEAR(energy["Total"] - parts, steric, 2e-4);
    EXPECT_NEAR(job.compute.get_total_energy(), steric, 1e-9);
}

// MMX adds lone pairs to formaldehyde's oxygen (an ordinary hydrogen and an
// oxygen) for its other jobs; the normal-mode job neither adds them nor keeps
// those an MMX minimisation left, since they have no mass to vibrate with.
TEST(NormalModeJob, MmxAnalysesTheAtomsWithoutLonePairs)
{
    for (bool minimised_first : {false, true}) {
        Job job;
        job.read("formaldehyde.sdf");
        job.forcefield.set_field(Field::MMX);
        if (minimised_first) {
            job.compute.do_minimize();
            ASSERT_EQ(job.n(), 6);
        }
        job.compute.do_normalmode(job.dir.filePath("f.vib").toStdString());
        ASSERT_EQ(job.n(), 4) << minimised_first;
        ASSERT_EQ(job.freqdata.get_nvib(), 12);
        for (int i = 0; i < 12; ++i) {
            EXPECT_TRUE(std::isfinite(job.freqdata.get_frequency(i)));
            EXPECT_LT(job.freqdata.get_frequency(i), 4000.0) << minimised_first;
        }
        EXPECT_GT(job.freqdata.get_frequency(5), 500.0);
    }
}

// Coordinates that are not numbers give a Hessian the eigen-solver cannot
// reduce: a warning, and nothing stored or written.
TEST(NormalModeJob, AnUnsolvedHessianIsReportedAndNothingIsStored)
{
    Job job;
    job.read("water.sdf");
    ASSERT_TRUE(job.setup(MMFF94));
    job.atom.set_x(1, std::nan(""));
    const std::string vib = job.dir.filePath("bad.vib").toStdString();
    MessageRecorder boxes;
    job.compute.vibrate(vib);
    job.compute.end_calculation();
    ASSERT_EQ(boxes.messages.size(), 1u);
    EXPECT_EQ(boxes.messages[0].kind, MSG_WARNING);
    EXPECT_EQ(boxes.messages[0].title, "Compute Normal Vibrational Modes");
    EXPECT_EQ(job.freqdata.get_nvib(), 0);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(vib)));
    EXPECT_EQ(job.log().find("Normal Mode"), std::string::npos);
}

TEST(NormalModeJob, AVibrationFileThatCannotBeOpenedEndsTheJob)
{
    Job job;
    job.read("water.sdf");
    job.forcefield.set_field(MMFF94);
    MessageRecorder boxes;
    job.compute.do_normalmode(job.dir.filePath("missing/w.vib").toStdString());
    ASSERT_EQ(boxes.messages.size(), 1u);
    EXPECT_EQ(boxes.messages[0].title, "Compute Normal Vibrational Modes");
    EXPECT_EQ(boxes.messages[0].text, "Could not open Vibration output file.");
    EXPECT_EQ(job.freqdata.get_nvib(), 0);
    EXPECT_EQ(job.log().find("Dipole Moment"), std::string::npos);
    EXPECT_FALSE(job.compute.is_busy());
}

TEST(NormalModeJob, WithoutALogTheFileHoldsOnlyTheStructure)
{
    Job job;
    job.read("water.sdf");
    job.forcefield.set_field(MMFF94);
    job.finfo.set_qvxOutname(job.dir.filePath("missing/quarv.out").toStdString());
    const std::string vib = job.dir.filePath("w.vib").toStdString();
    MessageRecorder boxes;
    job.compute.do_normalmode(vib);
    EXPECT_TRUE(boxes.messages.empty());
    EXPECT_EQ(job.freqdata.get_nvib(), 0);
    const std::string text = read_text(vib);
    EXPECT_EQ(text.substr(0, 20), "\nCurrent Structure \n");
    EXPECT_EQ(text.substr(text.size() - 29), "\n\nMass Weighted Eigenvectors\n");
}

// MM3 takes the charges of the intensities from its bond moments, with
// -0.7 D on every C-H bond whose carbon is numbered first.
TEST(NormalModeJob, Mm3ChargesComeFromTheBondMoments)
{
    Job job;
    job.read("methane.sdf");
    job.forcefield.set_field(Field::MM3);
    job.compute.do_normalmode(job.dir.filePath("m.vib").toStdString());
    const double h = job.atom.get_charge(1);
    EXPECT_GT(h, 0.1);
    EXPECT_LT(h, 0.15);
    for (int i = 2; i < 5; ++i)
        EXPECT_NEAR(job.atom.get_charge(i), h, 1e-12);
    EXPECT_NEAR(job.atom.get_charge(0), -4 * h, 1e-12);
}

// A linear molecule leaves five modes out of the report, and the finder's
// "D*h" gives every mode "A".
TEST(NormalModeJob, LinearMoleculeReportsAllButFiveModes)
{
    Analysis a("co2.sdf");
    const std::string log = a.job.log();
    EXPECT_NE(log.find("\nMolecular Shape: LINEAR \nSymmetry Point Group: D*h\n"), std::string::npos)
        << log;
    EXPECT_EQ(reported_species(log), std::vector<std::string>(4, "A"));
    const std::vector<double> ours = stored_wavenumbers(a.job.freqdata);
    const std::vector<double> reference = reference_wavenumbers(a.job, MMFF94);
    ASSERT_EQ(ours.size(), 9u);
    ASSERT_EQ(reference.size(), 9u);
    // The two stretches and the doubly degenerate bend, which the cosine
    // form of the linear centre gives at 180 degrees too; then the five
    // translations and rotations.
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(ours[i], reference[i], 1.0) << "mode " << i;
    EXPECT_GT(ours[3], 100.0);
    EXPECT_NEAR(ours[2], ours[3], 1e-6);
    for (int i = 4; i < 9; ++i)
        EXPECT_LT(std::fabs(ours[i]), 5.0) << "mode " << i;
}

// A fixed atom has empty Hessian rows: three wavenumbers at rounding level,
// and a report with finite numbers all the same.
TEST(NormalModeJob, AFixedAtomGivesThreeZeroModesAndAFiniteReport)
{
    Job job;
    job.read("formaldehyde.sdf");
    job.forcefield.set_field(MMFF94);
    job.fixed.set_fixed_atoms(1);
    job.compute.do_normalmode(job.dir.filePath("f.vib").toStdString());
    const std::vector<double> w = stored_wavenumbers(job.freqdata);
    ASSERT_EQ(w.size(), 12u);
    EXPECT_GE(std::count_if(w.begin(), w.end(), [](double v) { return v < 0.01; }), 3);
    const std::string log = job.log();
    EXPECT_NE(log.find("\nTotal: "), std::string::npos);
    EXPECT_EQ(log.find("nan"), std::string::npos) << log;
    EXPECT_EQ(log.find("inf"), std::string::npos) << log;
}

namespace {

// The eigenvalues below -50 cm-1 of the mass-weighted Hessian of the open
// calculation taken whole, the translations and rotations not held apart.
int plain_imaginary(Job& job)
{
    Sparse s;
    s.fill(job.compute);
    Eigen::MatrixXd h = s.dense();
    for (int r = 0; r < h.rows(); ++r)
        for (int c = 0; c < h.cols(); ++c)
            h(r, c) /= std::sqrt(job.atom.get_atomwt(r / 3) * job.atom.get_atomwt(c / 3));
    const Eigen::VectorXd values = Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd>(h).eigenvalues();
    return static_cast<int>((values.array() < -std::pow(50.0 / WAVENUMBER, 2)).count());
}

}  // namespace

// A saddle point keeps its imaginary frequency as a negative wavenumber:
// eclipsed ethane, where it stands and at its saddle, and planar biphenyl at
// its saddle (Newton steps keep the symmetry that holds them there) list one
// each, the turn about the central bond, as the softest vibration; the
// report counts it and leaves it out of the zero-point energy, and the
// vibration file keeps its sign and reads back. The staggered minimum lists
// none. The translations and rotations stay at zero wherever the structure
// stands: taken with the rest of the Hessian, the rotations of a structure
// off its stationary point would add imaginary modes as large as real ones
// (water as drawn three near 410 cm-1, eclipsed ethane one of 79 cm-1).
TEST(NormalModeJob, ASaddlePointListsItsImaginaryFrequency)
{
    struct Case {
        const char* file;
        bool at_stationary_point;
        int imaginary;
        const char* species;  // of the imaginary mode
        int plain;            // below -50 cm-1 in the whole Hessian
    };
    const Case cases[] = {
        {"ethane_eclipsed.sdf", false, 1, "A1''", 2},
        {"ethane_eclipsed.sdf", true, 1, "A1''", 1},
        {"biphenyl_planar.sdf", true, 1, "Au", 1},
        {"ethane_staggered.sdf", true, 0, "", 0},
        {"water.sdf", false, 0, "", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.at_stationary_point ? " at rest" : " as read"));
        Job job;
        job.read(c.file);
        job.forcefield.set_field(MMFF94);
        if (c.at_stationary_point)
            newton_minimum(job, MMFF94);
        ASSERT_TRUE(job.setup(MMFF94));
        EXPECT_EQ(plain_imaginary(job), c.plain);
        job.compute.end_calculation();
        const std::string vib = job.dir.filePath("modes.vib").toStdString();
        job.compute.do_normalmode(vib);
        const std::vector<double> w = stored_wavenumbers(job.freqdata);
        const int n = 3 * job.n();
        ASSERT_EQ(static_cast<int>(w.size()), n);
        const int counted = n - 6;
        EXPECT_EQ(std::count_if(w.begin(), w.end(), [](double v) { return v < 0.0; }), c.imaginary);
        for (int i = counted; i < n; ++i)
            EXPECT_EQ(w[i], 0.0) << "mode " << i;
        EXPECT_GT(w[counted - 1 - c.imaginary], 100.0);

        const std::string log = job.log();
        const std::vector<std::pair<double, std::string>> listed = reported_fundamentals(log);
        ASSERT_EQ(static_cast<int>(listed.size()), counted) << log;
        double zero_point = 0.0;
        for (int i = 0; i < counted; ++i) {
            EXPECT_NEAR(listed[i].first, w[i], 0.0005) << "mode " << i;
            if (w[i] > 0.0)
                zero_point += 0.5 * 0.0028591 * w[i];
        }
        std::smatch zpe;
        ASSERT_TRUE(std::regex_search(log, zpe, std::regex("Zero Point Energy: (\\S+) kcal/mol")));
        EXPECT_NEAR(std::stod(zpe[1]), zero_point, 0.0006);
        const std::size_t flagged = log.find("Imaginary Frequencies: ");
        if (c.imaginary == 0) {
            EXPECT_EQ(flagged, std::string::npos);
        } else {
            EXPECT_LT(w[counted - 1], -50.0);
            EXPECT_EQ(listed[counted - 1].second, c.species);
            ASSERT_NE(flagged, std::string::npos);
            EXPECT_EQ(log.substr(flagged + 23, 2), std::to_string(c.imaginary) + " ");
            EXPECT_NE(log.find("the structure is not a minimum", flagged), std::string::npos);
        }

        Atom atom(&job.parameters, &job.forcefield);
        atom.init();
        FreqData back(&atom);
        Finfo reader(&atom, &job.forcefield, &job.parameters, nullptr, nullptr, nullptr, nullptr,
                     &back, nullptr, nullptr, nullptr, nullptr);
        reader.read_vib(vib);
        ASSERT_EQ(back.get_nvib(), n);
        for (int i = 0; i < n; ++i)
            EXPECT_NEAR(back.get_frequency(i), w[i], 0.0005) << "mode " << i;
    }
}
