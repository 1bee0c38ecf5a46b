// The contour tracer against the crossings of its grid: on analytic grids
// every crossing of a level with a cell edge is a vertex of exactly one
// polyline (a closed ring repeats its first vertex), drawn in the level's
// colour. Also the surface view and printing.

#include "model/fixed.h"
#include "model/messages.h"
#include "restraints/plotwindow.h"
#include "restraints/plotwindowdialog.h"
#include "tests/restraints/paint_recorder.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>

namespace {

using Grid = std::function<double(int, int)>;

// Level k is drawn in colour k % 4, so ten levels share four colours: levels 0, 4 and 8 are red,
// and 2 and 6 are green. Colour alone therefore does not identify a level.
const QColor level_colours[4] = {Qt::red, Qt::blue, Qt::green, Qt::yellow};

// A wide drawing area keeps distinct crossings many pixels apart.
constexpr int area = 1000000;
// The contour frame at 15 and 85 percent of the area, 700000 pixels each way. Top is the smaller
// number because y grows downwards.
constexpr int frame_left = 150000, frame_right = 850000, frame_top = 150000, frame_bottom = 850000;

// Positions are doubles so that an expected crossing keeps its fraction when it is compared with a
// drawn point, which was rounded to whole pixels.
struct Vertex {
    QColor colour;
    double x, y;
};

// A p by q grid of energies fed to a real plot dialog, with its own copy in z from which levels
// and crossings are worked out independently of the plot. The dialog is given the address of
// fixed, so fixed is declared first and destroyed last.
struct Map {
    Fixed fixed;
    std::unique_ptr<plotWindowDialog> dialog;
    RecordingDevice device;
    int p, q;
    std::vector<std::vector<double>> z;

    Map(int p_, int q_, const Grid& f, int type = 1) : p(p_), q(q_)
    {
        // Scans from 0 in steps of 10 degrees, so the end value is 10 * (p - 1): p = 9 gives 0 to
        // 80, which is nine points. The second torsion does the same with q.
        fixed.set_fixed_tor_data(0, 1, 2, 3, 0, 10 * (p - 1), 10);
        fixed.set_fixed_tor_data(1, 2, 3, 4, 0, 10 * (q - 1), 10);
        z.assign(p, std::vector<double>(q));
        for (int i = 0; i < p; ++i)
            for (int j = 0; j < q; ++j) {
                z[i][j] = f(i, j);
                // Energies are stored by angle, not by index, so these angles have to fall on the
                // scan steps set above.
                fixed.set_ddrive_data(10 * i, 10 * j, z[i][j]);
            }
        dialog = std::make_unique<plotWindowDialog>(nullptr, &fixed, type);
        // The dialog is not shown, so the drawing area is set by hand. Tests that need another
        // size call these setters again before painting.
        dialog->plot()->set_right(area);
        dialog->plot()->set_bottom(area);
    }
    void paint()
    {
        // The painter is local, so painting on the device has ended by the time a test reads the
        // recorded lines.
        QPainter painter(&device);
        dialog->plot()->paint_window(&painter);
    }
    // Ten levels at the middles of ten equal bands between the lowest and highest finite energy: a
    // range of 0 to 10 gives 0.5, 1.5 and so on up to 9.5. NaN and infinities are left out, or
    // they would spoil the range.
    std::vector<double> levels() const
    {
        double low = 1e300, high = -1e300;
        for (const auto& row : z)
            for (double v : row)
                if (std::isfinite(v)) {
                    low = std::min(low, v);
                    high = std::max(high, v);
                }
        std::vector<double> out;
        const double spacing = (high - low) / 10.0;
        for (int k = 0; k < 10; ++k)
            out.push_back(low + 0.5 * spacing + k * spacing);
        return out;
    }
    // Every crossing of every level with an edge whose ends are finite and
    // on either side, in pixels.
    std::vector<Vertex> crossings() const
    {
        std::vector<Vertex> out;
        const std::vector<double> lv = levels();
        for (int k = 0; k < 10; ++k) {
            // Adds the crossing of level k with the edge between two neighbouring grid points, if
            // there is one.
            auto edge = [&](int i1, int j1, int i2, int j2) {
                const double a = z[i1][j1] - lv[k], b = z[i2][j2] - lv[k];
                // Only a change of sign counts, and zero goes with the positive side. This also
                // keeps a - b below from being zero.
                if (!std::isfinite(a) || !std::isfinite(b) || (a < 0) == (b < 0))
                    return;
                // Linear interpolation along the edge: with a = -1 and b = 3, t is 0.25, a quarter
                // of the way from the first point.
                const double t = a / (a - b);
                const double gi = i1 + t * (i2 - i1), gj = j1 + t * (j2 - j1);
                out.push_back({level_colours[k % 4],
                               frame_left + gi / (p - 1) * (frame_right - frame_left),
                               frame_bottom - gj / (q - 1) * (frame_bottom - frame_top)});
            };
            // Each point looks only at its next neighbour in i and in j, so every edge is visited
            // once and no crossing is listed twice.
            for (int i = 0; i < p; ++i)
                for (int j = 0; j < q; ++j) {
                    if (i + 1 < p)
                        edge(i, j, i + 1, j);
                    if (j + 1 < q)
                        edge(i, j, i, j + 1);
                }
        }
        return out;
    }
};

struct Polyline {
    QColor colour;
    std::vector<QPoint> points;
    // A ring repeats its first point at the end. More than two points are required, so a single
    // point or one segment does not count as a ring.
    bool closed() const { return points.size() > 2 && points.front() == points.back(); }
};

// The polylines of the contour colours, from their consecutive segments.
std::vector<Polyline> polylines(const RecordingDevice& device)
{
    std::vector<Polyline> out;
    for (const RecordedLine& l : device.lines()) {
        // Black lines are the frame and its marks, not contours.
        if (l.colour == QColor(Qt::black))
            continue;
        // A new polyline starts when the colour changes or the segment does not begin where the
        // last one ended. This relies on the device keeping the lines in drawing order, and
        // out.empty() must be tested first because back() needs an element.
        if (out.empty() || out.back().colour != l.colour || out.back().points.back() != l.line.p1())
            out.push_back({l.colour, {l.line.p1()}});
        out.back().points.push_back(l.line.p2());
    }
    return out;
}

// Matches the polyline vertices (a closed ring's repeated vertex once) one
// to one with the expected crossings, within a pixel. A line cut by a cell
// without energy is drawn from one crossing in both directions: with
// `cut_lines` a polyline starting where an earlier one started shares that
// vertex.
void expect_vertices_are_the_crossings(const Map& map, int* closed_rings = nullptr, bool cut_lines = false)
{
    std::vector<Vertex> drawn;
    std::vector<Polyline> lines = polylines(map.device);
    int rings = 0;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const Polyline& line = lines[l];
        // Leaves out the repeated end point of a ring, which is the same crossing as its first.
        const std::size_t n = line.points.size() - (line.closed() ? 1 : 0);
        rings += line.closed() ? 1 : 0;
        bool shared = false;
        // With cut_lines false the loop body does not run, so shared stays false. Otherwise a line
        // starting at the same point as an earlier one of its colour skips that point, which has
        // already been counted.
        for (std::size_t e = 0; e < l && cut_lines; ++e)
            shared |= lines[e].colour == line.colour && lines[e].points.front() == line.points.front();
        for (std::size_t k = shared ? 1 : 0; k < n; ++k)
            drawn.push_back({line.colour, double(line.points[k].x()), double(line.points[k].y())});
    }
    std::vector<Vertex> expected = map.crossings();
    // Equal counts make the matching below one to one: if each expected crossing claims its own
    // drawn vertex, none is left over. On failure the helper returns here, leaving closed_rings
    // unwritten.
    ASSERT_EQ(drawn.size(), expected.size());
    std::vector<bool> used(drawn.size(), false);
    for (const Vertex& e : expected) {
        bool found = false;
        for (std::size_t k = 0; k < drawn.size() && !found; ++k) {
            // A vertex already claimed cannot serve a second crossing, so a duplicate cannot hide
            // a missing one.
            if (used[k] || drawn[k].colour != e.colour)
                continue;
            // One pixel allows for rounding to whole coordinates. It is tiny beside a cell, which
            // is 70000 pixels wide on an 11-point axis.
            if (std::fabs(drawn[k].x - e.x) <= 1.0 && std::fabs(drawn[k].y - e.y) <= 1.0)
                used[k] = found = true;
        }
        EXPECT_TRUE(found) << e.x << " " << e.y;
    }
    if (closed_rings)
        *closed_rings = rings;
}

// A grid whose values all lie off its levels, so no crossing sits on a
// grid point.
void expect_off_levels(const Map& map)
{
    // A value equal to a level would put the crossing on a grid point, where several edges meet
    // and one vertex would stand for several crossings. The comparison is exact because only exact
    // equality causes this.
    for (double level : map.levels())
        for (const auto& row : map.z)
            for (double v : row)
                ASSERT_NE(v, level);
}

}  // namespace

TEST(ContourMap, EveryCrossingOfAnAnalyticGridIsOneVertex)
{
    struct Case {
        const char* name;
        int p, q;
        Grid z;
        // Whether at least one contour closes inside the grid. The bowl has its minimum at (4.3,
        // 3.7), so its low levels ring it, while the lines of the plane and the saddle run out to
        // the border.
        bool rings;
    };
    const Case cases[] = {
        {"plane rising with i", 9, 7, [](int i, int j) { return 1.013 * i + 0.0037 * j; }, false},
        {"bowl", 11, 9, [](int i, int j) { return std::pow(i - 4.3, 2) + std::pow(j - 3.7, 2) + 0.11; }, true},
        {"saddle", 9, 9, [](int i, int j) { return (i - 4.2) * (j - 3.6) + 0.013; }, false},
        {"torsion map", 13, 13,
         [](int i, int j) { return std::cos(0.5236 * i) + std::cos(0.5236 * j + 0.3) + 0.4 * std::cos(0.5236 * (i - j)); },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Map map(c.p, c.q, c.z);
        // Checked before painting, since the one-to-one count means nothing for a grid that has
        // values on its levels.
        expect_off_levels(map);
        map.paint();
        int rings = 0;
        expect_vertices_are_the_crossings(map, &rings);
        EXPECT_EQ(rings > 0, c.rings);
    }
}

TEST(ContourMap, APlaneRisingWithAngle1GivesOneLineFromBottomToTopPerLevel)
{
    // The slope in j changes the energy by only 0.0222 over the full height, against a level
    // spacing of about 0.81, so the lines are nearly upright and none leaves through a side.
    Map map(9, 7, [](int i, int j) { return 1.013 * i - 0.0037 * j; });
    map.paint();
    const std::vector<Polyline> lines = polylines(map.device);
    ASSERT_EQ(lines.size(), 10u);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        EXPECT_EQ(lines[k].colour, level_colours[k % 4]);
        // A line from bottom to top crosses each of the seven grid rows once, hence at least seven
        // vertices. Crossings with upright edges may add more.
        EXPECT_GE(lines[k].points.size(), 7u);
        // Lines are traced upwards, so the first point lies on the bottom of the frame and the
        // last on the top.
        EXPECT_NEAR(lines[k].points.front().y(), frame_bottom, 1);
        EXPECT_NEAR(lines[k].points.back().y(), frame_top, 1);
    }
}

TEST(ContourMap, ASaddleCellWithEqualProductsIsCrossedStraight)
{
    // At the level 0 the left cell holds 0.8, -0.8, 0.8, -0.8 round its
    // corners, so z1 z3 equals z2 z4 exactly.
    const double z[3][2] = {{0.8, -0.8}, {-0.8, 0.8}, {3.75, -1.25}};
    Map map(3, 2, [&](int i, int j) { return z[i][j]; });
    // The energies run from -1.25 to 3.75, so the spacing is 0.5 and level 2 is -1.25 + 0.25 +
    // 1.0, exactly 0. The test depends on hitting the equal products without rounding.
    ASSERT_EQ(map.levels()[2], 0.0);
    expect_off_levels(map);
    map.paint();
    expect_vertices_are_the_crossings(map);
    // The middle of the left cell. The centre column sits at 500000, and halfway from the left
    // edge at 150000 gives 325000. Corner values of equal size and opposite sign put every
    // crossing of level 0 at the middle of its edge.
    const int mid_x = (frame_left + frame_left + (frame_right - frame_left) / 2) / 2;
    const int mid_y = (frame_top + frame_bottom) / 2;
    bool vertical = false, horizontal = false;
    for (const Polyline& line : polylines(map.device)) {
        // Level 2 is drawn in green. Level 6 is green as well, but at 2.0 it lies above every
        // corner of the left cell and cannot be mistaken for it.
        if (line.colour != QColor(Qt::green))
            continue;
        for (std::size_t k = 1; k < line.points.size(); ++k) {
            const QPoint a = line.points[k - 1], b = line.points[k];
            // Both ends must lie on the centre line, and differing y values rule out a segment of
            // no length.
            vertical |= std::abs(a.x() - mid_x) <= 1 && std::abs(b.x() - mid_x) <= 1 && a.y() != b.y();
            horizontal |= std::abs(a.y() - mid_y) <= 1 && std::abs(b.y() - mid_y) <= 1 && a.x() != b.x();
        }
    }
    // Both are needed: the contour passes the cell as an upright and a level line, not as two
    // lines cutting off corners.
    EXPECT_TRUE(vertical);
    EXPECT_TRUE(horizontal);
}

TEST(ContourMap, AFlatGridDrawsNoContour)
{
    // Lowest and highest are equal, so the spacing is zero and all ten levels coincide with the
    // grid value. No edge has ends on either side.
    Map map(5, 5, [](int, int) { return 2.5; });
    map.paint();
    EXPECT_TRUE(polylines(map.device).empty());
}

TEST(ContourMap, TheGridIsBitIdenticalAfterPainting)
{
    for (int type : {1, 2}) {
        // Most of these values have no short binary form, so subtracting a level and adding it
        // back during drawing would be likely to change the last bits of some of them.
        Map map(13, 13, [](int i, int j) { return 0.1 * std::cos(0.5236 * i) + 7.7 * std::sin(0.5236 * j) + 1e-7; },
                type);
        map.paint();
        // A second painting shows whether anything left over from the first one reaches the grid.
        map.paint();
        for (int i = 0; i < 13; ++i)
            for (int j = 0; j < 13; ++j) {
                const double v = map.dialog->plot()->get_grid(i, j);
                // Compares bytes rather than values, so that even a change from 0.0 to -0.0 would
                // be noticed.
                EXPECT_EQ(std::memcmp(&v, &map.z[i][j], sizeof v), 0) << i << " " << j;
            }
    }
}

TEST(ContourMap, SegmentsTouchingACellWithoutEnergySkipIt)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (double bad : {nan, inf, -inf}) {
        Map map(11, 9, [&](int i, int j) {
            // The bad point is inside the grid, so it is a corner of four cells, those between i =
            // 4 and 6 and between j = 3 and 5.
            return (i == 5 && j == 4) ? bad : std::pow(i - 4.3, 2) + std::pow(j - 3.7, 2) + 0.11;
        });
        map.paint();
        // The crossings drawn are those of finite edges, each once, and
        // no segment runs through a cell that has the bad corner.
        expect_vertices_are_the_crossings(map, nullptr, true);
        // Eleven by nine points make ten by eight cells, each 70000 by 87500 pixels.
        const double cell_w = (frame_right - frame_left) / 10.0, cell_h = (frame_bottom - frame_top) / 8.0;
        for (const Polyline& line : polylines(map.device))
            for (std::size_t k = 1; k < line.points.size(); ++k) {
                // Turns the midpoint of a segment back into grid units. The midpoint is used
                // because the ends lie on cell edges, which a neighbouring cell may share, while
                // the midpoint shows which cell the segment runs through.
                const double gi = ((line.points[k - 1].x() + line.points[k].x()) / 2.0 - frame_left) / cell_w;
                const double gj = (frame_bottom - (line.points[k - 1].y() + line.points[k].y()) / 2.0) / cell_h;
                // The bounds are strict, so a segment may touch the border of the four cells but
                // not enter them.
                EXPECT_FALSE(gi > 4 && gi < 6 && gj > 3 && gj < 5) << gi << " " << gj;
            }
    }
}

TEST(ContourMap, TwoIndependentDistancesAreContouredOverTheScanGrid)
{
    Fixed fixed;
    fixed.set_scan_dist_info(0, 1, 1.5, 2.5, 0.25);  // 5 values
    fixed.set_scan_dist_info(2, 3, 3.0, 2.0, -0.5);  // 3 values
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 3; ++j)
            fixed.set_scan_dist_data(1.5 + 0.25 * i, 3.0 - 0.5 * j, 1.07 * i + 0.31 * j);
    // Opened as type 4 and then switched to 5, so the grid checked below is the one in place after
    // the change of type.
    plotWindowDialog dialog(nullptr, &fixed, 4);
    dialog.set_plot_type(5);
    plotWindow* plot = dialog.plot();
    ASSERT_EQ(plot->get_npoints1(), 5);
    ASSERT_EQ(plot->get_npoints2(), 3);
    // Point (3, 2) is distance 2.25 with distance 2.0, the end of the descending scan. This shows
    // that index order follows the scan and not the size of the distance.
    EXPECT_EQ(plot->get_grid(3, 2), 1.07 * 3 + 0.31 * 2);
    plot->set_right(400);
    plot->set_bottom(300);
    RecordingDevice device;
    {
        QPainter painter(&device);
        plot->paint_window(&painter);
    }
    // The energy rises evenly in both indices, so each of the ten levels gives one unbroken line.
    EXPECT_EQ(polylines(device).size(), 10u);
    // Each axis has eleven labels at tenths of its range, whatever the number of scan points: five
    // values still give 1.5 to 2.5 by 0.1. The second axis runs from 3 down to 2, as its scan
    // does.
    const std::vector<QString> texts = device.text_list();
    const std::vector<QString> expected = {"1.5",  "1.6",  "1.7",  "1.8",  "1.9",  "2",
                                           "2.1",  "2.2",  "2.3",  "2.4",  "2.5",  "Distance 1",
                                           "Scan Distance Plot", "3", "2.9", "2.8", "2.7", "2.6",
                                           "2.5",  "2.4",  "2.3",  "2.2",  "2.1",  "2", "Distance 2"};
    EXPECT_EQ(texts, expected);
}

TEST(SurfacePlot, BoxCornerSitsAt15And27PercentOfTheFrame)
{
    Map map(5, 5, [](int i, int j) { return 1.0 * i + 0.1 * j; }, 2);
    // Replaces the very large area set by Map, so the positions below can be given in plain
    // pixels.
    map.dialog->plot()->set_right(1000);
    map.dialog->plot()->set_bottom(1000);
    map.paint();
    // Frame of the surface: left 200, right 850, top 150, bottom 850.
    const QPoint origin = map.device.lines().front().line.p1();
    // The tolerance of 0.01 is about 6.5 pixels across and 7 up. The corner is expected near x =
    // 297 and y = 661.
    EXPECT_NEAR((origin.x() - 200) / 650.0, 0.15, 0.01);
    EXPECT_NEAR((850 - origin.y()) / 700.0, 0.27, 0.01);
    const std::vector<QString> texts = map.device.text_list();
    EXPECT_EQ(texts[0], "0");
    // Five points in steps of 10 end at 40 degrees. Eleven labels take positions 0 to 10, so the
    // title follows at 11.
    EXPECT_EQ(texts[10], "40");
    EXPECT_EQ(texts[11], "Surface Plot");
    EXPECT_EQ(map.device.texts()[11].at, QPoint(325, 155));
    EXPECT_EQ(texts.back(), "Angle 2");
}

TEST(SurfacePlot, ADescendingDriveStaysInsideItsBox)
{
    Fixed fixed;
    // From 180 down to -180 by -30 makes 13 points, and the second drive, from 90 to -90 by -45,
    // makes 5. Both steps are negative, so higher indices mean smaller angles.
    fixed.set_fixed_tor_data(0, 1, 2, 3, 180, -180, -30);
    fixed.set_fixed_tor_data(1, 2, 3, 4, 90, -90, -45);
    for (int i = 0; i < 13; ++i)
        for (int j = 0; j < 5; ++j)
            fixed.set_ddrive_data(180 - 30 * i, 90 - 45 * j, std::cos(0.5236 * i) + 0.2 * j);
    plotWindowDialog dialog(nullptr, &fixed, 2);
    dialog.plot()->set_right(1000);
    dialog.plot()->set_bottom(1000);
    RecordingDevice device;
    {
        QPainter painter(&device);
        dialog.plot()->paint_window(&painter);
    }
    const std::vector<RecordedLine>& lines = device.lines();
    // Stops the test before the fixed indices below could run past the end of the list.
    ASSERT_GT(lines.size(), 31u + 12u * 4u + 13u * 4u);
    // The box is the first seven lines; its corners bound every mesh point.
    int xmin = INT_MAX, xmax = INT_MIN, ymin = INT_MAX, ymax = INT_MIN;
    for (int k = 0; k < 7; ++k)
        for (QPoint p : {lines[k].line.p1(), lines[k].line.p2()}) {
            xmin = std::min(xmin, p.x());
            xmax = std::max(xmax, p.x());
            ymin = std::min(ymin, p.y());
            ymax = std::max(ymax, p.y());
        }
    // The mesh begins at index 31; the lines before it belong to the box and the axes.
    for (std::size_t k = 31; k < lines.size(); ++k)
        for (QPoint p : {lines[k].line.p1(), lines[k].line.p2()}) {
            // The bounds come only from the box lines that are drawn, so 60 pixels are allowed
            // beyond them.
            EXPECT_GE(p.x(), xmin - 60);  // the far box edges are not drawn
            EXPECT_LE(p.x(), xmax + 60);
            EXPECT_GE(p.y(), ymin - 60);
            EXPECT_LE(p.y(), ymax + 60);
        }
    // The full mesh: 13 lines of 4 segments one way and 5 lines of 12 the other, 112 segments
    // after the first 31 lines, 143 in all.
    EXPECT_EQ(lines.size(), 31u + 13u * 4u + 5u * 12u);
}

TEST(SurfacePlot, MeshSkipsSegmentsAtACellWithoutEnergy)
{
    Map whole(5, 4, [](int i, int j) { return 1.0 * i + 0.1 * j; }, 2);
    // The hole is inside the grid and its value is neither the lowest nor the highest, so the
    // energy range stays the same and only the mesh can differ.
    Map holed(5, 4, [](int i, int j) { return i == 2 && j == 1 ? std::nan("") : 1.0 * i + 0.1 * j; }, 2);
    whole.paint();
    holed.paint();
    // An inner point joins four mesh segments, one to each neighbour, and exactly those are
    // missing.
    EXPECT_EQ(whole.device.lines().size(), holed.device.lines().size() + 4);
}

// Printing goes through the print request; a PDF printer gets the plot on
// its page and the window's own drawing area is unchanged.
TEST(PlotPrinting, APdfPageHoldsThePlotAndTheScreenIsUnchanged)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath("plot.pdf");
    Map map(13, 13, [](int i, int j) { return std::cos(0.5236 * i) + std::cos(0.5236 * j + 0.3); });
    // A screen size unlike any page size, so that a change left behind by printing would show in
    // the checks below.
    map.dialog->plot()->set_right(599);
    map.dialog->plot()->set_bottom(399);
    int asked = 0;
    // Answers the print request in place of a dialog: it directs the printer to a PDF file and
    // returns true to accept. The handler refers to local variables, so the previous one is put
    // back before the test ends.
    const PrintDialogHandler previous = set_print_dialog_handler([&](QPrinter* printer) {
        ++asked;
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        return true;
    });
    map.dialog->printWindow();
    set_print_dialog_handler(previous);
    EXPECT_EQ(asked, 1);
    // The plot has to fit the page while printing, but the window must find its own area again
    // afterwards.
    EXPECT_EQ(map.dialog->plot()->get_right(), 599);
    EXPECT_EQ(map.dialog->plot()->get_bottom(), 399);
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5) == "%PDF-");

    // The page rendered: coloured contour pixels and black frame pixels.
    const QString gs = QStandardPaths::findExecutable("gs");
    // Skipping ends the test here, but the checks on the print request, the drawing area and the
    // PDF header have already run.
    if (gs.isEmpty())
        GTEST_SKIP() << "gs is not installed";
    const QString png = dir.filePath("plot.png");
    QProcess render;
    // Renders at 50 dots per inch, which keeps the image small but leaves enough coloured pixels
    // to count.
    render.start(gs, {"-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=png16m", "-r50", "-sOutputFile=" + png, pdf});
    ASSERT_TRUE(render.waitForFinished(60000));
    QImage image(png);
    ASSERT_FALSE(image.isNull());
    int red = 0, black = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Each test adds 0 or 1. The limits are loose because smoothing blends thin lines with
            // the paper, so few pixels have the pure colour.
            red += c.red() > 180 && c.green() < 90 && c.blue() < 90;
            black += c.red() < 60 && c.green() < 60 && c.blue() < 60;
        }
    // Red is the colour of levels 0, 4 and 8, so red pixels show that contours reached the page
    // and not only the frame.
    EXPECT_GT(red, 20);
    EXPECT_GT(black, 200);
    // Setting this variable to a path keeps the rendered page for viewing. QFile::copy does not
    // overwrite, so an existing file there stays as it is.
    if (qEnvironmentVariableIsSet("QUARVEX_KEEP_PLOT"))
        QFile::copy(png, qEnvironmentVariable("QUARVEX_KEEP_PLOT"));
}

TEST(PlotPrinting, ACancelledPrintDialogPrintsNothing)
{
    Map map(3, 3, [](int i, int j) { return 1.0 * i + j; });
    int asked = 0;
    // Returning false is the answer of a user who cancels. The printer is left without an output
    // file, and the count shows that the request was made once and not repeated.
    const PrintDialogHandler previous = set_print_dialog_handler([&](QPrinter*) {
        ++asked;
        return false;
    });
    map.dialog->printWindow();
    // Restored before the test ends, because the handler refers to the local counter and would
    // otherwise outlive it.
    set_print_dialog_handler(previous);
    EXPECT_EQ(asked, 1);
}
