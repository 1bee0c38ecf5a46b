/*
 * Checks how plotIr turns vibration modes into a broadened spectrum, picks a mode and draws
 * everything with the wavenumber running up the widget. Each test gives its modes to the fixture,
 * whose init builds range, curve and first selection, and then reads the getters, sends a mouse
 * press or samples painted pixels. Array index i stands for wavenumber freqMin + i, and the
 * expected pixel rows follow from the same grid.
 */
#include "spectra/plotir.h"
#include "spectra/spectrum_grid.h"
#include "tests/spectra/vib_fixture.h"
#include "tests/support/note_capture.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {
struct IrPlot : VibModel {
    plotIr plot{nullptr, &freqdata};
    IrPlot(const std::vector<Mode>& modes)
    {
        // The modes must be in place before init. The fixed size of 100 x 460 is what the pixel
        // positions in the tests are worked out from.
        set_modes(modes);
        plot.resize(100, 460);
        plot.show();
        plot.init();
    }
    void click(int y)
    {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(50, y), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        // sendEvent delivers the press at once, so the selection is up to date when click returns.
        QApplication::sendEvent(&plot, &press);
    }
};

// The broadening written as the plain double sum over every grid point.
std::vector<double> full_sum(const std::vector<double>& sticks)
{
    const int n = static_cast<int>(sticks.size());
    std::vector<double> s(n, 0.0);
    for (int i = 0; i < n; ++i) {
        double sum = 0.0;
        // A peak of half width 4: at distance 4 the term is 4 / 32, half of the 4 / 16 at its
        // centre. The factor i weights each point by its place on the grid.
        for (int k = 0; k < n; ++k)
            sum += (i * sticks[k] * 4.0) / (static_cast<double>((i - k) * (i - k)) + 16.0);
        s[i] = sum;
    }
    return s;
}
}  // namespace

TEST(PlotIr, TwoModesPeakOnTheirPointsWithHeightsWeightedByWavenumber)
{
    IrPlot p({{1000.0, 1.0}, {3000.0, 2.0}});
    const std::vector<double>& s = p.plot.get_spectrum();
    ASSERT_EQ(p.plot.get_npoints(), 4000);
    EXPECT_EQ(p.plot.get_freqMin(), 0);
    EXPECT_EQ(s[3000], 1.0);
    // The curve is scaled to a top of 1, so the weaker peak is 1000 * 1 / (3000 * 2) = 1/6. The
    // tolerance leaves room for the tail of the other peak.
    EXPECT_NEAR(s[1000], 1.0 / 6.0, 1e-3);
    EXPECT_GT(s[1000], s[999]);
    EXPECT_GT(s[1000], s[1001]);
    EXPECT_GT(s[3000], s[2999]);
    EXPECT_GT(s[3000], s[3001]);
    EXPECT_EQ(s[0], 0.0);
    // The first selection is the mode with the greatest intensity.
    EXPECT_EQ(p.plot.get_selectFreq(), 1);
}

TEST(PlotIr, SkippingEmptyPointsGivesTheFullDoubleSumBitForBit)
{
    std::vector<double> sticks(4000, 0.0);
    // The sticks lie near the start, on the very last point, and at 1500 and 1503, close enough
    // for their peaks to overlap.
    sticks[17] = 0.3;
    sticks[1500] = 2.5;
    sticks[1503] = 1e-3;
    sticks[3999] = 7.0;
    const std::vector<double> fast = lorentzian_sums(sticks);
    const std::vector<double> full = full_sum(sticks);
    for (int i = 0; i < 4000; ++i)
        ASSERT_EQ(fast[i], full[i]) << i;
}

TEST(PlotIr, RangeFollowsTheExtremeFrequencies)
{
    struct Case {
        double f;
        int freqMin;
        int freqMax;
        bool on_grid;
    };
    // The range grows in steps of 1000: -10.5 moves the lower end to -1000, while -10 still leaves
    // it at 0. A range of 0 to 4000 has points 0 to 3999, so 4000.0 itself falls off the grid.
    for (Case c : {Case{-10.0, 0, 4000, false}, Case{-10.5, -1000, 4000, true}, Case{-2500.0, -3000, 4000, true},
                   Case{4000.5, 0, 5000, true}, Case{4000.0, 0, 4000, false}, Case{-1.0, 0, 4000, false},
                   Case{12345.0, 0, 13000, true}}) {
        NoteCapture out;
        IrPlot p({{c.f, 1.0}, {1000.0, 0.5}});
        EXPECT_EQ(p.plot.get_freqMin(), c.freqMin) << c.f;
        EXPECT_EQ(p.plot.get_freqMax(), c.freqMax) << c.f;
        EXPECT_EQ(p.plot.get_npoints(), c.freqMax - c.freqMin) << c.f;
        EXPECT_EQ(out.text().find("off the grid") == std::string::npos, c.on_grid) << c.f << out.text();
        // The mode at 1000 is always drawn; an off-grid stick adds nothing.
        const std::vector<double>& s = p.plot.get_spectrum();
        // Only when the other stick is left out must the mode at 1000 be the top of the curve.
        if (!c.on_grid) {
            EXPECT_EQ(s[1000 - c.freqMin], 1.0) << c.f;
        }
    }
}

TEST(PlotIr, CorruptFrequenciesStayOutOfTheRangeAndTheCurve)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    NoteCapture out;
    IrPlot p({{nan, 5.0}, {1e30, 5.0}, {-inf, 5.0}, {-2e5, 5.0}, {2000.0, 1.0}});
    EXPECT_EQ(p.plot.get_freqMin(), 0);
    EXPECT_EQ(p.plot.get_freqMax(), 4000);
    EXPECT_EQ(p.plot.get_spectrum()[2000], 1.0);
    // The valid mode is chosen although its intensity is 1 against 5 for the corrupt ones, so
    // those cannot win the selection either.
    EXPECT_EQ(p.plot.get_selectFreq(), 4);
    EXPECT_EQ(lines_of(out.text()).size(), 4u) << out.text();
    QImage image(100, 460, QImage::Format_ARGB32);
    QPainter painter(&image);
    p.plot.paint_window(&painter);  // the ticks of the corrupt modes are left out
}

TEST(PlotIr, NoModesGiveAFlatUnscaledCurveAndAClickSelectsNothing)
{
    IrPlot p({});
    EXPECT_EQ(p.plot.get_npoints(), 4000);
    EXPECT_EQ(p.plot.get_selectFreq(), 0);
    // With a highest value of zero the scaling must be left out, since 0 / 0 would fill the curve
    // with NaN.
    for (double v : p.plot.get_spectrum())
        ASSERT_EQ(v, 0.0);
    int signals_sent = 0;
    QObject::connect(&p.plot, &plotIr::changeFrequency, [&] { ++signals_sent; });
    p.click(200);
    // The selection starts at 0 even without modes; the click turns it into -1 and still sends the
    // signal.
    EXPECT_EQ(p.plot.get_selectFreq(), -1);
    EXPECT_EQ(signals_sent, 1);
    QImage image(100, 460, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    p.plot.paint_window(&painter);
    EXPECT_EQ(image.pixelColor(25, 440), QColor(Qt::white));  // no marker
}

TEST(PlotIr, AClickSelectsTheNearestModeAndTiesGoToTheFirst)
{
    // Height 460: y = 430 - p / 10 for grid point p.
    IrPlot p({{1000.0, 1.0}, {2000.0, 1.0}, {2000.0, 3.0}});
    struct Case {
        int y;
        int selected;
    };
    // y 280 is point 1500, equally far from 1000 and 2000, so mode 0 wins. y 279 is point 1510,
    // nearer to 2000, where modes 1 and 2 tie and the first wins despite its lower intensity.
    for (Case c : {Case{280, 0}, Case{279, 1}, Case{330, 0}, Case{30, 1}, Case{430, 0}}) {
        p.click(c.y);
        EXPECT_EQ(p.plot.get_selectFreq(), c.selected) << c.y;
    }
}

TEST(PlotIr, AllIntensitiesZeroKeepTheFirstModeAndAnUnscaledCurve)
{
    IrPlot p({{1000.0, 0.0}, {2000.0, 0.0}});
    EXPECT_EQ(p.plot.get_selectFreq(), 0);
    for (double v : p.plot.get_spectrum())
        ASSERT_EQ(v, 0.0);
}

TEST(PlotIr, TheMarkerSitsAtTheSelectedModeAndTheCurveStartsAtTheTop)
{
    IrPlot p({{1000.0, 1.0}, {3000.0, 2.0}});
    QImage image(100, 460, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        p.plot.paint_window(&painter);
    }
    // Frame 20..79 x 20..439; mode 1 at 3000 of 4000 lies at y = 439 - 0.75 * 419.
    const int y = static_cast<int>(439 - 3000.0 / 4000 * 419);
    // This works out to 439 - 314.25, cut to row 124. Column 25 lies just inside the left edge of
    // the frame.
    EXPECT_EQ(image.pixelColor(25, y), QColor(Qt::red));
    // The curve's first point is (R - 25, T) = (54, 20) on the top edge; its
    // first segment runs down to grid point 1 at x 53.
    EXPECT_TRUE(image.pixelColor(53, 21) != QColor(Qt::white) || image.pixelColor(54, 21) != QColor(Qt::white));
    // A band of value 1 reaches 25 pixels left of the frame.
    EXPECT_NE(image.pixelColor(0, y), QColor(Qt::white));
}

// The tick of an imaginary frequency (a negative wavenumber) is red, those of
// real ones black; the marker dot stays at the selected mode.
TEST(PlotIr, AnImaginaryFrequencyHasARedTick)
{
    IrPlot p({{-500.0, 0.0}, {1500.0, 1.0}});
    // The lowest mode, -500, takes the lower end down to -1000, which gives the 5000 points used
    // below.
    ASSERT_EQ(p.plot.get_freqMin(), -1000);
    QImage image(100, 460, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        p.plot.paint_window(&painter);
    }
    // Frame 20..79 x 20..439: the ticks run from x 64 to 74, at grid point
    // f + 1000 of 5000.
    const auto tick_y = [](double f) { return static_cast<int>(439 - (f + 1000.0) / 5000 * 419); };
    // -500 is grid point 500, so its row is 439 - 0.1 * 419, cut to 397; 1500 is point 2500 and
    // lands on row 229.
    EXPECT_EQ(image.pixelColor(69, tick_y(-500.0)), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(69, tick_y(1500.0)), QColor(Qt::black));
}
