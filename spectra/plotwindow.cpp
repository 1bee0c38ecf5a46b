/*
 * Adds the spectra of the flagged conformers into one grid, each weighted by its energy, and draws
 * the sum. The constructor fixes the axis and the number of slots and then builds the first grid.
 * For another choice of conformers, prepare_spectrum takes the new flags and rebuilds the grid,
 * but it does not repaint, so the caller has to ask for that. Painting uses the stored grid and
 * the current extent without going back to the conformers.
 */
#include "spectra/plotwindow.h"

#include "model/gcontrol.h"
#include "spectra/conformer_spectra.h"
#include "spectra/spectrum_draw.h"

#include <QDialog>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {
// As the axis ends at 0 and a slot is one unit wide, axis_start is also the number of slots. A
// null element sends place_sticks down the vibrational path.
struct AverageType {
    const char* title;
    double axis_start;
    double baseline;
    const char* element;  // the NMR nucleus, none for IR and VCD
};

// Types 1 to 4: IR, VCD, carbon NMR, proton NMR; every axis ends at 0.
const AverageType types[] = {
    {"Boltzmann Weighted IR Sprectrum", 4000.0, 0.25, nullptr},
    {"Boltzmann Weighted VCD Sprectrum", 4000.0, 0.5, nullptr},
    {"Boltzmann Weighted C NMR Sprectrum", 200.0, 0.85, "C"},
    {"Boltzmann Weighted H NMR Sprectrum", 50.0, 0.85, "H"},
};

const AverageType& type_of(int code)
{
    return types[code >= 1 && code <= 4 ? code - 1 : 0];
}

bool flagged(const std::deque<bool>& flags, int i)
{
    // The flags may be fewer than the conformers; one beyond their end counts as not selected.
    return i < static_cast<int>(flags.size()) && flags[i];
}
}  // namespace

PlotWindow::PlotWindow(std::deque<bool>& flags, QDialog* parent, gControl* gcontrol, int spectrum_type)
    : QWidget(parent), selection(flags), gcontrol(gcontrol), spectrum_type(spectrum_type)
{
    setMinimumSize(600, 200);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    QFont f = font();
    f.setPointSize(10);
    setFont(f);
    resizeEvent(nullptr);
    const AverageType& t = type_of(spectrum_type);
    axis_start = t.axis_start;
    axis_end = 0.0;
    baseline = t.baseline;
    npoints = static_cast<int>(axis_start - axis_end);
    prepare_spectrum(selection);
}

PlotWindow::~PlotWindow() = default;

int PlotWindow::place_sticks(const std::deque<bool>& flags)
{
    const int n = gcontrol->get_nconformer();
    const int natom = gcontrol->get_natom();
    bool any = false;
    double lowest = 0.0;
    for (int i = 0; i < n; ++i) {
        // The reference energy comes from the flagged conformers alone: with -1.5 and -1.2 flagged
        // and -2.0 not, it is -1.5. Until one is found, any is false and the first flagged energy
        // is taken whatever its sign, so the starting 0.0 never competes.
        if (flagged(flags, i) && (!any || gcontrol->get_conformer_qm_energy(i) < lowest))
            lowest = gcontrol->get_conformer_qm_energy(i);
        any = any || flagged(flags, i);
    }
    const char* element = type_of(spectrum_type).element;
    int dropped = 0;
    for (int i = 0; i < n; ++i) {
        if (!flagged(flags, i))
            continue;
        // The weights are not divided by their sum here; the final scale is left to
        // normalise_spectrum.
        const double w = boltzmann_weight(gcontrol->get_conformer_qm_energy(i), lowest);
        if (!element) {
            // The helper adds straight into the member grid and returns how many sticks it left
            // out.
            dropped += add_conformer_sticks(*gcontrol, i, w, spectrum_type == 2, spectrum);
            continue;
        }
        for (int a = 0; a < natom; ++a) {
            if (gcontrol->get_atom_name(a) != element)
                continue;
            const double v = gcontrol->get_conformer_nmrShift(i, a);
            // The limits are tested before the cast, which is undefined for NaN or values too
            // large for int; -1 leads to the branch that counts the stick as dropped.
            const int idx = std::isfinite(v) && std::fabs(v) <= 1e6 ? static_cast<int>(v) : -1;
            if (idx < 0 || idx >= npoints) {
                ++dropped;
                continue;
            }
            // Nuclei in the same slot add up. Two at 128.4 and 128.9 in a conformer of weight 0.5
            // raise slot 128 by 1.0.
            spectrum[idx] += w;
        }
    }
    return dropped;
}

void PlotWindow::prepare_spectrum(std::deque<bool> flags)
{
    // place_sticks adds to what is there, so the grid has to be zero first. The flags serve this
    // call only and do not alter selection.
    spectrum.assign(npoints, 0.0);
    // Dropped sticks are counted over all flagged conformers and passed on as one total, not one
    // report per atom.
    report_dropped_sticks(type_of(spectrum_type).title, place_sticks(flags));
    if (spectrum_type == 1 || spectrum_type == 2)
        broaden_sticks(spectrum, spectrum_type == 1 ? ir_band_scale() : 4 * ir_band_scale());
    normalise_spectrum(spectrum, spectrum_type == 2, spectrum_min, spectrum_max);
}

void PlotWindow::set_plot_xmax(int x)
{
    plot_xmax = x;
    // The width follows from both bounds, so plot_xmin must be set before this is called.
    plot_width = plot_xmax - plot_xmin;
}

void PlotWindow::set_plot_ymax(int y)
{
    plot_ymax = y;
    plot_height = plot_ymax - plot_ymin;
}

void PlotWindow::resizeEvent(QResizeEvent*)
{
    // The minima come first because the two setters below subtract them.
    plot_xmin = 0;
    plot_ymin = 0;
    set_plot_xmax(width() - 1);
    set_plot_ymax(height() - 1);
}

void PlotWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint_window(&painter);
}

void PlotWindow::paint_window(QPainter* painter)
{
    const int w = plot_width, h = plot_height, x0 = plot_xmin, y0 = plot_ymin;
    const PlotFrame frame = draw_frame(painter, x0, y0, w, h, frame_left, frame_right, frame_top, frame_bottom);
    const int xl = frame.xl, yt = frame.yt;
    painter->drawText(xl, static_cast<int>(yt - 0.1 * h), type_of(spectrum_type).title);
    painter->drawText(xl, static_cast<int>(yt - 0.05 * h), QString::fromStdString(gcontrol->get_job_name()));
    // The axis lies on the zero level, inside the frame.
    const int xl_in = x0 + static_cast<int>((frame_left + 0.05) * w);
    // The curve gets these same inner bounds, which keeps its slots in line with the axis ticks.
    const int xr_in = x0 + static_cast<int>((frame_right - 0.05) * w);
    plot_xaxis(painter, xl_in, xr_in, static_cast<int>(y0 + static_cast<int>(baseline * h) - 0.01 * h), h, w);
    // IR and VCD are measured downwards to the frame bottom, the NMR types upwards to the frame
    // top, hence the minus sign.
    const double s = spectrum_type <= 2 ? frame_bottom - baseline : -(baseline - frame_top);
    draw_curve(painter, spectrum, true, spectrum_type <= 2 ? CURVE_POLYLINE : CURVE_STICKS, xl_in, xr_in, y0, h, s,
               baseline);
}

void PlotWindow::plot_xaxis(QPainter* painter, int x_left, int x_right, int y, int height, int)
{
    // The range runs from axis_start down to 0, so values fall to the right, in the same direction
    // as the curve.
    draw_x_axis(painter, axis_start, axis_end, x_left, x_right, y, height);
}
