#ifndef QUARVEX_DLGGAUSSCONTROL_H
#define QUARVEX_DLGGAUSSCONTROL_H

// The conformer-set panel (tool page 16): the conformers of a Gaussian
// batch run with their energies and plot marks, the averaged IR, VCD and
// NMR plot windows that follow the marks, the structure of one conformer
// for the view, and the PRN files of the conformer spectra.

#include <QWidget>
#include <deque>
#include <functional>
#include <vector>

class AveragePlotDialog;
class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class gControl;

class dlgGaussControl : public QWidget {
    Q_OBJECT

public:
    dlgGaussControl(QWidget* parent, gControl* set);
    ~dlgGaussControl() override;

    // Refills the panel from the set; open plot windows follow the new set.
    void updateGaussControl();
    void prepare_ir_spectrum(int i, std::vector<double>& spectrum);
    void prepare_vcd_spectrum(int i, std::vector<double>& spectrum);

    const std::deque<bool>& get_plot_flags() const { return plot_flags; }
    QListWidget* get_conformer_list() const { return conformer_list; }
    // The open window of type 1 IR, 2 VCD, 3 C NMR, 4 H NMR, or none.
    AveragePlotDialog* get_plot_dialog(int type) const;

public slots:
    void select_all();
    void select_low();
    void select_toggle();
    void toggle_row(int row);
    void changeDisplay();
    void plotIR();
    void plotVCD();
    void plotNMR_C();
    void plotNMR_H();
    void finishIR_Dialog();
    void finishVCD_Dialog();
    void finishNMR_C_Dialog();
    void finishNMR_H_Dialog();
    void makePRN();

signals:
    void updateScreen();

private:
    struct PlotSlot {
        QCheckBox* box;
        AveragePlotDialog* dialog;
        bool open;
    };
    void rebuild_list();
    void update_plot_windows();
    // The click on a plot box: closes the open window or opens a new one.
    void toggle_window(PlotSlot& slot, const std::function<AveragePlotDialog*()>& create);
    void finish_window(PlotSlot& slot);

    gControl* gcontrol;  // not owned
    PlotSlot ir, vcd, nmr_c, nmr_h;
    QLabel* job_name;
    QLabel* natom_label;
    QLabel* nconformer_label;
    QListWidget* conformer_list;
    QRadioButton* all_button;
    QRadioButton* low_button;
    QRadioButton* toggle_button;
    QPushButton* display_button;
    QPushButton* prn_button;
    std::deque<bool> plot_flags;
    bool toggle_mode = false;
};

#endif
