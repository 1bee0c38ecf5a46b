#ifndef QUARVEX_SCANDIALOG_H
#define QUARVEX_SCANDIALOG_H

// The parts that the driver and scan dialogs share: the save row and the
// button row at their foot, the choice of the save file and the plot of a
// finished run.

class Finfo;
class Fixed;
class QDialog;
class QLabel;
class QPushButton;
class QVBoxLayout;

struct ScanDialogRows {
    QPushButton* save;
    QLabel* save_label;
    QPushButton* calculate;
    QPushButton* cancel;
};

// Adds "Set Save Filename" with its label, then "Calculate" and "Cancel"
// between two stretches.
ScanDialogRows add_scan_rows(QVBoxLayout* layout);

// The save-file dialog "Write ScanAngle File" with the native and SD
// filters; a chosen file becomes the write file and shows in the label.
// False when the user cancelled.
bool choose_save_file(Finfo* finfo, QLabel* label);

// Shows the results of a run in a new plot window of the given kind (and
// plot type, when not -1), deleted when closed. It belongs to the window the
// dialog was opened from, so it stays open when the dialog is closed and
// deleted.
void show_run_plot(QDialog* dialog, Fixed* fixed, int kind, int type = -1);

#endif
