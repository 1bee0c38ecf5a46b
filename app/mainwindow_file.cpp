/*
 * Moves structures between files and the shared model through finfo, which holds the current file,
 * its type code and its structure count. Opening follows a fixed order: ask_keep decides the fate
 * of the present atoms, finfo is told the file and counts its structures, the user picks one if
 * there are several, and read_structure loads it or puts the old state back. Saving takes a path
 * and type code from one dialog, and the code selects either a writer with its own setup questions
 * or the general one.
 */
#include "app/mainwindow.h"

#include <algorithm>
#include <vector>

#include <QAction>
#include <QFileInfo>

#include "app/dlgproperties.h"
#include "orbitals/dlgsurface.h"
#include "crystal/dlgsupercell.h"
#include "compute/compute.h"
#include "io/finfo.h"
#include "model/atom.h"
#include "perception/atomtyper.h"
#include "qm/dlggamesssetup.h"
#include "qm/dlggausssetup.h"
#include "qm/dlgmopacsetup.h"
#include "qm/dlgnwchemsetup.h"
#include "model/fixed.h"
#include "model/freqdata.h"
#include "model/messages.h"
#include "model/orbdata.h"
#include "spectra/dlgfreqcontrol.h"
#include "spectra/dlggausscontrol.h"
#include "view/glwidget.h"

// The File commands that bring a structure in or clear it: new, open, the
// recent files and the backup.

MainWindow::KeepAnswer MainWindow::ask_keep() const
{
    // An empty model has nothing to lose, so the question is skipped and the read simply adds to
    // it.
    if (atom->get_natom() == 0)
        return KEEP_KEEP;
    const int answer = message_choice(MSG_QUESTION, "",
                                      "A structure is present. Do you want to keep the current structure?",
                                      {"Cancel", "Keep", "Delete"});
    if (answer == 1)
        return KEEP_KEEP;
    // The answer is the button's position in the list: 1 keeps and 2 deletes. Anything else counts
    // as a cancel.
    return answer == 2 ? KEEP_DELETE : KEEP_CANCEL;
}

// Restraints and queries refer to atoms, so they must go with them. Orbitals, vibrations and
// computed results are left alone here; newFile clears those itself.
void MainWindow::discard_structure()
{
    atom->init();
    fixed->init_fixed();
    glwidget->init_query();
}

// Reads structure n, counted from 1, of the file already set in finfo. Returns true only if the
// read added atoms; on failure with replace set, the former structure is put back.
bool MainWindow::read_structure(int n, bool replace)
{
    // Noted so that, after a failed read, it can be told whether some message was already shown in
    // the meantime.
    const unsigned long boxes = message_count();
    // The present structure is kept in memory as a native text with its
    // exact coordinates and energy, and its restraints in a copy, until the
    // file has given atoms: no disk, full or not, stands between the user and
    // their structure.
    const std::string kept = replace ? finfo->backup_text() : std::string();
    const Fixed kept_fixed = *fixed;
    const double kept_energy = atom->get_struct_energy();
    const Eigen::Vector3d kept_frame = atom->frame_shift();
    std::vector<double> x, y, z;
    if (replace) {
        atom->save_coordinates(x, y, z);
        atom->init();
        fixed->init_fixed();
    }
    // Taken after any emptying. When replacing it is 0, so a single atom is a success; when adding
    // to 30 atoms, the total must exceed 30.
    const int before = atom->get_natom();
    finfo->readfile(n);
    if (atom->get_natom() > before) {
        if (replace)
            glwidget->init_query();
        return true;
    }
    if (replace) {
        // Clears whatever the failed read left behind, so that the kept text is read into an empty
        // model.
        atom->init();
        finfo->read_backup_text(kept);
        // The saved coordinates are matched to atoms by position, so they are applied only if the
        // text gave back the same number of atoms.
        if (atom->get_natom() == static_cast<int>(x.size())) {
            atom->restore_coordinates(x, y, z);
            atom->set_frame_shift(kept_frame);
        }
        atom->set_struct_energy(kept_energy);
        // The view box goes back with the structure; emptying had shrunk it.
        atom->initialTransform();
        *fixed = kept_fixed;
    }
    // The general warning appears only if no other message came up during the read, so the user is
    // not told twice.
    if (message_count() == boxes) {
        const int code = finfo->get_input_file_type();
        message_box(MSG_WARNING, "Open",
                    finfo->get_input_file().toStdString() + " gave no structure read as " +
                        finfo->ftype_to_filter(code).toStdString() +
                        "; nothing was read.\nThe current structure is unchanged.",
                    MSG_OK);
    }
    return false;
}

// Only a cancelled dialog gives an empty path. A file with no structures still returns its path,
// so callers must check get_numstr; such a file is not added to the recent list.
QString MainWindow::open_structure_file(const QString& title, std::initializer_list<int> codes)
{
    QStringList filters;
    for (int code : codes)
        filters << finfo->ftype_to_filter(code);
    int code = -1;
    const QString path = finfo->get_readfileName(title, filters, &code);
    if (path.isEmpty())
        return path;
    finfo->set_read_file(QFileInfo(path).fileName(), path, code);
    finfo->check_numstr();
    if (finfo->get_numstr() > 0)
        finfo->remember_read_file();
    return path;
}

// Codes 33, 34 and 35 have pages of their own, filled from the data just read; any other code
// shows page 12.
void MainWindow::show_page_for_file_type(int code)
{
    if (code == 33) {
        set_active_tool(15);
        dlgsupercell->updateSuperCell();
    } else if (code == 34) {
        dlggausscontrol->updateGaussControl();
        set_active_tool(16);
    } else if (code == 35) {
        dlgfreqcontrol->initialize();
        set_active_tool(11);
    } else {
        set_active_tool(12);
    }
}

void MainWindow::newFile()
{
    if (refuse_while_busy())
        return;
    discard_structure();
    orbdata->clear();
    freqdata->initFreqData();
    compute->init();
    addedParAct->setChecked(false);
    glwidget->glwidget_reset();
    glwidget->reset_flags();
    show_view_ticks();
    glwidget->init_query();
    glwidget->update();
    dlgproperties->init();
    dlgsurface->init();
    set_active_tool(2);
}

void MainWindow::open()
{
    if (refuse_while_busy())
        return;
    const KeepAnswer keep = ask_keep();
    if (keep == KEEP_CANCEL)
        return;
    if (!finfo->get_readfile_single())
        return;
    dlgproperties->init();
    int n = 1;
    // A count of 0 goes on with n = 1, and read_structure then deals with the empty result.
    if (finfo->get_numstr() >= 2) {
        n = finfo->SelectStr();
        if (n <= 0)
            return;
    }
    // Remembered only after a successful read, so a file that gave nothing does not enter the
    // recent list from here.
    if (read_structure(n, keep == KEEP_DELETE))
        finfo->remember_read_file();
    emit finfo->updateReadFile();
    updateRecentFileActions();
    dlgproperties->update();
    show_page_for_file_type(finfo->get_input_file_type());
    glwidget->update();
}

void MainWindow::openRecentFile()
{
    // sender() is set only while a signal is being delivered. Called directly, or from an object
    // that is not an action, this does nothing.
    auto* action = qobject_cast<QAction*>(sender());
    if (!action)
        return;
    if (refuse_while_busy())
        return;
    const QString path = action->data().toString();
    const int code = finfo->get_recent_type(path);
    // Checked before ask_keep, so nobody is asked to give up a structure for a file that is gone.
    if (!QFileInfo(path).isFile()) {
        message_box(MSG_WARNING, "Open Recent File",
                    "The file " + path.toStdString() + " no longer exists. Nothing was read.", MSG_OK);
        return;
    }
    const KeepAnswer keep = ask_keep();
    if (keep == KEEP_CANCEL)
        return;
    finfo->set_read_file(QFileInfo(path).fileName(), path, code);
    finfo->check_numstr();
    int n = 1;
    if (finfo->get_numstr() > 1) {
        n = finfo->SelectStr();
        if (n <= 0)
            return;
    }
    dlgproperties->init();
    read_structure(n, keep == KEEP_DELETE);
    dlgproperties->update();
    show_page_for_file_type(code);
    glwidget->update();
}

void MainWindow::updateRecentFileActions()
{
    // Limited by both the stored files and the menu entries: 3 files and 8 entries fill the first
    // 3 and leave the others untouched.
    const int count = std::min(finfo->get_num_recent_files(), static_cast<int>(recentFileActions.size()));
    for (int i = 0; i < count; ++i) {
        QString name;
        QString path;
        int code = -1;
        finfo->get_recent_file(i, name, path, code);
        recentFileActions[i]->setText(tr("&%1  %2").arg(i + 1).arg(name));
        // The path travels in the action's data, where openRecentFile picks it up and uses it to
        // look up the type code.
        recentFileActions[i]->setData(path);
        recentFileActions[i]->setVisible(true);
    }
}

void MainWindow::write_backup()
{
    if (refuse_while_busy())
        return;
    finfo->write_backup(finfo->get_qvxBakname());
}

void MainWindow::read_backup()
{
    if (refuse_while_busy())
        return;
    const KeepAnswer keep = ask_keep();
    if (keep == KEEP_CANCEL)
        return;
    const std::string backup = finfo->get_qvxBakname();
    if (!QFileInfo(QString::fromStdString(backup)).isFile()) {
        message_box(MSG_INFORMATION, "Read Backup File", "No backup file has been written yet. Nothing was read.",
                    MSG_OK);
        return;
    }
    // Waits until the backup file is known to exist; otherwise a missing backup would cost the
    // user the present structure.
    if (keep == KEEP_DELETE)
        discard_structure();
    // Both values must be taken before the read. With 20 atoms kept, first is 20 and marks where
    // the backup's atoms begin; the frame is the one they are brought into afterwards. With none
    // kept, that step is skipped.
    const int first = atom->get_natom();
    const Eigen::Vector3d frame = atom->frame_shift();
    atom->increment_molecule();
    finfo->read_backup(backup);
    if (atom->get_natom() == 0)
        return;
    if (first > 0) {
        atom->into_model_frame(first, frame);
        atom->substr_scale();
    }
    atom->atomtyper->type();
    atom->generate_bonds();
    atom->initialTransform();
    glwidget->update();
}

void MainWindow::save()
{
    if (refuse_while_busy())
        return;
    get_save_filename(true);
}

// With write false, only the chosen path and type are stored in finfo and no file is written.
void MainWindow::get_save_filename(bool write)
{
    // The dialog's formats, in the order the user sees them.
    static const int codes[] = {1, 2, 5, 3, 25, 4, 8, 6, 7, 14, 11, 19, 43, 29};
    QStringList filters;
    for (int c : codes)
        filters << finfo->ftype_to_filter(c);
    int code = -1;
    const QString path = finfo->get_writefileName("Save File", filters, &code);
    if (path.isEmpty())
        return;
    // Must come before the writing: writefile at the end takes no arguments and depends on what is
    // set here.
    finfo->set_write_file(QFileInfo(path).fileName(), path, code);
    if (!write)
        return;
    if (code == 14) {
        dlgGaussSetup setup(this, path, atom, finfo);
        // exec() gives 1 when the dialog is accepted. In these setup branches a cancel writes
        // nothing, though finfo already holds the new name.
        if (setup.exec() == 1)
            finfo->write_gauss(path.toStdString(), atom);
    } else if (code == 43) {
        dlgNWChemSetup setup(this, path, atom);
        if (setup.exec() == 1)
            finfo->write_nwchem(path.toStdString(), atom, setup.get_task(), setup.get_basis(), setup.get_method(),
                                setup.get_charge(), setup.get_mult());
    } else if (code == 19) {
        dlgGamessSetup setup(this, path, atom);
        if (setup.exec() == 1)
            finfo->write_gamess(path.toStdString(), atom, setup.get_control(), setup.get_system(),
                                setup.get_basis(), setup.get_guess(), setup.get_solvent(), setup.get_other(),
                                setup.get_title());
    } else if (code == 11) {
        dlgMopacSetup setup(this, path, atom);
        if (setup.exec() == 1)
            finfo->write_mopac(path.toStdString(), atom, setup.get_key1(), setup.get_key2(), setup.get_title(),
                               setup.get_cartesian());
    } else if (code == 29) {
        const int answer = message_choice(MSG_QUESTION, "", "What Lammps Force Field do you want to use?",
                                          {"Cancel", "ReaxFF", "OplsAA", "United Atom"});
        // Button 0 is Cancel, so the force-field number is one less than the answer: ReaxFF 0,
        // OplsAA 1, United Atom 2.
        if (answer >= 1 && answer <= 3)
            finfo->write_lammps(path.toStdString(), answer - 1);
    } else {
        finfo->writefile();
    }
}
