#ifndef QUARVEX_DLGRINGTYPES_H
#define QUARVEX_DLGRINGTYPES_H

// The ring palette: a click inserts its ring template.

#include <QPushButton>
#include <QWidget>
#include <vector>

class Atom;
class GLWidget;

class dlgRingTypes : public QWidget {
    Q_OBJECT
public:
    dlgRingTypes(QWidget* parent, Atom* atom, GLWidget* glwidget);

    std::vector<QPushButton*> buttons;

public slots:
    void setRingType(int n);

private:
    Atom* atom;
    GLWidget* glwidget;
};

#endif
