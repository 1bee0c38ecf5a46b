#ifndef QUARVEX_DLGATOMTYPES_H
#define QUARVEX_DLGATOMTYPES_H

// The atom-type palette: a click makes its MMX type the one the view's
// set-type mouse mode gives the atoms clicked next.

#include <QPushButton>
#include <QWidget>
#include <vector>

class Atom;

class dlgAtomTypes : public QWidget {
    Q_OBJECT
public:
    dlgAtomTypes(QWidget* parent, Atom* atom);

    std::vector<QPushButton*> buttons;

signals:
    void updateToolBar();

public slots:
    void setAtomType(int type);

private:
    Atom* atom;
};

#endif
