#include "app/mainwindow.h"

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
#include "view/glwidget.h"

#include <QAction>
#include <QFile>
#include <QSettings>

// The Mark and Options commands.

void MainWindow::show_dialog(QWidget* dialog)
{
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

// The restraint dialogs and the reset dialog come with their own issue.
void MainWindow::dlg_fixatom() { not_available("Fix Atoms"); }
void MainWindow::dlg_fixdist() { not_available("Fix Distance"); }
void MainWindow::dlg_fixangle() { not_available("Fix Angle"); }
void MainWindow::dlg_fixtor() { not_available("Fix Torsions"); }
void MainWindow::dlg_mark_reset() { not_available("Reset"); }

void MainWindow::dlg_mark_metal()
{
    if (atom->get_nselatom() < 1) {
        message_box(MSG_INFORMATION, "Mark Metal",
                    "Please select the Metal atom and any pi atoms that you want to coordinate", MSG_OK);
        return;
    }
    auto* dialog = new dlgMarkMetal(this, atom, glwidget);
    dialog->init();
    show_dialog(dialog);
}

void MainWindow::dlg_mark_pi()
{
    const int field = forcefield->get_type();
    if (field != 1 && field != 3) {
        message_box(MSG_INFORMATION, "Mark Pi",
                    "Pi Atom marking only makes sense for MMX and MM3. Please choose one of these forcefields", MSG_OK);
        return;
    }
    auto* dialog = new dlgMarkPi(this, atom, glwidget, parameters, forcefield);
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
    (new dlgExternalPaths(this, extpaths))->show();
}

void MainWindow::useAddedPar()
{
    if (compute->get_added_param()) {
        compute->set_added_param(false);
        addedParAct->setChecked(false);
        return;
    }
    QSettings settings("TalvenWorks", "Quarvex10");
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
    probe.close();
    parameters->get_added_const(file);
    compute->set_added_param(true);
    addedParAct->setChecked(true);
}

void MainWindow::viewAtomTypes()
{
    (new dlgViewAtomTypes(this, parameters, forcefield))->show();
}

void MainWindow::editAtomType()
{
    if (atom->get_nselatom() <= 0) {
        message_box(MSG_INFORMATION, "Edit Atom Type", "You must select an atom!", MSG_YES);
        return;
    }
    (new dlgEditAtomType(this, atom, parameters, atom->get_selatom(0)))->show();
}
