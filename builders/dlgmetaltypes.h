#ifndef QUARVEX_DLGMETALTYPES_H
#define QUARVEX_DLGMETALTYPES_H

// The "Metal Types" dialog: a periodic table of the metals; a click makes
// the element's default type the current type of the set-type mouse mode.

#include <QDialog>
#include <QPushButton>
#include <vector>

class Atom;

class dlgMetalTypes : public QDialog {
    Q_OBJECT
public:
    dlgMetalTypes(QWidget* parent, Atom* atom);

    std::vector<QPushButton*> buttons;
    QPushButton* closeButton;

signals:
    void updateToolBar();

public slots:
    void setMetalType(int z);

private:
    Atom* atom;
};

#endif
