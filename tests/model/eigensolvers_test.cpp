#include "model/eigensolvers.h"
#include "model/numeric.h"

#include <Eigen/Dense>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <vector>

namespace {

using Eigen::MatrixXd;
using Eigen::VectorXd;

// Eigenvalues and eigenvectors (as columns) in the solver's own order.
struct Solution {
    VectorXd values;
    MatrixXd vectors;
    int status = 1;
};

// How far a solution is from the truth, each relative to the matrix's norm:
// eigenvalues against the reference solver, the residual |A v - lambda v|,
// and the departure of the vectors from an orthonormal set.
struct Errors {
    double value = 0;
    double residual = 0;
    double orthogonality = 0;

    void include(const Errors& o)
    {
        value = std::max(value, o.value);
        residual = std::max(residual, o.residual);
        orthogonality = std::max(orthogonality, o.orthogonality);
    }
};

Errors errors_of(const MatrixXd& a, const Solution& s)
{
    const double scale = std::max(a.stableNorm(), std::numeric_limits<double>::min());
    Eigen::SelfAdjointEigenSolver<MatrixXd> reference(a);
    VectorXd ours = s.values;
    std::sort(ours.data(), ours.data() + ours.size());

    Errors err;
    err.value = (ours - reference.eigenvalues()).cwiseAbs().maxCoeff() / scale;
    for (int k = 0; k < s.values.size(); ++k)
        err.residual = std::max(
            err.residual,
            (a * s.vectors.col(k) - s.values(k) * s.vectors.col(k)).stableNorm() / scale);
    const int n = static_cast<int>(s.vectors.cols());
    err.orthogonality =
        (s.vectors.transpose() * s.vectors - MatrixXd::Identity(n, n)).cwiseAbs().maxCoeff();
    return err;
}

void expect_within(const Errors& err, double tolerance)
{
    EXPECT_LE(err.value, tolerance);
    EXPECT_LE(err.residual, tolerance);
    EXPECT_LE(err.orthogonality, tolerance);
}

bool is_descending(const VectorXd& v)
{
    for (int k = 1; k < v.size(); ++k)
        if (v(k) > v(k - 1))
            return false;
    return true;
}

MatrixXd random_symmetric(int n, std::mt19937& rng)
{
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    MatrixXd a(n, n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j)
            a(i, j) = a(j, i) = uniform(rng);
    return a;
}

// A random orthogonal matrix times a chosen diagonal times its transpose.
MatrixXd with_spectrum(const VectorXd& values, std::mt19937& rng)
{
    const int n = static_cast<int>(values.size());
    Eigen::HouseholderQR<MatrixXd> qr(random_symmetric(n, rng));
    const MatrixXd q = qr.householderQ();
    return q * values.asDiagonal() * q.transpose();
}

Solution solve_jacobi(const MatrixXd& m)
{
    const int n = static_cast<int>(m.rows());
    std::vector<std::vector<double>> a(n, std::vector<double>(n));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            a[i][j] = m(i, j);
    std::vector<double> d;
    std::vector<std::vector<double>> v;
    jacobi(a, d, v);
    Solution s;
    s.values = Eigen::Map<VectorXd>(d.data(), n);
    s.vectors.resize(n, n);
    for (int k = 0; k < n; ++k)
        for (int j = 0; j < n; ++j)
            s.vectors(j, k) = v[k][j];
    return s;
}

MatrixXd huckel_ring(int n, double alpha, double beta)
{
    MatrixXd m = MatrixXd::Identity(n, n) * alpha;
    for (int i = 0; i < n; ++i)
        m(i, (i + 1) % n) = m((i + 1) % n, i) = beta;
    return m;
}

// The projector onto the space of each group of equal values agrees with
// Eigen's, whatever basis the solver chose within it.
void expect_same_spaces(const MatrixXd& m, const Solution& s, double tol)
{
    Eigen::SelfAdjointEigenSolver<MatrixXd> ref(m);
    const int n = static_cast<int>(m.rows());
    for (int k = 0; k < n;) {
        int e = k + 1;
        while (e < n && std::fabs(ref.eigenvalues()[e] - ref.eigenvalues()[k]) < 1e-6)
            ++e;
        const MatrixXd ours = s.vectors.middleCols(k, e - k) * s.vectors.middleCols(k, e - k).transpose();
        const MatrixXd theirs =
            ref.eigenvectors().middleCols(k, e - k) * ref.eigenvectors().middleCols(k, e - k).transpose();
        EXPECT_LT((ours - theirs).cwiseAbs().maxCoeff(), tol) << "values " << k << " to " << e;
        k = e;
    }
}

// The largest error of a solver over many random matrices of one order.
Errors worst_over_random(int n, int count, unsigned seed,
                         const std::function<Solution(const MatrixXd&)>& solve)
{
    std::mt19937 rng(seed);
    Errors worst;
    for (int t = 0; t < count; ++t) {
        const MatrixXd a = random_symmetric(n, rng);
        const Solution s = solve(a);
        EXPECT_EQ(s.status, 1);
        worst.include(errors_of(a, s));
    }
    return worst;
}

}  // namespace

TEST(NumericHelpers, SignMinMax)
{
    EXPECT_EQ(SIGN(-3, 0), 3);
    EXPECT_EQ(SIGN(3, -0.5), -3);
    EXPECT_EQ(SIGN(-3, -0.0), 3);
    EXPECT_EQ(SIGN(-3, std::nan("")), 3);
    EXPECT_EQ(SIGN(2, 7), 2);

    // Equal values return the first argument: tell +0 and -0 apart.
    EXPECT_FALSE(std::signbit(MIN(0.0, -0.0)));
    EXPECT_TRUE(std::signbit(MIN(-0.0, 0.0)));
    EXPECT_FALSE(std::signbit(MAX(0.0, -0.0)));
    EXPECT_TRUE(std::signbit(MAX(-0.0, 0.0)));
    EXPECT_EQ(MIN(1.0, 2.0), 1.0);
    EXPECT_EQ(MIN(2.0, 1.0), 1.0);
    EXPECT_EQ(MAX(1.0, 2.0), 2.0);
    EXPECT_EQ(MAX(2.0, 1.0), 2.0);
    EXPECT_EQ(MAX(1.0, -2.0), 1.0);
}

TEST(Jacobi, AgreesWithEigenIncludingRepeatedValues)
{
    std::mt19937 rng(7u);
    std::vector<MatrixXd> cases = {huckel_ring(6, -0.4, -0.09), huckel_ring(5, 0.0, -1.0),
                                   huckel_ring(8, 0.2, -0.1), huckel_ring(3, 0.0, 1.0)};
    for (int n : {1, 2, 3, 4, 7, 12, 20})
        cases.push_back(random_symmetric(n, rng));
    // Three equal values of five; a nearly repeated pair; a zero element.
    VectorXd d(5);
    d << 1.0, -2.0, 1.0, 3.0, 1.0;
    cases.push_back(with_spectrum(d, rng));
    cases.push_back(3.0 * MatrixXd::Identity(3, 3) + 1e-3 * random_symmetric(3, rng));
    MatrixXd zero = 10.0 * random_symmetric(3, rng);
    zero(0, 1) = zero(1, 0) = 0.0;
    cases.push_back(zero);
    for (const MatrixXd& m : cases) {
        SCOPED_TRACE(::testing::Message() << "order " << m.rows() << "\n" << m);
        const Solution s = solve_jacobi(m);
        EXPECT_TRUE(is_descending(-s.values));
        expect_within(errors_of(m, s), 1e-12);
        expect_same_spaces(m, s, 1e-9);
    }
    expect_within(worst_over_random(3, 3000, 99u, solve_jacobi), 1e-12);
}

// Every vector has its largest component positive, the first of equal ones
// where they tie: the bond and antibond of two equal centres come out as
// (1, 1) and (1, -1) over root 2 however the rotations ran.
TEST(Jacobi, VectorsHaveTheirLargestComponentPositive)
{
    MatrixXd pair(2, 2);
    pair << -0.4, -0.1, -0.1, -0.4;
    const Solution s = solve_jacobi(pair);
    EXPECT_NEAR(s.values(0), -0.5, 1e-15);
    EXPECT_NEAR(s.values(1), -0.3, 1e-15);
    const double h = std::sqrt(0.5);
    EXPECT_NEAR(s.vectors(0, 0), h, 1e-15);
    EXPECT_NEAR(s.vectors(1, 0), h, 1e-15);
    EXPECT_NEAR(s.vectors(0, 1), h, 1e-15);
    EXPECT_NEAR(s.vectors(1, 1), -h, 1e-15);

    std::mt19937 rng(3u);
    for (int t = 0; t < 200; ++t) {
        const Solution r = solve_jacobi(random_symmetric(2 + t % 9, rng));
        for (int k = 0; k < r.vectors.cols(); ++k) {
            Eigen::Index at = 0;
            r.vectors.col(k).cwiseAbs().maxCoeff(&at);
            EXPECT_GT(r.vectors(at, k), 0.0) << t << " " << k;
        }
    }
}

// The eigenpairs belong to the matrix, not to its numbering: a matrix with
// its rows and columns permuted gives the same values and the same vectors
// with their components permuted alike, signs included.
TEST(Jacobi, PermutedMatrixGivesThePermutedEigenpairs)
{
    std::mt19937 rng(11u);
    for (int n : {3, 5, 8, 13}) {
        const MatrixXd m = random_symmetric(n, rng);
        std::vector<int> order(n);
        for (int i = 0; i < n; ++i)
            order[i] = i;
        std::shuffle(order.begin(), order.end(), rng);
        Eigen::PermutationMatrix<Eigen::Dynamic> p(n);
        for (int i = 0; i < n; ++i)
            p.indices()[i] = order[i];
        const MatrixXd permuted = p * m * p.transpose();
        const Solution a = solve_jacobi(m);
        const Solution b = solve_jacobi(permuted);
        EXPECT_LT((a.values - b.values).cwiseAbs().maxCoeff(), 1e-14) << n;
        EXPECT_LT((p * a.vectors - b.vectors).cwiseAbs().maxCoeff(), 1e-12) << n;
    }
}

TEST(Jacobi, DiagonalInputsEndWithUnitVectorsInOrder)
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
        std::vector<std::vector<double>> a(n, std::vector<double>(n, 0.0)), v;
        for (int i = 0; i < n; ++i)
            a[i][i] = c.diagonal[i];
        std::vector<double> values;
        jacobi(a, values, v);
        EXPECT_EQ(values, c.values);
        for (int k = 0; k < n; ++k)
            for (int p = 0; p < n; ++p)
                EXPECT_EQ(v[k][p], p == c.positions[k] ? 1.0 : 0.0);
    }
}

TEST(Jacobi, EndsOnBadlyScaledAndUndefinedInput)
{
    // Beside a huge diagonal, rounding leaves off-diagonal elements above
    // every threshold: sweeps that always rotate must still end.
    MatrixXd m(3, 3);
    m << 1e16 + 2, 1.0, 0.0, 1.0, 1e16, 0.5, 0.0, 0.5, 1e16 + 4;
    const Solution s = solve_jacobi(m);
    Eigen::SelfAdjointEigenSolver<MatrixXd> ref(m);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(s.values(k) / ref.eigenvalues()(k), 1.0, 1e-12);

    MatrixXd nan = huckel_ring(4, 0.0, -1.0);
    nan(1, 2) = nan(2, 1) = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(solve_jacobi(nan).values.size(), 4);
    EXPECT_TRUE(std::isnan(solve_jacobi(nan).values(0)));
}

// A matrix with an entry that is not finite has no eigenvalues: the solve
// says so, and gives values and vectors that are not numbers rather than a
// diagonal that looks like an answer; a finite matrix solves as ever.
TEST(Jacobi, ReportsAMatrixThatIsNotFinite)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        int row, column;
        double entry;
    };
    for (const Case c : {Case{0, 0, inf}, Case{1, 2, inf}, Case{2, 1, -inf}, Case{3, 3, nan}, Case{0, 3, nan}}) {
        SCOPED_TRACE(std::to_string(c.row) + ", " + std::to_string(c.column) + ": " + std::to_string(c.entry));
        MatrixXd m = huckel_ring(4, 0.0, -1.0);
        m(c.row, c.column) = m(c.column, c.row) = c.entry;
        std::vector<std::vector<double>> a(4, std::vector<double>(4));
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                a[i][j] = m(i, j);
        std::vector<double> values;
        std::vector<std::vector<double>> vectors;
        EXPECT_FALSE(jacobi(a, values, vectors));
        ASSERT_EQ(values.size(), 4u);
        ASSERT_EQ(vectors.size(), 4u);
        for (int k = 0; k < 4; ++k) {
            EXPECT_TRUE(std::isnan(values[k]));
            for (double x : vectors[k])
                EXPECT_TRUE(std::isnan(x));
        }
        // The 3 x 3 form on the corner, which holds the entry or not.
        const Eigen::Matrix3d corner = m.topLeftCorner(3, 3);
        Eigen::Vector3d d;
        Eigen::Matrix3d v;
        EXPECT_EQ(jacobi(corner, d, v), corner.allFinite());
    }
    std::vector<double> values;
    std::vector<std::vector<double>> vectors;
    EXPECT_TRUE(jacobi({{2.0, 1.0}, {1.0, 2.0}}, values, vectors));
    EXPECT_NEAR(values[0], 1.0, 1e-14);
    EXPECT_NEAR(values[1], 3.0, 1e-14);
}

// The 3 x 3 form gives the values and vectors of the general one, the
// vectors as columns.
TEST(Jacobi, ThreeByThreeFormLaysOutTheGeneralSolution)
{
    std::mt19937 rng(11u);
    for (int t = 0; t < 200; ++t) {
        const MatrixXd m = random_symmetric(3, rng);
        const Solution general = solve_jacobi(m);
        Eigen::Vector3d values;
        Eigen::Matrix3d vectors;
        jacobi(Eigen::Matrix3d(m), values, vectors);
        EXPECT_EQ(VectorXd(values), general.values);
        EXPECT_EQ(MatrixXd(vectors), general.vectors);
    }
}
