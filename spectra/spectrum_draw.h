#ifndef QUARVEX_SPECTRUM_DRAW_H
#define QUARVEX_SPECTRUM_DRAW_H

// Drawing shared by the spectrum plots: the frame, the x axis with its five
// labels, the curve of a grid, and the normalisation of a grid before it is
// drawn.

#include <vector>

class QPainter;

// The frame's pixel edges for a plot of the given extent and fractions.
struct PlotFrame {
    int xl, xr, yt, yb;
};

// Sets the black plot pen and draws the frame at the fractions left, right,
// top and bottom of the extent from (x0, y0) of w by h pixels.
PlotFrame draw_frame(QPainter* painter, int x0, int y0, int w, int h, double left, double right, double top,
                     double bottom);

// Axis line from x_left to x_right at y, ticks at the ends and the three
// quarter positions, labels from axis_start on the left to axis_end.
void draw_x_axis(QPainter* painter, double axis_start, double axis_end, int x_left, int x_right, int y, int height);

enum CurveStyle { CURVE_POLYLINE, CURVE_STICKS, CURVE_STEPS };

// Draws the grid between xl and xr; reversed shows the last point on the
// left. A value v is drawn at y0 + (v * scale + baseline) * height.
void draw_curve(QPainter* painter, const std::vector<double>& spectrum, bool reversed, CurveStyle style, int xl,
                int xr, int y0, int height, double scale, double baseline);

// Records the grid's extremes (from 0) and divides it by its maximum, or
// by its span when by_span, when that is above 0.
void normalise_spectrum(std::vector<double>& spectrum, bool by_span, double& spectrum_min, double& spectrum_max);

#endif
