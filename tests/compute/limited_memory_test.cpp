// The limited-memory first stage of a conformer search's trials: on analytic
// functions, and on molecules against the default memoryless stage.

#include "compute/compute.h"
#include "compute/limited_memory.h"
#include "energy/energy_threads.h"
#include "tests/compute/analytic.h"
#include "tests/compute/compute_job.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <utility>

namespace {

// The molecule's energy, counting its evaluations.
struct Counted : Objective {
    explicit Counted(Compute& c) : compute(c) {}
    double minimiz1(std::vector<double>& x, std::vector<double>& g) override
    {
        ++calls;
        return compute.minimiz1(x, g);
    }
    void newton2(std::vector<double>& x, double cutoff, SparseHessian& hessian) override
    {
        ++builds;
        compute.newton2(x, cutoff, hessian);
    }
    Compute& compute;
    int calls = 0;
    int builds = 0;
};

struct Minimised {
    double energy;
    double rms;
    int evaluations;
};

// The whole minimisation (both stages) of a test structure, with the first
// stage limited-memory or memoryless.
Minimised minimise(const std::string& folder, const std::string& name, bool limited_memory)
{
    Job job;
    job.finfo.set_read_file(QString::fromStdString(name),
                            QString::fromStdString(test_data_dir() + "/" + folder + "/" + name), 2);
    {
        job.finfo.readfile(1);
    }
    EXPECT_TRUE(job.setup(Field::MMFF94));
    job.compute.set_output_level(false);
    Counted counted(job.compute);
    job.compute.set_objective(&counted);
    job.compute.set_limited_memory_start(limited_memory);
    job.compute.minimize();
    job.compute.set_objective(nullptr);
    const Minimised m{job.compute.energy(), job.compute.get_min_rms(), counted.calls};
    job.compute.end_calculation();
    return m;
}

// One run of the limited-memory stage on an analytic function of n
// variables from x, with the scale of the first stage.
struct AnalyticRun {
    AnalyticRun(Function f, std::vector<double> start, int n, double target_rms) : fn(std::move(f)), x(std::move(start))
    {
        LimitedMemory::Options options;
        options.target = target_rms;
        options.scale = 12.0;
        const MinimizerResult run = LimitedMemory(fn, {}, options).run(x, n);
        iterations = run.iterations;
        value = run.energy;
        target = run.rms;
        status = run.status;
    }
    Analytic fn;
    std::vector<double> x;
    int iterations = 0;
    double value = 0.0;
    double target = 0.0;  // the RMS gradient reached
    MinimizerStatus status = MinimizerStatus::AtTarget;
};

}  // namespace

TEST(LimitedMemory, RosenbrockConvergesToItsMinimum)
{
    AnalyticRun run([](const std::vector<double>& x, std::vector<double>& g) {
        const double f = rosenbrock()(x, g);
        g[2] = 0.0;
        return f;
    }, {-1.2, 1.0, 0.0}, 3, 1e-6);
    EXPECT_EQ(run.status, MinimizerStatus::Converged);
    EXPECT_LT(run.target, 1e-6);
    EXPECT_NEAR(run.x[0], 1.0, 1e-4);
    EXPECT_NEAR(run.x[1], 1.0, 1e-4);
    // The value returned is the one at the point returned.
    std::vector<double> g(3);
    EXPECT_EQ(run.fn.fn(run.x, g), run.value);
}

// The steps' loops run over fixed blocks of variables on the energy threads:
// a function of many variables (the Rosenbrock valley in pairs, 5,000
// variables, four blocks) is minimised to the same bits on 1, 2 and 8.
TEST(LimitedMemory, ManyVariablesGiveTheSameBitsOnAnyNumberOfThreads)
{
    constexpr int n = 5000;
    const Function valleys = [](const std::vector<double>& x, std::vector<double>& g) {
        double f = 0.0;
        for (int i = 0; i + 1 < n; i += 2) {
            const double a = x[i + 1] - x[i] * x[i], b = 1.0 - x[i];
            f += 100.0 * a * a + b * b;
            g[i] = -400.0 * a * x[i] - 2.0 * b;
            g[i + 1] = 200.0 * a;
        }
        return f;
    };
    std::vector<double> start(n);
    for (int i = 0; i < n; ++i)
        start[i] = i % 2 == 0 ? -1.2 + 0.001 * (i % 7) : 1.0;
    std::vector<AnalyticRun> runs;
    for (const int threads : {1, 2, 8}) {
        set_energy_threads(threads);
        runs.emplace_back(valleys, start, n, 1e-5);
    }
    set_energy_threads(0);
    EXPECT_EQ(runs[0].status, MinimizerStatus::Converged);
    EXPECT_NEAR(runs[0].x[0], 1.0, 1e-3);
    for (size_t k = 1; k < runs.size(); ++k) {
        EXPECT_EQ(runs[k].iterations, runs[0].iterations);
        EXPECT_EQ(runs[k].value, runs[0].value);
        EXPECT_EQ(runs[k].x, runs[0].x);
    }
}

// A function that is not a number anywhere but at the start: no step is
// taken, the run ends stalled where it began.
TEST(LimitedMemory, NoFinitePointAheadEndsAtTheStart)
{
    AnalyticRun run(along_t([](double t) { return t == 1.0 ? 0.5 : std::numeric_limits<double>::quiet_NaN(); },
                            [](double) { return 1.0; }),
                    {1.0, 0.0, 0.0}, 3, 0.1);
    EXPECT_EQ(run.status, MinimizerStatus::Stalled);
    EXPECT_EQ(run.x, std::vector<double>({1.0, 0.0, 0.0}));
    EXPECT_EQ(run.value, 0.5);
}

// Without variables the run ends after its first step, as the memoryless
// stage does, instead of stepping on to its iteration limit.
TEST(LimitedMemory, NothingToMoveEndsAtOnce)
{
    AnalyticRun run([](const std::vector<double>&, std::vector<double>&) { return 1.0; }, {0.0, 0.0, 0.0}, 0, 0.1);
    EXPECT_EQ(run.status, MinimizerStatus::NotANumber);
    EXPECT_LE(run.iterations, 1);
    EXPECT_LE(run.fn.calls, 3);
    EXPECT_EQ(run.value, 1.0);
}

// Started by the limited-memory stage, a minimisation of a ring search's
// start structures ends at the same criterion and the same minimum as with
// the memoryless stage, in well under the evaluations.
TEST(LimitedMemory, MinimisationReachesTheSameMinimumInFewerEvaluations)
{
    for (const auto& [folder, name] : {std::make_pair("compute", "cyclohexane.sdf"),
                                       std::make_pair("confsearch", "lactone12.sdf"),
                                       std::make_pair("confsearch", "cyclotetradecane.sdf")}) {
        const Minimised memoryless = minimise(folder, name, false);
        const Minimised limited = minimise(folder, name, true);
        EXPECT_LE(limited.rms, 1e-4) << name;
        EXPECT_NEAR(limited.energy, memoryless.energy, 1e-3) << name;
        EXPECT_LT(5 * limited.evaluations, 3 * memoryless.evaluations) << name;
    }
}

// From a minimum of the whole minimisation, every coordinate pushed aside
// by up to 0.1 angstrom, the limited-memory steps find their way back to the
// same energy; with the sparse Hessian's factor as their starting estimate,
// in fewer evaluations (a fraction of them on the 304-atom peptide), and
// with one factor built again at most: the strained start's Hessian may
// have none that is stable, but no atom moves far enough on the way back
// for the couplings to change. The run ends with the atoms at the point
// it returns and the model holding the energy of that point; a second run
// from there has nothing to do. The ring numbered in the other direction
// comes back the same way.
TEST(LimitedMemory, PreconditionedStepsReturnToTheMinimumInFewerEvaluations)
{
    struct Case {
        const char* folder;
        const char* name;
        Field field;
        int fewer;  // how many times fewer evaluations at least
    };
    for (const Case& c : {Case{"compute", "cyclohexane.sdf", Field::MMFF94, 1},
                          Case{"compute", "cyclohexane_reversed.sdf", Field::MMFF94, 1},
                          Case{"confsearch", "lactone12.sdf", Field::MM3, 2},
                          Case{"compute", "peptide.sdf", Field::MMFF94, 4}}) {
        SCOPED_TRACE(std::string(c.name) + " field " + std::to_string(field_code(c.field)));
        Job job;
        job.finfo.set_read_file(QString::fromStdString(c.name),
                                QString::fromStdString(test_data_dir() + "/" + c.folder + "/" + c.name), 2);
        {
            job.finfo.readfile(1);
        }
        ASSERT_TRUE(job.setup(c.field));
        job.compute.set_output_level(false);
        job.compute.minimize();
        ASSERT_TRUE(job.compute.get_min_converged());
        const double minimum = job.compute.energy();
        const int n = 3 * job.n();
        const double scale = job.compute.get_coord_scale();
        std::vector<double> pushed(n);
        for (int i = 0; i < job.n(); ++i)
            for (int a = 0; a < 3; ++a)
                pushed[3 * i + a] = (job.atom.get_coord(i)[a] + 0.1 * std::sin(1.7 * (3 * i + a) + 0.3)) * scale;

        int evaluations[2] = {0, 0};
        for (const bool preconditioned : {false, true}) {
            Counted counted(job.compute);
            std::vector<double> x = pushed;
            LimitedMemory::Options options;
            options.target = 1e-4;
            options.scale = scale;
            options.flat_floor = 0.0;
            options.preconditioned = preconditioned;
            const MinimizerResult run = LimitedMemory(counted, {}, options).run(x, n);
            const double f = run.energy;
            evaluations[preconditioned] = counted.calls;
            EXPECT_LE(run.rms, 1e-4) << "preconditioned " << preconditioned;
            EXPECT_NEAR(f, minimum, 1e-3) << "preconditioned " << preconditioned;
            if (!preconditioned)
                continue;
            EXPECT_GE(counted.builds, 1);
            EXPECT_LE(counted.builds, 2) << run.iterations << " iterations";
            for (int i = 0; i < job.n(); ++i)
                for (int a = 0; a < 3; ++a)
                    ASSERT_DOUBLE_EQ(job.atom.get_coord(i)[a] * scale, x[3 * i + a]);
            EXPECT_NEAR(job.compute.get_derivs()->get_total_energy(), f, 1e-9);
            EXPECT_NEAR(job.compute.energy(), f, 1e-9);
            // Run again from there, it has nothing to do and says so.
            std::vector<double> again = x;
            const MinimizerResult second = LimitedMemory(job.compute, {}, options).run(again, n);
            EXPECT_EQ(second.iterations, 0);
            EXPECT_EQ(second.status, MinimizerStatus::AtTarget);
            EXPECT_EQ(again, x);
            EXPECT_EQ(second.energy, f);
            EXPECT_EQ(job.compute.get_derivs()->get_total_energy(), f);
        }
        EXPECT_LT(c.fewer * evaluations[1], evaluations[0]);
        job.compute.end_calculation();
    }
}

// Preconditioned, the steps build the factor again after 50 iterations only
// once an atom has moved 0.3 angstrom since the last build. A valley of 100
// atoms whose curvatures span four decades, with the unit matrix as its
// Hessian so that the run lasts hundreds of iterations: started 0.02
// angstrom from its bottom it keeps the first factor to the end; started 2
// angstrom away it builds again as it goes.
TEST(LimitedMemory, FactorIsBuiltAgainOnlyOnceAnAtomHasMoved)
{
    constexpr int n = 300;
    const Function valley = [](const std::vector<double>& x, std::vector<double>& g) {
        double f = 0.0;
        for (int i = 0; i < n; ++i) {
            const double k = std::pow(10.0, 4.0 * i / (n - 1)), d = x[i] - 0.01 * i;
            f += 0.5 * k * d * d;
            g[i] = k * d;
        }
        return f;
    };
    for (const double away : {0.02, 2.0}) {
        SCOPED_TRACE(away);
        Analytic fn(valley, [](const std::vector<double>&, int m) {
            return Eigen::MatrixXd::Identity(m, m);
        });
        fn.n_variables = n;
        std::vector<double> x(n);
        for (int i = 0; i < n; ++i)
            x[i] = 0.01 * i + away * std::sin(1.3 * i + 0.2);
        LimitedMemory::Options options;
        options.target = 1e-6;
        options.flat_floor = 0.0;
        options.preconditioned = true;
        const MinimizerResult run = LimitedMemory(fn, {}, options).run(x, n);
        EXPECT_EQ(run.status, MinimizerStatus::Converged);
        EXPECT_GT(run.iterations, 100);
        if (away < 0.3)
            EXPECT_EQ(fn.builds, 1);
        else
            EXPECT_GE(fn.builds, 2);
    }
}
