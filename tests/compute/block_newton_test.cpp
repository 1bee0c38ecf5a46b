// The block-Newton minimiser on analytic functions of one or two atoms with
// known minima.

#include "compute/block_newton.h"
#include "tests/compute/analytic.h"

#include <Eigen/Core>
#include <Eigen/LU>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace {

// A quadratic 1/2 (x - a)^T A (x - a) of six variables (two atoms).
struct Quadratic {
    Eigen::MatrixXd a;
    Eigen::VectorXd least;
    Function value() const
    {
        return [*this](const std::vector<double>& x, std::vector<double>& g) {
            Eigen::VectorXd d(6);
            for (int i = 0; i < 6; ++i)
                d[i] = x[i] - least[i];
            const Eigen::VectorXd ad = a * d;
            for (int i = 0; i < 6; ++i)
                g[i] = ad[i];
            return 0.5 * d.dot(ad);
        };
    }
    HessianFunction hessian() const
    {
        return [*this](const std::vector<double>&, int) { return a; };
    }
};

// Couplings within each atom and between the two.
Quadratic coupled(Eigen::VectorXd least)
{
    Eigen::MatrixXd a(6, 6);
    a << 4.0, 1.0, 0.0, 0.5, 0.0, 0.2,  //
        1.0, 3.0, 0.5, 0.0, 0.3, 0.0,   //
        0.0, 0.5, 2.0, 0.1, 0.0, 0.4,   //
        0.5, 0.0, 0.1, 5.0, 0.7, 0.0,   //
        0.0, 0.3, 0.0, 0.7, 3.5, -0.6,  //
        0.2, 0.0, 0.4, 0.0, -0.6, 2.5;
    return {a, least};
}

Eigen::VectorXd vector6(double a, double b, double c, double d, double e, double f)
{
    Eigen::VectorXd v(6);
    v << a, b, c, d, e, f;
    return v;
}

// Sum over the six variables of (x - a)^2 + (x - a)^4: a curvature of 2 at
// the minimum a, rising away from it.
Function quartic(Eigen::VectorXd least)
{
    return [least](const std::vector<double>& x, std::vector<double>& g) {
        double f = 0.0;
        for (int i = 0; i < 6; ++i) {
            const double d = x[i] - least[i];
            f += d * d + d * d * d * d;
            g[i] = 2.0 * d + 4.0 * d * d * d;
        }
        return f;
    };
}

HessianFunction quartic_hessian(Eigen::VectorXd least)
{
    return [least](const std::vector<double>& x, int n) {
        Eigen::MatrixXd h = Eigen::MatrixXd::Zero(n, n);
        for (int i = 0; i < 6; ++i) {
            const double d = x[i] - least[i];
            h(i, i) = 2.0 + 12.0 * d * d;
        }
        return h;
    };
}

// A double well along x0, -x0^2/2 + x0^4/4 with minima at x0 = +-1 and a
// maximum at 0, beside a bowl in the other variables around 0.
double double_well(const std::vector<double>& x, std::vector<double>& g)
{
    double f = -0.5 * x[0] * x[0] + 0.25 * std::pow(x[0], 4);
    g[0] = -x[0] + std::pow(x[0], 3);
    for (int i = 1; i < 6; ++i) {
        f += x[i] * x[i];
        g[i] = 2.0 * x[i];
    }
    return f;
}

Eigen::MatrixXd double_well_hessian(const std::vector<double>& x, int n)
{
    Eigen::MatrixXd h = Eigen::MatrixXd::Zero(n, n);
    h(0, 0) = -1.0 + 3.0 * x[0] * x[0];
    for (int i = 1; i < 6; ++i)
        h(i, i) = 2.0;
    return h;
}

struct Case {
    std::string name;
    Function f;
    HessianFunction h;
    std::vector<double> start;
    std::vector<std::vector<int>> blocks;
    std::vector<double> least;  // where the run must end
    double tolerance;
};

std::vector<Case> cases()
{
    const Eigen::VectorXd near = vector6(0.02, -0.03, 0.01, -0.01, 0.015, 0.02);
    const Eigen::VectorXd far = vector6(0.6, -0.4, 0.3, -0.5, 0.2, 0.45);
    // Held at 0, atom 0 leaves atom 1 the minimum of the quadratic in its
    // own variables: x1 = least1 + A11^-1 A10 least0.
    const Quadratic held = coupled(near);
    const Eigen::VectorXd rest =
        near.tail<3>() + held.a.bottomRightCorner<3, 3>().inverse() * held.a.bottomLeftCorner<3, 3>() * near.head<3>();
    return {
        // Both atoms in one block: the Newton step of the whole quadratic,
        // within the cap, ends at its minimum.
        {"CoupledQuadraticInOneStep", held.value(), held.hessian(), std::vector<double>(6, 0.0),
         {{0, 1}}, {near[0], near[1], near[2], near[3], near[4], near[5]}, 1e-12},
        // The couplings between blocks are left out of the steps, not out of
        // the function: the run still ends at its minimum.
        {"CoupledQuadraticInTwoBlocks", coupled(far).value(), coupled(far).hessian(),
         std::vector<double>(6, 0.0), {{0}, {1}}, {far[0], far[1], far[2], far[3], far[4], far[5]}, 1e-5},
        {"QuarticFarAway", quartic(far), quartic_hessian(far), std::vector<double>(6, 0.0), {{1, 0}},
         {far[0], far[1], far[2], far[3], far[4], far[5]}, 1e-5},
        // Beside the maximum, the step along the negative curvature goes
        // down to the well on its own side (a Newton step would climb to 0).
        {"NegativeCurvatureTakenDownhill", double_well, double_well_hessian,
         {0.01, 0.02, 0.0, -0.03, 0.0, 0.01}, {{0, 1}}, {1.0, 0.0, 0.0, 0.0, 0.0, 0.0}, 1e-5},
        {"NegativeCurvatureOnTheOtherSide", double_well, double_well_hessian,
         {-0.01, 0.02, 0.0, -0.03, 0.0, 0.01}, {{0}, {1}}, {-1.0, 0.0, 0.0, 0.0, 0.0, 0.0}, 1e-5},
        // An atom in no block stays, and the other goes to its least
        // beside it.
        {"AtomInNoBlockStays", held.value(), held.hessian(), std::vector<double>(6, 0.0),
         {{1}}, {0.0, 0.0, 0.0, rest[0], rest[1], rest[2]}, 1e-10},
    };
}

class BlockNewtonCase : public ::testing::TestWithParam<Case> {};

}  // namespace

TEST_P(BlockNewtonCase, EndsAtTheKnownMinimum)
{
    const Case& c = GetParam();
    Analytic fn(c.f, c.h);
    fn.n_variables = 6;
    std::vector<double> x = c.start;
    const MinimizerResult r = BlockNewton(fn, {}, {}).run(x, 6, c.blocks);
    EXPECT_EQ(r.status, MinimizerStatus::Converged);
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(x[i], c.least[i], c.tolerance) << i;
    // The value returned is the one at the point returned.
    std::vector<double> g(6);
    EXPECT_EQ(c.f(x, g), r.energy);
}

INSTANTIATE_TEST_SUITE_P(Functions, BlockNewtonCase, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// No atom moves farther than the cap in one step: one step towards a
// minimum 1.2 away moves the farther atom by 0.1 exactly, the other in
// proportion.
TEST(BlockNewton, StepIsCappedPerAtom)
{
    const Quadratic q{Eigen::MatrixXd::Identity(6, 6) * 3.0, vector6(1.2, 0.0, 0.0, 0.0, 0.6, 0.0)};
    Analytic fn(q.value(), q.hessian());
    fn.n_variables = 6;
    std::vector<double> x(6, 0.0);
    BlockNewton::Options options;
    options.max_iterations = 1;
    const MinimizerResult r = BlockNewton(fn, {}, options).run(x, 6, {{0, 1}});
    EXPECT_EQ(r.status, MinimizerStatus::Going);
    EXPECT_EQ(r.iterations, 1);
    EXPECT_NEAR(x[0], 0.1, 1e-15);
    EXPECT_NEAR(x[4], 0.05, 1e-15);
    EXPECT_EQ(fn.builds, 1);
}

// A block's Hessian that is not finite gives no step: the run ends as not a
// number where it started, rather than stepping along a made-up diagonal.
TEST(BlockNewton, HessianThatIsNotFiniteEndsTheRunWhereItStarted)
{
    const Quadratic q = coupled(vector6(0.6, -0.4, 0.3, -0.5, 0.2, 0.45));
    for (const double bad : {std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
        Analytic fn(q.value(), [&q, bad](const std::vector<double>&, int) {
            Eigen::MatrixXd h = q.a;
            h(4, 5) = h(5, 4) = bad;
            return h;
        });
        fn.n_variables = 6;
        std::vector<double> x(6, 0.0);
        const MinimizerResult r = BlockNewton(fn, {}, {}).run(x, 6, {{0}, {1}});
        EXPECT_EQ(r.status, MinimizerStatus::NotANumber);
        EXPECT_EQ(x, std::vector<double>(6, 0.0));
    }
}
