// The far bond-dipole and charge pairs held between takes in the
// minimisation of a large structure: a take is the full sum, the held
// function is smooth with its own gradient and stays close to the full one
// for small moves, and every minimiser ends on the full function.

#include "compute/compute.h"
#include "compute/limited_memory.h"
#include "compute/truncated_newton.h"
#include "compute/variable_metric.h"
#include "compute/watched_objective.h"
#include "energy/derivs.h"
#include "energy/nonbond.h"
#include "tests/compute/analytic.h"
#include "tests/compute/compute_job.h"

#include <Eigen/Core>
#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace {

struct Evaluation {
    double energy;
    Eigen::VectorXd gradient;
};

Evaluation evaluate(Job& job, FarPairs mode)
{
    job.compute.get_derivs()->far_pairs = mode;
    const Eigen::VectorXd g = job.gradient();
    return {job.compute.get_derivs()->get_total_energy(), g};
}

// Every atom moved by `largest` angstrom in a random direction, the same
// directions for a seed.
void move_atoms(Job& job, double largest, unsigned seed)
{
    std::mt19937 random(seed);
    std::normal_distribution<double> normal;
    for (int i = 0; i < job.n(); ++i) {
        Eigen::Vector3d d(normal(random), normal(random), normal(random));
        job.atom.set_coord(i, job.atom.get_coord(i) + largest * d.normalized());
    }
}

double largest_atom_difference(const Eigen::VectorXd& a, const Eigen::VectorXd& b)
{
    double largest = 0.0;
    for (int i = 0; 3 * i < a.size(); ++i)
        largest = std::max(largest, (a.segment<3>(3 * i) - b.segment<3>(3 * i)).norm());
    return largest;
}

// Copies of the 304-atom peptide side by side, 25 angstrom apart along x.
void side_by_side(Job& job, int copies)
{
    job.read("peptide.sdf");
    const int n = job.n();
    for (int c = 1; c < copies; ++c) {
        for (int i = 0; i < n; ++i) {
            const Eigen::Vector3d p = job.atom.get_coord(i);
            job.atom.make_atom(job.atom.get_atom_symbol(i), p[0] + 25.0 * c, p[1], p[2]);
        }
        for (int i = 0; i < n; ++i)
            for (const Partner b : job.atom.partners(i))
                if (b.atom > i)
                    job.atom.make_bond(i + c * n, b.atom + c * n, b.order);
    }
}

// Three peptides, 912 atoms and 75 angstrom long: under MM3 their 474 bond
// dipoles, under MMFF94 their charges, whose pairs are held from 15
// angstrom on.
class FarHold : public testing::TestWithParam<Field> {
protected:
    void SetUp() override
    {
        side_by_side(job, 3);
        ASSERT_TRUE(job.setup(GetParam()));
        // The minimiser holds the charges only of a far larger model.
        job.compute.get_nonbond()->set_hold_charges(true);
    }
    void TearDown() override { job.compute.end_calculation(); }
    Job job;
};

INSTANTIATE_TEST_SUITE_P(Fields, FarHold, testing::Values(Field::MM3, Field::MMFF94),
                         [](const testing::TestParamInfo<Field>& info) {
                             return info.param == Field::MM3 ? "MM3Dipoles" : "MMFF94Charges";
                         });

TEST_P(FarHold, TakeAndHeldAtTheTakeAreTheFullSum)
{
    const Evaluation exact = evaluate(job, FarPairs::Exact);
    const Evaluation take = evaluate(job, FarPairs::Take);
    const Evaluation held = evaluate(job, FarPairs::Held);
    for (const Evaluation* e : {&take, &held}) {
        EXPECT_NEAR(e->energy, exact.energy, 1e-10 * std::fabs(exact.energy));
        EXPECT_LT(largest_atom_difference(e->gradient, exact.gradient), 1e-9);
    }
}

// Away from the take the held gradient's error grows with the move and the
// held energy's with its square, as for a plane through the far pairs'
// energy and slope there; a wrong slope or anchor would leave an error of
// the size of the far field however short the move.
TEST_P(FarHold, HeldErrorGrowsWithTheMoveFromTheTake)
{
    const std::vector<Eigen::Vector3d> take_at = [&] {
        std::vector<Eigen::Vector3d> p;
        for (int i = 0; i < job.n(); ++i)
            p.push_back(job.atom.get_coord(i));
        return p;
    }();
    struct Error {
        double energy, gradient;
    };
    auto error_after = [&](double move) {
        for (int i = 0; i < job.n(); ++i)
            job.atom.set_coord(i, take_at[i]);
        evaluate(job, FarPairs::Take);
        move_atoms(job, move, 7);
        const Evaluation held = evaluate(job, FarPairs::Held);
        const Evaluation exact = evaluate(job, FarPairs::Exact);
        return Error{std::fabs(held.energy - exact.energy),
                     largest_atom_difference(held.gradient, exact.gradient)};
    };
    // Every atom moved 0.2 angstrom at once, more than a minimiser moves
    // them between takes, leaves the held gradient within a few tenths.
    const Error large = error_after(0.2), small = error_after(0.02);
    EXPECT_LT(large.gradient, 0.25);
    EXPECT_GT(large.gradient, 0.0);
    EXPECT_LT(small.gradient, 0.2 * large.gradient);
    EXPECT_LT(small.energy, 0.03 * large.energy);
}

// The held function is a function of its own: its gradient is the slope of
// its energy, by central differences along every coordinate of a few atoms
// and along one direction of all.
TEST_P(FarHold, HeldGradientIsTheSlopeOfTheHeldEnergy)
{
    evaluate(job, FarPairs::Take);
    move_atoms(job, 0.1, 11);
    const Evaluation held = evaluate(job, FarPairs::Held);
    const double h = 1e-4;
    const double tolerance = 1e-6 * held.gradient.cwiseAbs().maxCoeff();
    for (const int atom_index : {0, 250, 611, 905}) {
        for (int m = 0; m < 3; ++m) {
            const int c = 3 * atom_index + m;
            job.shift(c, h);
            const double up = evaluate(job, FarPairs::Held).energy;
            job.shift(c, -2.0 * h);
            const double down = evaluate(job, FarPairs::Held).energy;
            job.shift(c, h);
            EXPECT_NEAR((up - down) / (2.0 * h), held.gradient[c], tolerance) << "coordinate " << c;
        }
    }
    std::mt19937 random(3);
    std::normal_distribution<double> normal;
    Eigen::VectorXd u(held.gradient.size());
    for (Eigen::Index k = 0; k < u.size(); ++k)
        u[k] = normal(random);
    u.normalize();
    auto along = [&](double t) {
        for (int i = 0; i < job.n(); ++i)
            job.atom.set_coord(i, job.atom.get_coord(i) + t * u.segment<3>(3 * i));
        return evaluate(job, FarPairs::Held).energy;
    };
    const double up = along(h), down = along(-2.0 * h);
    along(h);
    EXPECT_NEAR((up - down) / (2.0 * h), held.gradient.dot(u), tolerance);
}

// Two peptides under MM3 (608 atoms) minimised with the far dipole pairs
// held, stopped after 200 evaluations as a user might stop it: the RMS
// gradient reported is that of the full sum where the run ended.
TEST(FarHoldMinimisation, ReportsTheFullGradientWhereItStops)
{
    Job job;
    side_by_side(job, 2);
    ASSERT_TRUE(job.setup(Field::MM3));
    int evaluations = 0;
    WatchedObjective watched;
    watched.compute = &job.compute;
    watched.before = [&]() {
        if (++evaluations == 200)
            job.compute.set_stopJob(1);
    };
    job.compute.set_objective(&watched);
    {
        job.compute.minimize();
    }
    job.compute.set_objective(nullptr);
    job.compute.set_stopJob(0);
    const Evaluation exact = evaluate(job, FarPairs::Exact);
    EXPECT_NEAR(job.compute.get_min_rms(), exact.gradient.norm() / std::sqrt(job.n()), 1e-9);
    EXPECT_GT(evaluations, 200);
    job.compute.end_calculation();
}

// The same two peptides minimised to the end: near the minimum the steps
// shrink with the gradient and the far pairs stay held over many of them,
// yet the run converges only where the full sum's gradient meets the
// criterion, and gives the full sum's energy there.
TEST(FarHoldMinimisation, ConvergesOnTheFullSum)
{
    Job job;
    side_by_side(job, 2);
    ASSERT_TRUE(job.setup(Field::MM3));
    {
        job.compute.minimize();
    }
    const double energy = job.compute.energy();
    const Evaluation exact = evaluate(job, FarPairs::Exact);
    EXPECT_TRUE(job.compute.get_min_converged());
    EXPECT_LE(exact.gradient.norm() / std::sqrt(job.n()), 1e-4);
    EXPECT_NEAR(energy, exact.energy, 1e-9 * std::fabs(exact.energy));
    job.compute.end_calculation();
}

// A function of 30 variables with a stiff near part and a softer far part
// that it holds as a plane between takes, as the driver holds the far
// dipole pairs: taken again once a variable has moved 0.05 from the take,
// or at any other point when asked `now`.
struct HeldFunction : Objective {
    static constexpr int N = 30;

    static double near(const std::vector<double>& x, std::vector<double>& g)
    {
        double e = 0.0;
        for (int i = 0; i < N; ++i) {
            const double k = 1.0 + 0.1 * (i % 4), d = x[i] - 0.3 * (i % 5);
            e += 0.5 * k * d * d;
            g[i] = k * d;
        }
        for (int i = 0; i + 1 < N; ++i) {
            const double d = x[i] - x[i + 1];
            e += 0.25 * d * d;
            g[i] += 0.5 * d;
            g[i + 1] -= 0.5 * d;
        }
        return e;
    }
    static double far(const std::vector<double>& x, std::vector<double>& g)
    {
        double e = 0.0;
        std::fill(g.begin(), g.end(), 0.0);
        for (int i = 0; i < N; ++i) {
            const int j = (i + 7) % N;
            const double a = 0.7 * x[i] + 0.2 * x[j];
            e += 0.4 * std::cos(a);
            g[i] -= 0.28 * std::sin(a);
            g[j] -= 0.08 * std::sin(a);
        }
        return e;
    }
    // The full function.
    static double full(const std::vector<double>& x, std::vector<double>& g)
    {
        std::vector<double> gf(x.size());
        const double e = near(x, g) + far(x, gf);
        for (int i = 0; i < N; ++i)
            g[i] += gf[i];
        return e;
    }

    double minimiz1(std::vector<double>& x, std::vector<double>& g) override
    {
        if (!hold)
            return full(x, g);
        if (at.empty())
            take(x);
        double e = near(x, g) + far_energy;
        for (int i = 0; i < N; ++i) {
            e += far_slope[i] * (x[i] - at[i]);
            g[i] += far_slope[i];
        }
        return e;
    }
    void newton2(std::vector<double>&, double, SparseHessian& rows) override
    {
        Eigen::MatrixXd a = Eigen::MatrixXd::Zero(N, N);
        for (int i = 0; i < N; ++i) {
            a(i, i) = 1.0 + 0.1 * (i % 4) + (i > 0 ? 0.5 : 0.0) + (i + 1 < N ? 0.5 : 0.0);
            if (i + 1 < N)
                a(i, i + 1) = a(i + 1, i) = -0.5;
        }
        rows = SparseRows(a);
    }
    bool renew(std::vector<double>& x, double& f, std::vector<double>& g, bool now) override
    {
        if (!hold)
            return false;
        double moved = 0.0;
        for (int i = 0; i < N; ++i)
            moved = std::max(moved, std::fabs(x[i] - at[i]));
        if (now ? moved == 0.0 : moved < 0.05)
            return false;
        take(x);
        f = minimiz1(x, g);
        return true;
    }
    void take(const std::vector<double>& x)
    {
        at.assign(x.begin(), x.begin() + N);
        far_slope.assign(N, 0.0);
        far_energy = far(at, far_slope);
        ++takes;
    }

    bool hold = true;  // false: the full function at every point
    std::vector<double> at, far_slope;
    double far_energy = 0.0;
    int takes = 0;
};

struct MinimiserCase {
    const char* name;
    double target;  // the variable-metric steps serve the loose first stage
    std::function<MinimizerResult(Objective&, std::vector<double>&, double target)> run;
};

class HeldMinimisers : public testing::TestWithParam<MinimiserCase> {};

// Each minimiser takes the far part again as it goes and where it meets
// its target: it ends where the full function's gradient meets the target,
// at the full function's minimum, with the full energy and RMS gradient.
TEST_P(HeldMinimisers, EndOnTheFullFunction)
{
    const double target = GetParam().target;
    HeldFunction held;
    std::vector<double> x(HeldFunction::N, 2.0);
    const MinimizerResult result = GetParam().run(held, x, target);
    EXPECT_GT(held.takes, 2);
    std::vector<double> g(HeldFunction::N);
    const double f = HeldFunction::full(x, g);
    const double rms = Eigen::Map<const Eigen::VectorXd>(g.data(), HeldFunction::N).norm() /
                       std::sqrt(HeldFunction::N / 3.0);
    EXPECT_LE(rms, target);
    EXPECT_DOUBLE_EQ(result.energy, f);
    EXPECT_NEAR(result.rms, rms, 1e-12);

    HeldFunction plain;
    plain.hold = false;
    std::vector<double> y(HeldFunction::N, 2.0);
    const MinimizerResult reference = GetParam().run(plain, y, target);
    // Both minima meet the target: their energies differ by about the
    // square of the gradient left.
    EXPECT_NEAR(result.energy, reference.energy, 10.0 * HeldFunction::N * target * target);
}

INSTANTIATE_TEST_SUITE_P(
    Minimisers, HeldMinimisers,
    testing::Values(
        MinimiserCase{"VariableMetric", 1e-3,
                      [](Objective& o, std::vector<double>& x, double target) {
                          return VariableMetric(o, {}, {target, 1.0}).run(x, HeldFunction::N);
                      }},
        MinimiserCase{"LimitedMemory", 1e-6,
                      [](Objective& o, std::vector<double>& x, double target) {
                          LimitedMemory::Options options;
                          options.target = target;
                          return LimitedMemory(o, {}, options).run(x, HeldFunction::N);
                      }},
        MinimiserCase{"PreconditionedLimitedMemory", 1e-6,
                      [](Objective& o, std::vector<double>& x, double target) {
                          LimitedMemory::Options options;
                          options.target = target;
                          options.preconditioned = true;
                          return LimitedMemory(o, {}, options).run(x, HeldFunction::N);
                      }},
        MinimiserCase{"TruncatedNewton", 1e-6,
                      [](Objective& o, std::vector<double>& x, double target) {
                          return TruncatedNewton(o, {}, {target}).run(x, HeldFunction::N);
                      }}),
    [](const testing::TestParamInfo<MinimiserCase>& info) { return info.param.name; });

}  // namespace
