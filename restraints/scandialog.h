#ifndef QUARVEX_SCANDIALOG_H
#define QUARVEX_SCANDIALOG_H

// The parts that the driver and scan dialogs share: the save row and the
// button row at their foot, and the choice of the save file.

class Finfo;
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

#endif
