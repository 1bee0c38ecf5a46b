#include "app/mainwindow.h"

// Commands whose work is not written yet: each tells the user so.
void MainWindow::do_gridsearch() { not_available("Grid Search"); }

// Signals of objects that do not exist yet, or that no reader sends yet.
void MainWindow::setOrbControl() {}
