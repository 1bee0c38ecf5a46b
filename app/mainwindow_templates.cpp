#include "app/mainwindow.h"

#include "app/standins.h"
#include "build/dlgnucleosides.h"
#include "crystal/dlgsupercell.h"

// The Templates menu: each palette or builder is a page of the tool dock;
// some builders start afresh when shown.

void MainWindow::dlg_atoms() { set_active_tool(2); }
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
