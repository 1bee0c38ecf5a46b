#ifndef QUARVEX_DLG_DYNAM_H
#define QUARVEX_DLG_DYNAM_H

// Sets up and starts a molecular-dynamics run: the number of steps, the
// time step, the temperatures and the other settings of the Dynam it is
// given, and whether and to which file every n-th structure is written.
// "Run Dynam" takes the fields over, closes the dialog and runs.

#include <QDialog>

class Atom;
class Dynam;
class QCheckBox;
class QLineEdit;
class QPushButton;

class dlgDynam : public QDialog {
    Q_OBJECT
public:
    dlgDynam(QWidget* parent, Atom* atom, Dynam* dynam);
    ~dlgDynam() override = default;

    // Shows the settings of the Dynam; sampling starts unticked with interval 0.
    void init_dialog();

public slots:
    // Switches sampling off, or on after the user has chosen the file.
    void get_sample_file();
    // Takes the fields over and runs the dynamics.
    void runDynam();

private:
    Atom* atom;
    Dynam* dynam;
    QLineEdit* runtime_edit;
    QLineEdit* timestep_edit;
    QLineEdit* sample_temp_edit;
    QLineEdit* bath_temp_edit;
    QLineEdit* viscosity_edit;
    QLineEdit* heat_time_edit;
    QLineEdit* equil_time_edit;
    QCheckBox* sample_check;
    QLineEdit* interval_edit;
    QPushButton* file_button;
    QLineEdit* file_edit;
    QPushButton* run_button;
    QPushButton* cancel_button;
};

#endif
