// Docking of the methanol dimer with MMFF94: the number of steps and
// reports, the best geometry restored, the stop button, a failed set-up,
// the refused minimisation interval, and the dialog.

#include "compute/dlgdock.h"
#include "compute/dock.h"
#include "compute/minimdisplay.h"
#include "tests/compute/compute_job.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Records every report; asks the driver to stop at report stop_at.
struct Reports : MinimDisplay {
    void outminstat(Compute* compute, ForceField*, int step, double energy, double best) override
    {
        steps.push_back(step);
        energies.push_back(energy);
        bests.push_back(best);
        if (static_cast<int>(steps.size()) == stop_at)
            compute->set_stopJob(1);
    }
    void writeEnergy(Compute*, ForceField*) override {}
    std::vector<int> steps;
    std::vector<double> energies, bests;
    int stop_at = -1;
};

struct Docking {
    Docking() : job(&reports)
    {
        job.read("methanol_dimer.sdf");
        job.atom.find_all_molecules();
        job.forcefield.set_field(Field::MMFF94);
        start = coordinates();
    }
    std::vector<double> coordinates() const
    {
        std::vector<double> x, y, z;
        Atom& atom = const_cast<Atom&>(job.atom);
        atom.save_coordinates(x, y, z);
        x.insert(x.end(), y.begin(), y.end());
        x.insert(x.end(), z.begin(), z.end());
        return x;
    }
    double energy_now()
    {
        EXPECT_TRUE(job.setup(Field::MMFF94));
        const double e = job.compute.energy();
        job.compute.end_calculation();
        return e;
    }
    void run(Dock& dock)
    {
        dock.run_dock();
    }

    Reports reports;
    Job job;
    std::vector<double> start;
};

}  // namespace

// num_step + 1 steps, reports after every step but the hundredths, and the
// lowest energy met restored at the end.
TEST(Dock, WalkMakesOneStepMoreAndRestoresTheBestGeometry)
{
    Docking d;
    ASSERT_EQ(d.job.atom.get_nmolecule(), 1);
    const double e_start = d.energy_now();
    Dock dock(&d.job.atom, &d.job.compute, &d.reports);
    dock.set_numStep(250);
    d.run(dock);
    EXPECT_EQ(dock.get_stepCount(), 251);
    ASSERT_EQ(d.reports.steps.size(), 249u);
    EXPECT_EQ(d.reports.steps[98], 99);
    EXPECT_EQ(d.reports.steps[99], 101);
    EXPECT_EQ(d.reports.steps.back(), 251);
    EXPECT_LE(dock.get_bestEnergy(), e_start);
    EXPECT_LT(dock.get_bestEnergy(), e_start - 0.01);
    EXPECT_EQ(d.reports.bests.back(), dock.get_bestEnergy());
    EXPECT_NEAR(d.energy_now(), dock.get_bestEnergy(), 1e-9);
    // The best energy never rises and is the least energy reported.
    for (std::size_t k = 1; k < d.reports.bests.size(); ++k)
        EXPECT_LE(d.reports.bests[k], d.reports.bests[k - 1]);
    const double least = *std::min_element(d.reports.energies.begin(), d.reports.energies.end());
    EXPECT_LE(dock.get_bestEnergy(), least);
    EXPECT_FALSE(d.job.compute.is_busy());
}

// Every docking object starts the same random sequence.
TEST(Dock, SameStartGivesTheSameWalk)
{
    Docking a, b;
    Dock first(&a.job.atom, &a.job.compute, &a.reports);
    first.set_numStep(120);
    a.run(first);
    Dock second(&b.job.atom, &b.job.compute, &b.reports);
    second.set_numStep(120);
    b.run(second);
    EXPECT_EQ(a.reports.energies, b.reports.energies);
    EXPECT_EQ(a.coordinates(), b.coordinates());
}

TEST(Dock, ZeroStepsMakeOneStep)
{
    Docking d;
    const double e_start = d.energy_now();
    Dock dock(&d.job.atom, &d.job.compute, &d.reports);
    dock.set_numStep(0);
    d.run(dock);
    EXPECT_EQ(dock.get_stepCount(), 1);
    ASSERT_EQ(d.reports.steps, std::vector<int>{1});
    EXPECT_EQ(dock.get_bestEnergy(), std::min(e_start, d.reports.energies[0]));
    EXPECT_NEAR(d.energy_now(), dock.get_bestEnergy(), 1e-9);
}

// The walk ends after the step whose report saw the stop button.
TEST(Dock, StopEndsAfterTheStepOfTheReport)
{
    Docking d;
    d.reports.stop_at = 10;
    Dock dock(&d.job.atom, &d.job.compute, &d.reports);
    d.run(dock);
    EXPECT_EQ(dock.get_stepCount(), 10);
    EXPECT_NEAR(d.energy_now(), dock.get_bestEnergy(), 1e-9);
}

// A structure without MMX parameters (an Se-Se bond) makes no step and keeps
// its coordinates.
TEST(Dock, FailedSetUpLeavesTheStructureAsItWas)
{
    Docking d;
    Job selenide(&d.reports);
    {
        selenide.finfo.set_read_file("batch3.sdf",
                                     QString::fromStdString(test_data_dir() + "/compute/batch3.sdf"), 2);
        selenide.finfo.readfile(2);
    }
    selenide.forcefield.set_field(Field::MMX);
    std::vector<double> x0, y0, z0, x1, y1, z1;
    selenide.atom.save_coordinates(x0, y0, z0);
    Dock dock(&selenide.atom, &selenide.compute, &d.reports);
    MessageRecorder boxes;
    {
        dock.run_dock();
    }
    EXPECT_TRUE(boxes.saw_text("Missing bond parameters"));
    EXPECT_EQ(dock.get_stepCount(), 0);
    EXPECT_TRUE(d.reports.steps.empty());
    selenide.atom.save_coordinates(x1, y1, z1);
    EXPECT_EQ(x0, x1);
    EXPECT_EQ(z0, z1);
    EXPECT_FALSE(selenide.compute.is_busy());
}

// Minimising every 0 steps would divide by zero: refused before any move.
TEST(Dock, IntervalOfZeroIsRefused)
{
    for (int interval : {0, -5}) {
        Docking d;
        Dock dock(&d.job.atom, &d.job.compute, &d.reports);
        dock.set_minFlag(true);
        dock.set_minStep(interval);
        MessageRecorder boxes;
        d.run(dock);
        EXPECT_EQ(boxes.messages.size(), 1u);
        EXPECT_EQ(dock.get_stepCount(), 0);
        EXPECT_EQ(d.coordinates(), d.start);
    }
}

// Minimisation every 50 steps: the structure ends no higher than its start.
TEST(Dock, MinimisingDuringTheWalk)
{
    Docking d;
    const double e_start = d.energy_now();
    Dock dock(&d.job.atom, &d.job.compute, &d.reports);
    dock.set_numStep(100);
    dock.set_minFlag(true);
    dock.set_minStep(50);
    d.run(dock);
    EXPECT_EQ(dock.get_stepCount(), 101);
    EXPECT_LE(d.energy_now(), e_start);
    // The log holds the rows of the minimisations after steps 50 and 100.
    const std::string log = d.job.log();
    int headers = 0;
    for (std::size_t at = 0; (at = log.find("Minimize", at)) != std::string::npos; ++at)
        ++headers;
    EXPECT_GE(headers, 2);
}

namespace {

struct DockDialog {
    DockDialog() : dock(&d.job.atom, &d.job.compute, &d.reports), dialog(nullptr, &d.job.atom, &dock)
    {
        dialog.init_dialog();
        edits = dialog.findChildren<QLineEdit*>();
        box = dialog.findChild<QCheckBox*>();
    }
    void click(const QString& text)
    {
        for (QPushButton* b : dialog.findChildren<QPushButton*>())
            if (b->text() == text) {
                b->click();
                return;
            }
        ADD_FAILURE() << "no button " << text.toStdString();
    }
    Docking d;
    Dock dock;
    dlgDock dialog;
    QList<QLineEdit*> edits;
    QCheckBox* box = nullptr;
};

}  // namespace

TEST(DlgDock, FreshDockShowsItsDefaultsAndTheBoxFillsTheInterval)
{
    DockDialog g;
    ASSERT_EQ(g.edits.size(), 4);
    EXPECT_EQ(g.edits[0]->text(), "5000");
    EXPECT_EQ(g.edits[1]->text(), "0.5");
    EXPECT_EQ(g.edits[2]->text(), "15");
    EXPECT_EQ(g.edits[3]->text(), "");
    EXPECT_FALSE(g.box->isChecked());
    g.box->click();
    EXPECT_TRUE(g.dock.get_minFlag());
    EXPECT_EQ(g.edits[3]->text(), "500");
    g.box->click();
    EXPECT_FALSE(g.dock.get_minFlag());
    EXPECT_EQ(g.edits[3]->text(), "");
}

TEST(DlgDock, RunStoresTheFieldsAndRuns)
{
    DockDialog g;
    g.edits[0]->setText("3");
    g.edits[1]->setText("0.25");
    g.edits[2]->setText("abc");
    g.click("Run Dock");
    EXPECT_EQ(g.dialog.result(), 1);
    EXPECT_EQ(g.dock.get_numStep(), 3);
    EXPECT_EQ(g.dock.get_xyzDist(), 0.25);
    EXPECT_EQ(g.dock.get_rotAngle(), 0.0);
    EXPECT_EQ(g.dock.get_stepCount(), 4);
}

// An interval of 0 keeps the dialog open and stores and runs nothing.
TEST(DlgDock, IntervalOfZeroKeepsTheDialogOpen)
{
    DockDialog g;
    g.box->click();
    g.edits[0]->setText("3");
    g.edits[3]->setText("0");
    MessageRecorder boxes;
    g.click("Run Dock");
    EXPECT_EQ(boxes.messages.size(), 1u);
    EXPECT_EQ(g.dialog.result(), 0);
    EXPECT_EQ(g.dock.get_numStep(), 5000);
    EXPECT_EQ(g.dock.get_minStep(), 500);
    EXPECT_EQ(g.dock.get_stepCount(), 0);
}
