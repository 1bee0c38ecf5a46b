#ifndef QUARVEX_DLGVORNCOMPAREOPT_H
#define QUARVEX_DLGVORNCOMPAREOPT_H

// What the search's duplicate test compares: all non-volatile atoms, the
// atoms the user selected, or numerical isomers.

#include <QDialog>

class Atom;
class Vorn;
class QLabel;
class QRadioButton;

class dlgVornCompareOpt : public QDialog {
    Q_OBJECT

public:
    dlgVornCompareOpt(QWidget* parent, Atom* atom, Vorn* vorn);

    QLabel* atoms_label() const { return lAtoms; }
    QRadioButton* nonvolatile_button() const { return rbNonVolatile; }
    QRadioButton* selected_button() const { return rbSelected; }
    QRadioButton* isomers_button() const { return rbIsomers; }

public slots:
    void compare_nonvolatile();
    void compare_select();
    void compare_Numisomers();
    void update_atoms();

private:
    Atom* atom;
    Vorn* vorn;
    QRadioButton* rbNonVolatile;
    QRadioButton* rbSelected;
    QRadioButton* rbIsomers;
    QLabel* lAtoms;
};

#endif
