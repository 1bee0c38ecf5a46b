#include "app/mainwindow.h"

// Signals of objects that do not exist yet, or that no reader sends yet.
void MainWindow::setOrbControl() {}
