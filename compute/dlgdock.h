#ifndef QUARVEX_DLGDOCK_H
#define QUARVEX_DLGDOCK_H

// The docking dialog: number of steps, translation step, rotation scale and
// the optional minimisation interval. "Run Dock" stores the fields in the
// Dock, closes the dialog and runs the walk.

#include <QDialog>

class Atom;
class Dock;
class QCheckBox;
class QLineEdit;

class dlgDock : public QDialog {
    Q_OBJECT

public:
    dlgDock(QWidget* parent, Atom* atom, Dock* dock);

    // Shows the Dock's settings; the interval only when minimising.
    void init_dialog();

public slots:
    void set_minFlag();
    void run_dock();

private:
    Atom* atom;
    Dock* dock;
    QLineEdit* steps_edit;
    QLineEdit* distance_edit;
    QLineEdit* angle_edit;
    QCheckBox* min_box;
    QLineEdit* interval_edit;
};

#endif
