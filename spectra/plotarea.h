#ifndef QUARVEX_PLOTAREA_H
#define QUARVEX_PLOTAREA_H

// The energy along a reaction path, in the movie panel: a curve through the
// points with an "x" on the frame shown.

#include <QWidget>
#include <vector>

class QPainter;

class PlotArea : public QWidget {
    Q_OBJECT

public:
    explicit PlotArea(QWidget* parent);

    // Joins the first n points; the scales cover every value given.
    void set_data(int n, std::vector<double> energy, std::vector<double> coord);
    void set_point(int frame) { mark_frame = frame; }
    void update_point(int frame);
    void paint_window(QPainter* painter);
    void plot_xaxis(QPainter* painter, int left, int right, int top, int bottom);
    void plot_yaxis(QPainter* painter, int left, int right, int top, int bottom);

    int area_left = 0;
    int area_right = 0;
    int area_top = 0;
    int area_bottom = 0;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int n_plot = 0;
    int mark_frame = 1;
    std::vector<double> energy;
    std::vector<double> coord;
    double emin = 0.0, emax = 0.0, erange = 0.0;
    double cmin = 0.0, cmax = 0.0, crange = 0.0;
};

#endif
