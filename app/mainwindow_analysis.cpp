/*
 * Carries out the Display menu's commands: each handler checks that it has something to work on,
 * then fills a message, opens a dialog or draws a surface. The longest path, analyze_dihedmap(),
 * reads a file into the shared restraint object, picks a plot from the kind of data found, and
 * either shows it or passes on to export_dihedral_data(). Orbital display goes through
 * show_homo(), whether asked for from the menu or by setOrbControl(). The orbital and cube
 * commands share one drawing flag, so either of them switches off what the other has drawn.
 */
#include "app/mainwindow.h"

#include "confsearch/dlgcompare.h"
#include "io/dlgmultistr.h"
#include "io/finfo.h"
#include "io/save_text.h"
#include "model/atom.h"
#include "model/fixed.h"
#include "model/freqdata.h"
#include "model/messages.h"
#include "model/orbdata.h"
#include "orbitals/displst.h"
#include "orbitals/dlgorbcontrol.h"
#include "perception/ptgrp.h"
#include "restraints/plotwindowdialog.h"
#include "spectra/dlgfreqcontrol.h"
#include "spectra/dlggausscontrol.h"
#include "spectra/dlgmovie.h"
#include "spectra/plotspec_dialog.h"
#include "view/glwidget.h"

#include <QFileInfo>
#include <QSettings>
#include <QTextStream>

// The Display menu: analyses of the current structure and of result files.
// Every message has an OK button alone; numbers in them are in general
// notation with 6 significant digits.

namespace {

void info(const QString& title, const QString& text)
{
    message_box(MSG_INFORMATION, title.toStdString(), text.toStdString(), MSG_OK);
}

QString number(double v)
{
    return QString::number(v, 'g', 6);
}

// Points of one torsion restraint of the driver, 0 when its step gives none.
int driver_points(const Fixed& fixed, int k)
{
    int a, b, c, d, start, stop, step;
    fixed.get_fixed_tor_data(k, &a, &b, &c, &d, &start, &stop, &step);
    // The zero test comes first because it guards the division. From 0 to 360 by 30 gives 360 / 30
    // + 1 = 13 points, both ends included; 360 to 0 by 30 gives -12 and hence 0. A remainder is
    // cut off: 0 to 100 by 30 has 4 points.
    if (step == 0 || (stop - start) / step < 0)
        return 0;
    return (stop - start) / step + 1;
}

// Clears restraints and all three kinds of results together, because analyze_dihedmap() chooses
// the plot by which point counts are not zero and leftovers would mislead it.
void clear_driver_data(Fixed* fixed)
{
    fixed->init_fixed_tor();
    fixed->clear_ddrive_data();
    fixed->clear_scan_dist_data();
    fixed->clear_scan_angle_data();
}

}  // namespace

void MainWindow::analyze_ptgrp()
{
    if (refuse_while_busy())
        return;
    std::string group = "no name";
    double ix = 0.0, iy = 0.0, iz = 0.0;
    Ptgrp(atom, &ix, &iy, &iz, group);
    // The four-argument arg() fills all places in one pass, so a percent sign in the group name is
    // not taken for a place marker.
    info("Point Group and Moments of Inertia", QString("Point Group: %1 \n\n Moments of Inertia: %2 %3 %4")
                                                   .arg(QString::fromStdString(group), number(ix), number(iy),
                                                        number(iz)));
    updateGlWidget();
}

void MainWindow::analyze_dotmap() {}

void MainWindow::analyze_compare()
{
    if (refuse_while_busy())
        return;
    set_active_tool(9);
    dlgcompare->initDialog();
}

void MainWindow::analyze_movie()
{
    if (refuse_while_busy())
        return;
    dlgmovie->init();
    set_active_tool(14);
}

void MainWindow::analyze_gauss_data()
{
    dlggausscontrol->updateGaussControl();
    set_active_tool(16);
}

void MainWindow::analyze_multistr()
{
    if (refuse_while_busy())
        return;
    QStringList filters;
    for (int code : {2, 1, 5, 4, 3, 7, 15, 16, 13, 20, 21, 28})
        filters << finfo->ftype_to_filter(code);
    int code = -1;
    const QString path = finfo->get_readfileName("Read MultiStructure File", filters, &code);
    if (path.isEmpty())
        return;
    finfo->set_read_file(QFileInfo(path).fileName(), path, code);
    finfo->check_numstr();
    if (finfo->get_numstr() < 2) {
        info("Multi Structure Setup", "There appears to be only one structure in this file.");
        return;
    }
    // Shown without blocking, and no pointer is kept here, so WA_DeleteOnClose is what frees the
    // dialog when it is closed.
    auto* dialog = new dlgMultiStr(this, atom, finfo, glwidget);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}

void MainWindow::analyze_dihedmap()
{
    if (refuse_while_busy())
        return;
    int code = -1;
    const QString path = finfo->get_readfileName(
        "Read Dihedral File", {finfo->ftype_to_filter(2), finfo->ftype_to_filter(1)}, &code);
    if (path.isEmpty())
        return;
    finfo->set_read_file(QFileInfo(path).fileName(), path, code);
    finfo->check_numstr();
    if (finfo->get_numstr() <= 1) {
        info("Dihedral Map", "There appears to be only one structure in this file.");
        return;
    }
    // Copied before the clearing, so that a cancelled question or a failed structure read below
    // can put the restraints back.
    const Fixed kept_fixed = *fixed;
    clear_driver_data(fixed);
    if (!finfo->get_ddrive_data())
        return;
    const int npts = fixed->get_ddrive_npts();
    if (npts == 0 && fixed->get_scan_dist_npts() == 0 && fixed->get_scan_angle_npts() == 0)
        return;
    // Distance scan data gives kind 4, even beside angle scan data; angle scan data alone gives 6.
    // With neither, the torsion branch below sets 0, 1 or 2.
    int kind = 4;
    if (fixed->get_scan_dist_npts() == 0 && fixed->get_scan_angle_npts() > 0)
        kind = 6;
    if (fixed->get_scan_dist_npts() == 0 && fixed->get_scan_angle_npts() == 0) {
        // The file's first structure joins the model only as File > Open
        // would bring it: the user says whether the present one stays.
        const KeepAnswer keep = ask_keep();
        if (keep == KEEP_CANCEL) {
            *fixed = kept_fixed;
            return;
        }
        // "Delete" takes the present structure only once the file gave
        // one; a failed read leaves it and its restraints as they were.
        if (!read_structure(1, keep == KEEP_DELETE)) {
            *fixed = kept_fixed;
            return;
        }
        const int t = fixed->get_nfix_dihed();
        if (t < 1 || t > 2) {
            info("Dihedral Map", "Unable to read dihedral driver information.");
            return;
        }
        std::vector<std::string> choices = {"Cancel"};
        if (t == 1)
            choices.push_back("One Angle Plot");
        else
            choices.insert(choices.end(), {"Contours", "Surface"});
        choices.push_back("File for Excel or Gnuplot");
        const int choice = message_choice(MSG_QUESTION, "", "What type of plot do you want?", choices);
        if (choice <= 0 || choice >= static_cast<int>(choices.size()))
            return;
        // The file export is the last choice in both lists. With one torsion, 1 is the plot and 2
        // the export; with two, 1 is Contours, 2 Surface and 3 the export. That is why the choice
        // can serve directly as kind for two torsions, while one torsion needs 0.
        if (choice == static_cast<int>(choices.size()) - 1) {
            export_dihedral_data(t);
            return;
        }
        kind = t == 1 ? 0 : choice;
    }
    // exec() blocks until the window closes. Only accepting it clears the driver data; otherwise
    // the data stays in fixed.
    plotWindowDialog plot(this, fixed, kind);
    if (plot.exec() == QDialog::Accepted)
        clear_driver_data(fixed);
}

void MainWindow::export_dihedral_data(int t)
{
    const int npts = fixed->get_ddrive_npts();
    // The rows are j * B + k over the points of the two restraints: a step
    // of 0, or counts that miss the stored points, would write wrong rows.
    if (t == 2) {
        const int a = driver_points(*fixed, 0);
        const int b = driver_points(*fixed, 1);
        if (a == 0 || b == 0) {
            info("Dihedral Map", "A torsion restraint of this file has a step of 0; its points cannot be counted.");
            return;
        }
        // Two drives from 0 to 360 by 30 need 13 x 13 = 169 stored points; with 168 the export
        // ends before a file name is asked for.
        if (a * b != npts) {
            info("Dihedral Map", QString("The torsion restraints give %1 x %2 points but the file holds %3.")
                                     .arg(a)
                                     .arg(b)
                                     .arg(npts));
            return;
        }
    }
    const QString dir = QSettings("TalvenWorks", "Quarvex10").value("Save Molecule Path").toString();
    const FileDialogAnswer answer = file_dialog(
        FileDialogRequest{FILE_SAVE, "Save Dihedral Data", dir.toStdString(), "Dihedral Text Files (*.txt)", ""});
    if (answer.fileName.empty())
        return;
    QString text;
    QTextStream out(&text);
    // One line per point and no heading. For two torsions, angles 30 and 60 with energy
    // -12.3456789 give "30  60 -12.3457".
    for (int k = 0; k < npts; ++k) {
        int angle1 = 0, angle2 = 0;
        double energy = 0.0;
        fixed->get_ddrive_data(k, &angle1, &angle2, &energy);
        if (t == 1)
            out << angle1 << ' ' << number(energy) << '\n';
        else
            out << angle1 << "  " << angle2 << ' ' << number(energy) << '\n';
    }
    out.flush();
    // The name is converted from UTF-8 to the local 8-bit encoding for save_text().
    save_text(QString::fromStdString(answer.fileName).toLocal8Bit().toStdString(), text.toStdString(), false);
}

void MainWindow::analyze_orbitals()
{
    // A second call hides the surface, and does so before the data check, so hiding never depends
    // on loaded orbitals.
    if (glwidget->get_drawOrbitals()) {
        glwidget->set_drawOrbitals(false);
        glwidget->update();
        return;
    }
    // Without orbital data the highest occupied orbital would be number -1.
    const int nelec = orbdata->get_nelec();
    if (orbdata->get_norb() < 1 || nelec < 1) {
        info("Orbitals", "No orbital data loaded. Read a file with orbitals first.");
        return;
    }
    atom->centerMolecule();
    show_homo(0.05, false);
}

// A reader that brings orbitals shows the highest occupied one at once.
void MainWindow::setOrbControl()
{
    // The same test as in analyze_orbitals(), but silent.
    if (orbdata->get_norb() < 1 || orbdata->get_nelec() < 1)
        return;
    show_homo(0.0, true);
}

void MainWindow::show_homo(double isovalue, bool graded)
{
    const int nelec = orbdata->get_nelec();
    orbdata->set_limits(0.5);
    orbdata->allocate_array();
    // Orbitals count from 0. Ten electrons fill 0 to 4, so 10 / 2 - 1 = 4; nine also give 9 / 2 =
    // 4, the orbital that holds the single electron.
    orbdata->set_MO(nelec % 2 == 0 ? nelec / 2 - 1 : nelec / 2);
    orbdata->calculate();
    int nx = 0, ny = 0, nz = 0;
    orbdata->get_limits(&nx, &ny, &nz);
    displst->init_dispLst(nx, ny, nz);
    // Replaces the passed isovalue by a level 65 percent of the way from the lowest to the highest
    // grid value, read after calculate(). From -0.2 to 0.3 that is -0.2 + 0.65 * 0.5 = 0.125.
    if (graded)
        isovalue = orbdata->get_minval() + 0.65 * (orbdata->get_maxval() - orbdata->get_minval());
    displst->do_draw(isovalue);
    dlgorbcontrol->update_orbControl();
    glwidget->set_drawOrbitals(true);
    set_active_tool(10);
    glwidget->update();
}

void MainWindow::analyze_plotCUBE()
{
    if (glwidget->get_drawOrbitals()) {
        glwidget->set_drawOrbitals(false);
        glwidget->update();
        return;
    }
    int nx = 0, ny = 0, nz = 0;
    orbdata->get_limits(&nx, &ny, &nz);
    // A grid that was never loaded holds nothing to scan.
    if (nx < 2 || ny < 2 || nz < 2) {
        info("Plot Cube Data", "No cube data loaded. Read a cube file first.");
        return;
    }
    orbdata->evaluate_array();
    displst->init_dispLst(nx, ny, nz);
    displst->do_draw(orbdata->get_Density() ? 0.1 : 0.05);
    glwidget->set_drawOrbitals(true);
    glwidget->update();
}

void MainWindow::analyze_spectra()
{
    if (freqdata->get_nvib() == 0) {
        info("IR Setup", "No vibration data found.");
        return;
    }
    dlgfreqcontrol->initialize();
    set_active_tool(11);
}

// The four plot commands differ in their availability test and in the last argument, 1 to 4, which
// tells the dialog the spectrum. Without data they do nothing and show no message; otherwise each
// call opens another window.
void MainWindow::analyze_plotIR()
{
    if (freqdata->ir_available())
        (new plotSpec_dialog(this, freqdata, 1))->show();
}

void MainWindow::analyze_plotVCD()
{
    if (freqdata->vcd_available())
        (new plotSpec_dialog(this, freqdata, 2))->show();
}

void MainWindow::analyze_plotNMR()
{
    if (freqdata->nmr_available())
        (new plotSpec_dialog(this, freqdata, 3))->show();
}

void MainWindow::analyze_plotUV()
{
    if (freqdata->uv_available())
        (new plotSpec_dialog(this, freqdata, 4))->show();
}
