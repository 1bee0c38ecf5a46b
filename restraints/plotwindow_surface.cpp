/*
 * Sets up one view of the unit cube and draws a box, the energy mesh and two labelled axes through
 * it. surface_view comes first: it fills the matrix m and the divisors sx and sy, and the drawing
 * methods need those same values for their lines to meet. They pack them with the frame's edges
 * into a Projection, which turns cube coordinates into pixels. The grid, its counts and the angle
 * limits are only read here.
 */
#include "restraints/plotwindow.h"

#include "model/matrix.h"
#include "restraints/plotscale.h"

#include <QPainter>

#include <cmath>

// The wire-mesh surface of the energy grid, seen obliquely in a parallel
// projection of the unit cube: x the angle-1 fraction (to the right), y the
// angle-2 fraction (towards the viewer), z the energy fraction (up).

namespace {

// Turns a point of the unit cube about the cube's centre.
void rotate_in_cube(double* x, double* y, double* z, double m[4][4])
{
    // All three inputs are copied before the first is overwritten, because every rotated
    // coordinate depends on all of them.
    const double p[3] = {*x - 0.5, *y - 0.5, *z - 0.5};
    double r[3];
    for (int k = 0; k < 3; ++k)
        r[k] = p[0] * m[k][0] + p[1] * m[k][1] + p[2] * m[k][2] + m[k][3];
    *x = r[0] + 0.5;
    *y = r[1] + 0.5;
    *z = r[2] + 0.5;
}

// A point of the cube on the screen: rotated, then projected along z.
struct Projection {
    // m points at the caller's matrix rather than a copy, so a Projection must not outlive it.
    int left, right, top, bottom;
    double sx, sy;
    double (*m)[4];

    QPoint operator()(double x, double y, double z) const
    {
        // The arguments are by-value copies, so rotating them in place is harmless to the caller.
        // The rotated z is then dropped, which makes the projection parallel.
        rotate_in_cube(&x, &y, &z, m);
        return QPoint(scale_to_pixel(x / sx, left, right), scale_to_pixel(y / sy, bottom, top));
    }
};

}  // namespace

void plotWindow::surface_view(double m[4][4], double* sx, double* sy) const
{
    Matrix<double> rx(4, 4, 0.0), ry(4, 4, 0.0), rz(4, 4, 0.0), view(4, 4, 0.0);
    matrotat(rx, 1, 115.0);
    matrotat(ry, 2, -15.0);
    matriply(rx, ry, view);
    matrotat(rz, 3, 0.0);
    matriply(view, rz, view);
    // The first three entries of column 3 are what rotate_in_cube adds as a shift; zeroing them
    // keeps the cube's centre fixed.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m[r][c] = r < 3 && c == 3 ? 0.0 : view[r][c];
    // The divisors are twice the rotated x and y extent of the diagonal from (0,0,0) to (1,1,1).
    // An extent of 1.25 gives 2.5, which puts the centre at 0.5 / 2.5 = 0.2 of the frame.
    double x0 = 0.0, y0 = 0.0, z0 = 0.0, x1 = 1.0, y1 = 1.0, z1 = 1.0;
    local_rot(&x0, &y0, &z0, m);
    local_rot(&x1, &y1, &z1, m);
    *sx = 2.0 * (x1 - x0);
    *sy = 2.0 * (y1 - y0);
}

void plotWindow::local_rot(double* x, double* y, double* z, double m[4][4]) const
{
    rotate_in_cube(x, y, z, m);
}

void plotWindow::plot_surface_box(QPainter* painter, int left_, int right_, int top_, int bottom_, double sx,
                                  double sy, double m[4][4])
{
    const Projection corner{left_, right_, top_, bottom_, sx, sy, m};
    // The first four strokes close the y = 0 wall; the last two, with the separate line below,
    // complete the x = 0 wall, whose upright at the origin is already drawn.
    const QPoint path[7] = {corner(0, 0, 0), corner(1, 0, 0), corner(1, 0, 1), corner(0, 0, 1),
                            corner(0, 0, 0), corner(0, 1, 0), corner(0, 1, 1)};
    for (int k = 0; k + 1 < 7; ++k)
        painter->drawLine(path[k], path[k + 1]);
    painter->drawLine(corner(0, 0, 1), corner(0, 1, 1));
}

void plotWindow::plot_surface(QPainter* painter, int left_, int right_, int top_, int bottom_, double sx, double sy,
                              double m[4][4])
{
    const Projection project{left_, right_, top_, bottom_, sx, sy, m};
    // Grid point (i, j) at i / (P - 1) and j / (Q - 1) of the box, so that a
    // descending drive stays inside it as well.
    auto point = [&](int i, int j) {
        // The divisors need at least two values along both angles.
        return project(static_cast<double>(i) / (npts1 - 1), static_cast<double>(j) / (npts2 - 1),
                       fraction_of(grid[i][j], elow, erange));
    };
    // A segment with a non-finite end is left out, so a missing energy leaves a gap in the mesh.
    auto segment = [&](int i1, int j1, int i2, int j2) {
        if (std::isfinite(grid[i1][j1]) && std::isfinite(grid[i2][j2]))
            painter->drawLine(point(i1, j1), point(i2, j2));
    };
    // Lines along angle 2 first, then those along angle 1; a 3 by 4 grid gives at most 9 + 8
    // segments.
    for (int i = 0; i < npts1; ++i)
        for (int j = 0; j + 1 < npts2; ++j)
            segment(i, j, i, j + 1);
    for (int j = 0; j < npts2; ++j)
        for (int i = 0; i + 1 < npts1; ++i)
            segment(i, j, i + 1, j);
}

void plotWindow::plot_xaxis_surf(QPainter* painter, int left_, int right_, int bottom_, int top_, double sx,
                                 double sy, double m[4][4])
{
    const Projection at{left_, right_, top_, bottom_, sx, sy, m};
    painter->drawLine(at(0, 1, 0), at(1, 1, 0));
    // The label spacing is cut to whole degrees, so the last label is taken from last_ang1 itself:
    // 0 to 355 gives 0, 35, ... 315, then 355.
    const long long delta = (static_cast<long long>(last_ang1) - first_ang1) / 10;
    for (int k = 0; k <= 10; ++k) {
        const QPoint mark = at(k / 10.0, 1, 0);
        painter->drawLine(mark.x(), mark.y(), mark.x(), mark.y() + 5);
        const long long value = k < 10 ? first_ang1 + k * delta : last_ang1;
        painter->drawText(mark.x() - 5, mark.y() + 15, QString::number(value));
    }
    painter->drawText(left + static_cast<int>(0.5 * (right_ - left_)), top_ + 5, "Surface Plot");
}

void plotWindow::plot_yaxis_surf(QPainter* painter, int left_, int right_, int top_, int bottom_, double sx,
                                 double sy, double m[4][4])
{
    const Projection at{left_, right_, top_, bottom_, sx, sy, m};
    const QPoint from = at(1, 0, 0);
    const QPoint to = at(1, 1, 0);
    painter->drawLine(from.x() - 5, from.y(), to.x(), to.y());
    // Whole spacing again, with stop_ang2 itself as the eleventh label.
    const long long delta = (static_cast<long long>(stop_ang2) - start_ang2) / 10;
    for (int k = 0; k <= 10; ++k) {
        const QPoint mark = at(1, k / 10.0, 0);
        painter->drawLine(mark.x() - 5, mark.y(), mark.x(), mark.y());
        const double value = k < 10 ? static_cast<double>(start_ang2 + k * delta) : stop_ang2;
        painter->drawText(mark.x() + 5, mark.y() + 5, QString::number(value, 'g', 6));
    }
    // The shift and quarter turn apply to the label alone; without the restore, later drawing with
    // this painter would be turned too.
    painter->save();
    painter->translate((from.x() + to.x()) / 2 + 30, (from.y() + to.y()) / 2);
    painter->rotate(270);
    painter->drawText(0, 0, "Angle 2");
    painter->restore();
}
