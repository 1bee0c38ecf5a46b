/*
 * Builds a dialog that shows one atom's type in every force field beside an empty edit box, and
 * writes the accepted entries back to the atom. Both the constructor and check_types walk
 * TYPE_FIELDS, whose member pointers select the getter, the table look-up and the setter, so box f
 * belongs to row f. Cancel closes the dialog without touching the atom.
 */
#include "forcefield/dlgeditatomtype.h"

#include "forcefield/parameters.h"
#include "model/atom.h"
#include "model/atomflags.h"
#include "model/messages.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

dlgEditAtomType::dlgEditAtomType(QWidget* parent, Atom* atom_, Parameters* parameters_,
                                 int atom_index)
    : QDialog(parent), atom(atom_), parameters(parameters_), index(atom_index)
{
    cancelButton = new QPushButton(tr("Cancel"));
    acceptButton = new QPushButton(tr("Accept"));

    // An index outside the molecule still opens the dialog, with 0 shown for each type.
    const bool present = index >= 0 && index < atom->get_natom();
    QGridLayout* grid = new QGridLayout;
    for (int f = 0; f < NTYPE_FIELDS; ++f) {
        const TypeField& field = TYPE_FIELDS[f];
        typeEdits[f] = new QLineEdit;
        const int type = present ? (atom->*field.get_type)(index) : 0;
        grid->addWidget(new QLabel(field.name), f, 0);
        grid->addWidget(new QLabel(QString::number(type)), f, 1);
        grid->addWidget(typeEdits[f], f, 2);
    }
    QHBoxLayout* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(acceptButton);
    buttons->addWidget(cancelButton);
    buttons->addStretch();
    QVBoxLayout* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(acceptButton, &QPushButton::clicked, this, &dlgEditAtomType::check_types);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::close);
}

void dlgEditAtomType::check_types()
{
    // The dialog is modeless: atoms may have been deleted since it opened.
    if (index < 0 || index >= atom->get_natom() || atom->get_atomnum(index) == 0) {
        message_box(MSG_WARNING, "Edit Atom Type",
                    "The atom is no longer in the molecule. No type was changed.");
        done(0);
        return;
    }
    const Atom_k* atom_k = parameters->atom_k;
    for (int f = 0; f < NTYPE_FIELDS; ++f) {
        const TypeField& field = TYPE_FIELDS[f];
        bool number = false;
        // Empty or non-numeric text leaves number false, so that field keeps its present type.
        const int type = typeEdits[f]->text().toInt(&number, 10);
        // Only a type that the field's own table holds is taken.
        if (number && type > 0 && (atom_k->*field.stored_type)(type) == type)
            (atom->*field.set_type)(index, type);
    }
    // The flag is set whether or not a box held an accepted type, so Accept on empty boxes still
    // marks the atom.
    atom->set_flags(index, TYPE_FIXED);
    done(1);
}
