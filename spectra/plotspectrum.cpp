/*
 * Computes one spectrum as a grid of equally spaced values and draws it with its axes. The
 * constructor takes axis and baseline from the type table, then prepare_spectrum fills the grid:
 * sticks at whole-number positions for types 1 to 3, smooth bands for type 4. Painting and the CSV
 * export read that stored grid, so prepare_spectrum has to run again after freqdata changes. The
 * layout depends on the public extent fields alone, which lets the same paint code serve the
 * screen and the exports.
 */
#include "spectra/plotspectrum.h"

#include "io/save_text.h"
#include "model/freqdata.h"
#include "spectra/conformer_spectra.h"
#include "spectra/spectrum_draw.h"
#include "spectra/spectrum_grid.h"

#include <QPainter>
#include <cmath>
#include <cstdio>

namespace {
// axis_start is the value at the left end of the axis and axis_end the one at the right. baseline
// is the zero level as a fraction of the plot height, measured from the top.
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
    // A code outside 1 to 4 gets the IR entry, so the table is not read out of bounds.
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
    // Called directly so that the extent is valid before Qt sends the first resize event; the
    // handler ignores its argument.
    resizeEvent(nullptr);
    const SpectrumType& t = type_of(spectrum_type);
    axis_start = t.axis_start;
    axis_end = t.axis_end;
    baseline = t.baseline;
    // The UV axis rises and the others fall, so the subtraction is turned round to keep the count
    // positive: 800 - 300 = 500 points for UV, 4000 for IR.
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
            // The value is checked before the cast because converting a NaN or a double beyond the
            // range of int is undefined. The cast drops the fraction, so 7.26 goes to slot 7, and
            // two nuclei there give a height of 2.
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
        // A strength that is not finite is refused too, since adding it would spoil the slot and
        // then spread through the broadening.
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
        // The peak height of the band, proportional to the oscillator strength.
        const double A = 1.3062974e8 * (f_e * 12398.4);
        for (int j = 0; j < npoints; ++j) {
            const double lambda = j + axis_start;
            // The band is a Gaussian in 1 / wavelength, so it looks wider towards long
            // wavelengths. For an excitation at 400, x is 0 at 400 and about -0.98 at 413, where
            // 0.39 of A is left. An excitation outside the axis is not dropped: its tail still
            // adds to the grid.
            const double x = (1.0 / lambda - 1.0 / lambda_e) / (1.0 / 12398.4);
            grid[j] += A * std::exp(-x * x);
        }
    }
}

void PlotSpectrum::prepare_spectrum()
{
    // Clearing first keeps repeated calls from adding up.
    spectrum.assign(npoints, 0.0);
    if (spectrum_type == 4) {
        add_uv_bands(spectrum);
    } else {
        place_sticks(spectrum);
    }
    // NMR sticks stay sharp and UV already consists of bands, so neither is broadened. Normalising
    // comes last because broadening changes the heights.
    if (spectrum_type == 1 || spectrum_type == 2)
        broaden_sticks(spectrum, spectrum_type == 1 ? ir_band_scale() : 4 * ir_band_scale());
    normalise_spectrum(spectrum, spectrum_type == 2, spectrum_min, spectrum_max);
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
    const PlotFrame frame = draw_frame(painter, x0, y0, w, h, frame_left, frame_right, frame_top, frame_bottom);
    const int xl = frame.xl, xr = frame.xr, yt = frame.yt, yb = frame.yb;
    painter->drawText(xl, static_cast<int>(yt - 0.1 * h), type_of(spectrum_type).title);
    painter->drawText(xl, static_cast<int>(yt - 0.05 * h), QString::fromStdString(freqdata->get_job_name()));
    plot_xaxis(painter, xl, xr, yb, h, w);
    if (spectrum_type != 2)
        plot_yaxis(painter, xl, yb, yt, h, w);

    // The signed distance from the baseline to the frame edge the curve runs towards, as a
    // fraction of the height: 0.9 - 0.25 = 0.65 downwards for IR, -(0.85 - 0.15) = -0.7 upwards
    // for NMR and UV.
    const double s = spectrum_type <= 2 ? frame_bottom - baseline : -(baseline - frame_top);
    const CurveStyle style = spectrum_type == 3 ? CURVE_STICKS : spectrum_type == 4 ? CURVE_STEPS : CURVE_POLYLINE;
    // The flag is true where the axis falls from left to right and slot 0 belongs at the right
    // end. For UV, slot 0 is 300 at the left.
    draw_curve(painter, spectrum, spectrum_type != 4, style, xl, xr, y0, h, s, baseline);
}

void PlotSpectrum::plot_xaxis(QPainter* painter, int x_left, int x_right, int y, int height, int)
{
    draw_x_axis(painter, axis_start, axis_end, x_left, x_right, y, height);
}

void PlotSpectrum::plot_yaxis(QPainter* painter, int x, int y_bottom, int y_top, int, int width)
{
    // Rounding down leaves a remainder: a span of 305 has steps of 30, so the ninth tick is 270
    // up. The 100 mark is therefore drawn at y_top itself and not at ten steps.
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

bool PlotSpectrum::write_csv_file(std::string file_name)
{
    // Slot 0 stands for the smaller end of the axis, whichever way it is drawn: the rows start at
    // 300 for UV and at 0 for the other types, and they rise by 1.
    const double low = std::min(axis_start, axis_end);
    std::string text;
    char line[512];
    for (int i = 0; i < npoints; ++i) {
        std::snprintf(line, sizeof line, "%10.4f, %10.4f\n", low + i, spectrum[i]);
        text += line;
    }
    return save_text(file_name, text, false);
}
