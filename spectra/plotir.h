#ifndef QUARVEX_PLOTIR_H
#define QUARVEX_PLOTIR_H

// The small IR plot at the top of the vibration panel: the broadened IR
// spectrum of the current vibrations in a vertical strip, wavenumbers running
// upwards and absorption growing to the left, a tick per mode at the right
// (red for an imaginary frequency, a negative wavenumber) and a red dot at
// the selected mode. A click selects the nearest mode.

#include <QWidget>
#include <vector>

class FreqData;
class QPainter;

class plotIr : public QWidget {
    Q_OBJECT

public:
    plotIr(QWidget* parent, FreqData* freqdata);

    // Range, broadened spectrum and the strongest mode as the selection.
    void init();
    int get_selectFreq() const { return selectFreq; }
    void set_selectFreq(int i) { selectFreq = i; }
    // Draws on any painter with the current pixel bounds.
    void paint_window(QPainter* painter);

    int get_npoints() const { return npoints; }
    int get_freqMin() const { return freqMin; }
    int get_freqMax() const { return freqMax; }
    const std::vector<double>& get_spectrum() const { return spectrum; }

signals:
    void changeFrequency();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void plot_xaxis(QPainter* painter, int left, int right, int top);
    void plot_yaxis(QPainter* painter, int top, int bottom, int left);
    // The height of wavenumber f on the frame from T to B.
    int height_of(double f, int top, int bottom) const;

    int selectFreq = 0;
    FreqData* freqdata;  // not owned
    int xLeft = 0;
    int xRight = 0;
    int yTop = 0;
    int yBottom = 0;
    int npoints = 0;
    int freqMin = 0;
    int freqMax = 0;
    std::vector<double> spectrum;
};

#endif
