#ifndef QUARVEX_DLGSUGARTYPES_H
#define QUARVEX_DLGSUGARTYPES_H

// The sugar palette: sugars, and the anomer and linkage with which a new
// unit is joined to the one before.

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>
#include <vector>

class Atom;
class GLWidget;

class dlgSugarTypes : public QWidget {
    Q_OBJECT
public:
    dlgSugarTypes(QWidget* parent, Atom* atom, GLWidget* glwidget);

    std::vector<QPushButton*> buttons;
    QCheckBox* connectBox;
    QRadioButton* alphaButton;
    QRadioButton* betaButton;
    QRadioButton* link12Button;
    QRadioButton* link13Button;
    QRadioButton* link14Button;
    QRadioButton* link16Button;

    // 1 when units are joined.
    int connect = 0;
    // 11 alpha, 12 beta.
    int anomer = 11;
    // The new unit's hydroxyl that takes the bond: 2, 3, 4 or 6.
    int linkage = 4;

public slots:
    void setSugarType(int n);
    void setSugarConnect();
    void setSugarAlpha();
    void setSugarBeta();
    void setSugar12();
    void setSugar13();
    void setSugar14();
    void setSugar16();

private:
    Atom* atom;
    GLWidget* glwidget;
};

#endif
