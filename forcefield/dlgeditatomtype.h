#ifndef QUARVEX_DLGEDITATOMTYPE_H
#define QUARVEX_DLGEDITATOMTYPE_H

// Shows one atom's type in each of the five force fields and lets the user
// overwrite them; the atom is then marked as typed by hand, so that the
// typers leave it alone.

#include "forcefield/typefield.h"

#include <QDialog>

class Atom;
class Parameters;
class QLineEdit;
class QPushButton;

class dlgEditAtomType : public QDialog {
    Q_OBJECT
public:
    dlgEditAtomType(QWidget* parent, Atom* atom, Parameters* parameters, int atom_index);
    ~dlgEditAtomType() override = default;

public slots:
    // Stores each box that holds a type of its own field, marks the atom and
    // closes. An atom index that the molecule no longer holds changes nothing.
    void check_types();

private:
    Atom* atom;
    Parameters* parameters;
    int index;
    QPushButton* cancelButton;
    QPushButton* acceptButton;
    QLineEdit* typeEdits[NTYPE_FIELDS];
};

#endif
