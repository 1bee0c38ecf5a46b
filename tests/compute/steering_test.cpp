// The gradient that steers the Newton products of a large model leaves out
// the far charge pairs and the far bond-dipole pairs, each as a set fixed
// when steering begins: along any path it is the derivative of one
// function, even as pairs cross the near reach; it stays close to the full
// gradient; and the full gradient is back, unchanged, when steering ends.

#include "compute/compute.h"
#include "energy/bonds.h"
#include "tests/compute/compute_job.h"

#include <Eigen/Core>
#include <gtest/gtest.h>
#include <cmath>
#include <vector>

namespace {

class Steering : public testing::TestWithParam<int> {};

TEST_P(Steering, SteeredGradientIsOneFunctionsDerivativeCloseToTheFullOne)
{
    Job job;
    job.read("peptide.sdf");
    const int copy = job.n();
    // Five copies 25 angstrom apart along x: in contact, with many pairs
    // beyond 10 angstrom, and (under MM3) dipoles enough to steer.
    repeat_model(job.atom, 4);
    for (int i = copy; i < job.n(); ++i)
        job.atom.set_coord(i, job.atom.get_coord(i) + Eigen::Vector3d(16.0 * (i / copy), 0.0, 0.0));
    ASSERT_TRUE(job.setup(GetParam()));
    Compute& c = job.compute;
    if (GetParam() == 3) {
        ASSERT_TRUE(c.get_bonds()->steers_dipoles());
    }
    const int n = 3 * job.n();
    std::vector<double> x(n), g(n), gs(n), again(n);
    for (int i = 0; i < job.n(); ++i)
        for (int a = 0; a < 3; ++a)
            x[3 * i + a] = job.atom.get_coord(i)[a] * c.get_coord_scale();
    std::vector<double> xs = x;
    c.minimiz1(xs, g);
    ASSERT_TRUE(c.steer(true));
    xs = x;
    c.minimiz1(xs, gs);

    double diff = 0.0, full = 0.0;
    for (int k = 0; k < n; ++k) {
        diff += (gs[k] - g[k]) * (gs[k] - g[k]);
        full += g[k] * g[k];
    }
    EXPECT_GT(diff, 0.0);
    EXPECT_LT(std::sqrt(diff), 0.05 * std::sqrt(full)) << "full gradient " << std::sqrt(full);

    // The middle copy slides 0.6 angstrom along x, so that many pairs cross
    // 10 angstrom: the steered energy's change is the integral of its slope.
    auto at = [&](double t, double* slope) {
        std::vector<double> xt = x, gt(n);
        for (int i = copy; i < 2 * copy; ++i)
            xt[3 * i] += t * c.get_coord_scale();
        const double e = c.minimiz1(xt, gt);
        *slope = 0.0;
        for (int i = copy; i < 2 * copy; ++i)
            *slope += gt[3 * i] * c.get_coord_scale();
        return e;
    };
    const int steps = 60;
    const double length = 0.6, h = length / steps;
    double slope0 = 0.0, slope = 0.0, integral = 0.0;
    const double e0 = at(0.0, &slope0);
    double previous = slope0;
    double e1 = e0;
    for (int s = 1; s <= steps; ++s) {
        e1 = at(s * h, &slope);
        integral += 0.5 * h * (previous + slope);
        previous = slope;
    }
    EXPECT_NEAR(e1 - e0, integral, 1e-3 + 1e-3 * std::fabs(integral));

    c.steer(false);
    xs = x;
    c.minimiz1(xs, again);
    for (int k = 0; k < n; ++k)
        ASSERT_EQ(again[k], g[k]) << k;
    job.compute.end_calculation();
}

INSTANTIATE_TEST_SUITE_P(Fields, Steering, testing::Values(7, 3, 1),
                         [](const testing::TestParamInfo<int>& info) {
                             return field_case_name(info.param);
                         });

}  // namespace
