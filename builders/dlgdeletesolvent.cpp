/*
 * Fills a list once, when the dialog is built, and uses the chosen row as an index back into the
 * model. If the model has molecule groups, a row stands for a group and all its molecules are
 * deleted; otherwise a row is one molecule. The row order must therefore stay that of the model's
 * own numbering, and the model must not change while the dialog is open.
 */
#include "builders/dlgdeletesolvent.h"

#include "model/atom.h"
#include "model/viewupdater.h"

#include <QHBoxLayout>
#include <QListView>
#include <QPushButton>
#include <QStringListModel>
#include <QVBoxLayout>

#include <algorithm>

dlgDeleteSolvent::dlgDeleteSolvent(QWidget* parent, Atom* atom, ViewUpdater* view)
    : QDialog(parent), atom(atom), view(view)
{
    setWindowTitle("Delete Molecule");
    QStringList lines;
    if (atom->get_nmol_group() > 0) {
        for (int k = 0; k < atom->get_nmol_group(); ++k) {
            const Atom::molGroup g = atom->get_mol_group(k);
            lines << QString("%1 MW: %2 Copies: %3")
                         .arg(QString::fromStdString(g.formula))
                         .arg(g.weight)
                         .arg(g.molecules.size());
        }
    } else {
        for (int k = 0; k < atom->get_nmol_formula(); ++k)
            lines << QString::fromStdString(atom->get_mol_formula(k));
    }
    listModel = new QStringListModel(lines, this);
    listView = new QListView;
    listView->setModel(listModel);
    listView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    deleteButton = new QPushButton("Delete");
    closeButton = new QPushButton("Close");

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(deleteButton);
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(listView);
    layout->addLayout(buttons);

    connect(deleteButton, &QPushButton::clicked, this, &dlgDeleteSolvent::delete_solvent);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
}

void dlgDeleteSolvent::delete_solvent()
{
    const int row = listView->currentIndex().row();
    // With nothing selected the row is -1; the dialog then stays open and the model is untouched.
    if (row < 0 || row >= listModel->rowCount())
        return;
    // accept hides the dialog and sets its result, but does not leave this function; the deletion
    // follows.
    accept();
    if (atom->get_nmol_group() == 0) {
        atom->delete_molecule(row);
        atom->rebuild_molecule_lists();
    } else {
        // Deleting a molecule leaves the numbers of the others as they are.
        for (int m : atom->get_mol_group(row).molecules)
            atom->delete_molecule(m);
        // Run once after the loop, not between deletions, so the molecule numbers held by the
        // group stay usable to the last.
        atom->rebuild_molecule_lists();
        // A single molecule left is not regrouped, so the old groups must not stay behind.
        atom->clear_mol_group();
        atom->rebuild_group_lists();
        atom->nmolgroup = std::max(0, atom->get_nmol_group() - 1);
    }
    // The view may be null, in which case nothing is redrawn.
    if (view)
        view->update_view();
}
