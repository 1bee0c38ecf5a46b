/*
 * Both commands follow one chain: fetch the program path, ask for an input name, run a setup
 * dialog, write the input and start the program. An empty path, no file name or a cancelled setup
 * ends the chain before the input is written. The MOPAC chain goes on to look for results of this
 * run and, if the user agrees, replaces the current structure with them. The Gaussian chain ends
 * with the start and reads nothing back.
 */
#include "app/mainwindow.h"

#include "app/dlgproperties.h"
#include "app/extpaths.h"
#include "io/finfo.h"
#include "model/messages.h"
#include "qm/dlggausssetup.h"
#include "qm/dlgmopacsetup.h"
#include "qm/run_program.h"
#include "view/glwidget.h"

#include <QDateTime>
#include <QFileInfo>

// Running MOPAC (waited for, its auxiliary file offered afterwards) and
// Gaussian (started on its own) on a freshly written input.

QString MainWindow::mopac_program()
{
    // A missing path is reported here and returned as an empty string, so the caller just stops
    // without a second message.
    const QString program = extpaths->get_mopacPath();
    if (program.isEmpty())
        message_box(MSG_INFORMATION, tr("Run Mopac").toStdString(),
                    tr("Path to Mopac is not set. Use Options Menu to set the path to the Mopac executable.")
                        .toStdString(),
                    MSG_YES);
    return program;
}

bool MainWindow::run_mopac_on(const QString& program, const QString& input)
{
    QString error;
    // On false the user has already seen the program path and the error text, so callers return
    // quietly.
    if (run_and_wait(program, {input}, input, &error))
        return true;
    message_box(MSG_WARNING, tr("Run Mopac").toStdString(),
                ("Mopac could not be started (" + program + "): " + error).toStdString(), MSG_OK);
    return false;
}

void MainWindow::runMopac()
{
    const QString program = mopac_program();
    if (program.isEmpty())
        return;
    int code = 11;
    // With a single filter offered, the type handed back through code is not looked at afterwards.
    const QString input = finfo->get_writefileName("Save Mopac File", {finfo->ftype_to_filter(11)}, &code);
    if (input.isEmpty())
        return;
    dlgMopacSetup setup(this, input, atom);
    if (setup.exec() != 1)
        return;
    finfo->write_mopac(input.toStdString(), atom, setup.get_key1(), setup.get_key2(), setup.get_title(),
                       setup.get_cartesian());
    // File times have a coarse grain on some file systems.
    const QDateTime start = QDateTime::currentDateTime().addSecs(-2);
    if (!run_mopac_on(program, input))
        return;
    const QString aux = mopac_result(input, ".aux", start);
    if (aux.isEmpty()) {
        // Without an auxiliary file, the errors are sought in the .out file under the same time
        // limit; if none are found, the message is the first sentence alone.
        const QString errors = mopac_errors(mopac_result(input, ".out", start));
        message_box(MSG_WARNING, tr("Mopac Job").toStdString(),
                    ("Mopac wrote no Aux file." + (errors.isEmpty() ? QString() : "\n" + errors)).toStdString(),
                    MSG_OK);
        return;
    }
    if (message_box(MSG_INFORMATION, tr("Mopac Job").toStdString(),
                    tr("Mopac Job is finished. Do you want to read the Aux file?").toStdString(),
                    MSG_YES | MSG_NO) != MSG_YES)
        return;
    const QString name = QFileInfo(aux).fileName();
    finfo->set_read_file(name, aux, 13);
    finfo->set_recent_file(name, aux, 13);
    // Runs only after a Yes, so any other answer keeps the structure on screen. The properties
    // panel is reset before the new file is handled and updated after it.
    discard_structure();
    dlgproperties->init();
    finfo->get_readfile_name(1);
    dlgproperties->update();
    glwidget->update();
}

void MainWindow::runGaussian()
{
    const QString program = extpaths->get_gaussianPath();
    if (program.isEmpty()) {
        message_box(MSG_INFORMATION, tr("Run Gaussian").toStdString(),
                    tr("Path to Gaussian is not set. Use Options Menu to set the path to the Gaussian executable.")
                        .toStdString(),
                    MSG_YES);
        return;
    }
    int code = 14;
    const QString input = finfo->get_writefileName("Save Gaussian File", {finfo->ftype_to_filter(14)}, &code);
    if (input.isEmpty())
        return;
    dlgGaussSetup setup(this, input, atom, finfo);
    if (setup.exec() != 1)
        return;
    finfo->write_gauss(input.toStdString(), atom);
    QString error;
    // Success means only that the program was started; the message that follows says nothing about
    // how the job ends.
    if (!start_detached(program, {input, gaussian_output(input)}, input, &error)) {
        message_box(MSG_WARNING, tr("Gaussian Job").toStdString(),
                    ("Gaussian could not be started (" + program + "): " + error).toStdString(), MSG_OK);
        return;
    }
    message_box(MSG_INFORMATION, tr("Gaussian Job").toStdString(), tr("Gaussian Job has been submitted.").toStdString(),
                MSG_YES);
}
