#ifndef QUARVEX_DLGAMINOTYPES_H
#define QUARVEX_DLGAMINOTYPES_H

// The amino-acid palette: residues, the join and backbone conformation
// they are inserted with, and the terminal caps.

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>
#include <vector>

class Atom;
class ForceField;
class GLWidget;

class dlgAminoTypes : public QWidget {
    Q_OBJECT
public:
    dlgAminoTypes(QWidget* parent, Atom* atom, GLWidget* glwidget, ForceField* forcefield);

    std::vector<QPushButton*> buttons;
    QCheckBox* connectBox;
    QRadioButton* helixButton;
    QRadioButton* sheetButton;
    QRadioButton* turn1Button;
    QRadioButton* turn2Button;
    QPushButton* acetButton;
    QPushButton* formButton;
    QPushButton* nmeButton;
    QPushButton* nh2Button;

    // 1 when residues are joined to the chain.
    int connect = 0;
    // -1 none, 0 helix, 1 sheet, 2 and 3 the turns.
    int conformation = -1;

public slots:
    void setAminoType(int n);
    void setAminoConnect();
    void setAminoHelix();
    void setAminoSheet();
    void setAminoTurn1();
    void setAminoTurn2();
    void setNcapAcet();
    void setNcapForm();
    void setCcapNME();
    void setCcapNH2();

private:
    void insert_cap(int number);

    Atom* atom;
    GLWidget* glwidget;
    ForceField* forcefield;
};

#endif
