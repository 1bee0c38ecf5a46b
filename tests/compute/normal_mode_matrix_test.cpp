#include "compute/normal_mode_matrix.h"
#include "tests/compute/compute_job.h"

#include <Eigen/Eigenvalues>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace {

const Field MMFF94 = Field::MMFF94;
// cm-1 per square root of kcal/(mol A^2 amu).
const double WAVENUMBER = 108.59135871646119;

struct Modes {
    std::vector<double> values;            // descending
    std::vector<std::vector<double>> vectors;  // one unit vector per value
};

// Eigen's own solver on the same matrix, as an independent reference.
Modes reference(const std::vector<double>& a, int n)
{
    const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> solver(Eigen::Map<const Eigen::MatrixXd>(a.data(), n, n));
    Modes m;
    for (int k = n - 1; k >= 0; --k) {
        m.values.push_back(solver.eigenvalues()[k]);
        const Eigen::VectorXd v = solver.eigenvectors().col(k);
        m.vectors.emplace_back(v.data(), v.data() + n);
    }
    return m;
}

Modes library(std::vector<double> a, int n)
{
    Modes m;
    EXPECT_TRUE(eigen_descending(a, n, m.values));
    for (int k = 0; k < n; ++k)
        m.vectors.emplace_back(a.begin() + static_cast<std::ptrdiff_t>(k) * n,
                               a.begin() + static_cast<std::ptrdiff_t>(k + 1) * n);
    return m;
}

double dot(const std::vector<double>& u, const std::vector<double>& v)
{
    double sum = 0.0;
    for (std::size_t r = 0; r < u.size(); ++r)
        sum += u[r] * v[r];
    return sum;
}

double wavenumber(double value)
{
    return WAVENUMBER * std::sqrt(std::fabs(value));
}

// The mass-weighted Hessian of a structure, at its minimum when asked (where
// symmetry makes wavenumbers equal to rounding).
std::vector<double> hessian_of(Job& job, const char* file, bool minimised)
{
    job.read(file);
    job.forcefield.set_field(MMFF94);
    if (minimised)
        newton_minimum(job, MMFF94);
    if (!job.setup(MMFF94))
        return {};
    Sparse s;
    s.fill(job.compute);
    job.compute.end_calculation();
    std::vector<double> mass(job.n());
    for (int i = 0; i < job.n(); ++i)
        mass[i] = job.atom.get_atomwt(i);
    return mass_weighted_hessian(s, mass);
}

struct Case {
    const char* file;
    bool minimised;
    int degenerate_sets;  // sets of two or three equal wavenumbers among the vibrations
};

class LibrarySolver : public testing::TestWithParam<Case> {};

}  // namespace

// Both solvers on one matrix: the same wavenumbers in the same order, and
// every mode of the library's in the span of the reference's modes of the
// same value (the mode itself up to sign where its value is single).
TEST_P(LibrarySolver, GivesTheModesOfAnIndependentSolver)
{
    Job job;
    const std::vector<double> a = hessian_of(job, GetParam().file, GetParam().minimised);
    const int n = 3 * job.n();
    ASSERT_EQ(a.size(), static_cast<std::size_t>(n) * n);
    const Modes old = reference(a, n);
    const Modes ours = library(a, n);

    // Rounding of the largest value decides which values are equal, and
    // how far the translations and rotations (values at rounding level)
    // may lie from the reference's.
    const double largest = std::max(std::fabs(old.values.front()), std::fabs(old.values.back()));
    const double rounding = 1e-12 * largest;
    int sets = 0;
    for (int j = 0; j < n;) {
        int end = j + 1;
        while (end < n && old.values[j] - old.values[end] < 1e-9 * largest)
            ++end;
        const bool vibration = old.values[end - 1] > 1e3 * rounding;
        if (vibration && end - j > 1)
            ++sets;
        for (int k = j; k < end; ++k) {
            SCOPED_TRACE("mode " + std::to_string(k));
            EXPECT_NEAR(ours.values[k], old.values[k], rounding);
            if (vibration) {
                EXPECT_NEAR(wavenumber(ours.values[k]), wavenumber(old.values[k]), 1e-6);
            }
            double in_span = 0.0;
            for (int m = j; m < end; ++m)
                in_span += std::pow(dot(ours.vectors[k], old.vectors[m]), 2);
            EXPECT_NEAR(in_span, 1.0, 1e-9);
            if (end - j == 1) {
                EXPECT_NEAR(std::fabs(dot(ours.vectors[k], old.vectors[k])), 1.0, 1e-9);
            }
        }
        j = end;
    }
    EXPECT_EQ(sets, GetParam().degenerate_sets);
}

INSTANTIATE_TEST_SUITE_P(Mmff94, LibrarySolver,
                         testing::Values(Case{"water.sdf", true, 0}, Case{"ammonia.sdf", true, 2},
                                         Case{"methane.sdf", true, 3}, Case{"benzene.sdf", true, 10},
                                         Case{"co2.sdf", true, 1}, Case{"cyclohexane.sdf", false, 0},
                                         Case{"peptide15.sdf", false, 0}),
                         [](const testing::TestParamInfo<Case>& info) {
                             const std::string f = info.param.file;
                             return f.substr(0, f.find('.'));
                         });

// Equal values keep the later one first, as the old solver sorted them;
// the vectors come with their values.
TEST(LibrarySolver, SortsDescendingWithTheLaterOfEqualValuesFirst)
{
    const int n = 4;
    const double diagonal[n] = {1.0, 3.0, 1.0, 2.0};
    std::vector<double> a(n * n, 0.0);
    for (int k = 0; k < n; ++k)
        a[k + k * n] = diagonal[k];
    const Modes m = library(a, n);
    EXPECT_EQ(m.values, (std::vector<double>{3.0, 2.0, 1.0, 1.0}));
    const int unit[n] = {1, 3, 2, 0};
    for (int k = 0; k < n; ++k)
        EXPECT_NEAR(std::fabs(m.vectors[k][unit[k]]), 1.0, 1e-15) << k;
}

TEST(LibrarySolver, RefusesAMatrixThatIsNotFinite)
{
    std::vector<double> a = {1.0, std::nan(""), std::nan(""), 2.0};
    std::vector<double> values;
    EXPECT_FALSE(eigen_descending(a, 2, values));
    a = {1.0, 0.0, 0.0, HUGE_VAL};
    EXPECT_FALSE(eigen_descending(a, 2, values));
}

// The mass weighting reads each stored value of the upper triangle into
// both triangles, divided by the square roots of the two atoms' masses.
TEST(MassWeightedHessian, PlacesEachStoredValueInBothTriangles)
{
    // Two atoms of masses 4 and 9: the diagonal, the x-y value of the first
    // atom and one value between the atoms.
    SparseHessian s;
    s.h = {0.5, 12.0};
    s.hinit = {0, 1, 2, 2, 2, 2};
    s.hstop = {1, 2, 2, 2, 2, 2};
    s.hindex = {1, 5};
    s.hdiag = {8.0, 8.0, 8.0, 18.0, 18.0, 18.0};
    const std::vector<double> a = mass_weighted_hessian(s, {4.0, 9.0});
    ASSERT_EQ(a.size(), 36u);
    auto at = [&](int r, int s) { return a[r + 6 * s]; };
    EXPECT_EQ(at(0, 0), 2.0);
    EXPECT_EQ(at(5, 5), 2.0);
    EXPECT_EQ(at(0, 1), 0.125);
    EXPECT_EQ(at(1, 0), 0.125);
    EXPECT_EQ(at(1, 5), 2.0);
    EXPECT_EQ(at(5, 1), 2.0);
    EXPECT_EQ(at(0, 5), 0.0);
    EXPECT_EQ(at(2, 3), 0.0);
}
