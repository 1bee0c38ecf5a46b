// The scan plot window drawn into a recording device: golden lists of the
// curves and axes, the contour tracer against the crossings of its grid,
// the surface box, printing, and files whose grids cannot be drawn.

#include "model/fixed.h"
#include "model/messages.h"
#include "restraints/plotwindow.h"
#include "restraints/plotwindowdialog.h"
#include "tests/restraints/paint_recorder.h"
#include "tests/support/message_recorder.h"

#include <QFile>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>

namespace {

// One plot window with its data and its recorder. The dialog is given the address of fixed, so
// fixed is declared first: members are destroyed in reverse order, and the dialog goes before the
// data it points to.
struct Plot {
    Fixed fixed;
    std::unique_ptr<plotWindowDialog> dialog;
    RecordingDevice device;

    plotWindow* window() const { return dialog->plot(); }
    void open(int type, int right, int bottom)
    {
        // The drawing area is set by hand, so the expected pixels depend on right and bottom and
        // not on the size the window system gives the widget.
        dialog = std::make_unique<plotWindowDialog>(nullptr, &fixed, type);
        window()->set_right(right);
        window()->set_bottom(bottom);
    }
    // Paints in the window's own font, as its paint event does.
    void paint()
    {
        QPainter painter(&device);
        painter.setFont(window()->font());
        window()->paint_window(&painter);
    }
    // A two-torsion driver grid z(i, j) over P x Q points.
    void driver_grid(int p, int q, const std::function<double(int, int)>& z)
    {
        fixed.set_fixed_tor_data(0, 1, 2, 3, 0, 10 * (p - 1), 10);
        fixed.set_fixed_tor_data(1, 2, 3, 4, 0, 10 * (q - 1), 10);
        for (int i = 0; i < p; ++i)
            for (int j = 0; j < q; ++j)
                fixed.set_ddrive_data(10 * i, 10 * j, z(i, j));
    }
};

// Frame, ticks and curve segments are expected in black, in drawing order, which lets a test
// compare the whole list or look at its last entry for the end of the curve.
std::vector<QLine> black_lines(const Plot& plot)
{
    return plot.device.lines_in(Qt::black);
}

std::vector<QString> strings(std::initializer_list<const char*> list)
{
    std::vector<QString> out;
    for (const char* s : list)
        out.push_back(s);
    return out;
}

// The frame of a 400 x 300 drawing area and its two axes of eleven ticks.
std::vector<QLine> frame_and_axes_400x300()
{
    // The margins are 15 % of each side: 0.15 x 400 = 60 and 0.15 x 300 = 45. That leaves a frame
    // of 280 x 210, with ticks 28 px and 21 px apart. With the four sides of the frame the list
    // has 4 + 11 + 11 = 26 lines.
    std::vector<QLine> lines = {{60, 45, 340, 45}, {340, 45, 340, 255}, {340, 255, 60, 255}, {60, 255, 60, 45}};
    for (int x : {60, 88, 116, 144, 172, 200, 228, 256, 284, 312, 340})
        lines.push_back({x, 258, x, 255});
    // Pixel y grows downward, so the ticks start at the bottom, where the lowest value lies.
    for (int y : {255, 234, 213, 192, 171, 150, 129, 108, 87, 66, 45})
        lines.push_back({55, y, 60, y});
    return lines;
}

}  // namespace

// The points are entered out of order, and 60 degrees comes twice. The expected curve is ordered
// by angle and then by energy, so it climbs from 2.0 to 4.0 at x = 200.
TEST(PlotWindow, TwoPointsAtOneAngleAreJoinedByAVerticalLine)
{
    Plot plot;
    for (auto [angle, energy] : {std::pair{0, 1.0}, {60, 4.0}, {120, 5.0}, {60, 2.0}})
        plot.fixed.set_ddrive_data(angle, 0, energy);
    plot.open(0, 400, 300);
    plot.paint();
    std::vector<QLine> expected = frame_and_axes_400x300();
    // With energies from 1 to 5 over 210 px, 2.0 lies at 255 - 52.5 = 202.5 and 4.0 at 97.5; the
    // expected pixels 202 and 97 drop the half.
    expected.insert(expected.end(), {{60, 255, 200, 202}, {200, 202, 200, 97}, {200, 97, 340, 45}});
    EXPECT_EQ(black_lines(plot), expected);
    EXPECT_EQ(plot.device.lines().size(), expected.size());
    // The order of the texts matters to the other tests, which pick them by index: 0 to 10 are the
    // angle labels, 11 the axis title, 12 the plot title, 13 to 23 the energy labels and 24 the
    // energy title.
    EXPECT_EQ(plot.device.text_list(),
              strings({"0", "12", "24", "36", "48", "60", "72", "84", "96", "108", "120", "Angle 1",
                       "One Angle Plot", "1", "1.4", "1.8", "2.2", "2.6", "3", "3.4", "3.8", "4.2", "4.6", "5",
                       "Energy"}));
    const std::vector<RecordedText>& texts = plot.device.texts();
    EXPECT_EQ(texts[0].at, QPoint(55, 270));
    EXPECT_EQ(texts[11].at, QPoint(140, 285));  // 5 tick spacings from the area's edge
    EXPECT_EQ(texts[12].at, QPoint(140, 25));
    EXPECT_EQ(texts[13].at, QPoint(35, 260));
    // "Energy" reads upward, its origin 30 px left of the frame.
    EXPECT_EQ(texts.back().transform.map(QPoint(0, 0)), QPoint(30, 255 - 4 * 21));
    // A second point, 10 px along the text, must land 10 px higher at the same x. The origin alone
    // would not show the rotation.
    EXPECT_EQ(texts.back().transform.map(QPoint(10, 0)), QPoint(30, 255 - 4 * 21 - 10));
}

// The range of 355 gives a whole-number label step of 35, and ten such steps would end at 350. The
// last label is expected to be the true end, 355, so the final gap is 40.
TEST(PlotWindow, AngleLabelsOfAWholeTurnEndAtTheLastAngle)
{
    Plot plot;
    for (int a = 0; a <= 355; a += 5)
        plot.fixed.set_ddrive_data(a, 0, std::sin(a * 0.01745));
    plot.open(0, 400, 300);
    plot.paint();
    const std::vector<QString> texts = plot.device.text_list();
    ASSERT_GE(texts.size(), 11u);
    EXPECT_EQ(std::vector<QString>(texts.begin(), texts.begin() + 11),
              strings({"0", "35", "70", "105", "140", "175", "210", "245", "280", "315", "355"}));
}

// The range is 14, so the labels step by 1.4. They count from -3 instead of -3.7 up to 9.6, and
// the last reads 10 instead of 10.3. The curve must still run from corner to corner of the frame,
// which holds only if it is scaled by the unshortened values.
TEST(PlotWindow, EnergyLabelsHaveTwoDigitsWhileTheCurveStartsAtTheTrueMinimum)
{
    Plot plot;
    plot.fixed.set_ddrive_data(0, 0, -3.7);
    plot.fixed.set_ddrive_data(10, 0, 10.3);
    plot.open(0, 400, 300);
    plot.paint();
    const std::vector<QString> texts = plot.device.text_list();
    EXPECT_EQ(std::vector<QString>(texts.begin() + 13, texts.begin() + 24),
              strings({"-3", "-1.6", "-0.2", "1.2", "2.6", "4", "5.4", "6.8", "8.2", "9.6", "10"}));
    EXPECT_EQ(black_lines(plot).back(), QLine(60, 255, 340, 45));
}

// A single point makes both ranges zero wide, so scaling by the range has nothing to divide by.
// All three kinds of data are filled in, and the first label shows which of them the type reads: 0
// the driver, 4 the distance scan, 6 the angle scan.
TEST(PlotWindow, ASinglePointRunDrawsFrameAndAxesButNoSegment)
{
    for (int type : {0, 4, 6}) {
        Plot plot;
        plot.fixed.set_ddrive_data(60, 0, 2.5);
        plot.fixed.set_scan_dist_data(1.54, 0.0, 2.5);
        plot.fixed.set_scan_angle_data(109.5, 2.5);
        plot.open(type, 400, 300);
        plot.paint();
        EXPECT_EQ(black_lines(plot), frame_and_axes_400x300()) << type;
        EXPECT_EQ(plot.device.text_list()[0], type == 0 ? "60" : (type == 4 ? "1.54" : "109.5"));
    }
}

// Three identical points give two segments of zero length. They are still drawn, collapsed onto
// the lower left corner of the frame (60, 255).
TEST(PlotWindow, EqualValuesArePlacedAtTheBottomAndLeftOfTheFrame)
{
    Plot plot;
    plot.fixed.set_scan_dist_data(1.5, 0.0, 3.0);
    plot.fixed.set_scan_dist_data(1.5, 0.0, 3.0);
    plot.fixed.set_scan_dist_data(1.5, 0.0, 3.0);
    plot.open(4, 400, 300);
    plot.paint();
    const std::vector<QLine> lines = black_lines(plot);
    ASSERT_EQ(lines.size(), frame_and_axes_400x300().size() + 2);
    EXPECT_EQ(lines.back(), QLine(60, 255, 60, 255));
}

// Types 0, 4 and 6 have no points here, while -1 and 7 lie outside the range of types the other
// tests use. Not even a frame or a label may appear.
TEST(PlotWindow, EmptyCurvesAndOtherTypesDrawNothing)
{
    for (int type : {0, 3, 4, 6, -1, 7}) {
        Plot plot;
        plot.open(type, 400, 300);
        plot.paint();
        EXPECT_TRUE(plot.device.lines().empty()) << type;
        EXPECT_TRUE(plot.device.texts().empty()) << type;
    }
}

TEST(PlotWindow, DriverPointsOfA13By7GridFillRowsByAngle1)
{
    Plot plot;
    plot.fixed.set_fixed_tor_data(0, 1, 2, 3, -180, 180, 30);
    plot.fixed.set_fixed_tor_data(1, 2, 3, 4, 0, 180, 30);
    // Angle 2 runs fastest: k = 16 is row 2, column 2, that is -120 and 60 degrees with the value
    // 8.0. Multiples of 0.5 are exact in binary, so the grid can be compared with EXPECT_EQ below.
    for (int k = 0; k < 13 * 7; ++k)
        plot.fixed.set_ddrive_data(-180 + 30 * (k / 7), 30 * (k % 7), k * 0.5);
    // Wide enough for every label of four characters.
    plot.open(1, 600, 300);
    ASSERT_EQ(plot.window()->get_npoints1(), 13);
    ASSERT_EQ(plot.window()->get_npoints2(), 7);
    for (int m = 0; m < 13; ++m)
        for (int n = 0; n < 7; ++n)
            EXPECT_EQ(plot.window()->get_grid(m, n), (m * 7 + n) * 0.5);
    plot.paint();
    const std::vector<QString> texts = plot.device.text_list();
    EXPECT_EQ(std::vector<QString>(texts.begin(), texts.begin() + 12),
              strings({"-180", "-144", "-108", "-72", "-36", "0", "36", "72", "108", "144", "180", "Contour Plot"}));
    EXPECT_EQ(std::vector<QString>(texts.begin() + 12, texts.end()),
              strings({"0", "18", "36", "54", "72", "90", "108", "126", "144", "162", "180", "Angle 2"}));
}

// Re-plotted files bring their own ranges: steps of 0, steps against the
// direction and grids past any size give an empty plot.
TEST(PlotWindow, DriverRangesThatGiveNoGridLeaveThePlotEmpty)
{
    struct Case {
        int start, stop, step;
    };
    // The three ranges with ends near the limits of int have a difference that does not fit an
    // int. The last case fits, but asks for 2000001 rows.
    const Case cases[] = {{0, 180, 0}, {0, 180, -1}, {180, 0, 30}, {-(1 << 30), 1 << 30, 1},
                          {INT_MIN, INT_MAX, 1}, {INT_MAX, INT_MIN, -1}, {0, 2000000, 1}};
    for (const Case& c : cases) {
        for (int type : {1, 2}) {
            Plot plot;
            plot.fixed.set_fixed_tor_data(0, 1, 2, 3, c.start, c.stop, c.step);
            plot.fixed.set_fixed_tor_data(1, 2, 3, 4, 0, 60, 30);
            // Nine points are supplied so that the empty plot comes from the range and not from a
            // lack of data.
            for (int k = 0; k < 9; ++k)
                plot.fixed.set_ddrive_data(k, k, k);
            plot.open(type, 400, 300);
            plot.paint();
            EXPECT_EQ(plot.window()->get_npoints1(), 0) << c.start << " " << c.stop << " " << c.step;
            EXPECT_TRUE(plot.device.lines().empty());
        }
    }
}

// Start and stop are both 60, which gives one row, while angle 2 has five points. Contours and
// mesh need cells between two rows, so there is nothing to trace.
TEST(PlotWindow, AGridOfOneRowDrawsFrameAndAxesButNoContoursOrMesh)
{
    for (int type : {1, 2}) {
        Plot plot;
        plot.fixed.set_fixed_tor_data(0, 1, 2, 3, 60, 60, 30);
        plot.fixed.set_fixed_tor_data(1, 2, 3, 4, 0, 120, 30);
        for (int k = 0; k < 5; ++k)
            plot.fixed.set_ddrive_data(60, 30 * k, k);
        plot.open(type, 400, 300);
        plot.paint();
        EXPECT_EQ(plot.window()->get_npoints1(), 1);
        // For type 1 the 26 lines are the frame and two axes of eleven ticks; for type 2 the sum
        // is 31. A single contour or mesh line would change the count.
        EXPECT_EQ(plot.device.lines().size(), type == 1 ? 26u : 7u + 12u + 12u) << type;
        for (const RecordedLine& l : plot.device.lines())
            EXPECT_EQ(l.colour, QColor(Qt::black));
    }
}

// A point is left out if either its angle or its energy is not finite. Only (100, 1) and (120, 5)
// remain, joined by one segment from corner to corner. If -inf took part in the search for the
// minimum, the energy scale would be useless, so the first and last energy labels are checked too.
TEST(PlotWindow, NonFiniteCurvePointsTakeNoPart)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    Plot plot;
    plot.fixed.set_scan_angle_data(100.0, 1.0);
    plot.fixed.set_scan_angle_data(105.0, nan);
    plot.fixed.set_scan_angle_data(nan, 2.0);
    plot.fixed.set_scan_angle_data(110.0, -inf);
    plot.fixed.set_scan_angle_data(120.0, 5.0);
    plot.open(6, 400, 300);
    plot.paint();
    const std::vector<QLine> lines = black_lines(plot);
    ASSERT_EQ(lines.size(), frame_and_axes_400x300().size() + 1);
    EXPECT_EQ(lines.back(), QLine(60, 255, 340, 45));
    EXPECT_EQ(plot.device.text_list()[13], "1");
    EXPECT_EQ(plot.device.text_list()[23], "5");
}

// Opened at the least size of its layout the window was 222 x 253, its
// labels running together: it opens at 640 x 480.
TEST(PlotWindow, OpensAtAReadableSize)
{
    Fixed fixed;
    plotWindowDialog dialog(nullptr, &fixed, 6);
    // The layout sizes the plot inside the dialog when the dialog is shown, so the sizes are read
    // after this call.
    dialog.show();
    EXPECT_GE(dialog.width(), 640);
    EXPECT_GE(dialog.height(), 480);
    EXPECT_GE(dialog.plot()->width(), 560);
    EXPECT_GE(dialog.plot()->height(), 380);
}

// Made small, the axes keep their ticks but draw only labels that stay
// clear of each other; the ends of both ranges are always labelled.
TEST(PlotWindow, TickLabelsNeverOverlap)
{
    for (const int size : {200, 300, 640}) {
        Plot plot;
        // The energies run from 1.0 - 1.8 = -0.8 to 1.0 + 1.8 = 2.8, which is where the expected
        // top label comes from.
        for (int a = -180; a <= 180; a += 10)
            plot.fixed.set_ddrive_data(a, 0, 1.0 + a * 0.01);
        plot.open(0, size, size);
        plot.paint();
        // Passing the device makes the metrics use its resolution of 96 dpi, the one the painter
        // measured with.
        const QFontMetrics metrics(plot.window()->font(), &plot.device);
        const int frameBottom = static_cast<int>(size - size * 0.15);
        const int frameLeft = static_cast<int>(size * 0.15);
        std::vector<RecordedText> xLabels, yLabels;
        // Tick labels are told apart from the titles by position alone: angle labels have their
        // baseline 15 px below the frame, energy labels start 25 px left of it. If the window's
        // offsets change, these two must follow.
        for (const RecordedText& t : plot.device.texts()) {
            if (t.at.y() == frameBottom + 15)
                xLabels.push_back(t);
            else if (t.at.x() == frameLeft - 25)
                yLabels.push_back(t);
        }
        SCOPED_TRACE(size);
        ASSERT_GE(xLabels.size(), 2u);
        ASSERT_GE(yLabels.size(), 2u);
        EXPECT_EQ(xLabels.front().text, "-180");
        EXPECT_EQ(xLabels.back().text, "180");
        EXPECT_EQ(yLabels.back().text, "2.8");
        for (std::size_t k = 1; k < xLabels.size(); ++k)
            EXPECT_GT(xLabels[k].at.x(), xLabels[k - 1].at.x() + metrics.boundingRect(xLabels[k - 1].text).right())
                << xLabels[k].text.toStdString();
        // Energy labels come from the bottom up, so the earlier one has the larger y. Baselines
        // one font height apart cannot overlap.
        for (std::size_t k = 1; k < yLabels.size(); ++k)
            EXPECT_GE(yLabels[k - 1].at.y() - yLabels[k].at.y(), metrics.height()) << yLabels[k].text.toStdString();
        if (size == 640) {
            EXPECT_EQ(xLabels.size(), 11u) << "all labels fit at full size";
        }
    }
}
