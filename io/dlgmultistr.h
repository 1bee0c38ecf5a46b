#ifndef QUARVEX_DLGMULTISTR_H
#define QUARVEX_DLGMULTISTR_H

// A panel that browses the structures of a multi-structure file: choosing a
// row loads that structure in place of the model's and repaints the view.
// The names are taken once, when the panel is made.

#include <QDialog>

class Atom;
class Finfo;
class QListWidget;
class QPushButton;

class dlgMultiStr : public QDialog {
    Q_OBJECT

public:
    // The 3D view is passed as the widget it is, to be repainted after each
    // load; it may be null.
    dlgMultiStr(QWidget* parent, Atom* atom, Finfo* finfo, QWidget* view);

    QListWidget* list() const { return names; }

public slots:
    void read_structure(int row);

private:
    Atom* atom;
    Finfo* finfo;
    QWidget* view;
    QListWidget* names;
    QPushButton* closeButton;
};

#endif
