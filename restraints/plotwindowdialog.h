#ifndef QUARVEX_PLOTWINDOWDIALOG_H
#define QUARVEX_PLOTWINDOWDIALOG_H

// The scan plot window: the plot above a "Print" and a "Close" button.
// "Close" accepts the dialog; "Print" asks for a printer through the
// program's print request and draws the plot on its page.

#include <QDialog>

class Fixed;
class QPushButton;
class plotWindow;

class plotWindowDialog : public QDialog {
    Q_OBJECT
public:
    plotWindowDialog(QWidget* parent, Fixed* fixed, int type);
    ~plotWindowDialog() override = default;

    void set_plot_type(int type);
    plotWindow* plot() const { return plotwindow; }

public slots:
    void printWindow();

private:
    QPushButton* close_button;
    QPushButton* print_button;
    plotWindow* plotwindow;
    Fixed* fixed;
};

#endif
