#ifndef QUARVEX_ROTBONDDIALOG_H
#define QUARVEX_ROTBONDDIALOG_H

// The bond-rotation dialog: a slider sets the torsion a1-a2-a3-a4 in whole
// degrees by turning the a2 side of the a2-a3 bond; the view follows.

#include <QDialog>

class Atom;
class QLineEdit;
class QPushButton;
class QSlider;
class ViewUpdater;

class RotBondDialog : public QDialog {
    Q_OBJECT
public:
    RotBondDialog(QWidget* parent, Atom* atom, ViewUpdater* view, int a1, int a2, int a3, int a4);

    QLineEdit* atomsEdit;
    QLineEdit* angleEdit;
    QSlider* slider;
    QPushButton* okButton;

public slots:
    void rot_bond(int angle);

private:
    // The model may have lost or renumbered atoms since the dialog opened.
    bool atoms_present() const;

    Atom* atom;
    ViewUpdater* view;
    int a1, a2, a3, a4;
};

#endif
