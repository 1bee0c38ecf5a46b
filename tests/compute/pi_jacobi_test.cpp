/*
 * Checks the two eigenvalue solvers of the pi systems, Picalc::diag and PicalcMM3::diag, against
 * Eigen and against results worked out by hand. solve_both gives one symmetric matrix to both and
 * brings their vectors to a common layout, which expect_eigen_agrees then judges for order,
 * orthogonality and equal levels. Some tests call the solvers directly on rows instead, to compare
 * the raw layouts, to demand exact results for diagonal matrices, and to see that the calls return
 * on extreme or undefined input.
 */
#include "compute/picalc.h"
#include "compute/picalcmm3.h"

#include <Eigen/Dense>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>

namespace {

PiMatrix to_rows(const Eigen::MatrixXd& m)
{
    PiMatrix a(m.rows(), std::vector<double>(m.cols()));
    for (int i = 0; i < m.rows(); ++i)
        for (int j = 0; j < m.cols(); ++j)
            a[i][j] = m(i, j);
    return a;
}

struct Solution {
    std::vector<double> values;
    Eigen::MatrixXd vectors;  // eigenvector k as column k
};

// Both solvers on one matrix; the MMX rows are turned into columns.
std::pair<Solution, Solution> solve_both(const Eigen::MatrixXd& m)
{
    const int n = static_cast<int>(m.rows());
    const PiMatrix a = to_rows(m);
    PiMatrix rows(n, std::vector<double>(n)), cols(n, std::vector<double>(n));
    Solution mmx{std::vector<double>(n), Eigen::MatrixXd(n, n)};
    Solution mm3{std::vector<double>(n), Eigen::MatrixXd(n, n)};
    Picalc::diag(n, a, rows, mmx.values);
    PicalcMM3::diag(n, a, cols, mm3.values);
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < n; ++k) {
            // The MMX solver keeps vector i in row i and the MM3 solver in column i; after this
            // step component k of vector i stands at (k, i) for both.
            mmx.vectors(k, i) = rows[i][k];
            mm3.vectors(k, i) = cols[k][i];
        }
    return {mmx, mm3};
}

// Values as Eigen's ascending ones, orthonormal vectors with A v = lambda v,
// and the same projector onto each group of equal values as Eigen's.
void expect_eigen_agrees(const Eigen::MatrixXd& m, const Solution& s, double tol)
{
    const int n = static_cast<int>(m.rows());
    Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> ref(m);
    // Eigen sorts its values upwards, so comparing index by index also demands ascending order
    // from the solver.
    for (int k = 0; k < n; ++k)
        EXPECT_NEAR(s.values[k], ref.eigenvalues()[k], tol) << k;
    const Eigen::MatrixXd& v = s.vectors;
    EXPECT_LT((v.transpose() * v - Eigen::MatrixXd::Identity(n, n)).cwiseAbs().maxCoeff(), tol);
    for (int k = 0; k < n; ++k)
        EXPECT_LT((m * v.col(k) - s.values[k] * v.col(k)).cwiseAbs().maxCoeff(), tol) << k;
    // A vector is fixed only up to its sign, and vectors of equal values only up to a rotation
    // among themselves, so the projectors V V^T are compared group by group. The six-ring with
    // -0.4 and -0.09 has the values -0.58, -0.49 twice, -0.31 twice and -0.22, hence the groups 0,
    // 1-2, 3-4 and 5.
    for (int k = 0; k < n;) {
        int e = k + 1;
        while (e < n && std::fabs(ref.eigenvalues()[e] - ref.eigenvalues()[k]) < 1e-6)
            ++e;
        const Eigen::MatrixXd ours = v.middleCols(k, e - k) * v.middleCols(k, e - k).transpose();
        const Eigen::MatrixXd theirs = ref.eigenvectors().middleCols(k, e - k)
                                       * ref.eigenvectors().middleCols(k, e - k).transpose();
        EXPECT_LT((ours - theirs).cwiseAbs().maxCoeff(), tol) << "values " << k << " to " << e;
        k = e;
    }
}

// The remainder closes the ring by joining atom n-1 to atom 0. The eigenvalues are alpha + 2 beta
// cos(2 pi k / n), which gives pairs of equal levels.
Eigen::MatrixXd huckel_ring(int n, double alpha, double beta)
{
    Eigen::MatrixXd m = Eigen::MatrixXd::Identity(n, n) * alpha;
    for (int i = 0; i < n; ++i) {
        m(i, (i + 1) % n) = beta;
        m((i + 1) % n, i) = beta;
    }
    return m;
}

}  // namespace

TEST(PiDiag, TwoCentreBondAndAntibond)
{
    Eigen::MatrixXd m(2, 2);
    // The levels are -0.4 - 0.1 = -0.5 with equal components and -0.4 + 0.1 = -0.3 with opposite
    // ones. The overall sign of a vector is free, so sizes and relative signs are tested.
    m << -0.4, -0.1, -0.1, -0.4;
    const auto [mmx, mm3] = solve_both(m);
    for (const Solution& s : {mmx, mm3}) {
        EXPECT_NEAR(s.values[0], -0.5, 1e-12);
        EXPECT_NEAR(s.values[1], -0.3, 1e-12);
        EXPECT_NEAR(std::fabs(s.vectors(0, 0)), std::sqrt(0.5), 1e-12);
        EXPECT_NEAR(s.vectors(0, 0), s.vectors(1, 0), 1e-12);
        EXPECT_NEAR(s.vectors(0, 1), -s.vectors(1, 1), 1e-12);
        EXPECT_NEAR(std::fabs(s.vectors(0, 1)), std::sqrt(0.5), 1e-12);
    }
}

TEST(PiDiag, AgreesWithEigenIncludingDegenerateLevels)
{
    // The fixed seed gives the same matrices on every run.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    std::vector<Eigen::MatrixXd> cases = {huckel_ring(6, -0.4, -0.09), huckel_ring(5, 0.0, -1.0),
                                          huckel_ring(8, 0.2, -0.1), huckel_ring(3, 0.0, 1.0)};
    for (int n : {3, 4, 7, 12, 20}) {
        Eigen::MatrixXd m(n, n);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j <= i; ++j)
                m(i, j) = m(j, i) = uniform(random);
        cases.push_back(m);
    }
    // Three equal values made from a rotated diagonal.
    Eigen::MatrixXd q = Eigen::MatrixXd::NullaryExpr(5, 5, [&] { return uniform(random); });
    // Q is orthogonal, so q d q^T is symmetric and keeps the entries of d as its eigenvalues: -2,
    // 1, 1, 1, 3 in ascending order.
    q = Eigen::HouseholderQR<Eigen::MatrixXd>(q).householderQ();
    Eigen::VectorXd d(5);
    d << 1.0, -2.0, 1.0, 3.0, 1.0;
    cases.push_back(q * d.asDiagonal() * q.transpose());
    for (const Eigen::MatrixXd& m : cases) {
        const auto [mmx, mm3] = solve_both(m);
        SCOPED_TRACE(::testing::Message() << "order " << m.rows() << "\n" << m);
        expect_eigen_agrees(m, mmx, 1e-7);
        expect_eigen_agrees(m, mm3, 1e-8);
    }
}

TEST(PiDiag, MmxVectorsAreTheTransposeOfMm3)
{
    // The added 0.01 shifts all levels alike and leaves the vectors as they are. Comparing vectors
    // of equal levels element by element needs both solvers to pick the same combination within
    // each pair.
    const Eigen::MatrixXd m = huckel_ring(6, -0.4, -0.09) + Eigen::MatrixXd::Identity(6, 6) * 0.01;
    const auto [mmx, mm3] = solve_both(m);
    // The two differ only in their final threshold.
    EXPECT_LT((mmx.vectors.cwiseAbs() - mm3.vectors.cwiseAbs()).cwiseAbs().maxCoeff(), 1e-6);
    const int n = 4;
    const PiMatrix a = to_rows(huckel_ring(n, 0.0, -1.0));
    PiMatrix rows(n, std::vector<double>(n)), cols(n, std::vector<double>(n));
    std::vector<double> v1(n), v2(n);
    Picalc::diag(n, a, rows, v1);
    PicalcMM3::diag(n, a, cols, v2);
    // No absolute values are taken here, so the signs of the vectors must match too.
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < n; ++k)
            EXPECT_NEAR(rows[i][k], cols[k][i], 1e-8);
}

TEST(PiDiag, DiagonalInputsEndWithUnitVectorsInOrder)
{
    // Without off-diagonal elements the sweeps would never end; equal
    // values keep the order of their diagonal positions.
    struct Case {
        std::vector<double> diagonal;
        std::vector<double> values;
        std::vector<int> positions;  // diagonal position of each sorted value
    };
    for (const Case& c : {Case{{-0.3}, {-0.3}, {0}}, Case{{2.0, 1.0, 2.0}, {1.0, 2.0, 2.0}, {1, 0, 2}},
                          Case{{0.0, 0.0}, {0.0, 0.0}, {0, 1}},
                          Case{{5.0, -1.0, 3.0, -7.0}, {-7.0, -1.0, 3.0, 5.0}, {3, 1, 2, 0}}}) {
        const int n = static_cast<int>(c.diagonal.size());
        PiMatrix a(n, std::vector<double>(n, 0.0));
        for (int i = 0; i < n; ++i)
            a[i][i] = c.diagonal[i];
        // The fill of 9.0 exposes an element that a solver leaves unwritten.
        PiMatrix rows(n, std::vector<double>(n, 9.0)), cols(n, std::vector<double>(n, 9.0));
        std::vector<double> v1(n), v2(n);
        Picalc::diag(n, a, rows, v1);
        PicalcMM3::diag(n, a, cols, v2);
        // The values are already on the diagonal, so they must come back exactly. For 2, 1, 2 the
        // sorted values 1, 2, 2 come from positions 1, 0, 2.
        EXPECT_EQ(v1, c.values);
        EXPECT_EQ(v2, c.values);
        for (int k = 0; k < n; ++k)
            for (int p = 0; p < n; ++p) {
                const double unit = p == c.positions[k] ? 1.0 : 0.0;
                EXPECT_EQ(rows[k][p], unit);
                EXPECT_EQ(cols[p][k], unit);
            }
    }
}

TEST(PiDiag, EndsOnBadlyScaledAndUndefinedInput)
{
    // Beside a huge diagonal, rounding leaves off-diagonal elements above
    // every threshold: sweeps that always rotate must still end.
    Eigen::MatrixXd m(3, 3);
    // Doubles near 1e16 are 2 apart, so the three diagonal entries remain distinct while the
    // off-diagonal ones lie below that spacing.
    m << 1e16 + 2, 1.0, 0.0, 1.0, 1e16, 0.5, 0.0, 0.5, 1e16 + 4;
    const auto [mmx, mm3] = solve_both(m);
    Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> ref(m);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(mm3.values[k] / ref.eigenvalues()[k], 1.0, 1e-12);

    PiMatrix a = to_rows(huckel_ring(4, 0.0, -1.0));
    // Comparisons with NaN are false, so a loop cannot rely on the elements falling below a
    // threshold. The two calls below only have to return; their results are not examined.
    a[1][2] = a[2][1] = std::numeric_limits<double>::quiet_NaN();
    PiMatrix v(4, std::vector<double>(4));
    std::vector<double> values(4);
    Picalc::diag(4, a, v, values);
    PicalcMM3::diag(4, a, v, values);
}
