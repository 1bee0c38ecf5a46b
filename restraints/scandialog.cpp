/*
 * Supplies the pieces a scan dialog needs before and after its run: the rows of buttons, the
 * choice of the save file and the plot window.
 */
#include "restraints/scandialog.h"

#include "io/finfo.h"
#include "restraints/plotwindowdialog.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ScanDialogRows add_scan_rows(QVBoxLayout* layout)
{
    // The initialisers follow the field order of ScanDialogRows; reordering the struct would swap
    // buttons silently.
    ScanDialogRows rows{new QPushButton(QObject::tr("Set Save Filename")), new QLabel(QObject::tr("File Name for Save")),
                        new QPushButton(QObject::tr("Calculate")), new QPushButton(QObject::tr("Cancel"))};
    QHBoxLayout* save = new QHBoxLayout;
    save->addWidget(rows.save);
    save->addWidget(rows.save_label);
    QHBoxLayout* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(rows.calculate);
    buttons->addWidget(rows.cancel);
    buttons->addStretch();
    layout->addLayout(save);
    layout->addLayout(buttons);
    return rows;
}

bool choose_save_file(Finfo* finfo, QLabel* label)
{
    int code = -1;
    const QString path =
        finfo->get_writefileName("Write ScanAngle File", {finfo->ftype_to_filter(1), finfo->ftype_to_filter(2)}, &code);
    // Cancelling leaves the earlier write file and label as they were.
    if (path.isEmpty())
        return false;
    finfo->set_write_file(QFileInfo(path).fileName(), path, code);
    label->setText(path);
    return true;
}

void show_run_plot(QDialog* dialog, Fixed* fixed, int kind, int type)
{
    // A dialog without a parent has to own the plot itself, which then goes when the dialog is
    // deleted.
    QWidget* owner = dialog->parentWidget() ? dialog->parentWidget() : dialog;
    auto* plot = new plotWindowDialog(owner, fixed, kind);
    plot->setAttribute(Qt::WA_DeleteOnClose);
    if (type >= 0)
        plot->set_plot_type(type);
    plot->show();
}
