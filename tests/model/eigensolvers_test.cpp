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

// hqrii on a symmetric matrix of order 2 or 3, through its packed triangle.
Solution solve_hqrii(const MatrixXd& a, int m = -1)
{
    const int n = static_cast<int>(a.rows());
    if (m < 0)
        m = n;
    double packed[6];
    int p = 0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j)
            packed[p++] = a(i, j);
    double e[3] = {};
    double v[3][3] = {};
    Solution s;
    s.status = hqrii(packed, n, m, e, v);
    s.values.resize(n);
    s.vectors.resize(n, m);
    for (int i = 0; i < n; ++i)
        s.values(i) = e[i];
    for (int k = 0; k < m; ++k)
        for (int j = 0; j < n; ++j)
            s.vectors(j, k) = v[k][j];
    return s;
}

Solution solve_tred2_tqli(const MatrixXd& a)
{
    const int n = static_cast<int>(a.rows());
    std::vector<std::vector<double>> z(n, std::vector<double>(n));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            z[i][j] = a(i, j);
    std::vector<double> d(n), e(n);
    tred2(z, n, d, e);
    Solution s;
    s.status = tqli(d, e, n, z);
    s.values = Eigen::Map<VectorXd>(d.data(), n);
    s.vectors.resize(n, n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            s.vectors(i, j) = z[i][j];
    return s;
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

MatrixXd from_packed(std::initializer_list<double> packed)
{
    const std::vector<double> p(packed);
    const int n = p.size() == 6 ? 3 : 2;
    MatrixXd a(n, n);
    int k = 0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j)
            a(i, j) = a(j, i) = p[k++];
    return a;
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

TEST(Hqrii, DiagonalInputGivesUnitVectorsInDescendingOrder)
{
    const Solution s = solve_hqrii(from_packed({2, 0, 3, 0, 0, 1}));
    EXPECT_EQ(s.status, 1);
    EXPECT_EQ(s.values(0), 3);
    EXPECT_EQ(s.values(1), 2);
    EXPECT_EQ(s.values(2), 1);
    const int axis[] = {1, 0, 2};
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(std::fabs(s.vectors(axis[k], k)), 1.0, 1e-12) << k;
}

TEST(Hqrii, EveryOrderOfADiagonalIsSortedDescending)
{
    std::vector<double> diag = {1, 2, 3};
    do {
        const Solution s = solve_hqrii(from_packed({diag[0], 0, diag[1], 0, 0, diag[2]}));
        EXPECT_EQ(s.values, Eigen::Vector3d(3, 2, 1));
        expect_within(errors_of(Eigen::Vector3d(diag[0], diag[1], diag[2]).asDiagonal(), s), 1e-12);
    } while (std::next_permutation(diag.begin(), diag.end()));
}

TEST(Hqrii, KnownMatricesGiveTheirEigenvalues)
{
    const struct {
        MatrixXd a;
        Eigen::Vector3d values;
    } cases[] = {
        {from_packed({2, 1, 2, 0, 0, 5}), {5, 3, 1}},
        {from_packed({5, 2, 5, 0, 0, 3}), {7, 3, 3}},
        {from_packed({4, 1, 4, 1, 1, 4}), {6, 3, 3}},
        {from_packed({4, 0, 4, 1, 1, 4}), {4 + std::sqrt(2.0), 4, 4 - std::sqrt(2.0)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.a);
        const Solution s = solve_hqrii(c.a);
        EXPECT_EQ(s.status, 1);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(s.values(k), c.values(k), 1e-7);
        expect_within(errors_of(c.a, s), 1e-7);
    }
}

// 4 on the diagonal and 1 elsewhere: the repeated value 3 makes the inverse
// iteration find the same direction twice; the third vector is completed.
TEST(Hqrii, RepeatedEigenvalueStillGivesAnOrthonormalThirdVector)
{
    const MatrixXd a = from_packed({4, 1, 4, 1, 1, 4});
    const Solution s = solve_hqrii(a);
    const Eigen::Vector3d third = s.vectors.col(2);
    EXPECT_NEAR(third.norm(), 1.0, 1e-12);
    EXPECT_NEAR(third.dot(s.vectors.col(0)), 0.0, 1e-7);
    EXPECT_NEAR(third.dot(s.vectors.col(1)), 0.0, 1e-7);
    EXPECT_LE((a * third - 3.0 * third).norm(), 1e-7);
    EXPECT_NEAR(std::fabs(s.vectors.col(0).sum()), std::sqrt(3.0), 1e-7);
}

TEST(Hqrii, RandomThreeByThreeMatchEigen)
{
    const Errors worst = worst_over_random(3, 3000, 20240611u,
                                           [](const MatrixXd& a) { return solve_hqrii(a); });
    expect_within(worst, 1e-6);
}

// Random orientations of spectra with a repeated value: the largest, the
// smallest, or all three.
TEST(Hqrii, RandomRepeatedEigenvaluesGiveOrthonormalEigenvectors)
{
    std::mt19937 rng(77u);
    Errors worst;
    const Eigen::Vector3d spectra[] = {{5, 5, 1}, {5, 1, 1}, {2, 2, 2}, {-1, -1, 3}, {0, 0, 4}};
    for (const Eigen::Vector3d& spectrum : spectra) {
        for (int t = 0; t < 200; ++t) {
            const MatrixXd a = with_spectrum(spectrum, rng);
            const Solution s = solve_hqrii(a);
            EXPECT_TRUE(is_descending(s.values));
            worst.include(errors_of(a, s));
        }
    }
    expect_within(worst, 1e-6);
}

TEST(Hqrii, TwoByTwoAndFewerVectors)
{
    std::mt19937 rng(5u);
    Errors worst;
    for (int t = 0; t < 200; ++t) {
        const MatrixXd a = random_symmetric(2, rng);
        const Solution s = solve_hqrii(a);
        EXPECT_TRUE(is_descending(s.values));
        worst.include(errors_of(a, s));
    }
    expect_within(worst, 1e-6);

    const MatrixXd a = from_packed({2, 1, 2, 0, 0, 5});
    const Solution one = solve_hqrii(a, 1);
    EXPECT_EQ(one.status, 1);
    EXPECT_LE((a * one.vectors.col(0) - 5.0 * one.vectors.col(0)).norm(), 1e-7);
}

TEST(Hqrii, ZeroMatrixGivesZerosAndAnOrthonormalSet)
{
    const Solution s = solve_hqrii(MatrixXd::Zero(3, 3));
    EXPECT_EQ(s.values, Eigen::Vector3d::Zero());
    ASSERT_TRUE(s.vectors.allFinite());
    expect_within(errors_of(MatrixXd::Zero(3, 3), s), 1e-10);
}

TEST(Hqrii, OrderOrVectorCountOutOfRangeIsRefusedUntouched)
{
    const int bad[][2] = {{1, 1}, {4, 3}, {3, 0}, {3, 4}, {2, 3}};
    for (const auto& nm : bad) {
        double packed[6] = {1, 0, 1, 0, 0, 1};
        double e[3] = {7, 7, 7};
        double v[3][3] = {{7, 7, 7}, {7, 7, 7}, {7, 7, 7}};
        EXPECT_EQ(hqrii(packed, nm[0], nm[1], e, v), 0) << nm[0] << " " << nm[1];
        EXPECT_EQ(e[0], 7);
        EXPECT_EQ(v[2][2], 7);
    }
}

// Infinite or undefined entries end the QR iteration at once or at its
// sweep cap, and the status says that the results are not usable.
TEST(Hqrii, NonFiniteInputReportsFailure)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<std::vector<double>> inputs = {
        {inf, 1, 2, 1, 1, 3}, {1, inf, 2, 0, 1, 3}, {1, 0, 2, 1, 1, nan}, {1e300, 1e300, 0, 0, 0, 1}};
    for (const auto& input : inputs) {
        double packed[6];
        std::copy(input.begin(), input.end(), packed);
        double e[3], v[3][3];
        EXPECT_EQ(hqrii(packed, 3, 3, e, v), 0) << input[0] << " " << input[1];
    }
}

TEST(Tred2Tqli, TwoByTwo)
{
    const Solution s = solve_tred2_tqli(from_packed({2, 1, 2}));
    EXPECT_EQ(s.status, 1);
    EXPECT_NEAR(s.values(0), 3, 1e-14);
    EXPECT_NEAR(s.values(1), 1, 1e-14);
    const double r = 1.0 / std::sqrt(2.0);
    EXPECT_NEAR(std::fabs(s.vectors.col(0).dot(Eigen::Vector2d(r, r))), 1.0, 1e-14);
    EXPECT_NEAR(std::fabs(s.vectors.col(1).dot(Eigen::Vector2d(r, -r))), 1.0, 1e-14);
}

TEST(Tred2Tqli, RandomMatricesMatchEigen)
{
    const auto solve = [](const MatrixXd& a) {
        Solution s = solve_tred2_tqli(a);
        EXPECT_TRUE(is_descending(s.values));
        return s;
    };
    expect_within(worst_over_random(3, 3000, 11u, solve), 1e-12);
    expect_within(worst_over_random(6, 200, 12u, solve), 1e-13);
    expect_within(worst_over_random(30, 20, 13u, solve), 1e-12);
}

// Rows whose entries are far below 0.001 are reduced as well: a small
// matrix has the eigenvalues of the same matrix at unit scale, scaled.
TEST(Tred2Tqli, SmallMagnitudeMatrixKeepsItsEigenvalues)
{
    std::mt19937 rng(2024u);
    for (double scale : {1e-4, 1e-9, 1e-200}) {
        SCOPED_TRACE(scale);
        const MatrixXd a = scale * random_symmetric(6, rng);
        const Errors err = errors_of(a, solve_tred2_tqli(a));
        expect_within(err, 1e-13);
    }
}

TEST(Tred2Tqli, BlockDiagonalMatrixWithZeroRowsReducesExactly)
{
    MatrixXd a = MatrixXd::Zero(5, 5);
    a.block(0, 0, 2, 2) << 2, 1, 1, 3;
    a.block(3, 3, 2, 2) << -1, 0.5, 0.5, 4;
    expect_within(errors_of(a, solve_tred2_tqli(a)), 1e-14);
    expect_within(errors_of(MatrixXd::Zero(4, 4), solve_tred2_tqli(MatrixXd::Zero(4, 4))), 0);
}

// An infinite or undefined entry, anywhere in the lower triangle, must fail
// the solve rather than give finite eigenvalues of some other matrix.
TEST(Tred2Tqli, NonFiniteEntryFailsTheSolve)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        int row, col;
        double value;
    };
    for (const Case& c : {Case{2, 0, inf}, Case{2, 0, -inf}, Case{1, 0, nan}, Case{2, 2, inf},
                          Case{0, 0, nan}}) {
        SCOPED_TRACE(::testing::Message() << c.row << "," << c.col << " " << c.value);
        MatrixXd a(3, 3);
        a << 1, .5, 0, .5, 2, .1, 0, .1, 3;
        a(c.row, c.col) = a(c.col, c.row) = c.value;
        EXPECT_EQ(solve_tred2_tqli(a).status, 0);
    }
}

TEST(Tqli, DiagonalInputIsSortedWithTheLaterOfEqualValuesFirst)
{
    std::vector<double> d = {1, 3, 3, 2};
    std::vector<double> e(4, 0.0);
    std::vector<std::vector<double>> z = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    EXPECT_EQ(tqli(d, e, 4, z), 1);
    EXPECT_EQ(d, (std::vector<double>{3, 3, 2, 1}));
    const int from[] = {2, 1, 3, 0};  // original index of each column
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(z[i][k], i == from[k] ? 1.0 : 0.0) << i << " " << k;
}

TEST(Tqli, ReportsAnEigenvalueThatDoesNotConverge)
{
    std::vector<double> d = {1, std::nan(""), 2};
    std::vector<double> e = {0, 0.5, 0.5};
    std::vector<std::vector<double>> z = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    EXPECT_EQ(tqli(d, e, 3, z), 0);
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
}
