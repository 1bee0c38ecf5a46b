// The minimisation window: its rows as built, the rolling list of progress
// rows, the energy rows of a calculation and the stop button.

#include "compute/compute_window.h"
#include "tests/compute/compute_job.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>
#include <utility>

namespace {

QString value(minimWindow& w, int row)
{
    auto* grid = static_cast<QGridLayout*>(w.layout()->itemAt(0)->layout());
    return static_cast<QLabel*>(grid->itemAtPosition(row, 1)->widget())->text();
}

// The iteration rows, counted from 1 at the top.
QString iteration_row(minimWindow& w, int k)
{
    return static_cast<QLabel*>(w.layout()->itemAt(1)->layout()->itemAt(k)->widget())->text();
}

QStringList rows(minimWindow& w)
{
    QStringList r;
    for (int k = 1; k <= 10; ++k)
        r << iteration_row(w, k);
    return r;
}

}  // namespace

TEST(MinimWindow, FreshPanelShowsZerosMmxAndNoRows)
{
    minimWindow w;
    EXPECT_EQ(w.windowTitle(), "Minimization Output");
    for (int r : {0, 1, 2, 3, 4})
        EXPECT_EQ(value(w, r), "0.0");
    EXPECT_EQ(value(w, 5), "");
    EXPECT_EQ(value(w, 6), "   ");
    EXPECT_EQ(value(w, 7), "MMX");
    for (int r = 8; r <= 17; ++r)
        EXPECT_EQ(value(w, r), "0.0");
    EXPECT_EQ(iteration_row(w, 0), "Iter   Grad      Energy");
    EXPECT_EQ(rows(w), QStringList(QVector<QString>(10, "").toList()));
}

// Rows fill from the top; the fifth iteration and the eleventh row restart
// the list after refreshing the energies.
TEST(MinimWindow, RowsCycleAndGradientsAreClipped)
{
    Job job;
    job.read("ethanol.sdf");
    ASSERT_TRUE(job.setup(Field::MMFF94));
    job.compute.energy();
    minimWindow w;
    for (int it : {1, 2, 3, 4})
        w.outminstat(&job.compute, &job.forcefield, it, 150.0, -12.3456789);
    EXPECT_EQ(iteration_row(w, 1), "1   99   -12.3457");
    EXPECT_EQ(iteration_row(w, 4), "4   99   -12.3457");
    EXPECT_EQ(value(w, 7), "MMX") << "no refresh before the fifth iteration";
    w.outminstat(&job.compute, &job.forcefield, 5, 0.00005, 1.0);
    EXPECT_EQ(iteration_row(w, 1), "5   0.05   1");
    EXPECT_EQ(iteration_row(w, 2), "");
    EXPECT_EQ(value(w, 7), "MMFF94");
    for (int it = 6; it <= 14; ++it)
        w.outminstat(&job.compute, &job.forcefield, it, 0.0001, 23.456789);
    EXPECT_EQ(iteration_row(w, 10), "14   0.0001   23.4568");
    w.outminstat(&job.compute, &job.forcefield, 12, 0.5, 23.456789);
    EXPECT_EQ(iteration_row(w, 1), "12   0.5   23.4568");
    EXPECT_EQ(iteration_row(w, 2), "");
    job.compute.end_calculation();
}

// The heat of formation only for MMX and MM3; the energy rows of the
// calculation, the weight to four digits.
TEST(MinimWindow, EnergyRowsOfACalculation)
{
    const struct {
        Field field;
        const char* heat;
        const char* name;
    } cases[] = {{Field::MMX, "0", "MMX"}, {Field::MMFF94, "Not Supported", "MMFF94"}};
    for (const auto& c : cases) {
        Job job;
        job.read("ethanol.sdf");
        ASSERT_TRUE(job.setup(c.field));
        const double e = job.compute.energy();
        minimWindow w;
        w.writeEnergy(&job.compute, &job.forcefield);
        EXPECT_EQ(value(w, 0), QString::number(e, 'g', 6));
        EXPECT_EQ(value(w, 1), c.heat);
        EXPECT_EQ(value(w, 7), c.name);
        const Derivs& d = *job.compute.get_derivs();
        EXPECT_EQ(value(w, 8), QString::number(d.e_bond, 'f', 4));
        EXPECT_EQ(value(w, 13), QString::number(d.e_vdw + d.e_vdw14, 'f', 4));
        if (c.field == Field::MMFF94) {
            EXPECT_EQ(value(w, 4), "46.07");
            EXPECT_EQ(value(w, 5), "C2H6O");
        }
        job.compute.end_calculation();
    }
}

// A heat of formation that lacks a bond type's increment is marked, and so
// is one that rests on a feature the increments were hardly fitted to.
TEST(MinimWindow, IncompleteHeatOfFormationIsMarked)
{
    const std::pair<const char*, const char*> cases[] = {
        {"carbon_monoxide.sdf", " (incomplete)"}, {"butane.sdf", ""}, {"heat/cubane.sdf", " (uncertain)"}};
    for (const auto& [name, mark] : cases) {
        Job job;
        job.minimise(name, Field::MMX);
        EXPECT_EQ(job.compute.get_hfo_mark(), mark) << name;
        // The window refreshes inside a calculation.
        ASSERT_TRUE(job.setup(Field::MMX));
        job.compute.energy();
        minimWindow w;
        w.writeEnergy(&job.compute, &job.forcefield);
        const QString number = QString::number(job.compute.get_hfo(), 'g', 4);
        EXPECT_EQ(value(w, 1), job.compute.get_hfo_complete() ? number + mark : number + " (incomplete)");
        EXPECT_EQ(job.compute.get_hfo_complete(), std::string(name) != "carbon_monoxide.sdf");
        job.compute.end_calculation();
    }
}

TEST(MinimWindow, StopButtonSetsTheStopOfTheLastDriver)
{
    Job job;
    minimWindow w;
    auto* stop = w.findChild<QPushButton*>();
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(stop->text(), "Stop Calculation");
    stop->click();  // no driver known yet: nothing happens
    EXPECT_EQ(job.compute.get_stopJob(), 0);
    job.read("ethanol.sdf");
    ASSERT_TRUE(job.setup(Field::MMFF94));
    job.compute.energy();
    w.outminstat(&job.compute, &job.forcefield, 1, 1.0, 1.0);
    stop->click();
    EXPECT_EQ(job.compute.get_stopJob(), 1);
    job.compute.end_calculation();
}

// Offscreen, a click queued while a minimisation runs reaches the driver
// through the events that the progress report lets run; the job still
// writes the final block for the geometry reached.
TEST(MinimWindow, StopDuringAMinimisationEndsIt)
{
    minimWindow w;
    Job job(&w);
    job.read("peptide.sdf");
    job.forcefield.set_field(Field::MMFF94);
    job.compute.set_output_level(true);
    auto* stop = w.findChild<QPushButton*>();
    QMetaObject::invokeMethod(stop, "click", Qt::QueuedConnection);
    w.show();
    job.compute.do_minimize();
    EXPECT_EQ(job.compute.get_stopJob(), 1);
    // Pressed at the report of iteration 10; the next iteration is the last.
    EXPECT_EQ(iteration_row(w, 1).split(' ').first(), "10");
    EXPECT_EQ(iteration_row(w, 2).split(' ').first(), "11");
    EXPECT_EQ(iteration_row(w, 3), "");
    EXPECT_NE(job.log().find("\n11 "), std::string::npos);
    EXPECT_NE(job.log().find("\nFinal Energy : "), std::string::npos);
    EXPECT_EQ(value(w, 0), QString::number(job.compute.get_total_energy(), 'g', 6));
}
