#ifndef QUARVEX_DLGDDRIVE_H
#define QUARVEX_DLGDDRIVE_H

// The dihedral driver: one or two torsions turned over a grid of whole
// degrees, the structure minimised at every point while the torsion term
// holds them there, every point recorded in the restraint store, written to
// a multi-structure file and plotted as an energy curve or a contour map.
//
// The dialog takes over the torsions that the store holds; Calculate
// replaces them by the dialog's, which are the ones driven.

#include <QDialog>

class Atom;
class Compute;
class Fixed;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class dlgDdrive : public QDialog {
    Q_OBJECT
public:
    dlgDdrive(QWidget* parent, Atom* atom, Compute* compute, Fixed* fixed);
    ~dlgDdrive() override = default;

    // Start, stop and step field (which 0, 1, 2) of torsion 0 or 1.
    QLineEdit* field(int torsion, int which) const { return fields[torsion][which]; }
    QLabel* atoms_label(int torsion) const { return atom_labels[torsion]; }
    QLabel* angle_label(int torsion) const { return angle_labels[torsion]; }
    QPushButton* second_button() const { return second; }

public slots:
    void init();
    void get_first_angle();
    void get_second_angle();
    void get_jobfile();
    void calculate();
    void set_original();
    void set_last();
    void ddriver();

private:
    // Takes torsion k (0 or 1) from the selection into its column; false,
    // after a box, for atoms that are not a bonded chain or the other
    // column's torsion.
    bool take_selection(int k);
    // Checks the fields of torsion k; false after a box.
    bool read_torsion(int k, int* start, int* stop, int* step);

    Atom* atom;
    Compute* compute;
    Fixed* fixed;
    QLabel* atom_labels[2];
    QLabel* angle_labels[2];
    QLineEdit* fields[2][3];
    QPushButton* first;
    QPushButton* second;
    QRadioButton* original_button;
    QRadioButton* last_button;
    QPushButton* save_button;
    QLabel* save_label;
    QPushButton* calculate_button;
    QPushButton* cancel_button;
    int start_ang[2];
    int stop_ang[2];
    int step_ang[2];
    int from_original;
    int tor_set[2];
    int tor[2][4];
    bool save_set;
};

#endif
