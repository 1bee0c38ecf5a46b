#ifndef QUARVEX_DLGMARKMETAL_H
#define QUARVEX_DLGMARKMETAL_H

// Marks the first selected metal as a metal centre with one of five electron
// configurations, coordinates the other selected atoms to it with bonds of
// order 9 and, when the charge box holds a non-zero integer, gives it that
// charge. The dialog stays open; each "Apply" needs a new selection.

#include <QDialog>

class Atom;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class ViewUpdater;

class dlgMarkMetal : public QDialog {
    Q_OBJECT
public:
    enum Mode { SATURATED_18E = 0, LOW_SPIN = 1, HIGH_SPIN = 2, SQUARE_PLANAR = 3, ABOVE_18E = 4 };

    dlgMarkMetal(QWidget* parent, Atom* atom, ViewUpdater* view);
    ~dlgMarkMetal() override = default;

    // The metal-centre bits that a mode leaves on the metal.
    static int metal_bits(int mode);

public slots:
    void init();
    void set_18e();
    void set_lowspin();
    void set_highspin();
    void set_sqplanar();
    void set_gt18e();
    void mark_metal();

private:
    Atom* atom;
    ViewUpdater* view;
    int mode;
    QPushButton* closeButton;
    QPushButton* applyButton;
    QRadioButton* saturatedButton;
    QRadioButton* lowspinButton;
    QRadioButton* highspinButton;
    QRadioButton* sqplanarButton;
    QRadioButton* gt18eButton;
    QLineEdit* chargeEdit;
    QLabel* symbolLabel;
};

#endif
