#ifndef QUARVEX_PLOTWINDOW_H
#define QUARVEX_PLOTWINDOW_H

// The Boltzmann-weighted spectrum of the marked conformers of a conformer
// set (1 IR, 2 VCD, 3 carbon NMR, 4 proton NMR), drawn like the spectrum of
// the current structure.

#include <QWidget>
#include <deque>
#include <vector>

class QDialog;
class QPainter;
class gControl;

class PlotWindow : public QWidget {
    Q_OBJECT

public:
    PlotWindow(std::deque<bool>& flags, QDialog* parent, gControl* gcontrol, int spectrum_type);
    ~PlotWindow() override;

    // Recomputes the grid over the conformers flagged true; a conformer
    // without a flag counts as unflagged.
    void prepare_spectrum(std::deque<bool> flags);
    void paint_window(QPainter* painter);
    void plot_xaxis(QPainter* painter, int x_left, int x_right, int y, int height, int width);

    int get_plot_xmax() const { return plot_xmax; }
    int get_plot_ymax() const { return plot_ymax; }
    void set_plot_xmax(int x);
    void set_plot_ymax(int y);

    const std::vector<double>& get_spectrum() const { return spectrum; }
    double get_spectrum_min() const { return spectrum_min; }
    double get_spectrum_max() const { return spectrum_max; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Adds each flagged conformer's weighted sticks; returns those off the grid.
    int place_sticks(const std::deque<bool>& flags);

    std::deque<bool> selection;
    gControl* gcontrol;  // not owned
    int spectrum_type;
    double axis_start = 0.0;
    double axis_end = 0.0;
    double spectrum_min = 0.0;
    double spectrum_max = 0.0;
    double frame_left = 0.05;
    double frame_right = 0.95;
    double frame_top = 0.15;
    double frame_bottom = 0.9;
    double baseline = 0.0;
    int plot_xmin = 0;
    int plot_xmax = 0;
    int plot_ymin = 0;
    int plot_ymax = 0;
    int plot_width = 0;
    int plot_height = 0;
    int npoints = 0;
    std::vector<double> spectrum;
};

#endif
