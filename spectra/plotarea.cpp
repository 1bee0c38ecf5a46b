/*
 * Draws a framed curve of energy against coordinate and puts a letter x on the frame being shown.
 * set_data stores the points together with their extremes, and the paint code takes its scales
 * from these stored values. The drawing area lives in public fields that resizeEvent refreshes, so
 * paint_window can lay the plot out on another painter once they are set. set_data and set_point
 * change state without repainting; update_point moves the mark and schedules a repaint.
 */
#include "spectra/plotarea.h"

#include <QPainter>
#include <algorithm>

PlotArea::PlotArea(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(400, 300);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    QFont f = font();
    f.setPointSize(8);
    setFont(f);
    resizeEvent(nullptr);
}

void PlotArea::set_data(int n, std::vector<double> e, std::vector<double> c)
{
    energy = std::move(e);
    coord = std::move(c);
    n_plot = n;
    // Zeroing first gives an empty vector the range 0 to 0 instead of the extremes of the previous
    // data.
    emin = emax = cmin = cmax = 0.0;
    if (!energy.empty()) {
        emin = *std::min_element(energy.begin(), energy.end());
        emax = *std::max_element(energy.begin(), energy.end());
    }
    if (!coord.empty()) {
        cmin = *std::min_element(coord.begin(), coord.end());
        cmax = *std::max_element(coord.begin(), coord.end());
    }
    erange = emax - emin;
    crange = cmax - cmin;
}

void PlotArea::update_point(int frame)
{
    set_point(frame);
    update();
}

void PlotArea::resizeEvent(QResizeEvent*)
{
    area_left = 0;
    area_right = width() - 1;
    area_top = 0;
    area_bottom = height() - 1;
}

void PlotArea::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint_window(&painter);
}

void PlotArea::paint_window(QPainter* painter)
{
    // The margin of 15% on each side holds the tick labels. With area_right at 399 the box runs
    // from x = 59 to x = 339.
    const int left = static_cast<int>(area_left + 0.15 * (area_right - area_left));
    const int right = static_cast<int>(area_right - 0.15 * (area_right - area_left));
    const int top = static_cast<int>(area_top + 0.15 * (area_bottom - area_top));
    const int bottom = static_cast<int>(area_bottom - 0.15 * (area_bottom - area_top));
    painter->setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::RoundCap, Qt::BevelJoin));
    painter->drawLine(left, top, right, top);
    painter->drawLine(right, top, right, bottom);
    painter->drawLine(right, bottom, left, bottom);
    painter->drawLine(left, bottom, left, top);
    plot_xaxis(painter, left, right, top, bottom);
    plot_yaxis(painter, left, right, top, bottom);

    // Values that are all equal have no range: they lie in the middle of the box.
    auto point = [&](int i) {
        const int x = crange > 0.0 ? static_cast<int>((coord[i] - cmin) / crange * (right - left) + left)
                                   : (left + right) / 2;
        // Pixel rows grow downwards, so the fraction is taken from 1: emax lands on top and emin
        // on bottom.
        const int y = erange > 0.0 ? static_cast<int>((1.0 - (energy[i] - emin) / erange) * (bottom - top) + top)
                                   : (top + bottom) / 2;
        return QPoint(x, y);
    };
    // set_data does not check n against the vectors, so it is limited here before point() indexes
    // them. A single point gives no line but can still carry the mark.
    const int n = std::min({n_plot, static_cast<int>(energy.size()), static_cast<int>(coord.size())});
    for (int i = 1; i < n; ++i)
        painter->drawLine(point(i - 1), point(i));
    // mark_frame counts from 1, hence the - 1; a frame outside the plotted points gets no mark.
    if (mark_frame >= 1 && mark_frame <= n)
        painter->drawText(point(mark_frame - 1), "x");
}

void PlotArea::plot_xaxis(QPainter* painter, int left, int right, int, int bottom)
{
    const int step = (right - left) / 5;
    const double value_step = crange / 5;
    for (int k = 0; k <= 5; ++k) {
        // The integer step loses the remainder: a box 283 wide has steps of 56, which end at 280.
        // Taking the edge itself for the last tick keeps it on the frame.
        const int x = k == 5 ? right : left + k * step;
        const double value = k == 5 ? cmax : cmin + k * value_step;
        painter->drawLine(x, bottom + 3, x, bottom);
        painter->drawText(x - 5, bottom + 15, QString::number(value, 'g', 2));
    }
}

void PlotArea::plot_yaxis(QPainter* painter, int left, int, int top, int bottom)
{
    const int step = (bottom - top) / 5;
    const double value_step = erange / 5;
    for (int k = 0; k <= 5; ++k) {
        const int y = k == 5 ? top : bottom - k * step;
        const double value = k == 5 ? emax : emin + k * value_step;
        painter->drawLine(left - 5, y, left, y);
        painter->drawText(left - 55, y + 5, QString::number(value, 'g', 6));
    }
    painter->save();
    // The origin moves first and the turn follows, so the word reads upwards from that spot.
    // restore() keeps the turn away from later drawing.
    painter->translate(left - 60, bottom - 2 * step);
    painter->rotate(270.0);
    painter->drawText(0, 0, "Energy");
    painter->restore();
}
