#ifndef QUARVEX_MYDLGEXIT_H
#define QUARVEX_MYDLGEXIT_H

// Asked before the program ends: the user may save the structure and a copy
// of the output log, whose folder goes with the program, then exits or
// cancels.

#include <QDialog>

class QPushButton;
class Atom;
class Finfo;

class MydlgExit : public QDialog {
    Q_OBJECT

public:
    MydlgExit(QWidget* parent, Atom* atom, Finfo* finfo);

public slots:
    void write_log();
    void write_str();

private:
    Finfo* finfo;
    Atom* atom;
    QPushButton* exitButton;
    QPushButton* cancelButton;
    QPushButton* saveLogButton;
    QPushButton* saveStrButton;
};

#endif
