// Molecular dynamics: the error functions and random velocities, the
// removal of overall motion, energy conservation without the bath, the
// bond constraints, the listing and the sampled structures.

#include "compute/dynam.h"

#include "compute/minimdisplay.h"
#include "energy/bonds.h"
#include "tests/compute/compute_job.h"
#include "tests/support/model_builder.h"

#include <Eigen/Dense>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

constexpr Field MMFF94 = Field::MMFF94;

// A Dynam on a Job, with the calculation set up and the starting
// velocities drawn.
struct DynamJob : Job {
    // The Job base is built before dynam, so atom and compute exist when their addresses are
    // taken. The constructor only reads the file: run() does the set-up and draws the velocities,
    // while tests that call run_dynam() directly set the field themselves.
    explicit DynamJob(const std::string& file, MinimDisplay* display = nullptr)
        : Job(display), dynam(&atom, &compute, display)
    {
        read(file);
    }
    // Runs steps of dt fs at temperature t; the energies of every step.
    std::vector<double> run(int steps, double dt_fs, double t, bool constrained, bool bath,
                            bool verlet = false)
    {
        // EXPECT rather than ASSERT, because ASSERT leaves the function with a bare return, which
        // does not compile in one that returns a vector.
        EXPECT_TRUE(setup(MMFF94));
        dynam.mdinit(t);
        dynam.inertia();  // the energy is kept from here on
        if (constrained)
            dynam.shakeup(0);
        dynam.set_bath_on(bath ? 1 : 0);
        // The integrators take picoseconds: 0.5 fs becomes 0.0005. The multiples of dt that follow
        // it in the calls differ by method. Beeman gets dt/8 and dt*dt/8, here 6.25e-5 and
        // 3.125e-8, and velocity Verlet gets dt/2 and dt*dt/2.
        const double dt = dt_fs * 0.001;
        std::vector<double> etot;
        for (int step = 0; step < steps; ++step) {
            if (verlet)
                dynam.verlet(step, dt, dt / 2.0, dt * dt / 2.0, t, 0);
            else
                dynam.beeman(step, dt, dt / 8.0, dt * dt / 8.0, t, 0);
            if (step % 20 != 0)
                dynam.inertia();
            etot.push_back(dynam.get_etot());
        }
        // The calculation is left open so that the caller can still read bonds, constraints and
        // temperature; the caller ends it with end_calculation().
        return etot;
    }
    Dynam dynam;
};

// Averages the half-open range from up to but not including to, so 1900 and 2000 take the last 100
// of 2000 values. An empty range divides zero by zero and gives no number.
double mean(const std::vector<double>& v, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += v[i];
    return sum / static_cast<double>(to - from);
}

// Total linear and angular momentum about the centre of mass.
std::pair<Eigen::Vector3d, Eigen::Vector3d> momenta(const Atom& atom,
                                                     const std::vector<std::array<double, 3>>& vel)
{
    double mass = 0.0;
    Eigen::Vector3d centre = Eigen::Vector3d::Zero(), p = Eigen::Vector3d::Zero(),
                    l = Eigen::Vector3d::Zero();
    for (int i = 0; i < atom.get_natom(); ++i) {
        mass += atom.get_atomwt(i);
        centre += atom.get_atomwt(i) * atom.get_coord(i);
    }
    // The centre must be complete before any angular momentum is summed, hence two passes over the
    // atoms. An Atom without atoms would divide by zero here.
    centre /= mass;
    for (int i = 0; i < atom.get_natom(); ++i) {
        const Eigen::Vector3d v(vel[i][0], vel[i][1], vel[i][2]);
        p += atom.get_atomwt(i) * v;
        // Positions are taken relative to the centre of mass. About the origin, a drifting
        // structure would also show centre x p, and a pure translation would look like rotation.
        // vel needs one entry for each atom.
        l += atom.get_atomwt(i) * (atom.get_coord(i) - centre).cross(v);
    }
    return {p, l};
}

// Stops the run at its first progress report and counts the reports.
struct StopAtReport : MinimDisplay {
    // Recording the step before asking for the stop lets the test see both when the first report
    // came and whether another followed it.
    void outminstat(Compute* compute, ForceField*, int step, double, double) override
    {
        steps.push_back(step);
        compute->set_stopJob(1);
    }
    void writeEnergy(Compute*, ForceField*) override {}
    std::vector<int> steps;
};

// The search goes on one character after each hit, so overlapping matches count too: "$$$$" is
// found twice in "$$$$$".
int count_of(const std::string& text, const std::string& part)
{
    int n = 0;
    for (size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + 1))
        ++n;
    return n;
}

}  // namespace

TEST(DynamErf, InverseOfAHalfIs0476936)
{
    // The tolerance is half a unit in the sixth decimal, the precision of the value quoted.
    EXPECT_NEAR(Dynam::erfinv(0.5), 0.476936, 5e-7);
    EXPECT_EQ(Dynam::erfinv(0.0), 0.0);
}

TEST(DynamErf, InverseUndoesErfOverBothBranches)
{
    // The values reach far into both steep tails and lie close together around 0.7, at -0.7, 0.69
    // and 0.71, where a mismatch between two approximations would show up in the round trip.
    for (double x : {-0.999999, -0.95, -0.7, -0.3, 0.1, 0.69, 0.71, 0.9, 0.99999}) {
        SCOPED_TRACE(x);
        EXPECT_NEAR(Dynam::erf(Dynam::erfinv(x)), x, 1e-13);
        // Compared exactly: the sign must be handled by symmetry and not by a separate
        // approximation for negative arguments.
        EXPECT_EQ(Dynam::erfinv(-x), -Dynam::erfinv(x));
    }
}

TEST(DynamErf, ArgumentsOfOneOrMoreGiveNoNumberInsteadOfEndingTheProgram)
{
    // At exactly 1 and -1 the inverse is infinite with the matching sign; beyond them it does not
    // exist and the result is NaN. NaN equals nothing, itself included, so those cases need isnan.
    EXPECT_EQ(Dynam::erfinv(1.0), HUGE_VAL);
    EXPECT_EQ(Dynam::erfinv(-1.0), -HUGE_VAL);
    EXPECT_TRUE(std::isnan(Dynam::erfinv(1.5)));
    EXPECT_TRUE(std::isnan(Dynam::erfinv(std::nan(""))));
}

TEST(DynamErf, ErfAndErfcMatchPublishedValues)
{
    struct Case {
        double x, erf, erfc;
    };
    for (const Case& c : {Case{0.3, 0.328626759459127, 0.671373240540873},
                          Case{-1.5, -0.966105146475311, 1.966105146475311},
                          Case{5.0, 0.999999999998463, 1.537459794428035e-12},
                          Case{30.0, 1.0, 0.0}}) {
        SCOPED_TRACE(c.x);
        EXPECT_NEAR(Dynam::erf(c.x), c.erf, 1e-15);
        // The tolerance is absolute below 1 and relative above it. At 5.0 it checks 1.537e-12 to
        // about 0.07 percent, which a plain 1 - erf(x) could not reach, since doubles near 1 are
        // spaced about 1e-16 apart. At 30.0 the true value is far below the tolerance, so 0.0
        // stands for it.
        EXPECT_NEAR(Dynam::erfc(c.x), c.erfc, 1e-15 * std::max(1.0, c.erfc));
    }
}

TEST(DynamNint, HalvesRoundUpwards)
{
    // Halves go towards plus infinity, as floor(x + 0.5) does: -2.5 gives -2 and -0.5 gives 0.
    // std::lround would give -3 and -1, as it rounds halves away from zero.
    const std::vector<std::pair<double, int>> cases = {
        {2.5, 3}, {-2.5, -2}, {0.49, 0}, {-2.6, -3}, {-0.5, 0}, {7.0, 7}};
    for (const auto& [x, n] : cases)
        EXPECT_EQ(Dynam::nint(x), n) << x;
}

TEST(DynamMaxwell, ThousandAtomsHaveTheTemperatureWithinFivePercent)
{
    TestModel model;
    Fixed fixed;
    Compute compute(&model.atom, &model.forcefield, &model.parameters, &fixed, nullptr, nullptr);
    Dynam dynam(&model.atom, &compute, nullptr);
    for (double mass : {1.008, 12.011, 126.9})
        for (double t : {50.0, 300.0, 1000.0}) {
            // Reseeding here gives each mass and temperature the same random sequence, so the
            // outcome does not depend on the pairs tried before. That matters because the mean of
            // v^2 over 1000 Maxwell speeds scatters by about 2.6 percent, and the limit of 5
            // percent is only about twice that.
            std::srand(1234);
            double sum = 0.0;
            for (int i = 0; i < 1000; ++i) {
                const double v = dynam.maxwell(mass, t);
                sum += mass * v * v;
            }
            // (1/2) m <v^2> = (3/2) R T
            const double ratio = sum / 1000.0 / (3.0 * 0.83143) / t;
            std::cout << "mass " << mass << " T " << t << ": " << ratio * t << " K" << std::endl;
            EXPECT_NEAR(ratio, 1.0, 0.05);
        }
    // Zero temperature must give exactly zero speed, not a small number or NaN.
    EXPECT_EQ(dynam.maxwell(12.0, 0.0), 0.0);
}

TEST(DynamMaxwell, RandomDirectionsAreUnitVectors)
{
    TestModel model;
    Fixed fixed;
    Compute compute(&model.atom, &model.forcefield, &model.parameters, &fixed, nullptr, nullptr);
    Dynam dynam(&model.atom, &compute, nullptr);
    Eigen::Vector3d sum = Eigen::Vector3d::Zero();
    for (int i = 0; i < 2000; ++i) {
        double u[3];
        dynam.ranvec(u);
        const Eigen::Vector3d v(u[0], u[1], u[2]);
        EXPECT_NEAR(v.norm(), 1.0, 1e-12);
        sum += v;
    }
    // The mean of 2000 independent unit vectors has a typical length of 1/sqrt(2000) = 0.022, so
    // 0.06 leaves room for chance but not for a clear bias.
    EXPECT_LT((sum / 2000.0).norm(), 0.06);  // no preferred direction
}

TEST(DynamInvert, InvertsWithFullPivotingAndReportsSingularMatrices)
{
    // The zero in the first place makes elimination without exchanging rows or columns divide by
    // zero at once, although the matrix is regular with determinant 22.
    std::vector<std::array<double, 3>> a = {{0.0, 2.0, 1.0}, {1.0, 0.0, 3.0}, {4.0, -1.0, 0.5}};
    // invert() overwrites its argument with the inverse, so the original is copied first for Eigen
    // to invert.
    Eigen::Matrix3d m;
    for (int r = 0; r < 3; ++r)
        m.row(r) << a[r][0], a[r][1], a[r][2];
    ASSERT_TRUE(Dynam::invert(3, 3, a));
    const Eigen::Matrix3d inverse = m.inverse();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(a[r][c], inverse(r, c), 1e-12);
    // The second row is twice the first, so the determinant is zero and invert() must return
    // false.
    std::vector<std::array<double, 3>> singular = {
        {1.0, 2.0, 3.0}, {2.0, 4.0, 6.0}, {0.0, 1.0, 1.0}};
    EXPECT_FALSE(Dynam::invert(3, 3, singular));
}

// Random velocities on a bent, a linear and a one- and two-atom structure:
// afterwards no linear and no angular momentum is left, and nothing ends
// the program.
TEST(DynamInertia, RemovesLinearAndAngularMomentumAlsoOfLinearStructures)
{
    // The linear molecule and the pair have no moment of inertia about their own axis, and the
    // single atom has none at all, so their inertia tensors cannot be inverted. The pair lies
    // along a space diagonal, so its missing axis is not a coordinate axis and shows up in no
    // single diagonal element.
    const std::vector<std::vector<ModelAtom>> structures = {
        {{"O", 0.0, 0.0, 0.1}, {"H", 0.76, 0.0, -0.47}, {"H", -0.76, 0.1, -0.5}, {"C", 1, 2, 3}},
        {{"H", -1.66, 0.3, 0.2}, {"C", -0.6, 0.3, 0.2}, {"C", 0.6, 0.3, 0.2}, {"H", 1.66, 0.3, 0.2}},
        {{"C", 0.0, 0.0, 0.0}, {"O", 0.7, 0.7, 0.7}},
        {{"Na", 1.0, 2.0, 3.0}}};
    for (const auto& atoms : structures) {
        SCOPED_TRACE(atoms.size());
        auto model = build_model(atoms);
        Fixed fixed;
        Compute compute(&model->atom, &model->forcefield, &model->parameters, &fixed, nullptr,
                        nullptr);
        Dynam dynam(&model->atom, &compute, nullptr);
        // velocities() hands out the storage that inertia() works on, so the test can fill it
        // directly in place of mdinit(), and vel shows the corrected values afterwards.
        auto& vel = dynam.velocities();
        std::srand(99);
        for (size_t i = 0; i < atoms.size(); ++i)
            vel.push_back({std::rand() % 21 - 10.0, std::rand() % 21 - 10.0, std::rand() % 21 - 10.0});
        dynam.inertia();
        const auto [p, l] = momenta(model->atom, vel);
        EXPECT_LT(p.norm(), 1e-10);
        EXPECT_LT(l.norm(), 1e-9);
        double speed = 0.0;
        for (const auto& v : vel)
            speed += std::abs(v[0]) + std::abs(v[1]) + std::abs(v[2]);
        // A single atom has only translation, so nothing may remain, and a pair keeps just its one
        // stretch, which can be small by chance. Only larger structures are sure enough to keep
        // motion; without this check, zeroing all velocities would pass.
        if (atoms.size() > 2) {
            EXPECT_GT(speed, 1.0);  // the vibrations stay
        }
    }
}

// Beeman steps of 0.5 fs on butane and on cyclohexane, free and with the
// bonds to hydrogen held, and velocity-Verlet steps on butane.
TEST(DynamRun, WithoutTheBathTheTotalEnergyDriftsLessThanFiveHundredthsOfAKilocalorie)
{
    struct Case {
        std::string file;
        bool constrained, verlet;
    };
    for (const Case& c : {Case{"butane.sdf", false, false}, Case{"butane.sdf", true, false},
                          Case{"cyclohexane.sdf", false, false}, Case{"butane.sdf", false, true}}) {
        SCOPED_TRACE(c.file + (c.constrained ? " constrained" : "") + (c.verlet ? " verlet" : ""));
        DynamJob job(c.file);
        const std::vector<double> etot = job.run(2000, 0.5, 300.0, c.constrained, false, c.verlet);
        // Comparing the means of the first and last 100 steps averages out the step-to-step ripple
        // of the integrator and leaves the slow trend over the 1 ps run. The spread below covers
        // the ripple, with the wider limit.
        const double drift = mean(etot, 1900, 2000) - mean(etot, 0, 100);
        double spread = 0.0;
        for (double e : etot)
            spread = std::max(spread, std::fabs(e - etot[0]));
        std::cout << "drift " << drift << " largest deviation " << spread << std::endl;
        EXPECT_LT(std::fabs(drift), 0.05);
        EXPECT_LT(spread, 0.5);
        job.compute.end_calculation();
    }
}

TEST(DynamRun, RattleKeepsTheBondsToHydrogenAtTheirLength)
{
    DynamJob job("butane.sdf");
    job.run(400, 1.0, 300.0, true, true);
    const Bonds* bonds = job.compute.get_bonds();
    int constrained = 0;
    for (int b = 0; b < bonds->get_nbnd(); ++b) {
        const PAIR p = bonds->get_i12(b);
        // Only the second atom of a bond is tested for hydrogen. That relies on the bond list
        // putting the hydrogen there; the count of 10 below fails if any bond of butane has it the
        // other way round.
        if (job.atom.get_atomnum(p.b) != 1)
            continue;
        ++constrained;
        const double r = (job.atom.get_coord(p.a) - job.atom.get_coord(p.b)).norm();
        // The target is the force field's reference length from get_bl(), not the length in the
        // file, so the held bonds must have been moved to it.
        EXPECT_NEAR(r, bonds->get_bl(b), 0.001) << p.a << "-" << p.b;
    }
    EXPECT_EQ(constrained, 10);
    EXPECT_EQ(job.dynam.get_constraint_count(), 10);
    const auto [p, l] = momenta(job.atom, job.dynam.get_vel());
    EXPECT_LT(p.norm(), 1e-6);
    job.compute.end_calculation();
}

TEST(DynamRun, TheBathBringsAHotStructureToItsTemperature)
{
    DynamJob job("butane.sdf");
    // One step without the bath draws velocities for 600 K and leaves the calculation open. It
    // takes step 0, so the loop below goes on at step 1.
    job.run(1, 1.0, 600.0, true, false);
    const double hot = job.dynam.get_temperature();
    job.dynam.set_bath_on(1);
    double last = hot;
    for (int step = 1; step < 3000; ++step) {
        job.dynam.beeman(step, 0.001, 0.001 / 8, 1e-6 / 8, 300.0, 0);
        last = job.dynam.get_temperature();
    }
    EXPECT_GT(hot, 400.0);
    // The limit is wide because this is the temperature of a single step. With 26 degrees of
    // freedom it fluctuates at 300 K by roughly 300 * sqrt(2/26) = 83 K.
    EXPECT_LT(std::fabs(last - 300.0), 120.0);
    job.compute.end_calculation();
}

TEST(DynamRun, TemperScalesTowardsTheTargetByAHundredthPerStep)
{
    TestModel model;
    Fixed fixed;
    Compute compute(&model.atom, &model.forcefield, &model.parameters, &fixed, nullptr, nullptr);
    Dynam dynam(&model.atom, &compute, nullptr);
    dynam.velocities().push_back({1.0, -2.0, 3.0});
    // The arguments are the step in ps, the target and the current temperature. The factor is
    // sqrt(1 + 0.01 * (300/330 - 1)) = 0.999545: a step of 0.001 ps closes a hundredth of the gap,
    // and the root turns a ratio of temperatures into one of velocities.
    dynam.temper(0.001, 300.0, 330.0);
    EXPECT_NEAR(dynam.get_vel()[0][0], 0.999545, 1e-6);
    EXPECT_NEAR(dynam.get_vel()[0][1], -2.0 * 0.999545, 2e-6);
}

TEST(DynamRun, SamplesStepsZeroFiftyAndAHundredOverTheOldFile)
{
    DynamJob job("butane.sdf");
    const QString path = job.dir.filePath("sample.sdf");
    {
        std::ofstream old(path.toStdString());
        old << "old contents\n";
    }
    job.finfo.set_write_file("sample.sdf", path, 2);
    // Append is on and the file already has contents, yet the run must replace them: the text read
    // back holds the three samples and nothing of the old lines.
    job.finfo.set_append(true);
    job.dynam.set_runtime(120);
    job.dynam.set_sample_run(true);
    job.dynam.set_sampleTime(50);
    job.forcefield.set_field(MMFF94);
    {
        job.dynam.run_dynam();
    }
    const std::string text = read_text(path.toStdString());
    // Each SDF record ends in "$$$$". With 120 steps numbered from 0 and a sample every 50, the
    // samples fall on steps 0, 50 and 100.
    EXPECT_EQ(count_of(text, "$$$$"), 3);
    EXPECT_EQ(text.find("old contents"), std::string::npos);
    EXPECT_FALSE(job.compute.is_busy());
}

TEST(DynamRun, TwoRunsStartFromTheSameVelocitiesAndEndAlike)
{
    DynamJob a("butane.sdf"), b("butane.sdf");
    // Both runs happen in one process, so a generator that simply carried on would give the second
    // job other velocities. The coordinates are compared exactly, which holds only if each run
    // starts its random sequence afresh and computes in the same order.
    for (DynamJob* job : {&a, &b}) {
        job->forcefield.set_field(MMFF94);
        job->dynam.set_runtime(60);
        job->dynam.run_dynam();
    }
    for (int i = 0; i < a.n(); ++i)
        EXPECT_EQ(a.atom.get_coord(i), b.atom.get_coord(i));
    EXPECT_EQ(a.log(), b.log());
    EXPECT_NE(a.log().find("Start Dynamics Run \nStep    E_Total   E_Pot   E_Kin Temp  Pres \n"),
              std::string::npos);
    EXPECT_EQ(count_of(a.log(), "\n"), 2 + 2);  // header and the rows of steps 0 and 50
}

TEST(DynamRun, StopAtTheFirstReportEndsAfterStepFiveHundred)
{
    StopAtReport display;
    DynamJob job("butane.sdf", &display);
    job.forcefield.set_field(MMFF94);
    job.dynam.set_runtime(1200);
    int repaints = 0;
    // Without a context object the lambda is called directly when the signal is emitted, so the
    // count is complete when run_dynam() returns and no event loop is needed.
    QObject::connect(&job.dynam, &Dynam::updateScreen, [&repaints] { ++repaints; });
    {
        job.dynam.run_dynam();
    }
    EXPECT_EQ(display.steps, std::vector<int>{500});
    EXPECT_EQ(repaints, 1);
    const std::string log = job.log();
    // The step number is right-aligned in ten columns, hence the seven spaces. The row of step 500
    // must still be written, and the next one, due at 550, must not.
    EXPECT_NE(log.find("\n       500"), std::string::npos);
    EXPECT_EQ(log.find("\n       550"), std::string::npos);
    EXPECT_EQ(count_of(log, "Temperature: "), 1);
    EXPECT_FALSE(job.compute.is_busy());
}

// Butane's ten bonds to hydrogen are held: its temperature counts 3N - 6 - 10
// degrees of freedom, the run starts at the bath's temperature with the
// velocities along the bonds taken off, and the bath holds the average over
// 10 ps at it.
TEST(DynamRun, ConstrainedButaneStartsAndStaysAtTheBathTemperature)
{
    struct Temperatures : MinimDisplay {
        void outminstat(Compute*, ForceField*, int, double t, double) override
        {
            blocks.push_back(t);
        }
        void writeEnergy(Compute*, ForceField*) override {}
        std::vector<double> blocks;
    } display;
    DynamJob job("butane.sdf", &display);
    job.forcefield.set_field(MMFF94);
    // One more than 10000, because steps count from 0 and reports come at 500, 1000 and so on. The
    // last step is then 10000 and gives the twentieth report; a run time of 10000 would end at
    // 9999 with nineteen.
    job.dynam.set_runtime(10001);
    job.dynam.set_timestep(1.0);
    job.dynam.set_sample_temp(300.0);
    {
        job.dynam.run_dynam();
    }
    EXPECT_EQ(job.dynam.get_constraint_count(), 10);
    EXPECT_EQ(job.dynam.degrees_of_freedom(), 3 * 14 - 6 - 10);
    ASSERT_EQ(display.blocks.size(), 20u);
    // The mean of the block averages is compared, since single blocks of 500 steps scatter too
    // much for a limit of 10 K. The blocks are printed on failure to tell a steady offset from one
    // outlier.
    EXPECT_NEAR(mean(display.blocks, 0, display.blocks.size()), 300.0, 10.0)
        << testing::PrintToString(display.blocks);
}

// The start: no velocity along a held bond, no overall motion, and the
// temperature of the remaining degrees of freedom the one asked for.
TEST(DynamRun, StartingVelocitiesHaveTheTemperatureAfterTheConstraints)
{
    DynamJob job("butane.sdf");
    ASSERT_TRUE(job.setup(MMFF94));
    job.dynam.mdinit(300.0);
    // The constraints must be known before start_velocities(), which takes off the motion along
    // the held bonds and sets the temperature of what remains.
    job.dynam.shakeup(0);
    job.dynam.start_velocities(300.0);
    const auto& vel = job.dynam.get_vel();
    double kinetic = 0.0;
    // Masses in atomic units with angstroms per picosecond give units of 10 J/mol; dividing by
    // 418.4 makes them kcal/mol, to match the gas constant below. At 300 K the 26 degrees of
    // freedom hold 13 * 0.00198717623 * 300 = 7.75 kcal/mol.
    for (int i = 0; i < job.n(); ++i)
        kinetic += 0.5 * job.atom.get_atomwt(i) *
                   Eigen::Vector3d(vel[i][0], vel[i][1], vel[i][2]).squaredNorm() / 418.4;
    const double temperature = 2.0 * kinetic / (job.dynam.degrees_of_freedom() * 0.00198717623);
    // The tolerance leaves no room for random scatter: the velocities must be scaled to the
    // temperature after the projections, not merely drawn for it.
    EXPECT_NEAR(temperature, 300.0, 1e-9);
    const Bonds* bonds = job.compute.get_bonds();
    for (int b = 0; b < bonds->get_nbnd(); ++b) {
        const PAIR p = bonds->get_i12(b);
        if (job.atom.get_atomnum(p.b) != 1)
            continue;
        const Eigen::Vector3d r = job.atom.get_coord(p.b) - job.atom.get_coord(p.a);
        const Eigen::Vector3d v(vel[p.b][0] - vel[p.a][0], vel[p.b][1] - vel[p.a][1],
                                vel[p.b][2] - vel[p.a][2]);
        // The projection of the relative velocity on the bond is the rate at which its length
        // changes, which a held bond must not have. Motion across the bond is free and is not
        // checked.
        EXPECT_LT(std::fabs(r.normalized().dot(v)), 0.01) << p.a << "-" << p.b;
    }
    const auto [p, l] = momenta(job.atom, vel);
    EXPECT_LT(p.norm(), 1e-6);
    EXPECT_LT(l.norm(), 1e-6);
    job.compute.end_calculation();
}

TEST(DynamRun, RefusesFewerThanThreeAtomsWithAMessageAndKeepsTheModel)
{
    const std::vector<std::vector<ModelAtom>> structures = {
        {{"C", 0.1, 0.2, 0.3}}, {{"C", 0.1, 0.2, 0.3}, {"O", 1.2, 0.2, 0.3}}};
    for (const auto& atoms : structures) {
        auto model = build_model(atoms, atoms.size() == 2 ? std::vector<ModelBond>{{0, 1, 2}}
                                                          : std::vector<ModelBond>{});
        Fixed fixed;
        Compute compute(&model->atom, &model->forcefield, &model->parameters, &fixed, nullptr,
                        nullptr);
        Dynam dynam(&model->atom, &compute, nullptr);
        dynam.set_runtime(30);
        // The recorder has to exist before the run, as it collects the messages shown while it
        // lives.
        MessageRecorder recorder;
        dynam.run_dynam();
        ASSERT_EQ(recorder.messages.size(), 1u);
        EXPECT_TRUE(recorder.saw_text("at least three atoms"));
        EXPECT_EQ(model->atom.get_coord(0), Eigen::Vector3d(0.1, 0.2, 0.3));
        EXPECT_FALSE(compute.is_busy());
    }
}

TEST(DynamRun, RefusesANegativeTemperatureWithAMessage)
{
    DynamJob job("butane.sdf");
    job.dynam.set_sample_temp(-10.0);
    // Held as a Vector3d by value, so the comparison after the run is with the old position and
    // not with the atom's current one.
    const Eigen::Vector3d first = job.atom.get_coord(0);
    MessageRecorder recorder;
    job.dynam.run_dynam();
    EXPECT_TRUE(recorder.saw_text("must not be negative"));
    EXPECT_EQ(job.atom.get_coord(0), first);
    EXPECT_EQ(job.log(), "");
}

// The start takes the overall motion off, so that the temperature counts
// only the internal degrees of freedom from the first step on.
TEST(DynamRun, OverallMotionIsRemovedFromTheStart)
{
    // A run time of 1 takes only step 0 and shows what the start alone removes; a run time of 2
    // adds step 1 and the removal after it.
    for (int runtime : {1, 2}) {
        DynamJob job("butane.sdf");
        job.forcefield.set_field(MMFF94);
        job.dynam.set_runtime(runtime);
        {
            job.dynam.run_dynam();
        }
        const auto [p, l] = momenta(job.atom, job.dynam.get_vel());
        EXPECT_LT(p.norm(), 1e-9) << runtime;
        // A step with held bonds keeps the angular momentum only nearly;
        // the removal after step 1 takes the rest.
        if (runtime == 2) {
            EXPECT_LT(l.norm(), 1e-8);
        }
    }
}

// A hydrogen on top of its carbon: its constraint has no direction and the
// positions become no numbers in the first step. The two hydrogens farthest
// apart on one spot: the forces between them are no numbers from the start.
// Either way the run stops with a message and the structure stays as it was.
TEST(DynamRun, ForcesOrPositionsThatAreNoNumbersStopTheRunAndKeepTheStructure)
{
    for (bool on_its_carbon : {true, false}) {
        SCOPED_TRACE(on_its_carbon);
        DynamJob job("butane.sdf");
        job.forcefield.set_field(MMFF94);
        std::vector<int> hydrogens;
        for (int i = 0; i < job.n(); ++i)
            if (job.atom.get_atomnum(i) == 1)
                hydrogens.push_back(i);
        const int moved = hydrogens.front();
        // By default the last hydrogen in atom order is the target. In the other case the loop
        // replaces it with the hydrogen's only partner, its carbon.
        int target = hydrogens.back();
        if (on_its_carbon)
            for (Partner p : job.atom.partners(moved))
                target = p.atom;
        job.atom.set_coord(moved, job.atom.get_coord(target));
        // Taken after the hydrogen was moved: the run must give back the structure it was handed,
        // overlapping atoms included, not the one in the file.
        std::vector<Eigen::Vector3d> start;
        for (int i = 0; i < job.n(); ++i)
            start.push_back(job.atom.get_coord(i));
        job.dynam.set_runtime(100);
        MessageRecorder recorder;
        {
            job.dynam.run_dynam();
        }
        ASSERT_EQ(recorder.messages.size(), 1u);
        // The two cases are caught at different points. Overlapping hydrogens already spoil the
        // first forces, so no step is taken, while the hydrogen on its carbon passes that check
        // and fails within step 0. Neither may leave even a header in the log.
        EXPECT_TRUE(recorder.saw_text(on_its_carbon ? "stopped at step 0" : "cannot start"));
        for (int i = 0; i < job.n(); ++i)
            EXPECT_EQ(job.atom.get_coord(i), start[i]) << i;
        EXPECT_EQ(job.log(), "");
        EXPECT_FALSE(job.compute.is_busy());
    }
}

TEST(DynamRun, RunTimeZeroTakesNoStepAndWritesNothing)
{
    DynamJob job("butane.sdf");
    job.forcefield.set_field(MMFF94);
    job.dynam.set_runtime(0);
    const Eigen::Vector3d first = job.atom.get_coord(0);
    {
        job.dynam.run_dynam();
    }
    EXPECT_EQ(job.atom.get_coord(0), first);
    EXPECT_EQ(job.log(), "");
    EXPECT_FALSE(job.compute.is_busy());
}

// mdstat's rows and block averages against the listing they must give.
TEST(DynamStat, RowsAndBlockAveragesMatchTheGoldenListing)
{
    Job job;
    Dynam dynam(&job.atom, &job.compute, nullptr);
    for (int step = 0; step <= 500; ++step) {
        // Values alternate so that block averages differ from every single row. Steps 1 to 500
        // hold 250 of each kind and average 11, -5, 16 and 300 K; counting step 0 as well would
        // make the temperature 299.998. In both kinds the total is the sum of the other two
        // energies.
        const bool odd = step % 2 == 1;
        dynam.mdstat(step, 0.001, odd ? 10.0 : 12.0, -5.0, odd ? 15.0 : 17.0,
                     odd ? 301.0 : 299.0, 0.0, 0.0, 0);
    }
    EXPECT_EQ(job.log(), read_text(test_data_dir() + "/compute/dynam_mdstat.txt"));
}

TEST(DynamStat, WideValuesRunIntoTheColumnBefore)
{
    struct Case {
        int step;
        double etot, epot, ekin, t;
        std::string row;
    };
    // Step numbers take ten columns and values eight with three decimals, but these widths are
    // minimums. -1200.250 needs nine characters, so it touches the 550 before it instead of being
    // cut. Both steps are multiples of 50 but not of 500, so a row is written without a block
    // average after it.
    const std::vector<Case> cases = {
        {50, 12.3456, 5.5, 6.8456, 301.234, "        50  12.346   5.500   6.846 301.234   0.000\n"},
        {550, -1200.25, -1234.5678, 1.0, 2.0, "       550-1200.250-1234.568   1.000   2.000   0.000\n"}};
    for (const Case& c : cases) {
        Job job;
        Dynam dynam(&job.atom, &job.compute, nullptr);
        dynam.mdstat(c.step, 0.001, c.etot, c.epot, c.ekin, c.t, 0.0, 0.0, 0);
        EXPECT_EQ(job.log(), c.row);
    }
}
