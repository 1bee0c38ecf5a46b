/*
 * Shows averaged conformer spectra in dialogs that share one body and differ in the spectrum type
 * handed to the plot (1 to 4) and in the signal sent on closing. New flags come in through
 * update_dialog, which has the plot prepare its spectrum again. The Close button and the window
 * frame both run emit_done before done(1), so the owner hears of the closing before the dialog
 * hides.
 */
#include "spectra/average_plot_dialogs.h"

#include "model/messages.h"
#include "spectra/plotwindow.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

AveragePlotDialog::AveragePlotDialog(std::deque<bool>& flags, QWidget* parent, gControl* gcontrol, int spectrum_type)
    : QDialog(parent), gcontrol(gcontrol), selection(flags)
{
    plot = new PlotWindow(selection, this, gcontrol, spectrum_type);
    print_button = new QPushButton(tr("Print"), this);
    close_button = new QPushButton(tr("Close"), this);
    QVBoxLayout* box = new QVBoxLayout(this);
    box->addWidget(plot);
    QHBoxLayout* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(print_button);
    row->addWidget(close_button);
    row->addStretch();
    box->addLayout(row);
    connect(close_button, &QPushButton::clicked, this, &AveragePlotDialog::finish);
    // Every plot prints, the NMR ones as well.
    connect(print_button, &QPushButton::clicked, this, &AveragePlotDialog::print_plot);
}

void AveragePlotDialog::update_dialog(std::deque<bool>& flags)
{
    // The number of flags can change with the conformer set, so the whole list is copied; the
    // spectrum is prepared before the repaint is asked for.
    selection = flags;
    plot->prepare_spectrum(selection);
    plot->update();
}

void AveragePlotDialog::finish()
{
    emit_done();
    done(1);
}

void AveragePlotDialog::closeEvent(QCloseEvent* event)
{
    emit_done();
    done(1);
    event->accept();
}

void AveragePlotDialog::print_plot()
{
    QPrinter printer(QPrinter::ScreenResolution);
    if (!print_dialog(&printer))
        return;
    QPainter painter(&printer);
    QFont font;
    font.setPointSize(10);
    setFont(font);
    const QRect viewport = painter.viewport();
    // The plot's extents are swapped for the page's and put back after painting, or the window
    // would go on drawing at page size. An 800 by 1100 viewport gives 799 and 1100.
    const int xmax = plot->get_plot_xmax(), ymax = plot->get_plot_ymax();
    plot->set_plot_xmax(viewport.width() - 1);
    plot->set_plot_ymax(viewport.height());
    plot->paint_window(&painter);
    plot->set_plot_xmax(xmax);
    plot->set_plot_ymax(ymax);
}

plotIR_Dialog::plotIR_Dialog(std::deque<bool>& flags, QWidget* parent, gControl* gcontrol)
    : AveragePlotDialog(flags, parent, gcontrol, 1)
{
}

plotVCD_Dialog::plotVCD_Dialog(std::deque<bool>& flags, QWidget* parent, gControl* gcontrol)
    : AveragePlotDialog(flags, parent, gcontrol, 2)
{
}

plotNMR_C_Dialog::plotNMR_C_Dialog(std::deque<bool>& flags, QWidget* parent, gControl* gcontrol)
    : AveragePlotDialog(flags, parent, gcontrol, 3)
{
}

plotNMR_H_Dialog::plotNMR_H_Dialog(std::deque<bool>& flags, QWidget* parent, gControl* gcontrol)
    : AveragePlotDialog(flags, parent, gcontrol, 4)
{
}
