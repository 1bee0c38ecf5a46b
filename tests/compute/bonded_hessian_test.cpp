// The Hessian rows of the bonded terms visit only the entries that hold
// their atom. The Hessian of molecules with small rings, out-of-plane
// centres, stretch-bends, angle-angle pairs and torsions is still the
// derivative of the gradient in every field, comes out the same when it is
// made again, and does not depend on the atom numbering.

#include "tests/compute/compute_job.h"

#include <Eigen/Core>
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Case {
    const char* file;
    Field field;
    const char* name;
    // Largest difference under renumbering, relative to the largest entry:
    // MMX and MM3 take the out-of-plane, in-plane angle and angle-angle
    // rows as forward differences of the gradient by the row's atom, and a
    // block between two atoms comes from the row of the lower-numbered one.
    double renumbered;
    // Largest difference of the energy under renumbering, relative to it: the
    // SCF of a pi system stops at its convergence limit, which the atom order
    // moves a little.
    double energy = 1e-9;
};

class BondedHessian : public testing::TestWithParam<Case> {};

Eigen::MatrixXd hessian(Job& job)
{
    Sparse sparse;
    sparse.fill(job.compute);
    return sparse.dense();
}

// Central differences of the analytic gradient, a column for each coordinate.
Eigen::MatrixXd gradient_differences(Job& job, double step)
{
    const int m = 3 * job.n();
    Eigen::MatrixXd d(m, m);
    for (int c = 0; c < m; ++c) {
        Eigen::VectorXd side[2];
        for (int s = 0; s < 2; ++s) {
            job.shift(c, s == 0 ? step : -2.0 * step);
            side[s] = job.gradient();
        }
        job.shift(c, step);
        d.col(c) = (side[0] - side[1]) / (2.0 * step);
    }
    return d;
}

// The SD file's text with its atoms in reverse order (no property lines
// but the end).
std::string reversed_sdf(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    const int atoms = std::stoi(lines[3].substr(0, 3));
    const int bonds = std::stoi(lines[3].substr(3, 3));
    std::reverse(lines.begin() + 4, lines.begin() + 4 + atoms);
    for (int b = 4 + atoms; b < 4 + atoms + bonds; ++b) {
        std::string& line = lines[b];
        char ends[8];
        std::snprintf(ends, sizeof ends, "%3d%3d", atoms + 1 - std::stoi(line.substr(0, 3)),
                      atoms + 1 - std::stoi(line.substr(3, 3)));
        line = ends + line.substr(6);
    }
    std::string out;
    for (const std::string& line : lines)
        out += line + "\n";
    return out;
}

TEST_P(BondedHessian, IsTheGradientsDerivative)
{
    Job job;
    job.read(GetParam().file);
    ASSERT_TRUE(job.setup(GetParam().field));
    const Eigen::MatrixXd h = hessian(job);
    const double step = 1e-5;
    // The rounding of the gradient over the step bounds what the
    // differences can tell.
    const double noise = 1e-15 * std::max(job.gradient().cwiseAbs().maxCoeff(), 1.0) / step;
    const Eigen::MatrixXd d = gradient_differences(job, step);
    job.compute.end_calculation();
    // The out-of-plane, in-plane angle and angle-angle rows of MMX and MM3
    // are themselves forward differences of their gradients.
    for (int c = 0; c < d.cols(); ++c)
        for (int r = 0; r < d.rows(); ++r)
            ASSERT_NEAR(h(r, c), d(r, c), 1e-3 + 100.0 * noise + 1e-3 * std::fabs(d(r, c)))
                << "row " << r << ", column " << c;
}

TEST_P(BondedHessian, SameWhenMadeAgainAndForTheReversedAtomOrder)
{
    Job job;
    job.read(GetParam().file);
    ASSERT_TRUE(job.setup(GetParam().field));
    const Eigen::MatrixXd first = hessian(job);
    const Eigen::MatrixXd again = hessian(job);
    EXPECT_TRUE((first.array() == again.array()).all());
    const double energy = job.compute.energy();
    job.compute.end_calculation();

    Job reversed;
    const std::string text = read_text(test_data_dir() + "/compute/" + GetParam().file);
    ASSERT_EQ(text.find("M  CHG"), std::string::npos);
    const QString path = reversed.dir.filePath("reversed.sdf");
    {
        std::ofstream out(path.toStdString());
        out << reversed_sdf(text);
    }
    reversed.finfo.set_read_file("reversed.sdf", path, 2);
    {
        reversed.finfo.readfile(1);
    }
    ASSERT_TRUE(reversed.setup(GetParam().field));
    ASSERT_EQ(reversed.n(), job.n());
    ASSERT_NEAR(reversed.compute.energy(), energy,
                GetParam().energy * std::max(1.0, std::fabs(energy)));
    const Eigen::MatrixXd h = hessian(reversed);
    reversed.compute.end_calculation();
    // Atom i of the model is the atom at its place in the reversed one;
    // lone pairs added by the set-up come last in both.
    const int n = job.n();
    std::vector<int> place(n, -1);
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < n; ++k)
            if ((reversed.atom.get_coord(k) - job.atom.get_coord(i)).norm() < 1e-6)
                place[i] = k;
    ASSERT_TRUE(std::find(place.begin(), place.end(), -1) == place.end());
    const double tolerance = GetParam().renumbered * std::max(1.0, first.cwiseAbs().maxCoeff());
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int a = 0; a < 3; ++a)
                for (int b = 0; b < 3; ++b)
                    ASSERT_NEAR(h(3 * place[i] + a, 3 * place[j] + b), first(3 * i + a, 3 * j + b),
                                tolerance)
                        << "atoms " << i << ", " << j;
}

INSTANTIATE_TEST_SUITE_P(Fields, BondedHessian,
                         testing::Values(Case{"peptide.sdf", Field::MMX, "PeptideMmx", 1e-6},
                                         Case{"peptide.sdf", Field::MM3, "PeptideMm3", 1e-6},
                                         Case{"peptide.sdf", Field::MMFF94, "PeptideMmff94", 1e-10},
                                         Case{"peptide.sdf", Field::OPLSAA, "PeptideOplsAa", 1e-10},
                                         Case{"cyclopropane.sdf", Field::MMX, "CyclopropaneMmx", 1e-6},
                                         Case{"cyclopropane.sdf", Field::MM3, "CyclopropaneMm3", 1e-6},
                                         Case{"cyclopropane.sdf", Field::MMFF94, "CyclopropaneMmff94", 1e-10},
                                         Case{"cyclopropane.sdf", Field::OPLSAA, "CyclopropaneOplsAa", 1e-10},
                                         Case{"acetic_anhydride.sdf", Field::MMX, "AceticAnhydrideMmx", 1e-6, 1e-7},
                                         Case{"methyl_acetate_e.sdf", Field::MMX, "EMethylAcetateMmx", 1e-6},
                                         Case{"gamma_butyrolactone.sdf", Field::MMX, "LactoneMmx", 1e-6}),
                         [](const testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
