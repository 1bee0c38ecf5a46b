#ifndef QUARVEX_DLGCOMPARESHOW_H
#define QUARVEX_DLGCOMPARESHOW_H

// Lists the molecules of the model with their visibility, and shows or hides them.

#include <QDialog>

class Atom;
class GLWidget;
class QListWidget;

class dlgCompareShow : public QDialog {
    Q_OBJECT

public:
    dlgCompareShow(QWidget* parent, Atom* atom, GLWidget* glwidget);
    void update_list();
    QListWidget* list_view() const { return lvMolecules; }

public slots:
    void show_all();
    void toggle();
    void set_default();

private:
    void set_visible(int m, bool on);
    void changed();

    Atom* atom;
    GLWidget* glwidget;
    QListWidget* lvMolecules;
};

#endif
