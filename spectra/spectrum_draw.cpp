/*
 * Draws the parts of a spectrum plot and scales its data. draw_frame turns fractions of the window
 * into pixel edges and returns them for placing the axis and the curve; it also sets the pen,
 * whereas draw_x_axis and draw_curve use whichever pen is current.
 */
#include "spectra/spectrum_draw.h"

#include <QPainter>
#include <QString>
#include <algorithm>

PlotFrame draw_frame(QPainter* painter, int x0, int y0, int w, int h, double left, double right, double top,
                     double bottom)
{
    // A left of 0.25 in a width of 400 puts the edge 100 pixels right of x0; fractions of a pixel
    // are cut off.
    const int xl = x0 + static_cast<int>(left * w);
    const int xr = x0 + static_cast<int>(right * w);
    const int yt = y0 + static_cast<int>(top * h);
    const int yb = y0 + static_cast<int>(bottom * h);
    painter->setPen(QPen(QBrush(Qt::black, Qt::SolidPattern), 1.0, Qt::SolidLine, Qt::RoundCap, Qt::BevelJoin));
    painter->drawLine(xl, yt, xr, yt);
    painter->drawLine(xr, yt, xr, yb);
    painter->drawLine(xr, yb, xl, yb);
    painter->drawLine(xl, yb, xl, yt);
    return {xl, xr, yt, yb};
}

void draw_x_axis(QPainter* painter, double axis_start, double axis_end, int x_left, int x_right, int y, int height)
{
    painter->drawLine(x_left, y, x_right, y);
    auto tick = [&](int x, const QString& label) {
        painter->drawLine(x, y, x, static_cast<int>(y - 0.02 * height));
        painter->drawText(x, static_cast<int>(y - 0.04 * height), label);
    };
    tick(x_left, QString::number(axis_start, 'g', 6));
    tick(x_right, QString::number(axis_end, 'g', 6));
    const int step = (x_right - x_left) / 4;
    // An axis from 4000 to 0 gives dv = 1000 and the labels 3000, 2000, 1000. On a rising axis dv
    // is negative, so 0 to 200 gives 50, 100, 150.
    const int dv = static_cast<int>((axis_start - axis_end) / 4.0);
    for (int i = 1; i <= 3; ++i)
        tick(static_cast<int>(x_left + step * i), QString::number(static_cast<int>(axis_start - i * dv)));
}

void draw_curve(QPainter* painter, const std::vector<double>& spectrum, bool reversed, CurveStyle style, int xl,
                int xr, int y0, int height, double scale, double baseline)
{
    const int npoints = static_cast<int>(spectrum.size());
    if (npoints == 0)
        return;
    // Pixel y grows downwards, so a negative scale draws positive values upwards: 0.5 at scale
    // -0.5, baseline 0 and height 100 lies 25 pixels above y0.
    auto y_of = [&](double v) { return y0 + static_cast<int>((v * scale + baseline) * height); };
    auto shown = [&](int k) { return spectrum[reversed ? npoints - 1 - k : k]; };
    const double dx = static_cast<double>(xr - xl) / npoints;
    for (int k = 0; k < npoints; ++k) {
        const int x = static_cast<int>(xl + dx * k);
        if (style == CURVE_STICKS) {
            painter->drawLine(x, y_of(0.0), x, y_of(shown(k)));
        } else if (k > 0 && style == CURVE_STEPS) {
            painter->drawLine(x, y_of(shown(k - 1)), x, y_of(shown(k)));
        } else if (k > 0) {
            const int xp = static_cast<int>(xl + dx * (k - 1));
            painter->drawLine(xp, y_of(shown(k - 1)), x, y_of(shown(k)));
        }
    }
}

void normalise_spectrum(std::vector<double>& spectrum, bool by_span, double& spectrum_min, double& spectrum_max)
{
    // Starting from 0 keeps zero inside the range, so an entirely negative spectrum has maximum 0.
    spectrum_max = 0.0;
    spectrum_min = 0.0;
    for (double v : spectrum) {
        spectrum_max = std::max(spectrum_max, v);
        spectrum_min = std::min(spectrum_min, v);
    }
    const double span = by_span ? spectrum_max - spectrum_min : spectrum_max;
    // Values -1 and 3 become -0.25 and 0.75 by span. Without a positive span nothing is divided;
    // the reported limits stay unscaled.
    if (span > 0.0) {
        for (double& v : spectrum)
            v /= span;
    }
}
