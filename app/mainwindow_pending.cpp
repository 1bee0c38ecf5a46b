#include "app/mainwindow.h"

// Commands whose work is not written yet: each tells the user so.
void MainWindow::batchSubmit() { not_available("Batch Submit to QM"); }
void MainWindow::batchProcess() { not_available("Batch Process Gaussian Results"); }

// Signals of objects that do not exist yet, or that no reader sends yet.
void MainWindow::setOrbControl() {}
