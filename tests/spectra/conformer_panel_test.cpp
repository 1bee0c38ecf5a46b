#include "spectra/average_plot_dialogs.h"
#include "spectra/conformer_spectra.h"
#include "spectra/dlggausscontrol.h"
#include "spectra/plotwindow.h"
#include "tests/spectra/conformer_set_fixture.h"
#include "tests/support/message_recorder.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QListWidget>
#include <QPointer>
#include <QRadioButton>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace {
const double KCAL = 1.0 / 627.5095;

// Three conformers of chloromethanol-like atoms with shieldings and modes.
struct NmrSet : ConformerSet {
    NmrSet()
    {
        make({"C", "Cl", "C", "H", "H", "O"}, 3);
        for (int c = 0; c < 3; ++c) {
            const double shifts[] = {31.2, 31.5, 31.9, 49.9, 20.4, 300.0};
            for (int a = 0; a < 6; ++a)
                set.set_conformer_nmrShift(c, a, shifts[a] + (c == 2 ? 60.0 : 0.0));
        }
        set.set_qm_energy(0, -10.0 + KCAL);
        set.set_qm_energy(1, -10.0 + 2 * KCAL);
        set.set_qm_energy(2, -10.0);
        sticks(0, {{0, 1000.0, 10.0, 4.0}});
        sticks(1, {{0, 2000.0, 10.0, -4.0}});
        sticks(2, {{0, 3000.0, 10.0, 2.0}});
    }
};

std::vector<double> nmr(gControl& set, std::deque<bool> flags, int type)
{
    QDialog parent;
    PlotWindow plot(flags, &parent, &set, type);
    return plot.get_spectrum();
}

QCheckBox* box(dlgGaussControl& panel, const char* text)
{
    for (QCheckBox* b : panel.findChildren<QCheckBox*>())
        if (b->text() == text)
            return b;
    return nullptr;
}

QRadioButton* radio(dlgGaussControl& panel, const char* text)
{
    for (QRadioButton* b : panel.findChildren<QRadioButton*>())
        if (b->text() == text)
            return b;
    return nullptr;
}

QStringList rows(dlgGaussControl& panel)
{
    QStringList r;
    for (int i = 0; i < panel.get_conformer_list()->count(); ++i)
        r << panel.get_conformer_list()->item(i)->text();
    return r;
}
}  // namespace

TEST(PlotWindow, CarbonNmrCountsCarbonsOnlyPerWholePpm)
{
    NmrSet f;
    // Conformer 0 alone: both carbons on point 31, chlorine never.
    std::vector<double> c = nmr(f.set, {true, false, false}, 3);
    ASSERT_EQ(c.size(), 200u);
    EXPECT_DOUBLE_EQ(c[31], 1.0);
    EXPECT_EQ(std::count_if(c.begin(), c.end(), [](double v) { return v != 0.0; }), 1);
    // Conformers 0 and 1: weights 1 and exp(-1/RT) over the flagged pair,
    // although the unflagged conformer 2 is the lowest.
    c = nmr(f.set, {true, true, false}, 3);
    EXPECT_DOUBLE_EQ(c[31], 1.0);
    std::vector<double> h = nmr(f.set, {true, true, false}, 4);
    ASSERT_EQ(h.size(), 50u);
    EXPECT_DOUBLE_EQ(h[49], 1.0);
    EXPECT_DOUBLE_EQ(h[20], 1.0);
    // A missing flag counts as false.
    EXPECT_EQ(nmr(f.set, {true}, 3), nmr(f.set, {true, false, false}, 3));
}

TEST(PlotWindow, WeightsOverTheFlaggedConformers)
{
    NmrSet f;
    std::deque<bool> flags = {true, true, false};
    QDialog parent;
    PlotWindow ir(flags, &parent, &f.set, 1);
    std::vector<double> sticks(4000, 0.0);
    sticks[1000] = 10.0;
    sticks[2000] = 10.0 * std::exp(-1.0 / (300.0 * 0.001988));
    broaden_sticks(sticks, ir_band_scale());
    const double top = *std::max_element(sticks.begin(), sticks.end());
    for (int k : {900, 1000, 2000, 2100})
        EXPECT_NEAR(ir.get_spectrum()[k], sticks[k] / top, 1e-12) << k;
    // Clearing the flag of conformer 0 leaves conformer 1 alone at weight 1.
    ir.prepare_spectrum({false, true, false});
    EXPECT_NEAR(*std::max_element(ir.get_spectrum().begin(), ir.get_spectrum().end()), 1.0, 1e-12);
    EXPECT_LT(ir.get_spectrum()[1000], 1e-3);
    // No flag: a zero grid, not divided.
    ir.prepare_spectrum({false, false, false});
    EXPECT_EQ(*std::max_element(ir.get_spectrum().begin(), ir.get_spectrum().end()), 0.0);
    // VCD spans one.
    PlotWindow vcd(flags, &parent, &f.set, 2);
    const auto& v = vcd.get_spectrum();
    EXPECT_NEAR(*std::max_element(v.begin(), v.end()) - *std::min_element(v.begin(), v.end()), 1.0, 1e-12);
    EXPECT_LT(vcd.get_spectrum_min(), 0.0);
}

TEST(ConformerPanel, RowsMarksAndToggling)
{
    NmrSet f;
    f.set.set_mm_energy(0, 12.34567);
    dlgGaussControl panel(nullptr, &f.set);
    panel.updateGaussControl();
    QStringList r = rows(panel);
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r[0], "x  Str1  12.35  -9.998");
    panel.select_low();
    r = rows(panel);
    EXPECT_EQ(r[0], "x  Str1  12.35  -9.998");
    EXPECT_TRUE(r[1].startsWith("   Str2  0  "));
    EXPECT_EQ(panel.get_plot_flags(), (std::deque<bool>{true, false, false}));
    // Outside toggle mode a click only makes the row current.
    panel.get_conformer_list()->setCurrentRow(1);
    EXPECT_EQ(panel.get_plot_flags()[1], false);
    panel.select_toggle();
    panel.get_conformer_list()->setCurrentRow(2);
    EXPECT_TRUE(panel.get_plot_flags()[2]);
    EXPECT_EQ(panel.get_conformer_list()->currentRow(), -1);
    panel.get_conformer_list()->setCurrentRow(2);
    EXPECT_FALSE(panel.get_plot_flags()[2]);
    // A refill marks every row and checks "All".
    panel.select_low();
    panel.updateGaussControl();
    EXPECT_EQ(panel.get_plot_flags(), (std::deque<bool>{true, true, true}));
    EXPECT_TRUE(radio(panel, "All")->isChecked());
    for (const QString& row : rows(panel))
        EXPECT_TRUE(row.startsWith("x  Str"));
}

TEST(ConformerPanel, PlotWindowsOpenCloseAndFollowRefills)
{
    NmrSet f;
    dlgGaussControl panel(nullptr, &f.set);
    panel.updateGaussControl();
    QCheckBox* ir = box(panel, "Plot IR");
    QCheckBox* nmr_c = box(panel, "Plot C NMR");
    ir->click();
    nmr_c->click();
    ASSERT_NE(panel.get_plot_dialog(1), nullptr);
    QPointer<AveragePlotDialog> first = panel.get_plot_dialog(1);
    // Closing with the window's own control unchecks the box; the next
    // click makes a fresh window and the hidden one goes.
    QCloseEvent close;
    QCoreApplication::sendEvent(first.data(), &close);
    EXPECT_FALSE(ir->isChecked());
    EXPECT_EQ(panel.get_plot_dialog(1), nullptr);
    ir->click();
    EXPECT_TRUE(first.isNull());
    ASSERT_NE(panel.get_plot_dialog(1), nullptr);
    // A click on a checked box destroys the window.
    QPointer<AveragePlotDialog> second = panel.get_plot_dialog(1);
    ir->click();
    EXPECT_TRUE(second.isNull());
    ir->click();
    // Lowest Energy reaches the open windows.
    panel.select_low();
    std::vector<double> expect = nmr(f.set, {true, false, false}, 3);
    EXPECT_EQ(panel.get_plot_dialog(3)->get_plot()->get_spectrum(), expect);
    // A refill with a larger set updates the open windows and keeps them.
    f.make({"C", "Cl", "C", "H", "H", "O"}, 5);
    for (int c = 0; c < 5; ++c)
        f.set.set_conformer_nmrShift(c, 0, 10.0 * (c + 1));
    panel.updateGaussControl();
    EXPECT_TRUE(ir->isChecked());
    EXPECT_TRUE(nmr_c->isChecked());
    expect = nmr(f.set, {true, true, true, true, true}, 3);
    EXPECT_EQ(panel.get_plot_dialog(3)->get_plot()->get_spectrum(), expect);
    // The second carbon of all five sits on 0; the first on 10 to 50.
    EXPECT_DOUBLE_EQ(expect[0], 1.0);
    for (int p : {10, 20, 30, 40, 50})
        EXPECT_DOUBLE_EQ(expect[p], 0.2) << p;
    // "Close" acts as the close control.
    panel.get_plot_dialog(3)->finish();
    EXPECT_FALSE(nmr_c->isChecked());
}

TEST(ConformerPanel, ChangeDisplayNeedsTheSetsMolecule)
{
    NmrSet f;
    dlgGaussControl panel(nullptr, &f.set);
    panel.updateGaussControl();
    int screens = 0;
    QObject::connect(&panel, &dlgGaussControl::updateScreen, [&] { ++screens; });
    // An empty molecule is built from the set, then takes the conformer.
    panel.get_conformer_list()->setCurrentRow(2);
    panel.changeDisplay();
    ASSERT_EQ(f.molecule.get_natom(), 6);
    EXPECT_DOUBLE_EQ(f.molecule.get_x(3), 1.5 * 3 + 2);
    EXPECT_EQ(screens, 1);
    // Another structure of more atoms is refused with a message.
    f.molecule.make_atom("H", 9.0, 9.0, 9.0);
    MessageRecorder rec;
    panel.get_conformer_list()->setCurrentRow(1);
    panel.changeDisplay();
    EXPECT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(screens, 1);
    EXPECT_DOUBLE_EQ(f.molecule.get_x(3), 1.5 * 3 + 2);
    // In toggle mode a click leaves no current row, and the button does nothing.
    panel.select_toggle();
    panel.get_conformer_list()->setCurrentRow(0);
    panel.changeDisplay();
    EXPECT_EQ(rec.messages.size(), 1u);
}
