/*
 * Copies the results of a scan or torsion drive out of the restraint store and paints them as an
 * energy curve, a contour map or the frame and axes around a wire-mesh surface. The plot type
 * steers everything: load() resets all ranges and buffers and then fills either one sorted curve
 * or the energy grid, and paint_window() reads only those copies. Bounds gathered while loading
 * turn values into fractions of the plotted range, which then become pixels inside the frame. An
 * empty curve or grid is how a failed or refused load reaches the painter, which then draws
 * nothing. Pixel positions follow the drawing area held in left, right, top and bottom, which
 * resizeEvent() keeps equal to the widget.
 */
#include "restraints/plotwindow.h"

#include "model/fixed.h"
#include "restraints/plotscale.h"
#include "restraints/plotwindowdialog.h"
#include "restraints/scangrid.h"

#include <QFontMetrics>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Labels of an axis of integers: eleven values from first to last by a
// tenth of the span, the last one exact.
std::vector<QString> integer_labels(int first, int last)
{
    // The span is taken in long long because last - first can exceed an int. The division
    // truncates, so the final interval absorbs the remainder: -180 to 175 gives a step of 35,
    // labels -180, -145 and so on up to 135, then 175.
    const long long delta = (static_cast<long long>(last) - first) / 10;
    std::vector<QString> labels;
    for (int k = 0; k < 10; ++k)
        labels.push_back(QString::number(first + k * delta));
    labels.push_back(QString::number(last));
    return labels;
}

// The same for doubles in general notation with `digits` digits.
std::vector<QString> double_labels(double first, double last, double delta, int digits)
{
    std::vector<QString> labels;
    for (int k = 0; k < 10; ++k)
        labels.push_back(QString::number(first + k * delta, 'g', digits));
    labels.push_back(QString::number(last, 'g', digits));
    return labels;
}

// Eleven tick positions from `from` towards `to`: ten at a whole tenth of
// the span apart and the last at `to`.
std::vector<int> tick_positions(int from, int to)
{
    // Negative when the axis runs up the screen, since pixel rows grow downwards. Truncation
    // leaves the last interval longer: 29 to 169 has a spacing of 14 and fits exactly, while 30 to
    // 169 has 13, so the tenth tick is at 147 and the last at 169.
    const int spacing = (to - from) / 10;
    std::vector<int> ticks;
    for (int k = 0; k < 10; ++k)
        ticks.push_back(from + k * spacing);
    ticks.push_back(to);
    return ticks;
}

// Which of the labels along one axis are drawn: label k starts at distance
// along[k] from the first and takes room[k] along the axis. The first is
// drawn, then each that starts past the room of the last one drawn; the last
// label, the end of the range, is always drawn, in place of the one before it
// when the two would meet.
std::vector<bool> labels_apart(const std::vector<int>& along, const std::vector<int>& room)
{
    // Both vectors must have the same length, and along must not decrease from label to label.
    std::vector<bool> shown(along.size(), false);
    if (along.empty())
        return shown;
    // Index of the last label accepted so far; each candidate is measured against this one, not
    // against its direct neighbour.
    std::size_t kept = 0;
    shown[0] = true;
    // The last label is left out of this pass because it is drawn whatever the spacing.
    for (std::size_t k = 1; k + 1 < along.size(); ++k) {
        if (along[k] - along[kept] >= room[kept]) {
            shown[k] = true;
            kept = k;
        }
    }
    const std::size_t last = along.size() - 1;
    if (last > 0) {
        // With labels 20 apart, the end at 200 and a room of 50, the loop keeps 0, 60, 120 and
        // 180; 180 is then dropped because the end is only 20 away. The label kept before that one
        // cannot meet the end, as it already cleared the nearer one. The test on kept spares the
        // first label, which stays even on a very short axis.
        if (kept > 0 && along[last] - along[kept] < room[kept])
            shown[kept] = false;
        shown[last] = true;
    }
    return shown;
}

// The finite (x, energy) points of a scan, sorted by x and then energy,
// widening the bounds of x and of the energy.
template <class Point>
void fill_curve(int count, Point point, std::vector<std::pair<double, double>>* curve, double* xlow,
                double* xhigh, double* elow, double* ehigh)
{
    // A count of 0 leaves the curve and the bounds as the caller set them, so callers must test
    // the curve for being empty before taking its front or back.
    for (int k = 0; k < count; ++k) {
        const std::pair<double, double> p = point(k);
        if (!std::isfinite(p.first) || !std::isfinite(p.second))
            continue;
        curve->push_back(p);
        *xlow = std::min(*xlow, p.first);
        *xhigh = std::max(*xhigh, p.first);
        *elow = std::min(*elow, p.second);
        *ehigh = std::max(*ehigh, p.second);
    }
    // The line is drawn from point to point in this order, so a scan stored from high to low, or
    // in mixed order, still gives one left-to-right curve. Points with equal x are joined by a
    // vertical segment, lowest energy first.
    std::sort(curve->begin(), curve->end());
}

}  // namespace

// The starting edges match the 200 by 200 minimum size until the first resize event replaces them.
// load() runs last because it reads both the type and the store pointer.
plotWindow::plotWindow(plotWindowDialog* parent, Fixed* fixed_, int type_)
    : QWidget(parent), right(199), left(0), bottom(199), top(0), type(type_), fixed(fixed_)
{
    setMinimumSize(200, 200);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    QFont f = font();
    f.setPointSize(10);
    setFont(f);
    pen_x = pen_y = 0;
    load();
}

// The whole data set is read again from the store, so results added since the last load show up as
// well. update() only schedules the repaint; the drawing happens later in paintEvent().
void plotWindow::set_type(int type_)
{
    type = type_;
    load();
    update();
}

void plotWindow::load()
{
    erange = xrange = 0.0;
    a1range = a2range = 0.0;
    // Low bounds start above high bounds so that min and max can narrow in on the data. For the
    // energies, elow > ehigh after loading therefore means that no finite energy was seen, which
    // the grid loaders test.
    a1low = a2low = 1000;
    a1high = a2high = -1000;
    elow = 10000.0;
    ehigh = -10000.0;
    first_ang1 = last_ang1 = step_ang1 = 0;
    start_ang2 = stop_ang2 = step_ang2 = 0;
    first_dist = last_dist = 0.0;
    high_dist = -1000.0;
    low_dist = 1000.0;
    low_angle = 1000.0;
    high_angle = -1000.0;
    first_angle = last_angle = 0.0;
    dist1_start = dist1_stop = dist2_start = dist2_stop = 0.0;
    // Zero counts and empty containers are the state that the grid loaders leave behind when they
    // return early, so this must be cleared before the switch.
    npts1 = npts2 = 0;
    grid.clear();
    ang_curve.clear();
    dist_curve.clear();
    angle_curve.clear();

    switch (type) {
    case 0:
        for (int k = 0; k < fixed->get_ddrive_npts(); ++k) {
            int angle1 = 0, angle2 = 0;
            double energy = 0.0;
            fixed->get_ddrive_data(k, &angle1, &angle2, &energy);
            if (!std::isfinite(energy))
                continue;
            ang_curve.emplace_back(angle1, energy);
            a1low = std::min(a1low, angle1);
            a1high = std::max(a1high, angle1);
            elow = std::min(elow, energy);
            ehigh = std::max(ehigh, energy);
        }
        std::sort(ang_curve.begin(), ang_curve.end());
        // front() and back() are valid only on a non-empty curve. After the sort they hold the
        // smallest and largest angle, which become the ends of the axis labels.
        if (!ang_curve.empty()) {
            first_ang1 = ang_curve.front().first;
            last_ang1 = ang_curve.back().first;
        }
        // With no points this is a meaningless negative number, but paint_window() returns on an
        // empty curve before using it.
        erange = ehigh - elow;
        a1range = static_cast<double>(a1high) - a1low;
        break;
    case 1:
    case 2:
        load_driver_grid();
        break;
    case 4:
        // Only the first distance of each record is used as the position, whatever the record
        // holds for a second one.
        fill_curve(
            fixed->get_scan_dist_npts(),
            [this](int k) {
                const SCAN_DIST_DATA d = fixed->get_scan_dist_data(k);
                return std::pair<double, double>(d.dist1, d.energy);
            },
            &dist_curve, &low_dist, &high_dist, &elow, &ehigh);
        if (!dist_curve.empty()) {
            first_dist = dist_curve.front().first;
            last_dist = dist_curve.back().first;
        }
        erange = ehigh - elow;
        xrange = high_dist - low_dist;
        break;
    case 5:
        load_distance_grid();
        break;
    case 6:
        fill_curve(
            fixed->get_scan_angle_npts(),
            [this](int k) {
                const SCAN_ANGLE_DATA d = fixed->get_scan_angle_data(k);
                return std::pair<double, double>(d.angle, d.energy);
            },
            &angle_curve, &low_angle, &high_angle, &elow, &ehigh);
        if (!angle_curve.empty()) {
            first_angle = angle_curve.front().first;
            last_angle = angle_curve.back().first;
        }
        erange = ehigh - elow;
        xrange = high_angle - low_angle;
        break;
    default:
        break;
    }
}

// The energies of a grid, sized and checked, from the point of each cell;
// the lowest and highest energy come from the finite ones alone.
void plotWindow::load_driver_grid()
{
    // The four atom numbers are required by the call but not used here; only the start, stop and
    // step of each torsion matter.
    int a, b, c, d, start1, stop1, step1, start2, stop2, step2;
    fixed->get_fixed_tor_data(0, &a, &b, &c, &d, &start1, &stop1, &step1);
    fixed->get_fixed_tor_data(1, &a, &b, &c, &d, &start2, &stop2, &step2);
    // The ranges may come from a file: a step of 0, a step leading away
    // from the stop or a grid too large to hold leaves the plot empty.
    const long long p = driver_grid_count(start1, stop1, step1);
    const long long q = driver_grid_count(start2, stop2, step2);
    // Checked before anything is assigned, so a refused grid keeps the zero counts and empty grid
    // from load() and nothing is painted.
    if (p < 1 || q < 1 || p * q > max_grid_cells)
        return;
    first_ang1 = start1;
    last_ang1 = stop1;
    step_ang1 = step1;
    start_ang2 = start2;
    stop_ang2 = stop2;
    step_ang2 = step2;
    npts1 = static_cast<int>(p);
    npts2 = static_cast<int>(q);
    grid.assign(npts1, std::vector<double>(npts2, 0.0));
    for (int m = 0; m < npts1; ++m) {
        for (int n = 0; n < npts2; ++n) {
            int angle1 = 0, angle2 = 0;
            double energy = 0.0;
            fixed->get_ddrive_data(static_cast<int>(grid_point(m, n, npts2)), &angle1, &angle2, &energy);
            // Stored before the finiteness test on purpose: the cell keeps its non-finite value so
            // that the contours and the mesh can skip it, while the bounds below ignore it.
            grid[m][n] = energy;
            if (!std::isfinite(energy))
                continue;
            elow = std::min(elow, energy);
            ehigh = std::max(ehigh, energy);
            a1low = std::min(a1low, angle1);
            a1high = std::max(a1high, angle1);
            a2low = std::min(a2low, angle2);
            a2high = std::max(a2high, angle2);
        }
    }
    // Without one finite energy the bounds are still inverted; setting both to 0 gives a range of
    // 0 instead of a negative one.
    if (elow > ehigh)
        elow = ehigh = 0.0;
    erange = ehigh - elow;
    a1range = static_cast<double>(a1high) - a1low;
    a2range = static_cast<double>(a2high) - a2low;
}

// Two distances scanned independently: distance 1 along the rows, distance
// 2 fastest, as the scan stores its points. Points the store lacks stay
// out of the map.
void plotWindow::load_distance_grid()
{
    if (fixed->get_nscan_dist() < 2)
        return;
    const SCAN_DIST d1 = fixed->get_scan_dist(0);
    const SCAN_DIST d2 = fixed->get_scan_dist(1);
    // A negative result is treated as an unusable range. Otherwise the result counts steps, and a
    // scan has one point more than it has steps: 10 steps give 11 points.
    const int n1 = scan_steps(d1.start, d1.stop, d1.step);
    const int n2 = scan_steps(d2.start, d2.stop, d2.step);
    if (n1 < 0 || n2 < 0)
        return;
    // 1LL makes the addition and the product below 64-bit, so a large scan is compared with the
    // limit without overflowing an int.
    const long long p = n1 + 1LL;
    const long long q = n2 + 1LL;
    if (p * q > max_grid_cells)
        return;
    dist1_start = d1.start;
    dist1_stop = d1.stop;
    dist2_start = d2.start;
    dist2_stop = d2.stop;
    npts1 = static_cast<int>(p);
    npts2 = static_cast<int>(q);
    // A scan that was stopped early has fewer stored points than cells. NaN marks the rest as
    // absent, where 0 would look like a real energy.
    grid.assign(npts1, std::vector<double>(npts2, std::numeric_limits<double>::quiet_NaN()));
    const int stored = fixed->get_scan_dist_npts();
    // Bounded by both counts, since the store may hold fewer or more points than the grid has
    // cells. With npts2 = 4, point 6 goes to row 1, column 2.
    for (int k = 0; k < stored && k < npts1 * npts2; ++k) {
        const double energy = fixed->get_scan_dist_data(k).energy;
        grid[k / npts2][k % npts2] = energy;
        if (!std::isfinite(energy))
            continue;
        elow = std::min(elow, energy);
        ehigh = std::max(ehigh, energy);
    }
    if (elow > ehigh)
        elow = ehigh = 0.0;
    erange = ehigh - elow;
}

void plotWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint_window(&painter);
}

// The edges are the last pixels inside the widget, hence the - 1: a width of 200 gives right =
// 199.
void plotWindow::resizeEvent(QResizeEvent* event)
{
    left = 0;
    top = 0;
    right = event->size().width() - 1;
    bottom = event->size().height() - 1;
}

void plotWindow::paint_window(QPainter* painter)
{
    const bool curve = type == 0 || type == 4 || type == 6;
    const bool map = type == 1 || type == 2 || type == 5;
    if (!curve && !map)
        return;
    // Besides avoiding an empty frame, this keeps the range and label code below from working on
    // the starting bounds of load().
    if ((type == 0 && ang_curve.empty()) || (type == 4 && dist_curve.empty()) ||
        (type == 6 && angle_curve.empty()) || (map && grid.empty()))
        return;

    // The surface gets a wider left margin. For an area of 0 to 199 the frame runs from 29 to 169,
    // and with type 2 its left side moves to 39.
    const double inset = type == 2 ? 0.2 : 0.15;
    const int fl = static_cast<int>(left + (right - left) * inset);
    const int fr = static_cast<int>(right - (right - left) * 0.15);
    const int ft = static_cast<int>(top + (bottom - top) * 0.15);
    const int fb = static_cast<int>(bottom - (bottom - top) * 0.15);

    painter->setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::RoundCap, Qt::BevelJoin));
    // A contour or mesh needs at least one full cell, so two points along each axis. A grid with a
    // single row or column still gets its frame and axes.
    const bool contours = npts1 >= 2 && npts2 >= 2;

    if (type == 2) {
        double m[4][4];
        double sx = 0.0, sy = 0.0;
        // Must come first: it fills the matrix and the two values that the box, both axes and the
        // mesh all take, so that they share one view.
        surface_view(m, &sx, &sy);
        plot_surface_box(painter, fl, fr, ft, fb, sx, sy, m);
        plot_xaxis_surf(painter, fl, fr, fb, ft, sx, sy, m);
        plot_yaxis_surf(painter, fl, fr, ft, fb, sx, sy, m);
        if (contours)
            plot_surface(painter, fl, fr, ft, fb, sx, sy, m);
        return;
    }

    painter->drawLine(fl, ft, fr, ft);
    painter->drawLine(fr, ft, fr, fb);
    painter->drawLine(fr, fb, fl, fb);
    painter->drawLine(fl, fb, fl, ft);
    plot_xaxis(painter, fl, fr, fb, ft);
    if (map) {
        plot_yaxis2(painter, fl, fb, ft);
        if (contours)
            pltContour(painter, fl, fr, ft, fb);
        return;
    }
    plot_yaxis1(painter, fl, fb, ft);

    std::vector<std::pair<double, double>> points;
    double xlow = 0.0, xspan = 0.0;
    if (type == 0) {
        for (const auto& p : ang_curve)
            points.emplace_back(p.first, p.second);
        xlow = a1low;
        xspan = a1range;
    } else {
        points = type == 4 ? dist_curve : angle_curve;
        xlow = type == 4 ? low_dist : low_angle;
        xspan = xrange;
    }
    // Holds the end of the last segment. A curve of one point draws no line, only the frame and
    // the axes.
    QPoint previous;
    for (std::size_t k = 0; k < points.size(); ++k) {
        // The vertical scale runs from fb to ft because the lowest energy belongs at the bottom.
        // With elow = -10, a range of 20 and a frame from 169 up to 29, an energy of 0 is at
        // fraction 0.5 and lands on row 99.
        const QPoint point(scale_to_pixel(fraction_of(points[k].first, xlow, xspan), fl, fr),
                           scale_to_pixel(fraction_of(points[k].second, elow, erange), fb, ft));
        if (k > 0)
            painter->drawLine(previous, point);
        previous = point;
    }
}

void plotWindow::plot_xaxis(QPainter* painter, int left_, int right_, int bottom_, int top_)
{
    const int spacing = (right_ - left_) / 10;
    std::vector<QString> labels;
    QString name, title;
    switch (type) {
    case 0:
        labels = integer_labels(first_ang1, last_ang1);
        name = "Angle 1";
        title = "One Angle Plot";
        break;
    case 1:
        labels = integer_labels(first_ang1, last_ang1);
        title = "Contour Plot";
        break;
    case 4:
        labels = double_labels(first_dist, last_dist, (last_dist - first_dist) / 10.0, 4);
        name = "Distance 1";
        title = "Scan Distance Plot";
        break;
    case 5:
        labels = double_labels(dist1_start, dist1_stop, (dist1_stop - dist1_start) / 10.0, 4);
        name = "Distance 1";
        title = "Scan Distance Plot";
        break;
    case 6:
        labels = double_labels(first_angle, last_angle, (last_angle - first_angle) / 10.0, 4);
        name = "Angle";
        title = "One Angle Plot";
        break;
    default:
        // Types without a flat horizontal axis leave here, because the code below indexes eleven
        // labels and none were made.
        return;
    }
    const std::vector<int> ticks = tick_positions(left_, right_);
    const QFontMetrics metrics = painter->fontMetrics();
    std::vector<int> along, room;
    for (std::size_t k = 0; k < ticks.size(); ++k) {
        along.push_back(ticks[k] - ticks[0]);
        // Up to the right edge of its ink and a pixel of space.
        room.push_back(metrics.boundingRect(labels[k]).right() + 2);
    }
    const std::vector<bool> shown = labels_apart(along, room);
    // Tick marks are drawn at all eleven positions; only the text is thinned out.
    for (std::size_t k = 0; k < ticks.size(); ++k) {
        painter->drawLine(ticks[k], bottom_ + 3, ticks[k], bottom_);
        if (shown[k])
            painter->drawText(ticks[k] - 5, bottom_ + 15, labels[k]);
    }
    // Name and title start from the drawing area's edge, not the frame's.
    const int x = left + 5 * spacing;
    if (!name.isEmpty())
        painter->drawText(x, bottom_ + 30, name);
    painter->drawText(x, top_ - 20, title);
}

// Labels have two significant digits. With elow = -12.7 and ehigh = 12.3 the step is 2.5 and the
// labels run -12, -9.5, -7 and so on, ending with 12.
void plotWindow::plot_yaxis1(QPainter* painter, int left_, int bottom_, int top_)
{
    // The first label is the lowest energy truncated toward zero, while the
    // curve is placed from the true lowest energy.
    plot_yaxis(painter, left_, bottom_, top_, double_labels(std::trunc(elow), ehigh, erange / 10.0, 2),
               "Energy");
}

void plotWindow::plot_yaxis2(QPainter* painter, int left_, int bottom_, int top_)
{
    if (type == 5) {
        plot_yaxis(painter, left_, bottom_, top_,
                   double_labels(dist2_start, dist2_stop, (dist2_stop - dist2_start) / 10.0, 4), "Distance 2");
        return;
    }
    // Whole-number step as in integer_labels(), again in 64 bits; the last label is the exact stop
    // angle, so its interval takes any remainder.
    const long long delta = (static_cast<long long>(stop_ang2) - start_ang2) / 10;
    std::vector<QString> labels;
    for (int k = 0; k < 10; ++k)
        labels.push_back(QString::number(static_cast<double>(start_ang2 + k * delta), 'g', 6));
    labels.push_back(QString::number(static_cast<double>(stop_ang2), 'g', 6));
    plot_yaxis(painter, left_, bottom_, top_, labels, "Angle 2");
}

// Shared by the energy, angle and distance axes. labels must have eleven entries, one for each
// tick, running from the bottom of the frame to the top.
void plotWindow::plot_yaxis(QPainter* painter, int left_, int bottom_, int top_, const std::vector<QString>& labels,
                            const QString& name)
{
    const int spacing = (bottom_ - top_) / 10;
    const std::vector<int> ticks = tick_positions(bottom_, top_);
    const int height = painter->fontMetrics().height();
    std::vector<int> along;
    // Rows shrink towards the top, so the difference is taken from the first tick to give the
    // growing distances that labels_apart() expects.
    for (const int tick : ticks)
        along.push_back(ticks[0] - tick);
    // Labels stack vertically here, so the room each one needs is the font height, not its width.
    const std::vector<bool> shown = labels_apart(along, std::vector<int>(ticks.size(), height));
    for (std::size_t k = 0; k < ticks.size(); ++k) {
        painter->drawLine(left_ - 5, ticks[k], left_, ticks[k]);
        if (shown[k])
            painter->drawText(left_ - 25, ticks[k] + 5, labels[k]);
    }
    // The shift and rotation must be undone, because the caller goes on to draw the curve or the
    // contours with the same painter. Turning by 270 degrees makes the name read upwards, starting
    // four tick spacings above the bottom.
    painter->save();
    painter->translate(left_ - 30, bottom_ - 4 * spacing);
    painter->rotate(270);
    painter->drawText(0, 0, name);
    painter->restore();
}
