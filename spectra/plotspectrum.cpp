#include "spectra/plotspectrum.h"

#include "model/freqdata.h"
#include "spectra/spectrum_grid.h"

#include <QPainter>
#include <cmath>
#include <cstdio>
#include <fstream>

namespace {
struct SpectrumType {
    const char* title;
    double axis_start;
    double axis_end;
    double baseline;
};

// Types 1 to 4: IR, VCD, NMR, UV.
const SpectrumType types[] = {
    {"IR Spectrum: ", 4000.0, 0.0, 0.25},
    {"VCD Spectrum: ", 4000.0, 0.0, 0.5},
    {"NMR Spectrum: ", 200.0, 0.0, 0.85},
    {"UV Spectrum: ", 300.0, 800.0, 0.85},
};

const SpectrumType& type_of(int code)
{
    return types[code >= 1 && code <= 4 ? code - 1 : 0];
}
}  // namespace

PlotSpectrum::PlotSpectrum(QWidget* parent, FreqData* freqdata, int spectrum_type)
    : QWidget(parent), freqdata(freqdata), spectrum_type(spectrum_type)
{
    setMinimumSize(1200, 400);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    QFont f = font();
    f.setPointSize(10);
    setFont(f);
    resizeEvent(nullptr);
    const SpectrumType& t = type_of(spectrum_type);
    axis_start = t.axis_start;
    axis_end = t.axis_end;
    baseline = t.baseline;
    npoints = spectrum_type == 4 ? static_cast<int>(axis_end - axis_start) : static_cast<int>(axis_start - axis_end);
    prepare_spectrum();
}

PlotSpectrum::~PlotSpectrum() = default;

void PlotSpectrum::place_sticks(std::vector<double>& grid) const
{
    const char* plot = type_of(spectrum_type).title;
    if (spectrum_type == 3) {
        for (int n = 0; n < freqdata->get_num_nmr(); ++n) {
            const double v = freqdata->get_nmr_shift(n);
            const int idx = std::isfinite(v) && std::fabs(v) <= 100000.0 ? static_cast<int>(v) : -1;
            if (idx < 0 || idx >= npoints) {
                report_off_grid(plot, "nucleus", n, v);
                continue;
            }
            grid[idx] += 1.0;
        }
        return;
    }
    for (int m = 0; m < freqdata->get_nvib(); ++m) {
        const double f = freqdata->get_frequency(m);
        const double s = spectrum_type == 1 ? mode_intensity(*freqdata, m) : mode_rot_strength(*freqdata, m);
        const int idx = usable_frequency(f) ? static_cast<int>(f) : -1;
        if (idx < 0 || idx >= npoints || !std::isfinite(s)) {
            report_off_grid(plot, "mode", m, f);
            continue;
        }
        grid[idx] += s;
    }
}

void PlotSpectrum::add_uv_bands(std::vector<double>& grid) const
{
    for (int e = 0; e < freqdata->get_nuvFreq(); ++e) {
        const double lambda_e = freqdata->get_uvFreq(e);
        const double f_e = freqdata->get_osc_strength(e);
        if (!std::isfinite(lambda_e) || !std::isfinite(f_e)) {
            report_off_grid(type_of(spectrum_type).title, "excitation", e, lambda_e);
            continue;
        }
        const double A = 1.3062974e8 * (f_e * 12398.4);
        for (int j = 0; j < npoints; ++j) {
            const double lambda = j + axis_start;
            const double x = (1.0 / lambda - 1.0 / lambda_e) / (1.0 / 12398.4);
            grid[j] += A * std::exp(-x * x);
        }
    }
}

void PlotSpectrum::prepare_spectrum()
{
    spectrum.assign(npoints, 0.0);
    if (spectrum_type == 4) {
        add_uv_bands(spectrum);
    } else {
        place_sticks(spectrum);
    }
    if (spectrum_type == 1 || spectrum_type == 2) {
        const double b =
            (6.02214199e23 * 78.9568350282722) / ((6.62606876e-34 * 3000.0) * 2.99792458e10) * 1e-47;
        const double factor = spectrum_type == 1 ? b : 4 * b;
        std::vector<double> work = lorentzian_sums(spectrum);
        for (double& v : work)
            v = factor * v;
        spectrum = work;
    }
    spectrum_max = 0.0;
    spectrum_min = 0.0;
    for (double v : spectrum) {
        spectrum_max = std::max(spectrum_max, v);
        spectrum_min = std::min(spectrum_min, v);
    }
    const double span = spectrum_type == 2 ? spectrum_max - spectrum_min : spectrum_max;
    if (span > 0.0) {
        for (double& v : spectrum)
            v /= span;
    }
}

void PlotSpectrum::resizeEvent(QResizeEvent*)
{
    plot_xmin = 0;
    plot_ymin = 0;
    plot_xmax = width() - 1;
    plot_ymax = height() - 1;
    plot_width = plot_xmax - plot_xmin;
    plot_height = plot_ymax - plot_ymin;
}

void PlotSpectrum::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint_window(&painter);
}

void PlotSpectrum::paint_window(QPainter* painter)
{
    const int w = plot_width, h = plot_height, x0 = plot_xmin, y0 = plot_ymin;
    painter->setPen(QPen(QBrush(Qt::black, Qt::SolidPattern), 1.0, Qt::SolidLine, Qt::RoundCap, Qt::BevelJoin));
    const int xl = x0 + static_cast<int>(frame_left * w);
    const int xr = x0 + static_cast<int>(frame_right * w);
    const int yt = y0 + static_cast<int>(frame_top * h);
    const int yb = y0 + static_cast<int>(frame_bottom * h);
    painter->drawLine(xl, yt, xr, yt);
    painter->drawLine(xr, yt, xr, yb);
    painter->drawLine(xr, yb, xl, yb);
    painter->drawLine(xl, yb, xl, yt);
    painter->drawText(xl, static_cast<int>(yt - 0.1 * h), type_of(spectrum_type).title);
    painter->drawText(xl, static_cast<int>(yt - 0.05 * h), QString::fromStdString(freqdata->get_job_name()));
    plot_xaxis(painter, xl, xr, yb, h, w);
    if (spectrum_type != 2)
        plot_yaxis(painter, xl, yb, yt, h, w);

    const double s = spectrum_type <= 2 ? frame_bottom - baseline : -(baseline - frame_top);
    auto y_of = [&](double v) { return y0 + static_cast<int>((v * s + baseline) * h); };
    const double dx = static_cast<double>(xr - xl) / npoints;
    auto shown = [&](int k) { return spectrum[spectrum_type == 4 ? k : npoints - 1 - k]; };
    for (int k = 0; k < npoints; ++k) {
        const int x = static_cast<int>(xl + dx * k);
        if (spectrum_type == 3) {
            painter->drawLine(x, y_of(0.0), x, y_of(shown(k)));
        } else if (k > 0 && spectrum_type == 4) {
            painter->drawLine(x, y_of(shown(k - 1)), x, y_of(shown(k)));
        } else if (k > 0) {
            const int xp = static_cast<int>(xl + dx * (k - 1));
            painter->drawLine(xp, y_of(shown(k - 1)), x, y_of(shown(k)));
        }
    }
}

void PlotSpectrum::plot_xaxis(QPainter* painter, int x_left, int x_right, int y, int height, int)
{
    painter->drawLine(x_left, y, x_right, y);
    auto tick = [&](int x, const QString& label) {
        painter->drawLine(x, y, x, static_cast<int>(y - 0.02 * height));
        painter->drawText(x, static_cast<int>(y - 0.04 * height), label);
    };
    tick(x_left, QString::number(axis_start, 'g', 6));
    tick(x_right, QString::number(axis_end, 'g', 6));
    const int step = (x_right - x_left) / 4;
    const int dv = static_cast<int>((axis_start - axis_end) / 4.0);
    for (int i = 1; i <= 3; ++i)
        tick(static_cast<int>(x_left + step * i), QString::number(static_cast<int>(axis_start - i * dv)));
}

void PlotSpectrum::plot_yaxis(QPainter* painter, int x, int y_bottom, int y_top, int, int width)
{
    const int step = (y_bottom - y_top) / 10;
    const int tick_x = static_cast<int>(x - 0.005 * width);
    const int label_x = static_cast<int>(x - 0.025 * width);
    painter->drawLine(tick_x, y_bottom, x, y_bottom);
    painter->drawText(label_x, y_bottom + 5, "0");
    for (int i = 1; i <= 9; ++i) {
        const int y = y_bottom - i * step;
        painter->drawLine(tick_x, y, x, y);
        painter->drawText(label_x, y + 5, QString::number(10 * i));
    }
    painter->drawLine(tick_x, y_top, x, y_top);
    painter->drawText(static_cast<int>(x - 0.028 * width), y_top + 5, "100");
    painter->save();
    painter->translate(x - 0.03 * width, y_bottom - 4.0 * step);
    painter->rotate(270.0);
    painter->drawText(0, 0, "Relative Absorbance");
    painter->restore();
}

void PlotSpectrum::write_csv_file(std::string file_name)
{
    std::ofstream out(file_name, std::ios::out | std::ios::trunc);
    if (!out)
        return;
    const double low = std::min(axis_start, axis_end);
    char line[512];
    for (int i = 0; i < npoints; ++i) {
        std::snprintf(line, sizeof line, "%10.4f, %10.4f", low + i, spectrum[i]);
        out << line << std::endl;
    }
}
