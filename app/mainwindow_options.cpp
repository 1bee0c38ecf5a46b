/*
 * Opens the dialogs behind the Mark and Options commands and switches the added parameters on and
 * off. The restraint dialogs are members that live on between uses, while the others are created
 * for each use and delete themselves on closing. All are opened with show(), which returns at
 * once, so a command ends while its dialog is still open and the dialog itself works on the model
 * objects it was given. The added-parameter switch keeps its state in the compute object, and the
 * menu's check mark has to follow it.
 */
#include "app/mainwindow.h"

#include "app/dlgcalcthreads.h"
#include "app/dlgexternalpaths.h"
#include "compute/compute.h"
#include "forcefield/dlgeditatomtype.h"
#include "forcefield/dlgviewatomtypes.h"
#include "forcefield/forcefield.h"
#include "forcefield/parameters.h"
#include "model/atom.h"
#include "model/messages.h"
#include "perception/dlgmarkmetal.h"
#include "perception/dlgmarkpi.h"
#include "restraints/dlg_fix.h"
#include "restraints/dlgfixatoms.h"
#include "restraints/dlgreset.h"
#include "view/glwidget.h"

#include <QAction>
#include <QFile>
#include <QSettings>

// The Mark and Options commands.

void MainWindow::show_dialog(QWidget* dialog)
{
    // show() does nothing visible for a dialog that is already open; raise() and activateWindow()
    // then bring it out from behind other windows and give it the focus.
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

// The four restraint dialogs are made on first use and kept; each use
// fills them afresh from the store and the selection.
void MainWindow::dlg_fixatom()
{
    if (!dlgfixatoms)
        dlgfixatoms = new dlgFixAtoms(this, atom, fixed, glwidget);
    dlgfixatoms->init_fix_atoms();
    show_dialog(dlgfixatoms);
}

void MainWindow::dlg_fixdist()
{
    if (!dlgfixdist)
        dlgfixdist = new dlgFixDist(this, atom, fixed, glwidget);
    dlgfixdist->init_fixdist();
    show_dialog(dlgfixdist);
}

void MainWindow::dlg_fixangle()
{
    if (!dlgfixangle)
        dlgfixangle = new dlgFixAngle(this, atom, fixed, glwidget);
    dlgfixangle->init_fixangle();
    show_dialog(dlgfixangle);
}

void MainWindow::dlg_fixtor()
{
    if (!dlgfixtor)
        dlgfixtor = new dlgFixTor(this, atom, fixed, glwidget);
    dlgfixtor->init_fixtor();
    show_dialog(dlgfixtor);
}

void MainWindow::dlg_mark_reset()
{
    // Made anew each time, so no member points to it after it deletes itself.
    auto* dialog = new dlgReset(this, atom, fixed);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The restraint lines and marks that went must not stay on screen.
    connect(dialog, &QDialog::accepted, this, &MainWindow::updateGlWidget);
    show_dialog(dialog);
}

void MainWindow::dlg_mark_metal()
{
    // Refuses only an empty selection; which of the selected atoms is the metal is not checked
    // here.
    if (atom->get_nselatom() < 1) {
        message_box(MSG_INFORMATION, "Mark Metal",
                    "Please select the Metal atom and any pi atoms that you want to coordinate", MSG_OK);
        return;
    }
    auto* dialog = new dlgMarkMetal(this, atom, glwidget);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->init();
    show_dialog(dialog);
}

void MainWindow::dlg_mark_pi()
{
    const Field field = forcefield->field();
    // Both comparisons must hold to refuse, so MMX and MM3 pass while a field such as MMFF94 gets
    // the message.
    if (field != Field::MMX && field != Field::MM3) {
        message_box(MSG_INFORMATION, "Mark Pi",
                    "Pi Atom marking only makes sense for MMX and MM3. Please choose one of these forcefields", MSG_OK);
        return;
    }
    auto* dialog = new dlgMarkPi(this, atom, glwidget, parameters, forcefield);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->init();
    show_dialog(dialog);
}

void MainWindow::dlg_mark_hbond() {}

void MainWindow::changeAtomColors()
{
    glwidget->choose_atom_colors();
}

void MainWindow::changeBackground()
{
    glwidget->chooseBackgroundColor();
    glwidget->update();
}

void MainWindow::changeExternalPaths()
{
    auto* dialog = new dlgExternalPaths(this, extpaths);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}

void MainWindow::changeCalcThreads()
{
    auto* dialog = new dlgCalcThreads(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    show_dialog(dialog);
}

// Works as a switch that goes by the compute flag, not by the check mark, because a click on a
// checkable action has already flipped the mark. Each way out therefore sets the mark itself.
void MainWindow::useAddedPar()
{
    // Switching off needs no file. Switching on again asks for one and reads it anew.
    if (compute->get_added_param()) {
        compute->set_added_param(false);
        addedParAct->setChecked(false);
        return;
    }
    QSettings settings("TalvenWorks", "Quarvex10");
    // The dialog starts in the folder remembered for reading molecules; the folder picked here is
    // not stored.
    FileDialogRequest request{FILE_OPEN, "Read Added Parameter File",
                              settings.value("Read Molecule Path").toString().toStdString(),
                              "Parameter Files (*.par *.prm)", ""};
    const std::string file = file_dialog(request).fileName;
    if (file.empty()) {
        addedParAct->setChecked(false);
        return;
    }
    // A file that cannot be read would merge nothing while the mark says on.
    QFile probe(QString::fromStdString(file));
    if (!probe.open(QIODevice::ReadOnly)) {
        message_box(MSG_WARNING, "Use Added Parameters",
                    "Unable to read the parameter file " + file + "; no added parameters are used.", MSG_OK);
        addedParAct->setChecked(false);
        return;
    }
    // The probe only tests that the file opens. It is closed first, as get_added_const() gets the
    // name and not the open file.
    probe.close();
    parameters->get_added_const(file);
    // Flag and mark go on together, and only after the parameters have been handed over.
    compute->set_added_param(true);
    addedParAct->setChecked(true);
}

void MainWindow::viewAtomTypes()
{
    auto* dialog = new dlgViewAtomTypes(this, parameters, forcefield);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}

void MainWindow::editAtomType()
{
    if (atom->get_nselatom() <= 0) {
        message_box(MSG_INFORMATION, "Edit Atom Type", "You must select an atom!", MSG_YES);
        return;
    }
    // Only the first selected atom is edited, however many are selected.
    auto* dialog = new dlgEditAtomType(this, atom, parameters, atom->get_selatom(0));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}
