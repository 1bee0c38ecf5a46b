#ifndef QUARVEX_AVERAGE_PLOT_DIALOGS_H
#define QUARVEX_AVERAGE_PLOT_DIALOGS_H

// The four windows of averaged conformer spectra (IR, VCD, carbon and
// proton NMR). Each holds one PlotWindow, follows the conformer panel's
// plot flags through update_dialog, and tells the panel when it is closed;
// closing only hides it, the panel deletes it.

#include <QDialog>
#include <deque>

class PlotWindow;
class QPushButton;
class gControl;

class AveragePlotDialog : public QDialog {
    Q_OBJECT

public:
    AveragePlotDialog(std::deque<bool>& flags, QWidget* parent, gControl* gcontrol, int spectrum_type);

    PlotWindow* get_plot() const { return plot; }
    void update_dialog(std::deque<bool>& flags);

public slots:
    void finish();
    void print_plot();

protected:
    void closeEvent(QCloseEvent* event) override;
    virtual void emit_done() = 0;

private:
    QPushButton* close_button;
    QPushButton* print_button;
    PlotWindow* plot;
    gControl* gcontrol;  // not owned
    std::deque<bool> selection;
};

class plotIR_Dialog : public AveragePlotDialog {
    Q_OBJECT
public:
    plotIR_Dialog(std::deque<bool>& flags, QWidget* parent, gControl* gcontrol);
public slots:
    void printIR() { print_plot(); }
signals:
    void dialogIR_done();

protected:
    void emit_done() override { emit dialogIR_done(); }
};

class plotVCD_Dialog : public AveragePlotDialog {
    Q_OBJECT
public:
    plotVCD_Dialog(std::deque<bool>& flags, QWidget* parent, gControl* gcontrol);
public slots:
    void printVCD() { print_plot(); }
signals:
    void dialogVCD_done();

protected:
    void emit_done() override { emit dialogVCD_done(); }
};

class plotNMR_C_Dialog : public AveragePlotDialog {
    Q_OBJECT
public:
    plotNMR_C_Dialog(std::deque<bool>& flags, QWidget* parent, gControl* gcontrol);
signals:
    void dialogNMR_C_done();

protected:
    void emit_done() override { emit dialogNMR_C_done(); }
};

class plotNMR_H_Dialog : public AveragePlotDialog {
    Q_OBJECT
public:
    plotNMR_H_Dialog(std::deque<bool>& flags, QWidget* parent, gControl* gcontrol);
signals:
    void dialogNMR_H_done();

protected:
    void emit_done() override { emit dialogNMR_H_done(); }
};

#endif
