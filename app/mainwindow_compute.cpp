#include "app/mainwindow.h"

#include "app/dlgproperties.h"
#include "compute/compute.h"
#include "compute/compute_window.h"
#include "compute/dlg_dynam.h"
#include "compute/dlg_gbsa.h"
#include "compute/dlgdock.h"
#include "compute/dock.h"
#include "compute/dynam.h"
#include "forcefield/forcefield.h"
#include "model/atom.h"

#include <QAction>

// The Compute menu: each command checks the model, sets up the shared driver
// and either runs the job itself or opens the dialog that starts it. A job
// processes events while it runs, so every command that starts one is
// refused while another is still going.

void MainWindow::copy_results_to_properties()
{
    dlgproperties->setMMEnergy(compute->get_total_energy());
    dlgproperties->setHeatFormation(compute->get_hfo());
    dlgproperties->setDipMom(compute->get_dipoleMoment());
    dlgproperties->setDipX(compute->get_xdipole());
    dlgproperties->setDipY(compute->get_ydipole());
    dlgproperties->setDipZ(compute->get_zdipole());
}

void MainWindow::minimize_driver()
{
    if (refuse_while_busy() || atom->get_natom() < 1)
        return;
    compute->set_output_level(true);
    set_active_tool(7);
    compute->do_minimize();
    copy_results_to_properties();
}

void MainWindow::singlepoint()
{
    if (refuse_while_busy() || atom->get_natom() < 1)
        return;
    compute->set_output_level(true);
    set_active_tool(7);
    compute->do_singlepoint();
    copy_results_to_properties();
}

void MainWindow::printEnergies()
{
    if (refuse_while_busy() || atom->get_natom() < 1)
        return;
    compute->do_printenergies();
}

void MainWindow::do_dynam()
{
    if (refuse_while_busy() || atom->get_natom() < 1)
        return;
    compute->set_output_level(true);
    dynam = new Dynam(atom, compute, minimwindow);
    connect(dynam, &Dynam::updateScreen, this, &MainWindow::updateGlWidget);
    auto* dialog = new dlgDynam(this, atom, dynam);
    dynam->setParent(dialog);
    dialog->init_dialog();
    dialog->show();
}

void MainWindow::do_dock()
{
    if (refuse_while_busy() || atom->get_natom() < 1 || atom->get_nmolecule() < 1)
        return;
    auto* dock = new Dock(atom, compute, minimwindow);
    connect(dock, &Dock::updateScreen, this, &MainWindow::updateGlWidget);
    auto* dialog = new dlgDock(this, atom, dock);
    dock->setParent(dialog);
    dialog->init_dialog();
    dialog->show();
}

void MainWindow::setupSolvation()
{
    if (forcefield->get_use_gbsa() != 0) {
        forcefield->set_use_gbsa(0);
        solvationAct->setChecked(false);
        return;
    }
    dlgGbsa dialog(this, parameters);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    forcefield->set_use_gbsa(accepted ? 1 : 0);
    solvationAct->setChecked(accepted);
}
