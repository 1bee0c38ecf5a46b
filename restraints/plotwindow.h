#ifndef QUARVEX_PLOTWINDOW_H
#define QUARVEX_PLOTWINDOW_H

// The drawing of the scan plot window: an energy curve over a driven
// torsion, a scanned distance or a scanned angle, or the energy grid of two
// driven torsions (or two scanned distances) as a contour map or a wire-mesh
// surface. The data are copied out of the restraint store when the widget
// is made or its type changes; from then on it draws from its copy, on the
// screen and on the printer alike.
//
// Plot types: 0 energy over angle 1, 1 contour map of the driver grid,
// 2 surface of the driver grid, 4 energy over distance 1, 5 contour map of
// two distances scanned independently, 6 energy over the scanned angle.
// Any other type draws nothing.
//
// Energies or positions that are not finite take no part in the plot:
// curve points are left out, and the contours and the mesh skip every
// segment that touches such a grid cell.

#include <QWidget>

#include <utility>
#include <vector>

class Fixed;
class QPainter;
class plotWindowDialog;

class plotWindow : public QWidget {
    Q_OBJECT
public:
    plotWindow(plotWindowDialog* parent, Fixed* fixed, int type);
    ~plotWindow() override = default;

    void set_type(int type);
    void paint_window(QPainter* painter);

    // The drawing area; the printer replaces it while it draws.
    int get_right() const { return right; }
    int get_bottom() const { return bottom; }
    void set_right(int r) { right = r; }
    void set_bottom(int b) { bottom = b; }

    // Grid points along the two grid axes (0 when the type has no grid).
    int get_npoints1() const { return npts1; }
    int get_npoints2() const { return npts2; }
    double get_grid(int i, int j) const { return grid[i][j]; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void load();
    void load_driver_grid();
    void load_distance_grid();
    void plot_xaxis(QPainter* painter, int left, int right, int bottom, int top);
    void plot_yaxis1(QPainter* painter, int left, int bottom, int top);
    void plot_yaxis2(QPainter* painter, int left, int bottom, int top);
    // One set of vertical-axis ticks and labels with the rotated name.
    void plot_yaxis(QPainter* painter, int left, int bottom, int top, const std::vector<QString>& labels,
                    const QString& name);

    // Contour map (plotwindow_contour.cpp).
    void pltContour(QPainter* painter, int left, int right, int top, int bottom);
    void cntour(QPainter* painter, int left, int right, int top, int bottom, double level);
    bool cndraw(QPainter* painter, int left, int right, int top, int bottom, int i, int j, int direction,
                const std::vector<std::vector<double>>& z, std::vector<bool>& marks,
                std::vector<bool> boundary[2]);
    void cneuler(QPainter* painter, int left, int right, int top, int bottom, double fy, double fx, int mode);

    // Surface (plotwindow_surface.cpp).
    void surface_view(double m[4][4], double* sx, double* sy) const;
    void plot_surface_box(QPainter* painter, int left, int right, int top, int bottom, double sx, double sy,
                          double m[4][4]);
    void local_rot(double* x, double* y, double* z, double m[4][4]) const;
    void plot_surface(QPainter* painter, int left, int right, int top, int bottom, double sx, double sy,
                      double m[4][4]);
    void plot_xaxis_surf(QPainter* painter, int left, int right, int bottom, int top, double sx, double sy,
                         double m[4][4]);
    void plot_yaxis_surf(QPainter* painter, int left, int right, int top, int bottom, double sx, double sy,
                         double m[4][4]);

    int right;
    int left;
    int bottom;
    int top;
    int type;
    Fixed* fixed;

    double erange;
    double xrange;
    double a1range;  // highest minus lowest driver angle, without overflow
    double a2range;
    int a1low, a1high, a2low, a2high;
    double elow, ehigh;
    int first_ang1, last_ang1, step_ang1;
    int start_ang2, stop_ang2, step_ang2;
    double first_dist, last_dist, high_dist, low_dist;
    double low_angle, high_angle, first_angle, last_angle;
    // Ends of the two distances of a two-distance map.
    double dist1_start, dist1_stop, dist2_start, dist2_stop;
    int npts1;
    int npts2;
    std::vector<std::vector<double>> grid;
    std::vector<std::pair<int, double>> ang_curve;
    std::vector<std::pair<double, double>> dist_curve;
    std::vector<std::pair<double, double>> angle_curve;

    // The tracer's pen position in pixels.
    int pen_x;
    int pen_y;
};

#endif
