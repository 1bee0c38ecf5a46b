/*
 * Turns the modes into a curve with one sample per wavenumber, draws it upright and lets a click
 * choose a mode. init() sets the range, the sample count, the curve and the selection, and has to
 * run again when the modes change; before the first run paint_window stops after the frame and
 * axes. Mode ticks and the dot are read from freqdata at paint time, while the curve is the one
 * from the last init(). A click stores the new selection before it emits changeFrequency, so a
 * receiver can read it with get_selectFreq().
 */
#include "spectra/plotir.h"

#include "model/freqdata.h"
#include "spectra/spectrum_grid.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

plotIr::plotIr(QWidget* parent, FreqData* freqdata) : QWidget(parent), freqdata(freqdata)
{
    setMinimumSize(30, 300);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    QFont f = font();
    f.setPointSize(10);
    setFont(f);
    xRight = width() - 1;
    yBottom = height() - 1;
}

void plotIr::init()
{
    spectrum.clear();
    selectFreq = 0;
    const int nvib = freqdata->get_nvib();
    double fmax = 0.0, fmin = 0.0;
    std::vector<bool> usable(nvib > 0 ? nvib : 0);
    for (int k = 0; k < nvib; ++k) {
        const double f = freqdata->get_frequency(k);
        // An unusable frequency must stay out of fmax and fmin, because they decide how far the
        // range and with it the sample count grow.
        usable[k] = usable_frequency(f);
        if (!usable[k]) {
            report_off_grid("IR plot", "corrupt frequency of mode", k, f);
            continue;
        }
        fmax = std::max(fmax, f);
        fmin = std::min(fmin, f);
    }
    freqMax = 4000;
    freqMin = 0;
    // The range grows in whole thousands: a highest mode at 4200 gives 5000.
    while (fmax > freqMax)
        freqMax += 1000;
    // A lowest value of -350 moves freqMin to -1000. One of -8 leaves it at 0, and that mode is
    // then reported as off the grid below.
    if (std::fabs(fmin) > 10.0) {
        while (freqMin > fmin)
            freqMin -= 1000;
    }
    npoints = freqMax - freqMin;
    std::vector<double> sticks(npoints, 0.0);
    double best = 0.0;
    for (int k = 0; k < nvib; ++k) {
        if (!usable[k])
            continue;
        const double f = freqdata->get_frequency(k);
        // The cast drops the fraction before the shift: with freqMin at -1000, a mode at -350.7
        // becomes -350 and goes to slot 650.
        const int idx = static_cast<int>(f) - freqMin;
        if (idx < 0 || idx >= npoints) {
            report_off_grid("IR plot", "mode", k, f);
            continue;
        }
        sticks[idx] = mode_intensity(*freqdata, k);
        // The strict comparison keeps the first of equally strong modes. When no intensity is
        // above 0 the selection stays at mode 0.
        if (sticks[idx] > best) {
            best = sticks[idx];
            selectFreq = k;
        }
    }
    const double K = 1e-47 * (78.9568350282722 * 6.02214199e23) / (3000 * 6.62606876e-34 * 2.99792458e10);
    spectrum = lorentzian_sums(sticks);
    double top = 0.0;
    for (double& v : spectrum) {
        v = K * v;
        top = std::max(top, v);
    }
    // Dividing by the peak cancels K, so K matters just for this threshold. A curve whose peak
    // does not pass it keeps its tiny values, which also avoids a division by zero.
    if (top > 1e-4) {
        for (double& v : spectrum)
            v /= top;
    }
}

void plotIr::resizeEvent(QResizeEvent*)
{
    xLeft = 0;
    xRight = width() - 1;
    yTop = 0;
    yBottom = height() - 1;
}

void plotIr::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint_window(&painter);
}

// Maps freqMin to bottom and the upper end of the range to top. With a range of 0 to 4000, top 20
// and bottom 220, wavenumber 1000 is 50 pixels up, at 170. npoints must not be zero.
int plotIr::height_of(double f, int top, int bottom) const
{
    return static_cast<int>(bottom - (f - freqMin) / npoints * (bottom - top));
}

void plotIr::paint_window(QPainter* painter)
{
    painter->setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::RoundCap, Qt::BevelJoin));
    const int L = xLeft + 20, R = xRight - 20, T = yTop + 20, B = yBottom - 20;
    painter->drawLine(L, T, R, T);
    painter->drawLine(R, T, R, B);
    painter->drawLine(R, B, L, B);
    painter->drawLine(L, B, L, T);
    plot_xaxis(painter, L, R, T);
    plot_yaxis(painter, T, B, L);
    // This has to come before the ticks, since height_of divides by npoints.
    if (npoints <= 0)
        return;

    const int nvib = freqdata->get_nvib();
    painter->drawLine(R - 5, T, R - 5, B);
    // The ticks of imaginary frequencies (negative wavenumbers) are red.
    const QPen plain = painter->pen();
    const QPen imaginary(Qt::red, 2);
    for (int k = 0; k < nvib; ++k) {
        const double f = freqdata->get_frequency(k);
        if (!usable_frequency(f))
            continue;
        const int y = height_of(f, T, B);
        painter->setPen(f < 0.0 ? imaginary : plain);
        painter->drawLine(R - 5, y, R - 15, y);
    }
    painter->setPen(plain);

    const int W = R - L;
    QPolygon curve;
    curve.reserve(npoints);
    for (int i = 0; i < npoints; ++i) {
        // A value of 0 lies 25 pixels left of R, clear of the mode ticks between R - 15 and R - 5.
        const int x = static_cast<int>(R - spectrum[i] * W - 25);
        const int y = i == 0 ? T : static_cast<int>(B - static_cast<double>(i) * (B - T) / npoints);
        curve << QPoint(x, y);
    }
    painter->drawPolyline(curve);

    // Nothing to mark when no mode is selected or the selection has no place.
    if (selectFreq < 0 || selectFreq >= nvib || !usable_frequency(freqdata->get_frequency(selectFreq)))
        return;
    const int y = height_of(freqdata->get_frequency(selectFreq), T, B);
    painter->setPen(QPen(Qt::red));
    painter->setBrush(QBrush(Qt::red, Qt::SolidPattern));
    painter->drawEllipse(QPoint(L + 5, y), 5, 5);
}

void plotIr::plot_xaxis(QPainter* painter, int left, int right, int top)
{
    painter->drawLine(left, top, left, top - 10);
    painter->drawText(left - 5, top - 15, "0");
    painter->drawLine(right, top, right, top - 10);
    painter->drawText(right - 5, top - 15, "1");
}

void plotIr::plot_yaxis(QPainter* painter, int top, int bottom, int left)
{
    // One label per thousand, counted down from freqMax: a range of 0 to 4000 gives 4000, 3000,
    // 2000 and 1000. The lower end is drawn after the loop at bottom itself, so the rounding of
    // step does not shift it.
    const int k = npoints / 1000;
    if (k <= 0)
        return;
    const int step = (bottom - top) / k;
    for (int i = 0; i < k; ++i) {
        const int y = top + i * step;
        painter->drawLine(left, y, left - 10, y);
        painter->drawText(left - 15, y, QString::number(freqMax - 1000 * i));
    }
    painter->drawLine(left, bottom, left - 10, bottom);
    painter->drawText(left - 15, bottom, QString::number(freqMin));
}

void plotIr::mousePressEvent(QMouseEvent* event)
{
    const double h = height();
    // The click becomes a distance above freqMin in wavenumbers. In a widget 360 high with 4000
    // points, a click at y = 180 gives 150 / 300 * 4000 = 2000.
    const double p = (h - 30 - event->pos().y()) / (h - 60) * npoints;
    // The starting value is also a limit: without a mode closer than this, sel stays -1 and
    // paint_window draws no dot. A NaN frequency fails the comparison and cannot be chosen.
    double best = 10000.0;
    int sel = -1;
    for (int i = 0; i < freqdata->get_nvib(); ++i) {
        const double d = std::fabs(p - (freqdata->get_frequency(i) - freqMin));
        if (d < best) {
            best = d;
            sel = i;
        }
    }
    selectFreq = sel;
    emit changeFrequency();
    update();
}
