#ifndef QUARVEX_DLGORBCONTROL_H
#define QUARVEX_DLGORBCONTROL_H

// The orbital panel (tool page 10): the counts of the last quantum-chemistry
// result, its orbitals with their energies and the HOMO and LUMO marks, and
// the choice of orbital or density, grid resolution, isovalue and drawing
// style. Each choice recomputes OrbData's grid where needed and rebuilds the
// display lists that the view draws.

#include <QWidget>

class Atom;
class DispLst;
class Finfo;
class OrbData;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

class dlgOrbControl : public QWidget {
    Q_OBJECT

public:
    dlgOrbControl(QWidget* parent, Atom* atom, OrbData* orbdata, DispLst* displst);

    void set_file_info(Finfo* f) { finfo = f; }
    // Refreshes the panel from OrbData: first display and resolution entries,
    // the orbital list, the value range and the isovalue.
    void update_orbControl();
    void update_selOrb(int row);
    int get_display_opt() const { return display_opt; }

signals:
    void updateScreen();

public slots:
    void set_contours();
    void set_surface();
    void setDisplayOpt(int index);
    void setResolution(int index);
    void getOrbital(int row);
    void changeThresh();

private:
    // The HOMO's number, from 1.
    int homo() const;
    void show_range(int digits);
    // Rebuilds the surfaces at the isovalue and colours them as the display
    // entry asks.
    void redraw(double isovalue);

    Atom* atom;        // not owned
    OrbData* orbdata;  // not owned
    Finfo* finfo = nullptr;
    DispLst* displst;  // not owned
    int display_opt = 0;
    QComboBox* display_box;
    QListWidget* orbital_list;
    QComboBox* resolution_box;
    QPushButton* render_button;
    QRadioButton* contours_button;
    QRadioButton* surface_button;
    QLabel* cubemin_label;
    QLabel* cubemax_label;
    QLineEdit* isovalue_edit;
    QLabel* file_label;
    QLabel* natom_label;
    QLabel* norb_label;
    QLabel* nelec_label;
    QLabel* selorb_label;
};

#endif
