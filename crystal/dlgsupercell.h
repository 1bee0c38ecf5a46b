#ifndef QUARVEX_DLGSUPERCELL_H
#define QUARVEX_DLGSUPERCELL_H

// The supercell panel of the tool dock: the cell of the last CIF file (lattice,
// Hall symbol, constants, sites) and the build of a supercell from three
// repeat counts.

#include <QWidget>

class Atom;
class UnitCell;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;

class dlgSuperCell : public QWidget {
    Q_OBJECT
public:
    dlgSuperCell(QWidget* parent, Atom* atom, UnitCell* unitcell);
    ~dlgSuperCell() override;

    void updateSuperCell();

    double get_tolerance() const { return tolerance; }

signals:
    void updateScreen();

public slots:
    void build_cell();
    void findParam();
    void changeTol(double value);

private:
    Atom* atom;
    UnitCell* unitcell;
    QPushButton* buildCellButton;
    QListWidget* cellAtomList;
    QLabel* aValue;
    QLabel* bValue;
    QLabel* cValue;
    QLabel* alphaValue;
    QLabel* betaValue;
    QLabel* gammaValue;
    QLabel* latticeValue;
    QLabel* spaceGroupValue;
    QSpinBox* aRepeatBox;
    QSpinBox* bRepeatBox;
    QSpinBox* cRepeatBox;
    int na = 1;
    int nb = 1;
    int nc = 1;
    double tolerance = 0.1;
};

#endif
