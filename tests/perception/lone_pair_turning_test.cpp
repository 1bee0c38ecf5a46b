#include "model/step_descent.h"
#include "perception/lone_pair_turning.h"

#include <Eigen/Geometry>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Two lone pairs on an atom with one fixed neighbour along z: the angles
// neighbour-LP1, neighbour-LP2 and LP1-LP2.
LonePairTurning two_lone_pairs()
{
    const double theta0 = 109.5 * M_PI / 180.0;
    return LonePairTurning({{0, -1, Eigen::Vector3d::UnitZ(), 0.6, theta0},
                            {1, -1, Eigen::Vector3d::UnitZ(), 0.6, theta0},
                            {0, 1, Eigen::Vector3d::Zero(), 0.4, 120.0 * M_PI / 180.0}});
}

}  // namespace

// The slope is that of the energy along the unit sphere: central
// differences of the value (which normalises the point) at unit vectors.
TEST(LonePairTurning, SlopeMatchesCentralDifferencesOnTheSphere)
{
    LonePairTurning turning = two_lone_pairs();
    std::vector<double> x = {0.3, 0.2, -0.9, -0.5, 0.4, -0.2};
    std::vector<double> g(6), unused(6);
    turning.minimiz1(x, g);
    for (int k = 0; k < 2; ++k)
        EXPECT_NEAR(Eigen::Vector3d(x[3 * k], x[3 * k + 1], x[3 * k + 2]).norm(), 1.0, 1e-15);
    const double h = 1e-6;
    for (int k = 0; k < 6; ++k) {
        std::vector<double> plus = x, minus = x;
        plus[k] += h;
        minus[k] -= h;
        const double fd = (turning.minimiz1(plus, unused) - turning.minimiz1(minus, unused)) / (2 * h);
        EXPECT_NEAR(g[k], fd, 1e-7) << k;
    }
}

// Turned by the step descent, the two lone pairs settle at their natural
// angles to the neighbour and to each other.
TEST(LonePairTurning, StepDescentSettlesTheNaturalAngles)
{
    LonePairTurning turning = two_lone_pairs();
    std::vector<double> x = {0.3, 0.2, -0.9, -0.5, 0.4, -0.2};
    const MinimizerResult r = StepDescent(turning, MinimizerProgress(), {}).run(x);
    EXPECT_LT(r.energy, 1e-10);
    const Eigen::Vector3d a(x[0], x[1], x[2]), b(x[3], x[4], x[5]);
    EXPECT_NEAR(std::acos(a.z()) * 180.0 / M_PI, 109.5, 1e-3);
    EXPECT_NEAR(std::acos(b.z()) * 180.0 / M_PI, 109.5, 1e-3);
    EXPECT_NEAR(std::acos(a.dot(b)) * 180.0 / M_PI, 120.0, 1e-3);
}
