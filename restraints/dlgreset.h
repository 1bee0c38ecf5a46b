#ifndef QUARVEX_DLGRESET_H
#define QUARVEX_DLGRESET_H

// Clears in one step what the user ticks: fixed atoms, restrained
// distances, angles and torsions (the driver's torsions among them), the
// coordination bonds, the pi-atom marks and the hydrogen-bonding marks.
// "Reset All" ticks every box and resets the restraints and coordination
// bonds at once; the marks only while their own boxes stay ticked.

#include <QDialog>

class Atom;
class Fixed;
class QCheckBox;
class QPushButton;

class dlgReset : public QDialog {
    Q_OBJECT
public:
    dlgReset(QWidget* parent, Atom* atom, Fixed* fixed);
    ~dlgReset() override = default;

public slots:
    void reset_data();
    void set_fixatoms();
    void set_fixdist();
    void set_fixang();
    void set_fixtor();
    void set_metal();
    void set_pi();
    void set_hbond();
    void set_all();

private:
    Atom* atom;
    Fixed* fixed;
    bool all, fixatoms, fixdist, fixang, fixtor, metal, pi, hbond;
    QPushButton* accept_button;
    QPushButton* cancel_button;
    QCheckBox* boxes[7];
    QCheckBox* all_box;
};

#endif
