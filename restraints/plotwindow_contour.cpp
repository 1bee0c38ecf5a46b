#include "restraints/plotwindow.h"

#include "restraints/plotscale.h"

#include <QPainter>

#include <cmath>

// The contour map: ten levels traced through the linearly interpolated
// crossings on the cell edges of the energy grid. Grid point (i, j) lies at
// i / (P - 1) of the frame's width and j / (Q - 1) of its height.

namespace {

// Steps of the four grid directions 1 +i, 2 +j, 3 -i, 4 -j, read at L - 1
// for direction L and at L for direction L + 1.
const int di[5] = {1, 0, -1, 0, 1};
const int dj[6] = {0, 1, 0, -1, 0, 1};

bool below(double v)
{
    return v < 0.0;
}

// An edge is crossed when both ends are finite and lie on either side.
bool crossed(double a, double b)
{
    return std::isfinite(a) && std::isfinite(b) && below(a) != below(b);
}

}  // namespace

void plotWindow::pltContour(QPainter* painter, int left_, int right_, int top_, int bottom_)
{
    static const Qt::GlobalColor colours[4] = {Qt::red, Qt::blue, Qt::green, Qt::yellow};
    const double spacing = (ehigh - elow) / 10.0;
    for (int k = 0; k < 10; ++k) {
        painter->setPen(QPen(colours[k % 4], 1, Qt::SolidLine, Qt::RoundCap, Qt::BevelJoin));
        cntour(painter, left_, right_, top_, bottom_, elow + 0.5 * spacing + k * spacing);
    }
}

void plotWindow::cntour(QPainter* painter, int left_, int right_, int top_, int bottom_, double level)
{
    const int p = npts1;
    const int q = npts2;
    // The tracer works on a copy shifted by the level, so the loaded grid
    // stays exactly as read.
    std::vector<std::vector<double>> z = grid;
    for (auto& row : z)
        for (double& v : row)
            v -= level;

    std::vector<bool> marks(static_cast<std::size_t>(p) * q, false);
    std::vector<bool> boundary[2] = {std::vector<bool>(p, false), std::vector<bool>(p, false)};
    for (int i = 0; i < p; ++i)
        for (int j = 0; j < q - 1; ++j)
            marks[j * p + i] = crossed(z[i][j], z[i][j + 1]);
    for (int i = 0; i < p - 1; ++i) {
        boundary[0][i] = crossed(z[i][0], z[i + 1][0]);
        boundary[1][i] = crossed(z[i][q - 1], z[i + 1][q - 1]);
    }

    // Lines ending on the bottom or top, then on the left or right side.
    for (int i = 0; i < p - 1; ++i) {
        if (boundary[0][i])
            cndraw(painter, left_, right_, top_, bottom_, i, 0, 1, z, marks, boundary);
        if (boundary[1][i])
            cndraw(painter, left_, right_, top_, bottom_, i + 1, q - 1, 3, z, marks, boundary);
    }
    for (int j = 0; j < q - 1; ++j) {
        if (marks[j * p])
            cndraw(painter, left_, right_, top_, bottom_, 0, j + 1, 4, z, marks, boundary);
        if (marks[j * p + p - 1])
            cndraw(painter, left_, right_, top_, bottom_, p - 1, j, 2, z, marks, boundary);
    }
    // Closed lines. A line cut off by a cell without an energy is traced
    // from its start the other way as well, so both of its pieces appear.
    for (int i = 1; i < p - 1; ++i) {
        for (int j = 0; j < q - 1; ++j) {
            if (!marks[j * p + i])
                continue;
            if (!cndraw(painter, left_, right_, top_, bottom_, i, j, 2, z, marks, boundary)) {
                marks[j * p + i] = true;
                cndraw(painter, left_, right_, top_, bottom_, i, j + 1, 4, z, marks, boundary);
            }
        }
    }
}

// Follows one line from the crossing on the edge leaving (i, j) in
// direction L. False when it stopped at a cell with a corner that holds no
// finite energy.
bool plotWindow::cndraw(QPainter* painter, int left_, int right_, int top_, int bottom_, int i, int j, int L,
                        const std::vector<std::vector<double>>& z, std::vector<bool>& marks,
                        std::vector<bool> boundary[2])
{
    const int p = npts1;
    const int q = npts2;
    int mode = 1;
    for (;;) {
        const double z1 = z[i][j];
        const double z2 = z[i + di[L - 1]][j + dj[L - 1]];
        const double t = z1 / (z1 - z2);
        cneuler(painter, left_, right_, top_, bottom_, (j + t * dj[L - 1]) / (q - 1), (i + t * di[L - 1]) / (p - 1),
                mode);

        if (L == 2 || L == 4) {
            const int index = (L == 2 ? j : j - 1) * p + i;
            if (!marks[index])
                return true;
            marks[index] = false;
            if ((L == 2 && i == 0) || (L == 4 && i == p - 1))
                return true;
        } else if (L == 3 && j == 0) {
            boundary[0][i - 1] = false;
            return true;
        } else if (L == 1 && j == q - 1) {
            boundary[1][i] = false;
            return true;
        }
        mode = 2;

        const int i4 = i + di[L], j4 = j + dj[L];
        const int i3 = i4 + di[L - 1], j3 = j4 + dj[L - 1];
        const double z3 = z[i3][j3];
        const double z4 = z[i4][j4];
        if (!std::isfinite(z3) || !std::isfinite(z4))
            return false;

        enum { TURN, BACK, STRAIGHT } exit;
        if (below(z3) == below(z4))
            exit = (below(z3) != below(z1)) ? TURN : BACK;
        else if (below(z1) == below(z4))
            exit = STRAIGHT;
        else {
            // A saddle cell: the sign of z1 z3 - z2 z4 decides the pairing.
            const double s = z1 * z3 - z2 * z4;
            exit = s < 0.0 ? TURN : (s > 0.0 ? BACK : STRAIGHT);
        }
        switch (exit) {
        case TURN:
            L = L == 4 ? 1 : L + 1;
            break;
        case BACK:
            i = i3;
            j = j3;
            L = L == 1 ? 4 : L - 1;
            break;
        case STRAIGHT:
            i = i4;
            j = j4;
            break;
        }
    }
}

void plotWindow::cneuler(QPainter* painter, int left_, int right_, int top_, int bottom_, double fy, double fx,
                         int mode)
{
    const int x = scale_to_pixel(fx, left_, right_);
    const int y = scale_to_pixel(fy, bottom_, top_);
    if (mode == 2)
        painter->drawLine(pen_x, pen_y, x, y);
    pen_x = x;
    pen_y = y;
}
