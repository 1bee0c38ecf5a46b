/*
 * Creates a parentless window, not yet shown, which the caller owns.
 */
#include "app/startwindow.h"

QMainWindow* create_start_window()
{
    auto* window = new QMainWindow;
    window->setWindowTitle("untitled");
    window->resize(1000, 750);
    return window;
}
