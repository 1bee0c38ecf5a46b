/*
 * Lets the user pick an axis and, on Accept, changes the sign of that coordinate in the model
 * itself. The radio buttons only record the axis; do_enant reads it, and Cancel closes the dialog
 * with the model as it was.
 */
#include "builders/dlgenantiomer.h"

#include "model/atom.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

dlgEnantiomer::dlgEnantiomer(QWidget* parent, Atom* atom) : QDialog(parent), atom(atom)
{
    setWindowTitle("Enantiomer");
    xButton = new QRadioButton("X Axis");
    yButton = new QRadioButton("Y Axis");
    zButton = new QRadioButton("Z Axis");
    // Matches the initial axis of 0, since setChecked does not emit clicked and setX is not run.
    xButton->setChecked(true);
    acceptButton = new QPushButton("Accept");
    cancelButton = new QPushButton("Cancel");

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(acceptButton);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(xButton);
    layout->addWidget(yButton);
    layout->addWidget(zButton);
    layout->addLayout(buttons);

    connect(xButton, &QRadioButton::clicked, this, &dlgEnantiomer::setX);
    connect(yButton, &QRadioButton::clicked, this, &dlgEnantiomer::setY);
    connect(zButton, &QRadioButton::clicked, this, &dlgEnantiomer::setZ);
    connect(acceptButton, &QPushButton::clicked, this, &dlgEnantiomer::do_enant);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// With axis 0 an atom at (1.5, 2, -3) goes to (-1.5, 2, -3). Distances are kept, and a second run
// on the same axis restores the model.
void dlgEnantiomer::do_enant()
{
    for (int i = 0; i < atom->get_natom(); ++i) {
        if (axis == 0)
            atom->set_x(i, -atom->get_x(i));
        else if (axis == 1)
            atom->set_y(i, -atom->get_y(i));
        else
            atom->set_z(i, -atom->get_z(i));
    }
    accept();
}
