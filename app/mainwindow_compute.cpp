#include "app/mainwindow.h"

#include "app/dlgproperties.h"
#include "compute/compute.h"
#include "compute/compute_window.h"
#include "compute/dlg_dynam.h"
#include "compute/dlg_gbsa.h"
#include "compute/dlgbatchoptions.h"
#include "compute/dlgdock.h"
#include "compute/dock.h"
#include "compute/dynam.h"
#include "confsearch/dlggridsearch.h"
#include "confsearch/dlgvornsetup.h"
#include "forcefield/forcefield.h"
#include "io/finfo.h"
#include "model/atom.h"
#include "model/messages.h"
#include "restraints/dlgddrive.h"
#include "restraints/dlgscandist.h"
#include "spectra/dlgfreqcontrol.h"

#include <QAction>
#include <QFileInfo>
#include <QSettings>

// The Compute menu: each command checks the model, sets up the shared driver
// and either runs the job itself or opens the dialog that starts it. A job
// processes events while it runs, so every command that starts one is
// refused while another is still going.

void MainWindow::copy_results_to_properties()
{
    dlgproperties->setMMEnergy(compute->get_total_energy());
    dlgproperties->setHeatFormation(compute->get_hfo(), compute->get_hfo_complete(),
                                    compute->get_hfo_uncertain());
    dlgproperties->setDipMom(compute->get_dipoleMoment());
    dlgproperties->setDipX(compute->get_xdipole());
    dlgproperties->setDipY(compute->get_ydipole());
    dlgproperties->setDipZ(compute->get_zdipole());
}

void MainWindow::run_minimizer_job(void (Compute::*job)())
{
    if (refuse_while_busy() || atom->get_natom() < 1)
        return;
    compute->set_output_level(true);
    set_active_tool(7);
    (compute->*job)();
    copy_results_to_properties();
}

void MainWindow::minimize_driver()
{
    run_minimizer_job(&Compute::do_minimize);
}

void MainWindow::singlepoint()
{
    run_minimizer_job(&Compute::do_singlepoint);
}

void MainWindow::normalvibmode()
{
    if (refuse_while_busy() || atom->get_natom() < 1)
        return;
    if (forcefield->field() == Field::MMX) {
        for (int i = 0; i < atom->get_natom(); ++i) {
            if (atom->get_mmx_type(i) == 20) {
                message_box(MSG_INFORMATION, "Normal Vibrational Modes",
                            "This structure has lone pairs and is using the MMX force field. This is not compatible "
                            "with Normal Mode Analysis. Please select a different Force Field",
                            MSG_YES);
                return;
            }
        }
    }
    const QString dir = QSettings("TalvenWorks", "Quarvex10").value("Save Molecule Path").toString();
    const FileDialogAnswer answer = file_dialog(
        FileDialogRequest{FILE_SAVE, "Save Vibration File", dir.toStdString(), "Vibration File (*.vib)", ""});
    if (answer.fileName.empty())
        return;
    compute->do_normalmode(answer.fileName);
    copy_results_to_properties();
    dlgproperties->setIR(true);
    dlgfreqcontrol->initialize();
    set_active_tool(11);
}

void MainWindow::do_batch()
{
    if (refuse_while_busy())
        return;
    const QString readPath = open_structure_file("Read Structure File", {1, 2, 5, 7});
    if (readPath.isEmpty())
        return;
    if (finfo->get_numstr() <= 1)
        message_box(MSG_INFORMATION, "Batch File Read", "Could only find one structure in this file!", MSG_YES);

    QStringList filters;
    for (int code : {1, 2, 5, 7})
        filters << finfo->ftype_to_filter(code);
    int writeCode = -1;
    const QString writePath = finfo->get_writefileName("Save File", filters, &writeCode);
    if (writePath.isEmpty())
        return;
    // Writing the first result would replace the file still being read.
    if (QFileInfo(writePath).absoluteFilePath() == QFileInfo(readPath).absoluteFilePath() ||
        (QFileInfo::exists(writePath) &&
         QFileInfo(writePath).canonicalFilePath() == QFileInfo(readPath).canonicalFilePath())) {
        message_box(MSG_INFORMATION, "Batch Optimization",
                    "The output file is the file being read. Please choose another output file.", MSG_OK);
        return;
    }
    finfo->set_write_file(QFileInfo(writePath).fileName(), writePath, writeCode);

    dlgBatchOptions options(this, compute);
    if (options.exec() != QDialog::Accepted)
        return;
    compute->set_output_level(true);
    set_active_tool(7);
    compute->do_batch();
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
    // The run starts as the dialog closes; both go when it has ended.
    dynam->setParent(dialog);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->init_dialog();
    dialog->show();
}

void MainWindow::do_dock()
{
    if (refuse_while_busy())
        return;
    // Docking moves whole molecules: their numbers must be the pieces present.
    atom->number_molecules();
    if (atom->get_natom() < 1 || atom->get_nmolecule() < 1)
        return;
    auto* dock = new Dock(atom, compute, minimwindow);
    connect(dock, &Dock::updateScreen, this, &MainWindow::updateGlWidget);
    auto* dialog = new dlgDock(this, atom, dock);
    dock->setParent(dialog);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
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

// The driver and the scans: a new dialog for every use, filled from the
// selection (and, for the driver, from the stored torsions), and deleted
// when it closes.
void MainWindow::do_ddrive()
{
    if (refuse_while_busy() || atom->get_natom() < 1)
        return;
    auto* dialog = new dlgDdrive(this, atom, compute, fixed);
    // A fresh dialog each use: closed, it goes.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->init();
    show_dialog(dialog);
}

void MainWindow::do_scanDist()
{
    if (refuse_while_busy() || atom->get_natom() < 1)
        return;
    auto* dialog = new dlgScanDist(this, atom, compute, fixed);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->init();
    show_dialog(dialog);
}

void MainWindow::do_scanAngle()
{
    if (refuse_while_busy() || atom->get_natom() < 1)
        return;
    auto* dialog = new dlgScanAngle(this, atom, compute, fixed);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->init();
    show_dialog(dialog);
}

// A fresh set-up dialog for each use, beside the search progress panel,
// deleted when it closes; the dialog resets the search, so it is refused
// while a search runs.
bool MainWindow::prepare_search()
{
    if (refuse_while_busy())
        return false;
    compute->set_output_level(false);
    set_active_tool(8);
    return true;
}

void MainWindow::do_gridsearch()
{
    if (!prepare_search())
        return;
    dlggridsearch = new dlgGridSearch(this, atom, vorn, compute);
    dlggridsearch->setAttribute(Qt::WA_DeleteOnClose);
    show_dialog(dlggridsearch);
}

void MainWindow::do_vorn()
{
    if (!prepare_search())
        return;
    dlgvornsetup = new dlgVornSetup(this, atom, vorn, compute);
    dlgvornsetup->setAttribute(Qt::WA_DeleteOnClose);
    dlgvornsetup->setWindowFlags(Qt::Tool);
    dlgvornsetup->init_dialog();
    show_dialog(dlgvornsetup);
}
