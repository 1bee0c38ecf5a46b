/*
 * Runs two dialog sequences over the window's shared model. batchSubmit fills a BatchJob step by
 * step (program, conformer file, chosen structures, output path, program keywords) and empties the
 * model only after the last dialog is accepted, just before write_batch. batchProcess empties the
 * model early, reads a control file into gcontrol, then reads one log per conformer. It tracks the
 * conformers in a flag list that the filters thin out and update_gaussControl uses to compact the
 * set.
 */
#include "app/mainwindow.h"

#include "app/extpaths.h"
#include "confsearch/vorn.h"
#include "io/finfo.h"
#include "model/atom.h"
#include "model/gcontrol.h"
#include "model/messages.h"
#include "qm/batch_names.h"
#include "qm/batch_set.h"
#include "qm/batch_submit.h"
#include "qm/dlgbatchsubmit.h"
#include "qm/dlggamesssetup.h"
#include "qm/dlggausssetup.h"
#include "qm/dlgmopacsetup.h"
#include "qm/getconformers.h"
#include "spectra/dlggausscontrol.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSettings>
#include <algorithm>
#include <fstream>

// Batches of conformers for quantum-chemistry programs: the inputs of a
// conformer file's chosen structures, and the Gaussian results of a batch
// collected back into the batch set.

namespace {
// The save dialog of each program: title and file-type code.
struct BatchOutput {
    const char* title;
    int code;
};
// Any program without a case of its own, MOPAC included, takes the default, so the caller always
// gets a title and a code.
BatchOutput batch_output(int program)
{
    switch (program) {
    case BatchJob::GAUSSIAN: return {"Save Gaussian File", 14};
    case BatchJob::GAMESS: return {"Save Gamess File", 19};
    case BatchJob::TURBOMOLE: return {"Save TURBOMOLE File", 3};
    default: return {"Save Mopac File", 11};
    }
}

// Opens the file for reading and closes it again as the temporary goes, so this tests that the
// file is readable, not merely that its name exists.
bool can_open(const std::string& path) { return std::ifstream(path).is_open(); }
}  // namespace

void MainWindow::batchSubmit()
{
    if (refuse_while_busy())
        return;
    dlgBatchSubmit batch(this, atom, finfo);
    if (batch.exec() != QDialog::Accepted)
        return;
    BatchJob job;
    job.program = batch.get_program();
    // Kept because the offer to run the job, at the end, is made only for a MOPAC batch written as
    // a single file.
    job.one_file = batch.get_file_type() == 1;

    // This also sets the file in finfo and counts its structures; get_numstr and list_strnames
    // below depend on it.
    const QString conformers = open_structure_file("Read Conformer Structure File", {1, 2, 5});
    if (conformers.isEmpty())
        return;
    if (finfo->get_numstr() <= 1) {
        message_box(MSG_INFORMATION, tr("Batch Quantum Input Setup").toStdString(),
                    tr("There appears to be only one structure in this file.").toStdString(), MSG_OK);
        return;
    }
    QStringList names;
    finfo->list_strnames(names);
    getConformers choose(names, this);
    if (choose.exec() != QDialog::Accepted)
        return;
    // One flag per listed name, in file order. With four names and get_use true for 1 and 3, use
    // becomes false, true, false, true.
    for (int i = 0; i < names.size(); ++i)
        job.use.push_back(choose.get_use(i));

    const BatchOutput out = batch_output(job.program);
    int outCode = out.code;
    const QString output = finfo->get_writefileName(out.title, {finfo->ftype_to_filter(out.code)}, &outCode);
    if (output.isEmpty())
        return;
    job.output = output.toStdString();
    // A program outside these three branches, TURBOMOLE for one, gets no setup dialog: its job
    // reaches write_batch with the keyword fields still at their defaults.
    if (job.program == BatchJob::MOPAC) {
        dlgMopacSetup setup(this, conformers, atom);
        if (setup.exec() != QDialog::Accepted)
            return;
        job.key1 = setup.get_key1();
        job.key2 = setup.get_key2();
        job.cartesian = setup.get_cartesian();
    } else if (job.program == BatchJob::GAUSSIAN) {
        // Given the input's path, the dialog proposes the checkpoint beside
        // the inputs, where the logs will be looked for.
        dlgGaussSetup setup(this, output, atom, finfo);
        if (setup.exec() != QDialog::Accepted)
            return;
        job.chkpt = setup.get_chkpt();
        job.checkpoint = setup.get_checkpt();
        job.keywords = setup.get_keywords();
    } else if (job.program == BatchJob::GAMESS) {
        dlgGamessSetup setup(this, conformers, atom);
        if (setup.exec() != QDialog::Accepted)
            return;
        job.control = setup.get_control();
        job.system = setup.get_system();
        job.basis = setup.get_basis();
        job.guess = setup.get_guess();
        job.solvent = setup.get_solvent();
        job.other = setup.get_other();
    }
    finfo->set_append(false);
    // Every cancel lies above this line, so backing out of a dialog does not cost the user the
    // structure on screen.
    discard_structure();
    const bool written = write_batch(job, *finfo, *atom, *gcontrol);
    // Redrawn even if the writing failed, because the model has been emptied either way.
    updateGlWidget();
    if (!written || job.program != BatchJob::MOPAC || !job.one_file)
        return;
    if (message_box(MSG_INFORMATION, tr("Mopac Job").toStdString(),
                    tr("Mopac file has been written. Do you want to run this job now?").toStdString(),
                    MSG_YES | MSG_NO) != MSG_YES)
        return;
    const QString program = mopac_program();
    if (program.isEmpty())
        return;
    setCursor(Qt::WaitCursor);
    // Handles the pending events first, so that the closed dialogs are cleared from the screen
    // before the run begins.
    QCoreApplication::processEvents();
    run_mopac_on(program, output);
    setCursor(Qt::ArrowCursor);
}

void MainWindow::batchProcess()
{
    if (refuse_while_busy())
        return;
    message_box(MSG_INFORMATION, tr("Batch Process Gaussian Data").toStdString(),
                tr("Basic procedure is to read Gaussian Control File generated in Batch Submit and use that "
                   "information to read all the Gaussian output files. It is best to have the control file and "
                   "all the output files in one folder")
                    .toStdString(),
                MSG_YES);
    int code = -1;
    const QString path = finfo->get_readfileName("Read Gauss Control File",
                                                 {"Gauss Control File (*.gctrl)", "VCD_JOB file (*.vcd_job)"}, &code);
    if (path.isEmpty())
        return;
    const std::string control = path.toStdString();
    const std::size_t slash = control.rfind('/');
    // The logs are looked for beside the control file. The slash is kept: "/data/run/a.gctrl"
    // gives "/data/run/", and a bare file name gives an empty prefix.
    const std::string prefix = slash == std::string::npos ? "" : control.substr(0, slash + 1);
    // The control-file reader builds the batch's molecule only into an empty
    // model, and the comparison of conformers reads that molecule's atoms.
    discard_structure();
    gcontrol->init();
    finfo->read_gaussjob(control, gcontrol);
    atom->generate_bonds();
    updateGlWidget();
    // An empty set stops here; the lines below ask for conformer 0 and need at least one.
    const int n = gcontrol->get_nconformer();
    if (n == 0)
        return;

    std::deque<bool> use(static_cast<std::size_t>(n), false);
    const std::string first = gcontrol->get_conformer_checkpoint(0);
    std::string extension;
    // Only the first conformer's log is probed, and the extension found then serves the whole
    // batch. If both files exist, .out wins because it is tried first.
    for (const char* e : {".out", ".log"})
        if (can_open(batch_log_path(prefix, first, e))) {
            extension = e;
            break;
        }
    if (!extension.empty()) {
        for (int j = 0; j < n; ++j) {
            finfo->read_gausslog_batch(batch_log_path(prefix, gcontrol->get_conformer_checkpoint(j), extension),
                                       gcontrol, j);
            use[j] = true;
        }
    } else {
        message_box(MSG_INFORMATION, tr("Batch Process").toStdString(),
                    tr("Looking for Gaussian output file: %1 as .out or .log. The file was not found. Please "
                       "select the files to use")
                        .arg(QString::fromStdString(first))
                        .toStdString(),
                    MSG_OK);
        // The files are asked for in conformer order, so the j-th choice is read as conformer j.
        // Cancelling one ends the command before the filters and the save.
        for (int j = 0; j < n; ++j) {
            int logCode = 15;
            const QString log = finfo->get_readfileName("Read Gaussian Output File", {finfo->ftype_to_filter(15)},
                                                        &logCode);
            if (log.isEmpty())
                return;
            finfo->read_gausslog_batch(log.toStdString(), gcontrol, j);
            use[j] = true;
        }
    }

    drop_saddle_points(*gcontrol, use);
    drop_duplicates(*gcontrol, use, [this](ConformerCoords& a, ConformerCoords& b) { return vorn->fast_compare(a, b); });
    // Each path to this point has set all n flags, so a lower count means a filter cleared some:
    // with 8 conformers and 2 cleared the count is 6, and the set is compacted.
    if (std::count(use.begin(), use.end(), true) < n) {
        message_box(MSG_INFORMATION, tr("Batch Process Gaussian").toStdString(),
                    tr("Duplicate Conformers found  and will be deleted").toStdString(), MSG_YES);
        update_gaussControl(use);
    }

    message_box(MSG_INFORMATION, tr("Batch Process Gaussian Data").toStdString(),
                tr("Gaussian data has been processed. You should save it as a new Gaussian control file before "
                   "proceeding.")
                    .toStdString(),
                MSG_YES);
    const QSettings settings("TalvenWorks", "Quarvex10");
    const FileDialogAnswer saved =
        file_dialog({FILE_SAVE, tr("Write Gaussian Control File").toStdString(),
                     settings.value("Save Molecule Path").toString().toStdString(), "Gauss Control (*.gctrl)", ""});
    // An empty name means the dialog was cancelled. The results then stay in memory only, and the
    // page below still shows them.
    if (!saved.fileName.empty())
        finfo->write_gaussjob(saved.fileName, gcontrol);
    dlggausscontrol->updateGaussControl();
    set_active_tool(16);
}

// Expects one flag per conformer, in set order. They arrive by value, so the caller's own list is
// unaffected by the compaction.
void MainWindow::update_gaussControl(std::deque<bool> keep)
{
    compact_batch_set(*gcontrol, keep);
}
