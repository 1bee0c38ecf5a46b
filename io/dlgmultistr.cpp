/*
 * Fills a list with the structure names that Finfo finds and, on each change of the current row,
 * reloads the shared Atom through the same Finfo.
 */
#include "io/dlgmultistr.h"
#include "io/finfo.h"
#include "model/atom.h"

#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

dlgMultiStr::dlgMultiStr(QWidget* parent, Atom* atom, Finfo* finfo, QWidget* view)
    : QDialog(parent), atom(atom), finfo(finfo), view(view)
{
    closeButton = new QPushButton("Close", this);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
    names = new QListWidget(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(names);
    layout->addWidget(closeButton);
    connect(names, &QListWidget::currentRowChanged, this, &dlgMultiStr::read_structure);
    QStringList found;
    finfo->list_strnames(found);
    names->addItems(found);
}

void dlgMultiStr::read_structure(int row)
{
    // The model is reset first because readers such as read_cml append to the atoms already there.
    // Rows count from 0 and structures from 1, so row 0 loads structure 1.
    atom->init();
    finfo->readfile(row + 1);
    if (view)
        view->update();
}
