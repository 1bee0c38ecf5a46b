/*
 * Shows a torsion and lets a slider change it. The constructor measures the starting angle, fills
 * the widgets and connects the slider to rot_bond, which checks the atoms again, shows the new
 * angle, turns the bond and refreshes the view if there is one.
 */
#include "builders/rotbonddialog.h"

#include "model/atom.h"
#include "model/viewupdater.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

RotBondDialog::RotBondDialog(QWidget* parent, Atom* atom, ViewUpdater* view, int a1, int a2, int a3, int a4)
    : QDialog(parent), atom(atom), view(view), a1(a1), a2(a2), a3(a3), a4(a4)
{
    setWindowTitle("Rotate Bond");
    const double phi = atoms_present() ? atom->dihdrl(a1, a2, a3, a4) : 0.0;
    atomsEdit = new QLineEdit(QString("%1-%2-%3-%4").arg(a1).arg(a2).arg(a3).arg(a4));
    angleEdit = new QLineEdit(QString::number(phi, 'g', 6));
    atomsEdit->setReadOnly(true);
    angleEdit->setReadOnly(true);
    slider = new QSlider(Qt::Horizontal);
    slider->setRange(-180, 180);
    // The cast drops the fraction towards zero, so 59.7 starts the slider at 59. The slider is
    // connected only further down, so setting this value does not turn the bond.
    slider->setValue(static_cast<int>(phi));
    okButton = new QPushButton("OK");

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel("Atoms"), 0, 0);
    grid->addWidget(atomsEdit, 0, 1);
    grid->addWidget(new QLabel("Angle"), 1, 0);
    grid->addWidget(angleEdit, 1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(slider);
    layout->addWidget(okButton);

    connect(slider, &QSlider::valueChanged, this, &RotBondDialog::rot_bond);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
}

// Guards each use of the four indices: all must lie in the model and a2 and a3 must still be
// bonded.
bool RotBondDialog::atoms_present() const
{
    const int n = atom->get_natom();
    for (int a : {a1, a2, a3, a4})
        if (a < 0 || a >= n)
            return false;
    return atom->is_bond(a2, a3) != 0;
}

void RotBondDialog::rot_bond(int angle)
{
    if (!atoms_present())
        return;
    angleEdit->setText(QString::number(angle));
    atom->rotb(a1, a2, a3, a4, angle);
    if (view)
        view->update_view();
}
