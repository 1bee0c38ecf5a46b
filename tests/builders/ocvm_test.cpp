/*
 * Runs the ocvm minimiser on small objectives whose minimum or first step is known in advance.
 * Each objective is wrapped in Recorded, which logs the points and values in call order, so a test
 * can check the path taken as well as the result. ocvm starts from x and leaves the final point
 * there and its value in fret.
 */
#include "builders/ocvm.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <cmath>
#include <functional>
#include <limits>
#include <random>

namespace {

using Vec = std::vector<double>;

// An objective from a function, recording every point evaluated.
class Recorded : public OcvmObjective {
public:
    explicit Recorded(std::function<double(const Vec&, Vec&)> f) : f(std::move(f)) {}
    double evaluate(const Vec& x, Vec& g) override
    {
        // The point is stored before the call and its value after it, so equal indices in points
        // and values belong to the same evaluation.
        points.push_back(x);
        const double v = f(x, g);
        values.push_back(v);
        return v;
    }
    std::vector<Vec> points;
    Vec values;

private:
    std::function<double(const Vec&, Vec&)> f;
};

// Gradient length divided by sqrt(n / 6): with 12 variables it is divided by sqrt(2).
double scaled_norm(const Vec& g) { return Eigen::Map<const Eigen::VectorXd>(g.data(), g.size()).norm() / std::sqrt(g.size() / 6.0); }

TEST(Ocvm, TwelveVariableQuadraticConverges)
{
    // A fixed seed gives the same matrix and centre on every run.
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> u(-1, 1);
    Eigen::MatrixXd a(12, 12);
    for (int i = 0; i < 12; ++i)
        for (int j = 0; j < 12; ++j)
            a(i, j) = u(rng);
    // A matrix times its transpose has no negative eigenvalue, and adding 0.5 on the diagonal
    // lifts them all to at least 0.5. The bowl therefore has one minimum, at centre.
    const Eigen::MatrixXd h = a * a.transpose() + 0.5 * Eigen::MatrixXd::Identity(12, 12);
    Eigen::VectorXd centre(12);
    for (int i = 0; i < 12; ++i)
        centre[i] = 3 * u(rng);
    Recorded f([&](const Vec& x, Vec& g) {
        const Eigen::VectorXd d = Eigen::Map<const Eigen::VectorXd>(x.data(), 12) - centre;
        const Eigen::VectorXd grad = h * d;
        g.assign(grad.data(), grad.data() + 12);
        return 0.5 * d.dot(grad);
    });
    Vec x(12, 0.0), g;
    double fret = 0;
    ocvm(f, 12, x, &fret, 1e-6);
    // Exact equality: fret must be the value at the returned x. This call also fills g for the
    // next check, so it has to come first.
    EXPECT_EQ(fret, f.evaluate(x, g));
    EXPECT_LT(scaled_norm(g), 1e-6);
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR(x[i], centre[i], 1e-4);
}

double rosenbrock(const Vec& x, Vec& g)
{
    // Gradient of the function below, whose minimum is 0 at (1, 1). At the start (-1.2, 1) the
    // value is 4.84 + 19.36 = 24.2.
    g = {-2 * (1 - x[0]) - 400 * x[0] * (x[1] - x[0] * x[0]), 200 * (x[1] - x[0] * x[0])};
    return (1 - x[0]) * (1 - x[0]) + 100 * (x[1] - x[0] * x[0]) * (x[1] - x[0] * x[0]);
}

TEST(Ocvm, RosenbrockReachesItsValley)
{
    Recorded f(rosenbrock);
    Vec x = {-1.2, 1.0};
    double fret = 0;
    ocvm(f, 2, x, &fret, 1e-6);
    EXPECT_NEAR(x[0], 1.0, 1e-4);
    EXPECT_NEAR(x[1], 1.0, 1e-4);
    EXPECT_LT(fret, 1e-8);
    // No accepted point rises.
    double best = f.values[0];
    for (double v : f.values)
        best = std::min(best, v);
    EXPECT_EQ(fret, best);
}

TEST(Ocvm, FirstLongStepIsCutToFive)
{
    // Gradient (100, 0): the raw step 0.16 * 100 = 16 is cut to 5.
    Recorded f([](const Vec& x, Vec& g) {
        g = {100.0, 0.0};
        return 100.0 * x[0];
    });
    // The objective is linear and has no minimum, so only the first trial, points[1] after the
    // start, is checked.
    Vec x = {0.0, 0.0};
    double fret = 0;
    ocvm(f, 2, x, &fret, 1e-3);
    ASSERT_GE(f.points.size(), 2u);
    EXPECT_NEAR(f.points[1][0], -5.0, 1e-12);
    EXPECT_DOUBLE_EQ(f.points[1][1], 0.0);
}

TEST(Ocvm, ConvergedStartMakesNoTrial)
{
    Recorded f([](const Vec& x, Vec& g) {
        // At (1, 2) the gradient is about 2.2e-5 long, far below the tolerance of 0.1, so the
        // start is evaluated once and kept.
        g = {1e-5 * x[0], 1e-5 * x[1]};
        return 0.5e-5 * (x[0] * x[0] + x[1] * x[1]);
    });
    Vec x = {1.0, 2.0};
    double fret = 0;
    ocvm(f, 2, x, &fret, 0.1);
    EXPECT_EQ(f.points.size(), 1u);
    EXPECT_EQ(x, (Vec{1.0, 2.0}));
    EXPECT_DOUBLE_EQ(fret, 2.5e-5);
}

TEST(Ocvm, NonFiniteValueEndsAtTheBestAcceptedPoint)
{
    // A bowl about x = 3 that turns to NaN beyond x = 1: the run must stop
    // and leave the best accepted point, not loop or return the NaN trial.
    for (bool nan_gradient : {false, true}) {
        Recorded f([nan_gradient](const Vec& x, Vec& g) {
            const double nan = std::numeric_limits<double>::quiet_NaN();
            g = {2 * (x[0] - 3)};
            // One run spoils the gradient and keeps the value finite, the other spoils the value
            // and keeps the gradient finite.
            if (x[0] > 1) {
                if (nan_gradient)
                    g[0] = nan;
                else
                    return nan;
            }
            return (x[0] - 3) * (x[0] - 3);
        });
        Vec x = {0.0};
        double fret = 0;
        ocvm(f, 1, x, &fret, 1e-8);
        EXPECT_LT(f.points.size(), 500u);
        EXPECT_TRUE(std::isfinite(fret));
        EXPECT_LE(x[0], 1.0);
        EXPECT_DOUBLE_EQ(fret, (x[0] - 3) * (x[0] - 3));
        for (size_t i = 0; i < f.values.size(); ++i) {
            // Points beyond 1 are left out: with a NaN gradient their values are finite and may be
            // lower than fret, such as 1 at x = 2, yet they must not be accepted.
            if (f.points[i][0] <= 1.0) {
                EXPECT_LE(fret, f.values[i]);
            }
        }
    }
}

}  // namespace
