#ifndef QUARVEX_STARTWINDOW_H
#define QUARVEX_STARTWINDOW_H

#include <QMainWindow>

// The window the program opens with, titled after the structure ("untitled").
QMainWindow* create_start_window();

#endif
