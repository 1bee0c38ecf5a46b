#ifndef QUARVEX_PLOTSPECTRUM_H
#define QUARVEX_PLOTSPECTRUM_H

// One spectrum of the current structure (1 IR, 2 VCD, 3 NMR, 4 UV) on a grid
// of one point per cm-1, ppm or nm: sticks broadened into bands, normalised,
// and drawn with its frame and axes on any painter. It also writes the grid
// as a CSV file.

#include <QWidget>
#include <string>
#include <vector>

class FreqData;
class QPainter;

class PlotSpectrum : public QWidget {
    Q_OBJECT

public:
    PlotSpectrum(QWidget* parent, FreqData* freqdata, int spectrum_type);
    ~PlotSpectrum() override;

    void prepare_spectrum();
    void paint_window(QPainter* painter);
    void plot_xaxis(QPainter* painter, int x_left, int x_right, int y, int height, int width);
    void plot_yaxis(QPainter* painter, int x, int y_bottom, int y_top, int height, int width);
    // The spectrum as "x, y" lines through the one safe save; false when the
    // file could not be written (the user has been told).
    bool write_csv_file(std::string file_name);

    const std::vector<double>& get_spectrum() const { return spectrum; }
    int get_npoints() const { return npoints; }

    // The pixel extent; the exports set it for their target and put it back.
    int plot_xmin = 0;
    int plot_xmax = 0;
    int plot_ymin = 0;
    int plot_ymax = 0;
    int plot_width = 0;
    int plot_height = 0;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Adds the sticks of the type to the grid, leaving out those off it.
    void place_sticks(std::vector<double>& grid) const;
    void add_uv_bands(std::vector<double>& grid) const;

    FreqData* freqdata;  // not owned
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
    int npoints = 0;
    std::vector<double> spectrum;
};

#endif
