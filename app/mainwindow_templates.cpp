#include "app/mainwindow.h"

#include "builders/dlgmetaltypes.h"
#include "builders/dlgnucleosides.h"
#include "builders/dlgpolymer.h"
#include "builders/dlgsolvation.h"
#include "crystal/dlgsupercell.h"
#include "io/finfo.h"
#include "model/messages.h"
#include "view/glwidget.h"

// The Templates menu: each palette or builder is a page of the tool dock;
// some builders start afresh when shown.

void MainWindow::dlg_atoms() { set_active_tool(2); }
// The metal dialog is made at its first use and kept; closing only hides it.
void MainWindow::dlg_metals()
{
    if (!dlgmetaltypes) {
        dlgmetaltypes = new dlgMetalTypes(this, atom);
        connect(dlgmetaltypes, &dlgMetalTypes::updateToolBar, this, &MainWindow::updateToolbar);
    }
    dlgmetaltypes->show();
    dlgmetaltypes->raise();
    dlgmetaltypes->activateWindow();
}

void MainWindow::dlg_rings() { set_active_tool(1); }
void MainWindow::dlg_aminoacids() { set_active_tool(3); }
void MainWindow::dlg_sugars() { set_active_tool(4); }
void MainWindow::dlg_orgmet() { set_active_tool(6); }

void MainWindow::dlg_nuc()
{
    set_active_tool(5);
    dlgnucleosides->init();
}

void MainWindow::dlg_polymers()
{
    set_active_tool(17);
    dlgpolymer->init();
}

void MainWindow::dlg_crystals()
{
    set_active_tool(15);
    dlgsupercell->updateSuperCell();
}

// A fresh solvation dialog each time, beside the window.
void MainWindow::dlg_solvation()
{
    auto* dialog = new dlgSolvation(this, atom, glwidget, finfo->get_quarvexDir(), parameters);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

// The heterocycles are the structures of the data file "hetero.qvx"; the
// user picks one, which is read in as a new molecule.
void MainWindow::dlg_heterocycles()
{
    const QString name = "hetero.qvx";
    finfo->set_read_file(name, finfo->get_quarvexDir() + "/" + name, 1);
    finfo->check_numstr();
    if (finfo->get_numstr() < 2) {
        message_box(MSG_INFORMATION, "Read Heterocycles", "Unable to find heterocycles file: hetero.qvx!", MSG_YES);
        return;
    }
    const int number = finfo->SelectStr();
    if (number > 0)
        finfo->readfile(number);
    glwidget->update();
}
