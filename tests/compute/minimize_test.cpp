// The minimisers on analytic functions and on molecules, the minimisation
// driver and the jobs that write to the output log.

#include "compute/compute.h"
#include "compute/line_search.h"
#include "compute/variable_metric.h"
#include "energy/derivs.h"
#include "tests/compute/analytic.h"
#include "tests/compute/compute_job.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <iomanip>
#include <regex>

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();
// The variables of the first stage: twelve to the angstrom.
constexpr double SCALE = 12.0;
using Found = LineSearch::Status;

// Sum of Gaussian bumps on a sloping line, a function with several minima.
Function bumpy(double slope, std::vector<std::array<double, 3>> bumps)
{
    auto f = [=](double t) {
        double v = slope * t;
        for (const auto& b : bumps)
            v += b[0] * std::exp(-(t - b[1]) * (t - b[1]) / b[2]);
        return v;
    };
    auto df = [=](double t) {
        double d = slope;
        for (const auto& b : bumps)
            d -= 2.0 * (t - b[1]) / b[2] * b[0] * std::exp(-(t - b[1]) * (t - b[1]) / b[2]);
        return d;
    };
    return along_t(f, df);
}

struct SearchCase {
    const char* name;
    Function fn;
    std::vector<double> start;
    double expected;  // decrease expected by the caller
    Found status;
    int max_calls;
};

std::vector<SearchCase> search_cases()
{
    return {
        {"QuadraticAcceptsNearTheMinimum",
         along_t([](double t) { return (t - 0.3) * (t - 0.3); }, [](double t) { return 2 * (t - 0.3); }),
         {0.0}, 1.0, Found::Accepted, 3},
        {"LineEndsOnEqualSlopes", along_t([](double t) { return -t; }, [](double) { return -1.0; }),
         {0.0}, 1.0, Found::Accepted, 2},
        {"SteeperAndSteeperStopsAtTheExtrapolationCap",
         along_t([](double t) { return -std::exp(t); }, [](double t) { return -std::exp(t); }),
         {0.0}, 1.0, Found::Failed, 51},
        {"NotANumberBeyondAWallFails",
         along_t([](double t) { return t < 0.05 ? -t : NaN; }, [](double t) { return t < 0.05 ? -1.0 - t : NaN; }),
         {0.0}, 1.0, Found::Failed, 20},
        {"NotANumberAtTheStartFails",
         along_t([](double) { return NaN; }, [](double) { return NaN; }), {0.0}, 1.0, Found::Failed, 0},
        {"ReSearchThatFailsToo",
         bumpy(0.46877301920062098, {{{2.4909757588066954, -1.0730848231245425, 0.016758079227211058},
                                      {-1.9909832515279173, 1.8153010822395346, 0.73649534812823503}}}),
         {0.0}, 0.028861678828408621, Found::ReSearchFailed, 40},
        {"RosenbrockValleyAccepts", rosenbrock(), {-1.2, 1.0}, 1.0, Found::Accepted, 10},
        // A narrow well just ahead: the interpolation between the well's far
        // wall and the slope beyond it lands where the slope is small but the
        // energy above the start, which was once taken as the point found.
        {"FlatPointAboveTheStartIsNotTaken",
         bumpy(0.027341147666920883, {{{-1.4237380687241301, 0.074998133587961036, 0.0010778647007872626}}}),
         {0.0}, 1.6829027268330057, Found::Accepted, 30},
        // Bumps that the narrowing crosses: the bracket's lower end moves to a
        // point above the start, and a flat point below that end but above
        // the start was taken. The search fails instead, back at its start.
        {"FlatPointBelowTheBracketButAboveTheStartIsNotTaken",
         bumpy(0.17498331609344853, {{{1.680854961460998, 0.63120125681497941, 0.009457467265796507},
                                      {-0.9515986164502499, 0.12697595775226894, 0.1059818563963857},
                                      {2.4629338157653335, 1.5435733634254625, 0.0058607628809193403}}}),
         {0.0}, 1.358351679970786, Found::Failed, 40},
    };
}

class LineSearchOnLines : public testing::TestWithParam<SearchCase> {};

std::string search_name(const testing::TestParamInfo<SearchCase>& info)
{
    return info.param.name;
}

double rms_gradient(Job& job)
{
    const Eigen::VectorXd g = job.gradient();
    double sum = 0.0;
    int active = 0;
    for (int i = 0; i < job.n(); ++i)
        if (job.atom.get_use(i)) {
            sum += g.segment<3>(3 * i).squaredNorm();
            ++active;
        }
    return std::sqrt(sum / active);
}

// Numbers masked, so that the layout of a listing is compared and not the
// last digits of its energies.
std::string masked(const std::string& text)
{
    return std::regex_replace(text, std::regex("-?[0-9]+(\\.[0-9]+)?(e[-+]?[0-9]+)?"), "#");
}

}  // namespace

TEST_P(LineSearchOnLines, GivesItsStatusAndAPointNoHigherThanTheStart)
{
    Analytic fn(GetParam().fn);
    std::vector<double> x = GetParam().start;
    const int n = static_cast<int>(x.size());
    std::vector<double> g(n);
    double f = fn.minimiz1(x, g);
    const double f0 = f;
    const std::vector<double> p = [&] {
        std::vector<double> d(n);
        for (int i = 0; i < n; ++i)
            d[i] = -g[i];
        return d;
    }();
    fn.calls = 0;
    EXPECT_EQ(LineSearch(fn).search(n, f, g, x, p, GetParam().expected), GetParam().status);
    EXPECT_LE(fn.calls, GetParam().max_calls);
    if (std::isfinite(f0)) {
        EXPECT_TRUE(std::isfinite(f));
        EXPECT_LE(f, f0);
        // The point returned is the one whose value is returned.
        std::vector<double> gx(n);
        EXPECT_EQ(GetParam().fn(x, gx), f);
        EXPECT_EQ(gx, g);
    } else {
        EXPECT_EQ(x, GetParam().start);
    }
}

INSTANTIATE_TEST_SUITE_P(AnalyticFunctions, LineSearchOnLines, testing::ValuesIn(search_cases()),
                         search_name);

// Copies of a bowl side by side, as molecules that do not feel each other:
// the search along steepest descent takes the same trial steps per copy
// whatever the number of copies, once there are 100 atoms. A largest step of
// one fixed length, shared out over all the atoms, let 1,000 atoms move a
// tenth as far per trial as 100 and needed three times the evaluations.
TEST(LineSearch, ManyAtomsMoveAsFarPerTrialAsAHundred)
{
    std::vector<int> calls;
    std::vector<double> reached;
    for (int atoms : {100, 1000}) {
        Analytic bowl([](const std::vector<double>& x, std::vector<double>& g) {
            double f = 0.0;
            for (size_t i = 0; i < x.size(); ++i) {
                f += (x[i] - 1.0) * (x[i] - 1.0);
                g[i] = 2.0 * (x[i] - 1.0);
            }
            return f;
        });
        const int n = 3 * atoms;
        std::vector<double> x(n, 0.0), g(n), p(n);
        double f = bowl.minimiz1(x, g);
        for (int i = 0; i < n; ++i)
            p[i] = -g[i];
        bowl.calls = 0;
        EXPECT_EQ(LineSearch(bowl).search(n, f, g, x, p, 1e6), Found::Accepted) << atoms;
        calls.push_back(bowl.calls);
        reached.push_back(x[0]);
    }
    EXPECT_EQ(calls[1], calls[0]);
    EXPECT_NEAR(reached[1], reached[0], 1e-9);
    EXPECT_NEAR(reached[0], 1.0, 0.1);
}

TEST(VariableMetric, RosenbrockConvergesToItsMinimum)
{
    // Three variables as one atom: the third is flat.
    Analytic fn([](const std::vector<double>& x, std::vector<double>& g) {
        const double f = rosenbrock()(x, g);
        g[2] = 0.0;
        return f;
    });
    std::vector<double> x{-1.2, 1.0, 0.0};
    const MinimizerResult run = VariableMetric(fn, {}, {1e-6, SCALE}).run(x, 3);
    EXPECT_EQ(run.status, MinimizerStatus::Converged);
    EXPECT_LT(run.rms, 1e-6);
    EXPECT_NEAR(x[0], 1.0, 1e-4);
    EXPECT_NEAR(x[1], 1.0, 1e-4);
    EXPECT_GT(run.iterations, 1);
}

// One variable triple with |g| = 1: its RMS gradient is 1 times the scale 12.
TEST(VariableMetric, StartsOnlyAboveTheTarget)
{
    Analytic fn(along_t([](double t) { return 0.5 * t * t; }, [](double t) { return t; }));
    const double start_rms = 1.0 * SCALE;
    for (double target : {start_rms, start_rms * (1 + 1e-12)}) {
        std::vector<double> x{1.0, 0.0, 0.0};
        const MinimizerResult run = VariableMetric(fn, {}, {target, SCALE}).run(x, 3);
        if (target == start_rms) {
            EXPECT_GE(run.iterations, 1) << "a gradient equal to the target does not end the run";
        } else {
            EXPECT_EQ(run.iterations, 0);
            EXPECT_EQ(run.status, MinimizerStatus::AtTarget);
            EXPECT_EQ(run.rms, start_rms);
            EXPECT_EQ(x[0], 1.0);
        }
    }
}

// An energy that answers from a tape, as one with noise might: the line
// search meets worse values at every step and its re-evaluated best point
// comes back higher than the start. The run stops after that iteration and
// must go back to the start, its best point.
TEST(VariableMetric, NeverEndsAboveItsBestPoint)
{
    const std::vector<double> values{0.0, 1.0, 2.0, 3.0, 4.0, 5.0};
    int call = 0;
    Analytic fn(tape(values, call));
    MinimizerProgress stop;
    stop.stop_requested = []() { return true; };
    std::vector<double> x{0.0, 0.0, 0.0};
    const MinimizerResult run = VariableMetric(fn, stop, {0.1, SCALE}).run(x, 3);
    EXPECT_EQ(run.iterations, 1);
    EXPECT_GT(call, static_cast<int>(values.size()));
    EXPECT_EQ(run.energy, 0.0);
    EXPECT_EQ(x, std::vector<double>({0.0, 0.0, 0.0}));
}

TEST(VariableMetric, NotANumberEndsTheRun)
{
    Analytic fn(along_t([](double) { return NaN; }, [](double) { return NaN; }));
    std::vector<double> x{1.0, 0.0, 0.0};
    const MinimizerResult run = VariableMetric(fn, {}, {0.1, SCALE}).run(x, 3);
    EXPECT_EQ(run.status, MinimizerStatus::NotANumber);
    EXPECT_EQ(run.rms, 10000000.0);
    EXPECT_EQ(run.iterations, 1);
}

// An energy that falls along a straight line: no change of gradient, so
// the update falls back on steepest descent, and the run goes on to the
// iteration limit.
TEST(VariableMetric, FlatDirectionRunsToTheIterationLimit)
{
    Analytic fn(along_t([](double t) { return -t; }, [](double) { return -1.0; }));
    std::vector<double> x{0.0, 0.0, 0.0};
    const MinimizerResult run = VariableMetric(fn, {}, {0.1, SCALE}).run(x, 3);
    EXPECT_EQ(run.iterations, 100001);
    EXPECT_EQ(run.status, MinimizerStatus::Going);
    EXPECT_EQ(run.energy, -x[0]);
    EXPECT_GT(x[0], 100000.0);
}

class MinimizeMmff : public testing::TestWithParam<const char*> {};

TEST_P(MinimizeMmff, ReachesTheTargetGradient)
{
    Job job;
    job.read(GetParam());
    ASSERT_TRUE(job.setup(Field::MMFF94));
    job.compute.set_output_level(false);
    const double start = job.compute.energy();
    job.compute.minimize();
    const double end = job.compute.energy();
    EXPECT_LT(end, start);
    EXPECT_LE(rms_gradient(job), 1e-4);
    job.compute.end_calculation();
}

INSTANTIATE_TEST_SUITE_P(Molecules, MinimizeMmff,
                         testing::Values("butane.sdf", "cyclohexane.sdf", "peptide.sdf"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             const std::string f = info.param;
                             return f.substr(0, f.find('.'));
                         });

// Twenty-two small molecules on a 15 angstrom grid (tools/make_cluster_fixture.py):
// many pairs between them lie near the van der Waals cut-off, where a hard
// cut-off made the energy jump and the line search stall.
TEST(MinimizeMmff, SeveralMoleculesReachTheCriterion)
{
    Job job;
    job.read("cluster.sdf");
    ASSERT_EQ(job.n(), 306);
    ASSERT_TRUE(job.setup(Field::MMFF94));
    job.compute.set_output_level(false);
    const double start = job.compute.energy();
    job.compute.minimize();
    EXPECT_TRUE(job.compute.get_min_converged()) << job.compute.min_shortfall();
    EXPECT_LE(rms_gradient(job), 1e-4);
    EXPECT_LT(job.compute.energy(), start);
    job.compute.end_calculation();
}

// RDKit's MMFF94 minima of the same structures (tools/make_minimize_fixtures.py).
TEST(MinimizeMmff, HydrocarbonsReachRdkitsMinima)
{
    for (const auto& c : {std::make_pair("butane.sdf", -5.07597), std::make_pair("cyclohexane.sdf", 2.36881)}) {
        Job job;
        job.read(c.first);
        ASSERT_TRUE(job.setup(Field::MMFF94));
        job.compute.set_output_level(false);
        job.compute.minimize();
        EXPECT_NEAR(job.compute.energy(), c.second, 0.005) << c.first;
        job.compute.end_calculation();
    }
}

// A minimised structure minimised again stays where it is, and never rises.
TEST(MinimizeMmff, SecondMinimisationKeepsTheMinimum)
{
    Job job;
    job.read("cyclohexane.sdf");
    ASSERT_TRUE(job.setup(Field::MMFF94));
    job.compute.set_output_level(false);
    job.compute.minimize();
    const double first = job.compute.energy();
    job.compute.minimize();
    const double second = job.compute.energy();
    EXPECT_EQ(job.compute.get_min_status(), MinimizerStatus::AtTarget)
        << "already below the target: no iteration";
    // The scale of the first stage may move a coordinate by its last bit.
    EXPECT_LE(second, first + 1e-12) << std::setprecision(17) << second - first;
    EXPECT_NEAR(second, first, 1e-3);
    job.compute.end_calculation();
}

// The same structure with its atoms in reverse order reaches the same minimum.
TEST(MinimizeMmff, MinimumDoesNotDependOnTheAtomOrder)
{
    std::vector<double> minima;
    for (const char* file : {"cyclohexane.sdf", "cyclohexane_reversed.sdf"}) {
        Job job;
        job.read(file);
        ASSERT_TRUE(job.setup(Field::MMFF94));
        job.compute.set_output_level(false);
        job.compute.minimize();
        minima.push_back(job.compute.energy());
        job.compute.end_calculation();
    }
    EXPECT_NEAR(minima[0], minima[1], 1e-6) << std::setprecision(12) << minima[0] << " " << minima[1];
}

// With the output off the minimisers tell neither the window nor the log.
TEST(MinimizeMmff, OutputOffWritesNothing)
{
    Display display;
    Job job(&display);
    job.read("butane.sdf");
    ASSERT_TRUE(job.setup(Field::MMFF94));
    job.compute.set_output_level(false);
    job.compute.minimize();
    job.compute.end_calculation();
    EXPECT_TRUE(display.iterations.empty());
    EXPECT_EQ(job.log(), "");
}

TEST(MinimizeMmff, FixedAtomsKeepTheirCoordinatesBitForBit)
{
    Job job;
    job.read("cyclohexane.sdf");
    const std::vector<int> fixed_atoms{0, 3, 7};
    for (int i : fixed_atoms)
        job.fixed.set_fixed_atoms(i);
    std::vector<Eigen::Vector3d> before;
    for (int i = 0; i < job.n(); ++i)
        before.push_back(job.atom.get_coord(i));
    ASSERT_TRUE(job.setup(Field::MMFF94));
    job.compute.set_output_level(false);
    job.compute.minimize();
    int moved = 0;
    for (int i = 0; i < job.n(); ++i) {
        const bool fixed = std::count(fixed_atoms.begin(), fixed_atoms.end(), i) > 0;
        if (fixed)
            EXPECT_EQ(job.atom.get_coord(i), before[i]) << "atom " << i;
        else
            moved += job.atom.get_coord(i) != before[i];
    }
    EXPECT_EQ(moved, job.n() - 3);
    EXPECT_LE(rms_gradient(job), 1e-4);
    job.compute.end_calculation();
}

// Every atom fixed: no variables; the first stage ends in its first
// iteration without a gradient to measure, and nothing moves.
TEST(MinimizeMmff, NothingToMoveEndsAtOnce)
{
    Job job;
    job.read("butane.sdf");
    for (int i = 0; i < job.n(); ++i)
        job.fixed.set_fixed_atoms(i);
    const Eigen::Vector3d first = job.atom.get_coord(0);
    ASSERT_TRUE(job.setup(Field::MMFF94));
    job.compute.set_output_level(false);
    job.compute.minimize();
    EXPECT_EQ(job.compute.get_min_status(), MinimizerStatus::NotANumber);
    EXPECT_EQ(job.atom.get_coord(0), first);
    job.compute.end_calculation();
}

// A stop asked for before the run: the stage takes one iteration, reports
// it in the window and writes its header and one row to the log.
TEST(MinimizeMmff, PresetStopGivesOneIterationPerStage)
{
    Display display;
    Job job(&display);
    job.read("cyclohexane.sdf");
    ASSERT_TRUE(job.setup(Field::MMFF94));
    job.compute.set_stopJob(1);
    job.compute.minimize();
    job.compute.end_calculation();
    EXPECT_EQ(display.iterations, std::vector<int>({1}));
    EXPECT_TRUE(std::regex_match(job.log(), std::regex("Minimize \n1 \\S+ \\S+ \\S+ \\S+\n")))
        << job.log();
    EXPECT_FALSE(read_text(job.finfo.get_qvxBakname()).empty());
}

// Each pass of the pi-system loop takes eleven iterations on an energy that
// falls for ever (the window stops it after ten and lets the next pass run),
// so passes follow each other until the cap of eleven.
TEST(MinimizeMmff, PiPassesOfTheFirstStageAreCappedAtEleven)
{
    struct StopAfterTen : Display {
        void outminstat(Compute* c, ForceField* ff, int iteration, double g, double e) override
        {
            Display::outminstat(c, ff, iteration, g, e);
            c->set_stopJob(iteration == 10 ? 1 : 0);
        }
    } display;
    Job job(&display);
    job.read("butane.sdf");
    for (int i = 1; i < job.n(); ++i)
        job.fixed.set_fixed_atoms(i);
    ASSERT_TRUE(job.setup(Field::MMFF94));
    job.forcefield.set_use_picalc(1);
    Analytic downhill(along_t([](double t) { return -t; }, [](double) { return -1.0; }));
    job.compute.set_objective(&downhill);
    job.compute.minimize();
    job.compute.end_calculation();
    EXPECT_EQ(std::count(display.iterations.begin(), display.iterations.end(), 11), 11);
    EXPECT_EQ(display.iterations.size(), 22u) << testing::PrintToString(display.iterations);
}

// The variable-metric stage writes a row every ten iterations and its last;
// the truncated-Newton stage one every second iteration.
TEST(MinimizeJob, LogHoldsTheBlocksTheHeadersAndTheRowsOfBothStages)
{
    Display display;
    Job job(&display);
    job.read("butane.sdf");
    job.forcefield.set_field(Field::MMFF94);
    job.compute.set_output_level(true);
    job.compute.do_minimize();
    const std::string log = job.log();
    std::smatch m;
    ASSERT_TRUE(std::regex_match(
        log, m,
        std::regex("\nInitial Energy : \\S+\nStr: (?:.|\n)*?Dielectric Const: 1\n\n"
                   "Minimize \n((?:\\d+ \\S+ \\S+ \\S+ \\S+\n)+)"
                   "Minimize \n((?:\\d+  \\S+  \\S+\n)*)"
                   "\nFinal Energy : (\\S+)\nStr: (?:.|\n)*Dielectric Const: 1\n\n")))
        << log;
    auto first_numbers = [](const std::string& text) {
        std::istringstream rows(text);
        std::vector<int> numbers;
        for (std::string line; std::getline(rows, line);)
            numbers.push_back(std::stoi(line));
        return numbers;
    };
    const std::vector<int> first = first_numbers(m[1].str());
    const std::vector<int> second = first_numbers(m[2].str());
    for (std::size_t k = 0; k + 1 < first.size(); ++k)
        EXPECT_EQ(first[k], 10 * static_cast<int>(k + 1));
    ASSERT_FALSE(second.empty()) << "butane needs more than one Newton iteration";
    for (std::size_t k = 0; k < second.size(); ++k)
        EXPECT_EQ(second[k], 2 * static_cast<int>(k + 1));
    std::vector<int> reported = first;
    reported.insert(reported.end(), second.begin(), second.end());
    EXPECT_EQ(display.iterations, reported);
    EXPECT_EQ(display.refreshes, 2);
    EXPECT_NEAR(job.compute.get_total_energy(), std::stod(m[3].str()), 1e-5);
    EXPECT_FALSE(job.compute.is_busy());
}

// A minimisation that converges says nothing more; one stopped short of its
// criterion (here by the stop button at the first report) says so in the
// log, after the final block, and in the window.
TEST(MinimizeJob, StopShortOfTheCriterionIsToldInTheLogAndTheWindow)
{
    struct StopAtFirst : Display {
        void outminstat(Compute* c, ForceField* ff, int iteration, double g, double e) override
        {
            Display::outminstat(c, ff, iteration, g, e);
            if (stop)
                c->set_stopJob(1);
        }
        bool stop = false;
    };
    for (bool stop : {false, true}) {
        SCOPED_TRACE(stop);
        StopAtFirst display;
        display.stop = stop;
        Job job(&display);
        job.read("cyclohexane.sdf");
        job.forcefield.set_field(Field::MMFF94);
        job.compute.set_output_level(true);
        job.compute.do_minimize();
        const std::string log = job.log();
        EXPECT_EQ(job.compute.get_min_converged(), !stop);
        const std::regex shortfall("\nNot converged: minimization stopped at RMS gradient \\S+, "
                                   "above its criterion of 0.0001 \\(stopped by the user\\)\n$");
        EXPECT_EQ(std::regex_search(log, shortfall), stop) << log;
        EXPECT_EQ(display.outcomes.size(), stop ? 1u : 0u);
        if (stop) {
            EXPECT_EQ("\n" + display.outcomes[0] + "\n",
                      log.substr(log.rfind("\nNot converged")));
        }
        EXPECT_EQ(job.compute.get_min_rms() > 1e-4, stop);
    }
}

// On a function whose energy no longer falls while its gradient stays the
// minimisers stall short of the criterion: the driver says the run did not
// converge.
TEST(MinimizeMmff, StalledRunIsNotConverged)
{
    Job job;
    job.read("butane.sdf");
    ASSERT_TRUE(job.setup(Field::MMFF94));
    job.compute.set_output_level(false);
    Analytic flat(along_t([](double) { return 1.0; }, [](double) { return -1.0; }));
    job.compute.set_objective(&flat);
    job.compute.minimize();
    job.compute.set_objective(nullptr);
    EXPECT_FALSE(job.compute.get_min_converged());
    EXPECT_NE(job.compute.min_shortfall().find("Not converged"), std::string::npos);
    job.compute.end_calculation();
}

// A structure with a coordinate that is not a number is refused before
// any calculation, with a message; no job writes into the model.
TEST(ComputeJobs, NonFiniteCoordinateIsRefusedAndTheModelKept)
{
    using Run = void (*)(Job&);
    const std::pair<const char*, Run> jobs[] = {
        {"minimize", [](Job& j) { j.compute.do_minimize(); }},
        {"single point", [](Job& j) { j.compute.do_singlepoint(); }},
        {"normal modes",
         [](Job& j) { j.compute.do_normalmode(j.dir.filePath("w.vib").toStdString()); }},
    };
    for (const auto& [name, run] : jobs) {
        SCOPED_TRACE(name);
        Job job;
        job.read("water.sdf");
        job.forcefield.set_field(Field::MMFF94);
        job.atom.set_x(1, NaN);
        std::vector<Eigen::Vector3d> before;
        for (int i = 0; i < job.n(); ++i)
            before.push_back(job.atom.get_coord(i));
        MessageRecorder boxes;
        run(job);
        ASSERT_EQ(boxes.messages.size(), 1u);
        EXPECT_NE(boxes.messages[0].text.find("Atom 2 has a coordinate that is not a finite"),
                  std::string::npos);
        EXPECT_TRUE(std::isnan(job.atom.get_x(1)));
        for (int i = 0; i < job.n(); ++i)
            if (i != 1) {
                EXPECT_EQ(job.atom.get_coord(i), before[i]) << i;
            }
        EXPECT_EQ(job.log().find("nan"), std::string::npos) << job.log();
        EXPECT_FALSE(job.compute.is_busy());
    }
}

// Atoms on top of one another: the job stops with the clash message and
// the minimisation neither runs nor reports success.
TEST(ComputeJobs, CoincidentAtomsAreRefused)
{
    Job job;
    job.read("water.sdf");
    job.forcefield.set_field(Field::MMFF94);
    for (int i = 1; i < job.n(); ++i)
        job.atom.set_coord(i, job.atom.get_coord(0));
    MessageRecorder boxes;
    job.compute.do_minimize();
    ASSERT_EQ(boxes.messages.size(), 1u);
    EXPECT_EQ(boxes.messages[0].title, "Atoms too Close");
    EXPECT_EQ(job.log().find("Final Energy"), std::string::npos);
    EXPECT_FALSE(job.compute.is_busy());
}

TEST(MinimizeJob, WithoutALogTheStructureIsNotMinimised)
{
    Job job;
    job.read("butane.sdf");
    job.finfo.set_qvxOutname(job.dir.filePath("missing/quarv.out").toStdString());
    job.forcefield.set_field(Field::MMFF94);
    const Eigen::Vector3d first = job.atom.get_coord(0);
    job.compute.do_minimize();
    EXPECT_EQ(job.atom.get_coord(0), first);
    EXPECT_FALSE(job.compute.is_busy());
}

TEST(SinglePointJob, WritesTheInitialBlock)
{
    Display display;
    Job job(&display);
    job.read("methylamide.sdf");
    job.forcefield.set_field(Field::MMFF94);
    job.compute.do_singlepoint();
    EXPECT_EQ(masked(job.log()),
              masked(read_text(test_data_dir() + "/compute/energy_block_mmff94.txt")));
    EXPECT_EQ(display.refreshes, 1);
    EXPECT_NE(job.compute.get_total_energy(), 0.0);
}

TEST(PrintEnergiesJob, WritesTheBlockTheAtomTypesAndTheTermListings)
{
    Job job;
    job.read("methylamide.sdf");
    job.forcefield.set_field(Field::MMFF94);
    job.compute.do_printenergies();
    const std::string log = job.log();
    const std::string golden = read_text(test_data_dir() + "/compute/printenergies_mmff94.txt");
    ASSERT_GE(log.size(), golden.size());
    EXPECT_EQ(masked(log.substr(0, golden.size())), masked(golden));
    EXPECT_NE(log.find("Atom: 0     Type: "), std::string::npos);
    EXPECT_GT(log.size(), golden.size()) << "the term listings follow";
}

// The Hessian over the active scaled variables is the central difference
// of the scaled gradient, with a fixed atom left out.
TEST(MinimizeObjective, HessianOfTheVariablesMatchesTheGradient)
{
    Job job;
    job.read("ethanol.sdf");
    job.fixed.set_fixed_atoms(1);
    ASSERT_TRUE(job.setup(Field::MMFF94));
    const int n = 3 * (job.n() - 1);
    std::vector<double> x(3 * job.n()), g(3 * job.n()), gp = g, gm = g;
    int k = 0;
    for (int i = 0; i < job.n(); ++i)
        if (job.atom.get_use(i))
            for (int a = 0; a < 3; ++a)
                x[k++] = job.atom.get_coord(i)[a] * job.compute.get_coord_scale();
    SparseHessian s;
    job.compute.newton2(x, 0.0, s);
    Eigen::MatrixXd dense = Eigen::MatrixXd::Zero(n, n);
    for (int r = 0; r < n; ++r) {
        dense(r, r) = s.hdiag[r];
        for (int p = s.hinit[r]; p < s.hstop[r]; ++p)
            dense(r, s.hindex[p]) = dense(s.hindex[p], r) = s.h[p];
    }
    const double step = 1e-4;
    for (int c = 0; c < n; ++c) {
        std::vector<double> xp = x, xm = x;
        xp[c] += step;
        xm[c] -= step;
        job.compute.minimiz1(xp, gp);
        job.compute.minimiz1(xm, gm);
        for (int r = 0; r < n; ++r) {
            const double d = (gp[r] - gm[r]) / (2 * step);
            EXPECT_NEAR(dense(r, c), d, 1e-5 + 1e-5 * std::fabs(d)) << r << ", " << c;
        }
    }
    job.compute.end_calculation();
}
