// The truncated-Newton minimiser, its conjugate-gradient step and the
// preconditioners, on small matrices, analytic functions and molecules.

#include "compute/compute.h"
#include "compute/newton_step.h"
#include "compute/preconditioner.h"
#include "compute/refinement.h"
#include "compute/truncated_newton.h"
#include "energy/energy_threads.h"
#include "tests/compute/analytic.h"
#include "tests/compute/compute_job.h"
#include "tests/support/note_capture.h"

#include <Eigen/Dense>
#include <fstream>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <gtest/gtest.h>
#include <regex>

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();
using Kind = Preconditioner::Kind;
using Products = NewtonStep::Products;

// A symmetric positive definite matrix with a few couplings beyond the
// band, strong enough on the diagonal to be well conditioned.
Eigen::MatrixXd coupled_matrix(int n)
{
    Eigen::MatrixXd a = Eigen::MatrixXd::Zero(n, n);
    for (int i = 0; i < n; ++i) {
        a(i, i) = 4.0 + 0.5 * (i % 5);
        if (i + 1 < n)
            a(i, i + 1) = a(i + 1, i) = -1.0 + 0.1 * i;
        if (i + 4 < n)
            a(i, i + 4) = a(i + 4, i) = 0.3 * ((i % 3) - 1);
    }
    return a;
}

Eigen::MatrixXd tridiagonal(std::vector<double> diag, std::vector<double> off)
{
    const int n = static_cast<int>(diag.size());
    Eigen::MatrixXd a = Eigen::MatrixXd::Zero(n, n);
    for (int i = 0; i < n; ++i) {
        a(i, i) = diag[i];
        if (i + 1 < n)
            a(i, i + 1) = a(i + 1, i) = off[i];
    }
    return a;
}

std::vector<double> vector_of(const Eigen::VectorXd& v)
{
    return std::vector<double>(v.data(), v.data() + v.size());
}

Eigen::VectorXd eigen_of(const std::vector<double>& v, int n)
{
    return Eigen::Map<const Eigen::VectorXd>(v.data(), n);
}

Eigen::VectorXd sample_vector(int n)
{
    Eigen::VectorXd v(n);
    for (int i = 0; i < n; ++i)
        v[i] = std::sin(1.7 * i + 0.3) + 0.2;
    return v;
}

// The preconditioner applied to r over the sparse rows of a.
Eigen::VectorXd preconditioned(Kind kind, const Eigen::MatrixXd& a, const Eigen::VectorXd& r)
{
    SparseRows s(a);
    const int n = static_cast<int>(a.rows());
    std::vector<double> z(n), rv = vector_of(r);
    Preconditioner p;
    p.prepare(kind, s, n);
    p.apply(rv, z);
    return eigen_of(z, n);
}

// The Newton step from the stored Hessian a for the gradient g, so far into
// a run that the residual must fall below 1e-9 of its start.
Eigen::VectorXd exact_step(Kind kind, const Eigen::MatrixXd& a, const Eigen::VectorXd& g)
{
    SparseRows s(a);
    const int n = static_cast<int>(a.rows());
    std::vector<double> p(n), x(n, 0.0), gv = vector_of(g);
    Analytic none([](const std::vector<double>&, std::vector<double>&) { return 0.0; });
    NewtonStep::Options options;
    options.products = Products::StoredHessian;
    options.preconditioner = kind;
    options.outer_iteration = 1000000000;
    NewtonStep(none).solve(n, x, gv, s, options, p);
    EXPECT_LE((eigen_of(gv, n) - g).norm(), 1e-12 * g.norm()) << "the gradient comes back";
    EXPECT_EQ(none.calls, 0);
    return eigen_of(p, n);
}

// The truncated-Newton minimiser over the variables of x (all of them) on
// the function fn, reporting as the driver's minimisers do.
MinimizerResult run_newton(Job& job, Objective& fn, std::vector<double>& x, double target)
{
    return TruncatedNewton(fn, job.compute.minimizer_progress(), {target})
        .run(x, static_cast<int>(x.size()));
}

// The second stage likewise, from x where fn has the value f.
MinimizerResult run_refinement(Job& job, Objective& fn, std::vector<double>& x, int n, double f,
                               bool limited_memory_first = false)
{
    Refinement::Options options;
    options.limited_memory_first = limited_memory_first;
    return Refinement(fn, job.compute.minimizer_progress(), options).run(x, n, f);
}

double rms_of(const std::vector<double>& g, int n)
{
    return eigen_of(g, n).norm() / std::sqrt(n / 3.0);
}

}  // namespace

class ExactStep : public testing::TestWithParam<Kind> {};

// Far into a run the step from the stored Hessian is the Newton step of a
// dense LDL^T solve, whatever the preconditioner.
TEST_P(ExactStep, EqualsADenseSolve)
{
    for (int n : {6, 12, 30}) {
        const Eigen::MatrixXd a = coupled_matrix(n);
        const Eigen::VectorXd g = sample_vector(n);
        const Eigen::VectorXd newton = -a.ldlt().solve(g);
        const Eigen::VectorXd p = exact_step(GetParam(), a, g);
        EXPECT_LT((p - newton).norm(), 1e-8 * newton.norm()) << "n = " << n;
    }
}

std::string kind_name(const testing::TestParamInfo<Kind>& info)
{
    switch (info.param) {
    case Kind::Diagonal:
        return "Diagonal";
    case Kind::GaussSeidel:
        return "GaussSeidel";
    case Kind::IncompleteCholesky:
        break;
    }
    return "IncompleteCholesky";
}

INSTANTIATE_TEST_SUITE_P(Preconditioners, ExactStep,
                         testing::Values(Kind::Diagonal, Kind::GaussSeidel, Kind::IncompleteCholesky),
                         kind_name);

// Without fill-in the incomplete factor of a tridiagonal matrix is its
// whole factor: at a shift of 0 the preconditioner is the exact inverse.
TEST(Preconditioner, IncompleteCholeskyIsExactOnTridiagonalMatrices)
{
    const std::vector<Eigen::MatrixXd> cases{
        tridiagonal({2, 2, 2, 2, 2, 2, 2}, {-1, -1, -1, -1, -1, -1}),
        tridiagonal({5, 1, 7, 3, 2}, {2, 0.5, -1, 1}),
        tridiagonal({1e-3, 4, 9}, {0, 1}),
    };
    for (const Eigen::MatrixXd& a : cases) {
        const Eigen::VectorXd r = sample_vector(static_cast<int>(a.rows()));
        const Eigen::VectorXd z = preconditioned(Kind::IncompleteCholesky, a, r);
        EXPECT_LT((a * z - r).norm(), 1e-12 * r.norm()) << a;
    }
}

// Without a stable factor for any shift up to 2.048 (a negative diagonal
// never gives one) the solve falls back on the diagonal.
TEST(Preconditioner, UnstableFactorFallsBackOnTheDiagonal)
{
    const Eigen::MatrixXd a = tridiagonal({-2, 4, 5}, {1, 1});
    const Eigen::VectorXd r = sample_vector(3);
    const Eigen::VectorXd z = preconditioned(Kind::IncompleteCholesky, a, r);
    const Eigen::VectorXd diagonal = r.array() / a.diagonal().array().abs();
    EXPECT_LT((z - diagonal).norm(), 1e-15);
}

// A variable along which the energy does not curve counts with a unit
// diagonal, in the scaling and in every preconditioner: no infinity, no
// NaN, and the other variables solved as before.
TEST(Preconditioner, ZeroDiagonalCountsAsOne)
{
    Eigen::MatrixXd a = Eigen::MatrixXd::Zero(6, 6);
    a.bottomRightCorner(5, 5) = tridiagonal({5, 1, 7, 3, 2}, {2, 0.5, -1, 1});
    const Eigen::VectorXd r = sample_vector(6);
    for (Kind kind : {Kind::Diagonal, Kind::GaussSeidel, Kind::IncompleteCholesky}) {
        const Eigen::VectorXd z = preconditioned(kind, a, r);
        EXPECT_TRUE(z.allFinite()) << static_cast<int>(kind);
        EXPECT_DOUBLE_EQ(z[0], r[0]) << static_cast<int>(kind);
    }
    const Eigen::VectorXd z = preconditioned(Kind::IncompleteCholesky, a, r);
    EXPECT_LT((a.bottomRightCorner(5, 5) * z.tail(5) - r.tail(5)).norm(), 1e-12)
        << "the other variables keep their exact factor";
    EXPECT_TRUE(exact_step(Kind::Diagonal, a, r).allFinite());
}

// A direction of non-positive curvature at the first iteration gives the
// preconditioned steepest-descent direction; under the diagonal scaling
// that is -g_i / |H_ii|.
TEST(ConjugateGradientStep, NegativeCurvatureGivesTheDirection)
{
    const Eigen::MatrixXd a = Eigen::Vector3d(-2.0, -3.0, 4.0).asDiagonal();
    const Eigen::Vector3d g(1.0, 1.0, 0.1);
    for (Products products : {Products::StoredHessian, Products::GradientDifferences}) {
        Analytic quadratic([&](const std::vector<double>& x, std::vector<double>& gx) {
            const Eigen::Vector3d v(x[0], x[1], x[2]);
            const Eigen::Vector3d grad = g + a * v;
            for (int i = 0; i < 3; ++i)
                gx[i] = grad[i];
            return g.dot(v) + 0.5 * v.dot(a * v);
        });
        SparseRows s(a);
        std::vector<double> p(3), x(3, 0.0), gv = vector_of(g);
        NewtonStep::Options options;
        options.products = products;
        NewtonStep(quadratic).solve(3, x, gv, s, options, p);
        // Gradient differences are not scaled: z = r / |H_ii| all the same.
        const Eigen::Vector3d expected(-0.5, -1.0 / 3.0, -0.025);
        const bool differences = products == Products::GradientDifferences;
        EXPECT_LT((eigen_of(p, 3) - expected).norm(), 1e-12) << differences;
        EXPECT_EQ(quadratic.calls, differences ? 1 : 0);
    }
}

namespace {

// The products that one step from gradient differences takes on a linear
// "gradient" with a skew part (d.q stays positive and the iteration never
// settles, so every step runs to its cap), with gradient entries of the
// given size.
int products_to_the_cap(int n, double size)
{
    const Eigen::VectorXd b = size * sample_vector(n);
    Analytic skew([&](const std::vector<double>& x, std::vector<double>& g) {
        for (int i = 0; i < n; ++i)
            g[i] = x[i] + x[(i + 1) % n] - x[(i + n - 1) % n] + b[i];
        return 0.0;
    });
    SparseRows s(Eigen::MatrixXd::Identity(n, n));
    std::vector<double> p(n), x(n, 0.0), gv = vector_of(b);
    NewtonStep::Options options;
    options.products = Products::GradientDifferences;
    NewtonStep(skew).solve(n, x, gv, s, options, p);
    return skew.calls;
}

}  // namespace

// Away from the minimum a step's products grow as the square root of the
// variables, so that a large structure's step costs far fewer products than
// it has variables; near the minimum (an RMS gradient below 0.001) the soft
// motions of many molecules may take as many products as there are
// variables.
TEST(ConjugateGradientStep, ProductsGrowAsTheRootOfNAndReachNNearTheMinimum)
{
    std::vector<int> away;
    for (int n : {3, 12, 48, 192, 768})
        away.push_back(products_to_the_cap(n, 0.1));
    for (std::size_t k = 0; k + 1 < away.size(); ++k)
        EXPECT_NEAR(away[k + 1], 2 * away[k], 2) << "four times the variables, twice the products";
    EXPECT_GE(away[0], 10) << "a small problem still takes its time";
    EXPECT_LT(away.back(), 768 / 2);
    EXPECT_EQ(products_to_the_cap(192, 1e-8), 192);
    EXPECT_EQ(products_to_the_cap(768, 1e-8), 768);
    EXPECT_EQ(products_to_the_cap(3, 1e-8), away[0]) << "never fewer than away from it";
}

TEST(ConjugateGradientStep, ZeroGradientGivesZeroStep)
{
    const Eigen::MatrixXd a = coupled_matrix(6);
    const Eigen::VectorXd p = exact_step(Kind::IncompleteCholesky, a, Eigen::VectorXd::Zero(6));
    EXPECT_EQ(p, Eigen::VectorXd::Zero(6));
}

// A gradient difference that is not a number leaves the preconditioned
// steepest-descent direction as the step.
TEST(ConjugateGradientStep, ProductThatIsNotANumberGivesTheDirection)
{
    Analytic wall([](const std::vector<double>& x, std::vector<double>& g) {
        std::fill(g.begin(), g.end(), x[0] == 0.0 ? 1.0 : NaN);
        return 0.0;
    });
    SparseRows s(Eigen::MatrixXd::Identity(3, 3));
    std::vector<double> p(3), x(3, 0.0), g(3, 1.0);
    NewtonStep::Options options;
    options.products = Products::GradientDifferences;
    NewtonStep(wall).solve(3, x, g, s, options, p);
    EXPECT_EQ(p, std::vector<double>(3, -1.0));
}

// Entries (0,2), (0,3), (1,3), (2,3): columns 0 and 1 are empty, column 3
// lists rows 0, 1, 2 in order with their positions in the rows.
// A product of a large sparse Hessian, spread over the thread team, is the
// matrix's product (summed here in another order, in long double) and has
// the same bits on 1, 2, 3 and 8 threads; the rows' entries are uneven, a
// stretch of rows has none, and some reach far to the right.
TEST(SparseHessian, LargeProductIsTheSameOnAnyNumberOfThreads)
{
    const int n = 9001;
    SparseHessian s;
    s.hinit.resize(n);
    s.hstop.resize(n);
    s.hdiag.resize(n);
    for (int i = 0; i < n; ++i) {
        s.hdiag[i] = 3.0 + std::sin(0.37 * i);
        s.hinit[i] = static_cast<int>(s.h.size());
        const bool empty = i > 4000 && i < 4500;
        for (int j = i + 1; j < n && !empty; j += 1 + (i * 7 + j) % 11)
            if (j - i < 40 || (i + j) % 997 == 0) {
                s.h.push_back(std::cos(0.11 * i + 0.07 * j));
                s.hindex.push_back(j);
            }
        s.hstop[i] = static_cast<int>(s.h.size());
    }
    std::vector<double> d(n);
    for (int i = 0; i < n; ++i)
        d[i] = std::sin(0.013 * i) + 0.5;
    std::vector<long double> exact(n);
    for (int i = 0; i < n; ++i) {
        exact[i] += static_cast<long double>(s.hdiag[i]) * d[i];
        for (int e = s.hinit[i]; e < s.hstop[i]; ++e) {
            exact[i] += static_cast<long double>(s.h[e]) * d[s.hindex[e]];
            exact[s.hindex[e]] += static_cast<long double>(s.h[e]) * d[i];
        }
    }
    std::vector<double> one(n);
    set_energy_threads(1);
    s.multiply(d, one, n);
    for (int i = 0; i < n; ++i)
        ASSERT_NEAR(one[i], static_cast<double>(exact[i]), 1e-12 * (1.0 + std::fabs(static_cast<double>(exact[i])))) << i;
    for (const int threads : {2, 3, 8}) {
        std::vector<double> many(n, NaN);
        set_energy_threads(threads);
        s.multiply(d, many, n);
        EXPECT_EQ(many, one) << threads << " threads";
    }
    set_energy_threads(0);
}

TEST(ColumnIndex, ListsEachColumnsRowsInIncreasingOrder)
{
    SparseHessian s;
    s.hinit = {0, 2, 3, 4};
    s.hstop = {2, 3, 4, 4};
    s.hindex = {2, 3, 3, 3};
    s.h.assign(4, 1.0);
    ColumnIndex c;
    c.build(s, 4);
    EXPECT_EQ(c.last[0], c.first[0] - 1);
    EXPECT_EQ(c.last[1], c.first[1] - 1);
    ASSERT_EQ(c.last[2], c.first[2]);
    EXPECT_EQ(c.row[c.first[2]], 0);
    EXPECT_EQ(c.pos[c.first[2]], 0);
    ASSERT_EQ(c.last[3] - c.first[3], 2);
    EXPECT_EQ(std::vector<int>(c.row.begin() + c.first[3], c.row.end()), std::vector<int>({0, 1, 2}));
    EXPECT_EQ(std::vector<int>(c.pos.begin() + c.first[3], c.pos.end()), std::vector<int>({1, 2, 3}));
}

namespace {

// Rosenbrock's valley in x and y, a thousand times deeper (so that the
// energy-change floor of 0.00001 ends the run only next to the minimum),
// with a flat third variable (a zero diagonal) and its Hessian.
Analytic rosenbrock_with_hessian()
{
    const double depth = 1000.0;
    return Analytic(
        [depth](const std::vector<double>& x, std::vector<double>& g) {
            const double f = depth * rosenbrock()(x, g);
            g[0] *= depth;
            g[1] *= depth;
            g[2] = 0.0;
            return f;
        },
        [depth](const std::vector<double>& x, int n) {
            Eigen::MatrixXd a = Eigen::MatrixXd::Zero(n, n);
            a(0, 0) = 2.0 - 400.0 * (x[1] - 3.0 * x[0] * x[0]);
            a(0, 1) = a(1, 0) = -400.0 * x[0];
            a(1, 1) = 200.0;
            return Eigen::MatrixXd(depth * a);
        });
}

}  // namespace

TEST(TruncatedNewton, RosenbrockReachesTheTarget)
{
    Job job;
    job.compute.set_output_level(false);
    Analytic fn = rosenbrock_with_hessian();
    std::vector<double> x{-1.2, 1.0, 0.0}, g(3);
    const MinimizerResult run = run_newton(job, fn, x, 1e-4);
    EXPECT_NEAR(x[0], 1.0, 1e-6);
    EXPECT_NEAR(x[1], 1.0, 1e-6);
    EXPECT_EQ(x[2], 0.0);
    EXPECT_EQ(run.energy, fn.minimiz1(x, g));
    EXPECT_LT(run.energy, 1e-10);
    EXPECT_LE(rms_of(g, 3), 1e-4) << "small last decreases do not end a converging run";
    EXPECT_GT(run.iterations, 1);
    EXPECT_EQ(fn.builds, run.iterations);
    EXPECT_EQ(run.status, MinimizerStatus::Converged);
}

// Searches that fail now and then, each after it has lowered the energy,
// do not end a run that still converges: only a fourth failure in a row
// does. The search after every other Hessian build meets a NaN at its
// second trial (products of the step lie next to the point and are no
// trials).
TEST(TruncatedNewton, FailedSearchesEndTheRunOnlyWhenFourComeInARow)
{
    Job job;
    job.compute.set_output_level(false);
    Analytic valley = rosenbrock_with_hessian();
    std::vector<double> last{0.0, 0.0, 0.0};
    bool armed = false;
    int builds = 0, trials = 0, failures = 0;
    Analytic fn(
        [&](const std::vector<double>& x, std::vector<double>& g) {
            std::vector<double> xc = x;
            const double f = valley.minimiz1(xc, g);
            if (std::hypot(x[0] - last[0], x[1] - last[1]) > 1e-6 && armed && ++trials == 2) {
                ++failures;
                armed = false;
                std::fill(g.begin(), g.end(), NaN);
                return NaN;
            }
            last = x;
            return f;
        },
        [&](const std::vector<double>& x, int n) {
            armed = ++builds % 2 == 1;
            trials = 0;
            return valley.hessian(x, n);
        });
    std::vector<double> x{-1.2, 1.0, 0.0}, g(3);
    const MinimizerResult run = run_newton(job, fn, x, 1e-4);
    EXPECT_GT(failures, 4);
    EXPECT_EQ(run.status, MinimizerStatus::Converged) << "no search failure ended the run";
    EXPECT_NEAR(x[0], 1.0, 1e-6);
    EXPECT_NEAR(x[1], 1.0, 1e-6);
    EXPECT_LE(rms_of(g, 3), 1e-4) << run.iterations;
}

// At or below the target before any iteration: nothing moves, no
// iteration counts and only the header reaches the log.
TEST(TruncatedNewton, PointAtTheTargetTakesNoIteration)
{
    Display display;
    Job job(&display);
    Analytic fn = rosenbrock_with_hessian();
    std::vector<double> x{1.0, 1.0 + 1e-7, 0.0}, g(3);
    fn.minimiz1(x, g);
    const MinimizerResult run = run_newton(job, fn, x, rms_of(g, 3));
    EXPECT_EQ(run.iterations, 0);
    EXPECT_EQ(run.status, MinimizerStatus::AtTarget);
    EXPECT_EQ(x, std::vector<double>({1.0, 1.0 + 1e-7, 0.0}));
    EXPECT_TRUE(display.iterations.empty());
    EXPECT_EQ(job.log(), "Minimize \n");
}

// Rows and window reports at even iterations only; the last, odd or even,
// adds nothing of its own. A stop request ends the run after the iteration.
TEST(TruncatedNewton, ReportsEverySecondIterationAndStopsOnRequest)
{
    for (bool stop : {false, true}) {
        Display display;
        Job job(&display);
        Analytic fn = rosenbrock_with_hessian();
        job.compute.set_stopJob(stop ? 1 : 0);
        std::vector<double> x{-1.2, 1.0, 0.0};
        const int iterations = run_newton(job, fn, x, 1e-4).iterations;
        std::vector<int> even;
        for (int k = 2; k <= iterations; k += 2)
            even.push_back(k);
        EXPECT_EQ(display.iterations, even);
        if (stop)
            EXPECT_EQ(iterations, 1);
        else
            EXPECT_GT(iterations, 2);
        const std::string log = job.log();
        EXPECT_TRUE(std::regex_match(log, std::regex("Minimize \n(\\d+  \\S+  \\S+\n)*"))) << log;
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1 + static_cast<long>(even.size()));
    }
}

// Each line search runs into a wall of NaN and fails while the energy still
// falls: the fourth failure ends the run, quietly (the status says why).
// (The Hessian handed over is positive: it shapes the preconditioner, so
// the steps go downhill.)
TEST(TruncatedNewton, FourthFailedSearchEndsTheRun)
{
    Job job;
    job.compute.set_output_level(false);
    double wall = 1.5;
    Analytic fn([&](const std::vector<double>& x, std::vector<double>& g) {
        std::fill(g.begin(), g.end(), 0.0);
        const double t = x[0];
        if (t > wall) {
            wall += 10.0;
            g[0] = NaN;
            return NaN;
        }
        g[0] = -1.0 - 2.0 * t;
        return -t - t * t;
    }, [](const std::vector<double>&, int n) {
        Eigen::MatrixXd a = Eigen::MatrixXd::Zero(n, n);
        a(0, 0) = 2.0;
        return a;
    });
    std::vector<double> x{0.0, 0.0, 0.0};
    NoteCapture out;
    const MinimizerResult run = run_newton(job, fn, x, 1e-4);
    EXPECT_EQ(run.iterations, 4);
    EXPECT_EQ(run.status, MinimizerStatus::SearchFailed);
    EXPECT_EQ(out.text(), "");
    EXPECT_EQ(run.energy, -x[0] - x[0] * x[0]);
}

// Near a minimum a Newton step lowers the energy by less than the floor of
// 0.00001 while it still cuts the gradient many times over: the run goes on
// to the target. A small decrease that leaves the gradient as it was (a
// slope with no minimum in reach) still ends the run at once.
TEST(TruncatedNewton, SmallDecreasesEndTheRunOnlyWithoutGradientProgress)
{
    struct Case {
        const char* name;
        double cubic, slope, start;
        int iterations;
        bool reaches;
    };
    const Case cases[] = {
        {"stiff well: t^2/2 + 10 t^3/3", 10.0, 0.0, 0.004, 2, true},
        {"slope of 0.001", 0.0, 0.001, 0.0, 1, false},
    };
    for (const Case& c : cases) {
        Job job;
        job.compute.set_output_level(false);
        const bool well = c.cubic != 0.0;
        Analytic fn(
            along_t(
                [&](double t) {
                    return well ? t * t / 2.0 + c.cubic * t * t * t / 3.0 : c.slope * t;
                },
                [&](double t) { return well ? t + c.cubic * t * t : c.slope; }),
            [&](const std::vector<double>& x, int n) {
                Eigen::MatrixXd a = Eigen::MatrixXd::Zero(n, n);
                a(0, 0) = well ? 1.0 + 2.0 * c.cubic * x[0] : 0.0;
                return a;
            });
        std::vector<double> x{c.start, 0.0, 0.0}, g(3);
        const double f0 = fn.minimiz1(x, g);
        const double rms0 = rms_of(g, 3);
        const MinimizerResult run = run_newton(job, fn, x, 1e-4);
        EXPECT_LT(run.energy, f0) << c.name;
        EXPECT_LT(f0 - run.energy, 0.00001) << c.name << ": every decrease is below the floor";
        EXPECT_EQ(run.iterations, c.iterations) << c.name;
        fn.minimiz1(x, g);
        if (c.reaches)
            EXPECT_LE(rms_of(g, 3), 1e-4) << c.name;
        else
            EXPECT_DOUBLE_EQ(rms_of(g, 3), rms0) << c.name;
    }
}

// An energy that answers from a tape: every point of the search is worse,
// and the run must end at its start, the best point it saw.
TEST(TruncatedNewton, NeverEndsAboveItsBestPoint)
{
    Job job;
    job.compute.set_output_level(false);
    int call = 0;
    Analytic fn(tape({0.0, 1.0, 2.0, 3.0, 4.0, 5.0}, call),
                [](const std::vector<double>&, int n) { return Eigen::MatrixXd::Identity(n, n); });
    std::vector<double> x{0.0, 0.0, 0.0};
    const MinimizerResult run = run_newton(job, fn, x, 1e-4);
    EXPECT_GE(run.iterations, 1);
    EXPECT_EQ(run.energy, 0.0);
    EXPECT_EQ(x, std::vector<double>({0.0, 0.0, 0.0}));
}

// A well far away along one of many variables (sqrt(1 + u^2), which the line
// search crosses by its largest step, 2 sqrt(10) units for these 1,000
// atoms, per Newton step), like the slow settling of many
// weakly bound molecules: more than a thousand Newton steps, and the run
// still reaches the target because the cap grows with the variables.
TEST(TruncatedNewton, IterationCapGrowsWithTheVariables)
{
    struct FarWell : Objective {
        double minimiz1(std::vector<double>& x, std::vector<double>& g) override
        {
            std::fill(g.begin(), g.end(), 0.0);
            const double u = x[0] - DISTANCE;
            g[0] = u / std::sqrt(1.0 + u * u);
            return std::sqrt(1.0 + u * u);
        }
        void newton2(std::vector<double>& x, double, SparseHessian& s) override
        {
            const double u = x[0] - DISTANCE;
            s.h.clear();
            std::fill(s.hinit.begin(), s.hinit.end(), 0);
            std::fill(s.hstop.begin(), s.hstop.end(), 0);
            std::fill(s.hdiag.begin(), s.hdiag.end(), 1.0);
            s.hdiag[0] = std::pow(1.0 + u * u, -1.5);
        }
        const double DISTANCE = 7600.0;
    } fn;
    Job job;
    job.compute.set_output_level(false);
    const int n = 3000;
    std::vector<double> x(n, 0.0), g(n);
    const MinimizerResult run = run_newton(job, fn, x, 1e-4);
    EXPECT_GT(run.iterations, 1000);
    EXPECT_LE(run.iterations, n);
    fn.minimiz1(x, g);
    EXPECT_LE(rms_of(g, n), 1e-4);
}

// The store of the Hessian starts empty and grows with the entries that
// pass the cut-off, for the whole run: no capacity from the atom count.
TEST(TruncatedNewton, HessianStoreGrowsWithTheEntriesKept)
{
    Job job;
    job.compute.set_output_level(false);
    const int n = 30;
    const Eigen::MatrixXd a = coupled_matrix(n);
    const Eigen::VectorXd b = sample_vector(n);
    std::vector<std::size_t> sizes;
    struct Recording : Analytic {
        using Analytic::Analytic;
        void newton2(std::vector<double>& x, double cutoff, SparseHessian& s) override
        {
            sizes->push_back(s.h.size());
            Analytic::newton2(x, cutoff, s);
        }
        std::vector<std::size_t>* sizes = nullptr;
    } fn([&](const std::vector<double>& x, std::vector<double>& g) {
        const Eigen::VectorXd v = eigen_of(x, n);
        const Eigen::VectorXd grad = a * v + b;
        for (int i = 0; i < n; ++i)
            g[i] = grad[i];
        return b.dot(v) + 0.5 * v.dot(a * v);
    }, [&](const std::vector<double>&, int) { return a; });
    fn.sizes = &sizes;
    fn.n_variables = n;
    std::vector<double> x(n, 1.0);
    run_newton(job, fn, x, 1e-8);
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(sizes[0], 0u);
    const Eigen::VectorXd minimum = -a.ldlt().solve(b);
    EXPECT_LT((eigen_of(x, n) - minimum).norm(), 1e-6);
}

namespace {

struct Reference {
    std::string name;
    double energy;
};

// RDKit's MMFF94 minima from tools/make_rigid_minima.py.
std::vector<Reference> rigid_minima()
{
    std::ifstream in(test_data_dir() + "/compute/rigid/minima.txt");
    std::vector<Reference> list;
    Reference r;
    while (in >> r.name >> r.energy)
        list.push_back(r);
    return list;
}

}  // namespace

class RigidMolecule : public testing::TestWithParam<Reference> {};

// Both stages take a rigid molecule to the tight gradient target, into the
// one minimum RDKit's MMFF94 reaches from the same start.
TEST_P(RigidMolecule, ReachesRdkitsMinimumAtTheTightTarget)
{
    Job job;
    job.read("rigid/" + GetParam().name + ".sdf");
    ASSERT_TRUE(job.setup(Field::MMFF94));
    job.compute.set_output_level(false);
    job.compute.minimize();
    EXPECT_NEAR(job.compute.energy(), GetParam().energy, 0.01);
    const Eigen::VectorXd g = job.gradient();
    EXPECT_LE(g.norm() / std::sqrt(job.n()), 1e-4);
    job.compute.end_calculation();
}

INSTANTIATE_TEST_SUITE_P(Mmff94, RigidMolecule, testing::ValuesIn(rigid_minima()),
                         [](const testing::TestParamInfo<Reference>& info) {
                             return info.param.name;
                         });

namespace {

// A quadratic bowl over n variables, its curvatures spread from 1e-3 to 100
// along rotated axes, whose gradient carries a deterministic noise (a
// function of the point's bits) as rounding leaves it in the energy of a
// large structure.
struct NoisyBowl : Objective {
    NoisyBowl(int n, double noise_size) : a(n, n), centre(n), noise(noise_size)
    {
        Eigen::MatrixXd m(n, n);
        for (int i = 0; i < n; ++i) {
            centre[i] = std::cos(0.9 * i);
            for (int j = 0; j < n; ++j)
                m(i, j) = std::sin(1.3 * i + 0.7 * j * j + 0.1);
        }
        const Eigen::MatrixXd q = m.householderQr().householderQ();
        Eigen::VectorXd curvature(n);
        for (int i = 0; i < n; ++i)
            curvature[i] = std::pow(10.0, -3.0 + 5.0 * i / (n - 1));
        a = q * curvature.asDiagonal() * q.transpose();
    }
    double minimiz1(std::vector<double>& x, std::vector<double>& g) override
    {
        const int n = static_cast<int>(centre.size());
        const Eigen::VectorXd u = eigen_of(x, n) - centre;
        const Eigen::VectorXd grad = a * u;
        std::uint64_t bits = 0;
        for (int i = 0; i < n; ++i) {
            std::uint64_t b;
            std::memcpy(&b, &x[i], sizeof b);
            bits = (bits ^ b) * 0x9E3779B97F4A7C15ull;
        }
        for (int i = 0; i < n; ++i) {
            bits ^= bits >> 31;
            bits *= 0xBF58476D1CE4E5B9ull;
            g[i] = grad[i] + noise * (static_cast<double>(bits >> 11) / 9007199254740992.0 - 0.5);
        }
        return 0.5 * u.dot(a * u);
    }
    void newton2(std::vector<double>&, double, SparseHessian& s) override
    {
        s.h.clear();
        std::fill(s.hinit.begin(), s.hinit.end(), 0);
        std::fill(s.hstop.begin(), s.hstop.end(), 0);
        std::fill(s.hdiag.begin(), s.hdiag.end(), 1.0);
    }
    Eigen::MatrixXd a;
    Eigen::VectorXd centre;
    double noise;
};

// The RMS gradient where the truncated-Newton run alone (or the whole second
// stage) leaves the noisy bowl of 60 variables, from a start near its centre.
double rms_after(double noise, bool whole_stage)
{
    const int n = 60;
    Job job;
    job.compute.set_output_level(false);
    NoisyBowl fn(n, noise);
    std::vector<double> x(n), g(n);
    for (int i = 0; i < n; ++i)
        x[i] = fn.centre[i] + 0.05 * std::sin(2.1 * i);
    if (whole_stage)
        run_refinement(job, fn, x, n, 0.0);
    else
        run_newton(job, fn, x, 1e-4);
    fn.minimiz1(x, g);
    return rms_of(g, n);
}

}  // namespace

// Noise of 1e-9 in the gradient: products from gradient differences over a
// step of 1e-5 still see the softest curvature of 1e-3, and Newton steps
// reach the target.
TEST(TruncatedNewton, ProductsSeeSoftCurvaturesThroughRoundingNoise)
{
    EXPECT_LE(rms_after(1e-9, false), 1e-4);
}

// Noise of 1e-7 hides the soft curvatures from the products and truncated
// Newton stalls short of the target; the second stage goes on from there
// with limited-memory steps, which learn the curvature from whole steps.
TEST(SecondStage, StalledNewtonRunIsFinishedByLimitedMemorySteps)
{
    EXPECT_GT(rms_after(1e-7, false), 1e-4);
    EXPECT_LE(rms_after(1e-7, true), 1e-4);
}

// The second stage: where the Newton steps stop at a failed search and the
// limited-memory steps find no way on either, the Newton steps get another
// turn from there, and a run that can still gain reaches the target. Here
// every trial away from the start meets a NaN until the second Hessian
// build. A round that gains nothing ends the stage.
TEST(SecondStage, NewtonAndLimitedMemoryStepsTakeTurnsWhileARoundGains)
{
    for (const int opens_at_build : {2, 1000}) {
        Job job;
        job.compute.set_output_level(false);
        Analytic valley = rosenbrock_with_hessian();
        const std::vector<double> start{-1.2, 1.0, 0.0};
        int builds = 0;
        Analytic fn(
            [&](const std::vector<double>& x, std::vector<double>& g) {
                std::vector<double> xc = x;
                const double f = valley.minimiz1(xc, g);
                if (builds < opens_at_build && std::hypot(x[0] - start[0], x[1] - start[1]) > 1e-3) {
                    std::fill(g.begin(), g.end(), NaN);
                    return NaN;
                }
                return f;
            },
            [&](const std::vector<double>& x, int n) {
                ++builds;
                return valley.hessian(x, n);
            });
        std::vector<double> x = start, g(3);
        const double f = run_refinement(job, fn, x, 3, fn.minimiz1(x, g)).energy;
        if (opens_at_build == 2) {
            EXPECT_NEAR(x[0], 1.0, 1e-6);
            EXPECT_NEAR(x[1], 1.0, 1e-6);
        } else {
            EXPECT_LE(std::hypot(x[0] - start[0], x[1] - start[1]), 1e-3);
            EXPECT_EQ(builds, 2) << "the second round gained nothing";
        }
        EXPECT_EQ(f, fn.minimiz1(x, g));
        if (opens_at_build == 2) {
            EXPECT_LE(rms_of(g, 3), 1e-4);
        }
    }
}

// The second stage of a structure of many atoms starts with the
// preconditioned limited-memory steps: on 750 independent Rosenbrock
// valleys (1,500 variables, the count of 500 atoms) with their sparse
// Hessian, every valley reaches its minimum and the run the criterion,
// the Hessian built as the limited-memory steps go and not once per Newton
// step.
TEST(SecondStage, ManyAtomsStartWithTheFactoredLimitedMemorySteps)
{
    constexpr int N = 1500;
    struct Valleys : Objective {
        double minimiz1(std::vector<double>& x, std::vector<double>& g) override
        {
            ++calls;
            double f = 0.0;
            for (int i = 0; i + 1 < N; i += 2) {
                const double a = x[i + 1] - x[i] * x[i], b = 1.0 - x[i];
                f += 100.0 * a * a + b * b;
                g[i] = -400.0 * x[i] * a - 2.0 * b;
                g[i + 1] = 200.0 * a;
            }
            return f;
        }
        void newton2(std::vector<double>& x, double, SparseHessian& s) override
        {
            ++builds;
            s.h.clear();
            s.hindex.clear();
            for (int i = 0; i + 1 < N; i += 2) {
                s.hdiag[i] = 1200.0 * x[i] * x[i] - 400.0 * x[i + 1] + 2.0;
                s.hdiag[i + 1] = 200.0;
                s.hinit[i] = static_cast<int>(s.h.size());
                s.h.push_back(-400.0 * x[i]);
                s.hindex.push_back(i + 1);
                s.hstop[i] = static_cast<int>(s.h.size());
                s.hinit[i + 1] = s.hstop[i + 1] = s.hstop[i];
            }
        }
        int calls = 0, builds = 0;
    } valleys;
    Job job;
    job.compute.set_output_level(false);
    std::vector<double> x(N), g(N);
    for (int i = 0; i < N; i += 2) {
        x[i] = -1.2 + 0.001 * (i % 7);
        x[i + 1] = 1.0;
    }
    const int iterations = run_refinement(job, valleys, x, N, valleys.minimiz1(x, g), true).iterations;
    valleys.minimiz1(x, g);
    EXPECT_LE(rms_of(g, N), 1e-4);
    for (int i = 0; i < N; ++i)
        ASSERT_NEAR(x[i], 1.0, 1e-5) << i;
    EXPECT_GE(valleys.builds, 2);
    EXPECT_LT(valleys.builds, iterations / 10);
}
