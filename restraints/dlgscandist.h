#ifndef QUARVEX_DLGSCANDIST_H
#define QUARVEX_DLGSCANDIST_H

// The distance scan (one or two interatomic distances, independently or
// in sync) and the angle scan (one bond angle): at every value of the grid
// a restraint of force constant 20 holds the coordinate while the structure
// is minimised; every point is recorded in the restraint store, written to
// a multi-structure file and plotted.

#include <QDialog>

class Atom;
class Compute;
class Fixed;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class dlgScanDist : public QDialog {
    Q_OBJECT
public:
    dlgScanDist(QWidget* parent, Atom* atom, Compute* compute, Fixed* fixed);
    ~dlgScanDist() override = default;

    // Start, stop and step field (which 0, 1, 2) of distance 0 or 1.
    QLineEdit* field(int distance, int which) const { return fields[distance][which]; }
    QLabel* atoms_label(int distance) const { return atom_labels[distance]; }
    QLabel* distance_label(int distance) const { return dist_labels[distance]; }
    QPushButton* second_button() const { return second; }
    QCheckBox* sync_box() const { return sync; }

public slots:
    void init();
    void get_first_dist();
    void get_second_dist();
    void get_jobfile();
    void calculate();
    void drive_scandist();
    void set_move();

private:
    void take_selection(int k);
    bool read_distance(int k, double* start, double* stop, double* step);

    Atom* atom;
    Compute* compute;
    Fixed* fixed;
    QLabel* atom_labels[2];
    QLabel* dist_labels[2];
    QLineEdit* fields[2][3];
    QPushButton* first;
    QPushButton* second;
    QCheckBox* sync;
    QPushButton* save_button;
    QLabel* save_label;
    QPushButton* calculate_button;
    QPushButton* cancel_button;
    double start_dist[2];
    double stop_dist[2];
    double step_dist[2];
    bool dist_set[2];
    bool move_sync;
    int dist[2][2];
    bool save_set;
};

class dlgScanAngle : public QDialog {
    Q_OBJECT
public:
    dlgScanAngle(QWidget* parent, Atom* atom, Compute* compute, Fixed* fixed);
    ~dlgScanAngle() override = default;

    QLineEdit* field(int which) const { return fields[which]; }
    QLabel* atoms_label() const { return atom_label; }
    QLabel* angle_label() const { return current_label; }

public slots:
    void init();
    void get_first_angle();
    void get_jobfile();
    void calculate();
    void drive_scanangle();

private:
    void take_selection();

    Atom* atom;
    Compute* compute;
    Fixed* fixed;
    QLabel* atom_label;
    QLabel* current_label;
    QLineEdit* fields[3];
    QPushButton* first;
    QPushButton* save_button;
    QLabel* save_label;
    QPushButton* calculate_button;
    QPushButton* cancel_button;
    double start_angle;
    double end_angle;
    double step_angle;
    int angle_atoms[3];
    bool save_set;
    bool angle_set;
};

#endif
