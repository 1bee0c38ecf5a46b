#ifndef QUARVEX_PLOTSPEC_DIALOG_H
#define QUARVEX_PLOTSPEC_DIALOG_H

// The spectrum plot window: one IR, VCD, NMR or UV spectrum of the current
// structure with its PNG, print and CSV exports. It is a window of its own
// and is deleted when closed.

#include <QDialog>

class FreqData;
class PlotSpectrum;
class QPushButton;

class plotSpec_dialog : public QDialog {
    Q_OBJECT

public:
    plotSpec_dialog(QWidget* parent, FreqData* freqdata, int spectrum_type);

    PlotSpectrum* get_plot() const { return plot; }
    // Recomputes the spectrum after the vibration data changed.
    void update_dialog();

public slots:
    void imageSpec();
    void printSpec();
    void writeCSV();
    void finish();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    int spectrum_type;
    QPushButton* close_button;
    QPushButton* print_button;
    QPushButton* image_button;
    QPushButton* csv_button;
    PlotSpectrum* plot;
    FreqData* freqdata;  // not owned
};

#endif
