#ifndef QUARVEX_DLGENANTIOMER_H
#define QUARVEX_DLGENANTIOMER_H

// The mirror-image dialog: negates one Cartesian coordinate of every atom,
// reflecting the whole model through the plane x = 0, y = 0 or z = 0.

#include <QDialog>

class Atom;
class QPushButton;
class QRadioButton;

class dlgEnantiomer : public QDialog {
    Q_OBJECT
public:
    dlgEnantiomer(QWidget* parent, Atom* atom);

    QRadioButton* xButton;
    QRadioButton* yButton;
    QRadioButton* zButton;
    QPushButton* acceptButton;
    QPushButton* cancelButton;

public slots:
    void setX() { axis = 0; }
    void setY() { axis = 1; }
    void setZ() { axis = 2; }
    void do_enant();

private:
    Atom* atom;
    int axis = 0;
};

#endif
