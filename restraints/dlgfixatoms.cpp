/*
 * Edits the fixed atoms in fixlist, a copy apart from the store, which accept_fix_atoms() alone
 * writes back. init_fix_atoms() loads the copy and takes in the selected atoms. Each edit ends in
 * changed(), which rebuilds the list and redraws the 3D view if there is one, and both ways of
 * closing empty the copy. Row n of the list shows fixlist[n], and deleting relies on that.
 */
#include "restraints/dlgfixatoms.h"

#include "model/atom.h"
#include "model/fixed.h"
#include "model/messages.h"
#include "model/viewupdater.h"
#include "restraints/restraint_atoms.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStringListModel>
#include <QVBoxLayout>

#include <algorithm>

dlgFixAtoms::dlgFixAtoms(QWidget* parent, Atom* atom_, Fixed* fixed_, ViewUpdater* view_)
    : QDialog(parent), atom(atom_), fixed(fixed_), view(view_), model(nullptr)
{
    accept_button = new QPushButton(tr("Accept"));
    cancel_button = new QPushButton(tr("Cancel"));
    add_button = new QPushButton(tr("Add Atoms"));
    delete_button = new QPushButton(tr("Delete Atoms"));
    listview = new QListView;

    QVBoxLayout* side = new QVBoxLayout;
    side->addWidget(add_button);
    side->addWidget(delete_button);
    QHBoxLayout* middle = new QHBoxLayout;
    middle->addWidget(listview);
    middle->addLayout(side);
    QHBoxLayout* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(accept_button);
    buttons->addWidget(cancel_button);
    buttons->addStretch();
    QVBoxLayout* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Fixed Atoms")));
    layout->addLayout(middle);
    layout->addLayout(buttons);

    connect(add_button, &QPushButton::clicked, this, &dlgFixAtoms::add_fix_atoms);
    connect(delete_button, &QPushButton::clicked, this, &dlgFixAtoms::delete_fix_atoms);
    connect(accept_button, &QPushButton::clicked, this, &dlgFixAtoms::accept_fix_atoms);
    connect(cancel_button, &QPushButton::clicked, this, &dlgFixAtoms::cancel_fix_atoms);
}

void dlgFixAtoms::changed()
{
    update_list();
    if (view)
        view->update_view();
}

void dlgFixAtoms::init_fix_atoms()
{
    fixlist.clear();
    for (int k = 0; k < fixed->get_nfix_atoms(); ++k)
        fixlist.push_back(fixed->get_fixed_atoms(k));
    for (int k = 0; k < atom->get_nselatom(); ++k)
        fixlist.push_back(atom->get_selatom(k));
    atom->clear_selatom();
    changed();
}

void dlgFixAtoms::add_fix_atoms()
{
    for (int k = 0; k < atom->get_nselatom(); ++k) {
        const int a = atom->get_selatom(k);
        if (std::find(fixlist.begin(), fixlist.end(), a) == fixlist.end())
            fixlist.push_back(a);
    }
    atom->clear_selatom();
    changed();
}

void dlgFixAtoms::update_list()
{
    QStringList lines;
    for (int a : fixlist)
        lines << "FixedAtom: " + QString::number(a);
    // The list view gets the new model before the old one is deleted, so it never points at a
    // freed model. On the first call previous is null and the delete does nothing.
    QStringListModel* previous = model;
    model = new QStringListModel(lines, this);
    listview->setModel(model);
    delete previous;
}

void dlgFixAtoms::delete_fix_atoms()
{
    // Without a current row the index is invalid and row() gives -1, so nothing is deleted.
    const int row = listview->currentIndex().row();
    if (row < 0 || row >= static_cast<int>(fixlist.size()))
        return;
    fixlist.erase(fixlist.begin() + row);
    changed();
}

void dlgFixAtoms::accept_fix_atoms()
{
    // The whole list is checked before the store is cleared: if it holds 3, 7 and 12 and atom 12
    // is gone, the store keeps its old atoms and the dialog stays open.
    for (int a : fixlist) {
        if (!atoms_exist(*atom, &a, 1)) {
            message_box(MSG_INFORMATION, "Fix Atoms",
                        "The fixed atom " + std::to_string(a) +
                            " is not in the molecule. Delete it before you accept.",
                        MSG_OK);
            return;
        }
    }
    fixed->init_fixed_atoms();
    for (int a : fixlist)
        fixed->set_fixed_atoms(a);
    fixlist.clear();
    QDialog::accept();
    changed();
}

void dlgFixAtoms::cancel_fix_atoms()
{
    reject();
}

// Cancel, Escape and the window frame all end here. The base call is qualified because a plain
// reject() would call this method again. The selection taken in on opening is not restored.
void dlgFixAtoms::reject()
{
    fixlist.clear();
    QDialog::reject();
    changed();
}
