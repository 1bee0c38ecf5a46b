#include "model/step_descent.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

// f = sum of a_k (x_k - c_k)^2: a bowl whose bottom is c.
struct Bowl : Objective {
    std::vector<double> a, c;
    int calls = 0;
    double minimiz1(std::vector<double>& x, std::vector<double>& g) override
    {
        ++calls;
        double f = 0.0;
        for (size_t k = 0; k < x.size(); ++k) {
            f += a[k] * (x[k] - c[k]) * (x[k] - c[k]);
            g[k] = 2.0 * a[k] * (x[k] - c[k]);
        }
        return f;
    }
};

// The angle of a unit vector (x, y) from a fixed direction, squared: the
// objective keeps x on the unit circle itself, as the lone pairs' turning does.
struct OnCircle : Objective {
    double target;  // radians
    double minimiz1(std::vector<double>& x, std::vector<double>& g) override
    {
        const double r = std::hypot(x[0], x[1]);
        x[0] /= r;
        x[1] /= r;
        const double t = std::atan2(x[1], x[0]) - target;
        g[0] = -2.0 * t * x[1];
        g[1] = 2.0 * t * x[0];
        return t * t;
    }
};

}  // namespace

// Down to the bottom of bowls of different steepness, from several starts,
// ending once the step is below its least; an iteration limit ends a run
// early and says so.
TEST(StepDescent, ReachesTheBottomOfABowlAndEndsOnItsLeastStep)
{
    struct Case {
        std::vector<double> a, c, start;
    };
    for (const Case& k : {Case{{1.0}, {0.5}, {3.0}}, Case{{0.5, 4.0}, {1.0, -2.0}, {0.0, 0.0}},
                          Case{{2.0, 2.0, 0.1}, {0.0, 1.0, 2.0}, {5.0, -5.0, 5.0}}}) {
        Bowl bowl;
        bowl.a = k.a;
        bowl.c = k.c;
        std::vector<double> x = k.start;
        const MinimizerResult r = StepDescent(bowl, MinimizerProgress(), {}).run(x);
        EXPECT_EQ(r.status, MinimizerStatus::Converged);
        for (size_t m = 0; m < x.size(); ++m)
            EXPECT_NEAR(x[m], k.c[m], 1e-4);
        EXPECT_LT(r.energy, 1e-8);
        EXPECT_EQ(bowl.calls, r.iterations + 1);
    }
    Bowl bowl;
    bowl.a = {1.0};
    bowl.c = {0.0};
    std::vector<double> x = {10.0};
    StepDescentOptions few;
    few.max_iterations = 3;
    const MinimizerResult r = StepDescent(bowl, MinimizerProgress(), few).run(x);
    EXPECT_EQ(r.status, MinimizerStatus::Going);
    EXPECT_EQ(r.iterations, 3);
}

// Variables the objective keeps in shape come back as it rewrote them.
TEST(StepDescent, KeepsThePointTheObjectiveRewrote)
{
    OnCircle circle;
    circle.target = 2.0;
    std::vector<double> x = {2.0, 0.5};
    StepDescent(circle, MinimizerProgress(), {}).run(x);
    EXPECT_NEAR(std::hypot(x[0], x[1]), 1.0, 1e-15);
    EXPECT_NEAR(std::atan2(x[1], x[0]), 2.0, 1e-4);
}
