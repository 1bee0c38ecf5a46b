/*
 * Sets vorn->vorn_comp from three radio buttons and fills vorn->compare_atoms from the atoms
 * currently selected in the model. The selected-atoms mode depends on an earlier update_atoms,
 * because compare_select accepts it only when ncompare is not 0. Changes go straight into the
 * search, so closing just hides the dialog.
 */
#include "confsearch/dlgvorncompareopt.h"

#include "confsearch/vorn.h"
#include "model/atom.h"
#include "model/messages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

dlgVornCompareOpt::dlgVornCompareOpt(QWidget* parent, Atom* atom, Vorn* vorn)
    : QDialog(parent), atom(atom), vorn(vorn)
{
    auto* top = new QVBoxLayout(this);
    rbNonVolatile = new QRadioButton("Compare all NonVolatile Atoms");
    rbSelected = new QRadioButton("Compare Selected Atoms");
    rbIsomers = new QRadioButton("Compare Numerical Isomers");
    top->addWidget(rbNonVolatile);
    top->addWidget(rbSelected);
    top->addWidget(rbIsomers);
    auto* row = new QHBoxLayout;
    lAtoms = new QLabel("Use selA to select Atoms then Update");
    auto* bUpdate = new QPushButton("Update Atoms");
    row->addWidget(lAtoms);
    row->addWidget(bUpdate);
    top->addLayout(row);
    auto* bClose = new QPushButton("Close");
    top->addWidget(bClose);

    // The stored mode picks the button: 5 is selected atoms, 3 is numerical isomers, and other
    // values fall back to non-volatile atoms. setChecked does not send clicked, so this leaves
    // vorn_comp untouched.
    if (vorn->vorn_comp == 5)
        rbSelected->setChecked(true);
    else if (vorn->vorn_comp == 3)
        rbIsomers->setChecked(true);
    else
        rbNonVolatile->setChecked(true);

    connect(rbNonVolatile, &QRadioButton::clicked, this, &dlgVornCompareOpt::compare_nonvolatile);
    connect(rbSelected, &QRadioButton::clicked, this, &dlgVornCompareOpt::compare_select);
    connect(rbIsomers, &QRadioButton::clicked, this, &dlgVornCompareOpt::compare_Numisomers);
    connect(bUpdate, &QPushButton::clicked, this, &dlgVornCompareOpt::update_atoms);
    connect(bClose, &QPushButton::clicked, this, &QDialog::hide);
}

void dlgVornCompareOpt::compare_nonvolatile() { vorn->vorn_comp = 0; }
void dlgVornCompareOpt::compare_Numisomers() { vorn->vorn_comp = 3; }

void dlgVornCompareOpt::compare_select()
{
    if (vorn->ncompare != 0) {
        vorn->vorn_comp = 5;
        return;
    }
    message_box(MSG_INFORMATION, "Comare Options",
                "No comparison atoms found. Use SELA to select atoms and then the Update button", MSG_YES);
    // Moving the button back in code sends no clicked signal, so the mode has to be reset by hand
    // on the next line.
    rbNonVolatile->setChecked(true);
    vorn->vorn_comp = 0;
}

// More atoms than the search can compare are refused before anything changes.
void dlgVornCompareOpt::update_atoms()
{
    // The atom list stays as it is while a search is running.
    if (vorn->is_running())
        return;
    const int n = atom->get_nselatom();
    if (n > Vorn::MAX_COMPARE) {
        message_box(MSG_INFORMATION, "Comare Options",
                    "At most 50 comparison atoms can be used; " + std::to_string(n) +
                        " are selected. Select fewer atoms and press Update Atoms again.",
                    MSG_YES);
        return;
    }
    // The new selection replaces the old list. The test above keeps the index below MAX_COMPARE.
    // vorn_comp is not changed here, so the mode is still chosen with the radio buttons.
    vorn->ncompare = 0;
    QString text;
    for (int k = 0; k < n; ++k) {
        vorn->compare_atoms[vorn->ncompare++] = atom->get_selatom(k);
        text += QString::number(atom->get_selatom(k)) + " ";
    }
    lAtoms->setText(text);
    // The selection is emptied only after the loop, which still reads it through get_selatom.
    atom->clear_selatom();
    emit vorn->updateScreen();
}
