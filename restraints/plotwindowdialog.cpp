/*
 * Puts a plotWindow above two buttons and prints by lending that same widget a printer's painter.
 * Screen and page therefore share one drawing routine, paint_window, which depends on the right
 * and bottom limits stored in the widget.
 */
#include "restraints/plotwindowdialog.h"

#include "model/messages.h"
#include "restraints/plotwindow.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

plotWindowDialog::plotWindowDialog(QWidget* parent, Fixed* fixed_, int type) : QDialog(parent), fixed(fixed_)
{
    close_button = new QPushButton(tr("Close"));
    print_button = new QPushButton(tr("Print"));
    plotwindow = new plotWindow(this, fixed, type);

    // The buttons were made without a parent; joining the dialog's layout gives them one, so the
    // dialog deletes them.
    QHBoxLayout* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(print_button);
    buttons->addWidget(close_button);
    buttons->addStretch();
    QVBoxLayout* layout = new QVBoxLayout(this);
    layout->addWidget(plotwindow);
    layout->addLayout(buttons);

    // Opened at its layout's least size, the labels of the axes would run together.
    resize(640, 480);
    connect(print_button, &QPushButton::clicked, this, &plotWindowDialog::printWindow);
    connect(close_button, &QPushButton::clicked, this, &QDialog::accept);
}

void plotWindowDialog::set_plot_type(int type)
{
    plotwindow->set_type(type);
}

// The page gets the same drawing, scaled to the printer's viewport; the
// window's own drawing area is put back afterwards.
void plotWindowDialog::printWindow()
{
    // Screen resolution keeps offsets given in pixels, such as tick lengths, from shrinking on a
    // fine printer grid.
    QPrinter printer(QPrinter::ScreenResolution);
    if (!print_dialog(&printer))
        return;
    QPainter painter;
    if (!painter.begin(&printer)) {
        message_box(MSG_WARNING, "Print", "The printer could not be started.");
        return;
    }
    // Child widgets inherit the dialog's font unless they set their own, so this must come before
    // plotwindow's font is read.
    QFont f = font();
    f.setPointSize(10);
    setFont(f);
    painter.setFont(plotwindow->font());
    const int right = plotwindow->get_right();
    const int bottom = plotwindow->get_bottom();
    plotwindow->set_right(painter.viewport().width() - 1);
    plotwindow->set_bottom(painter.viewport().height());
    plotwindow->paint_window(&painter);
    plotwindow->set_right(right);
    plotwindow->set_bottom(bottom);
}
