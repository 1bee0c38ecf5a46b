/*
 * Works on the molecule numbers held in the atom store: marks the molecule of the selected atoms,
 * joins two molecules, renumbers them, opens the deletion dialog and collects equal molecules into
 * groups. Deletion and grouping renew the molecule data before they test the count, so they do not
 * judge by old numbers. Deletion also reads the group count that grouping leaves in the store, so
 * grouping first can spare the user the question about many molecules.
 */
#include "app/mainwindow.h"

#include "builders/dlgdeletesolvent.h"
#include "model/atom.h"
#include "model/messages.h"
#include "view/glwidget.h"

// The Molecule commands: selecting, connecting, numbering, deleting and
// grouping the molecules of the model.

namespace {

void only_one_molecule()
{
    message_box(MSG_INFORMATION, "Reduce Molecule",
                "Only one molecule is detected. Use Find All Molecules is you think there is more than one "
                "molecule on the screen!",
                MSG_YES);
}

}  // namespace

void MainWindow::selectMolecule()
{
    if (atom->get_nselatom() == 0) {
        message_box(MSG_INFORMATION, "Molecule Select", "No atoms selected!", MSG_YES);
        return;
    }
    // With atoms from several molecules selected, each new number replaces the one before, so the
    // molecule of the last selected atom stays marked.
    for (int i = 0; i < atom->get_nselatom(); ++i) {
        const int m = atom->get_molecule(atom->get_selatom(i));
        if (m != atom->get_selected_molecule())
            atom->set_selected_molecule(m);
    }
    glwidget->update();
}

void MainWindow::clearselectMolecule()
{
    atom->set_selected_molecule(-1);
    glwidget->update();
}

void MainWindow::connectMolecule()
{
    if (refuse_while_busy())
        return;
    // The count is one less than the number of molecules, so a value below 1 means there are no
    // two to join.
    if (atom->get_nmolecule() < 1) {
        message_box(MSG_INFORMATION, "Molecule Connect",
                    "Requires two molecules to connect. There are not enough molecules to proceed!", MSG_YES);
        return;
    }
    if (atom->get_nselatom() < 2) {
        message_box(MSG_INFORMATION, "Molecule Connect", "You must select one atom in each structure to connect!",
                    MSG_YES);
        return;
    }
    // The first two selected atoms are the ones joined; further ones are ignored.
    const int a1 = atom->get_selatom(0);
    const int a2 = atom->get_selatom(1);
    const int m1 = atom->get_molecule(a1);
    const int m2 = atom->get_molecule(a2);
    if (m1 == m2) {
        message_box(MSG_INFORMATION, "Molecule Connect", "Atoms selected have the same molecule number!", MSG_YES);
        return;
    }
    atom->molecule_connect(a1, a2, m1, m2, -1, 0);
    atom->clear_selatom();
    glwidget->update();
}

// The molecule numbers, colours and titles shown change with the pieces.
void MainWindow::findallMolecule()
{
    atom->molecule_reset();
    atom->find_all_molecules();
    glwidget->update();
}

void MainWindow::deleteMolecule()
{
    if (refuse_while_busy())
        return;
    atom->rebuild_molecule_lists();
    if (atom->get_nmolecule() < 1) {
        only_one_molecule();
        return;
    }
    // With 31 molecules the stored count is 30, and 30 + 1 > 30 asks the question; with 30
    // molecules it does not.
    if (atom->get_nmolecule() + 1 > 30 && atom->nmolgroup == 0) {
        const int answer = message_choice(MSG_QUESTION, "",
                                          "There are more than 30 different molecules currently. Do you want to "
                                          "proceed or go back and use Reduce Molecule numbers to treat them as "
                                          "one solvent!",
                                          {"Proceed", "Go Back"});
        // The answer is the position in the button list, so 1 is Go Back.
        if (answer == 1)
            return;
    }
    auto* dialog = new dlgDeleteSolvent(this, atom, glwidget);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}

void MainWindow::reduceMolecule()
{
    atom->find_all_molecules();
    if (atom->get_nmolecule() < 1) {
        only_one_molecule();
        return;
    }
    atom->clear_mol_group();
    const int n = atom->get_nmol_formula();
    std::vector<bool> done(n, false);
    atom->nmolgroup = 0;
    for (int k = 0; k < n; ++k) {
        if (done[k])
            continue;
        Atom::molGroup group{atom->get_mol_wt(k), atom->get_mol_formula(k), {}};
        // Starting at k puts the molecule into its own group. For formulas A, B, A of matching
        // weights, k = 0 collects 0 and 2, k = 1 collects 1, and k = 2 is skipped as done.
        for (int l = k; l < n; ++l) {
            if (!done[l] && atom->get_mol_wt(l) == group.weight && atom->get_mol_formula(l) == group.formula) {
                done[l] = true;
                group.molecules.push_back(l);
            }
        }
        atom->add_mol_group(std::move(group));
        // The first group is not counted, so nmolgroup ends one below the number of groups: 1 for
        // the two groups of A, B, A.
        if (k > 0)
            ++atom->nmolgroup;
    }
}
