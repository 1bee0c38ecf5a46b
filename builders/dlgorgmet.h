/*
 * Declares a palette widget that keeps pointers to the model, the view and the parameters, because
 * its click slot receives nothing but the number of the button.
 */
#ifndef QUARVEX_DLGORGMET_H
#define QUARVEX_DLGORGMET_H

// The organometallic palette: a click inserts its metal fragment.

#include <QPushButton>
#include <QWidget>
#include <vector>

class Atom;
class GLWidget;
class Parameters;

class dlgOrgMet : public QWidget {
    Q_OBJECT
public:
    dlgOrgMet(QWidget* parent, Atom* atom, GLWidget* glwidget, Parameters* parameters);

    std::vector<QPushButton*> buttons;

public slots:
    void setOrgMetType(int n);

private:
    Atom* atom;
    GLWidget* glwidget;
    Parameters* parameters;
};

#endif
