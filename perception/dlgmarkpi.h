#ifndef QUARVEX_DLGMARKPI_H
#define QUARVEX_DLGMARKPI_H

// Marks the pi atoms of the MMX and MM3 pi calculation: the selected atoms,
// the perceived conjugated system, or none. A radio button only chooses the
// mode; "Apply" acts on the molecule as it stands and closes the dialog.

#include <QDialog>

#include <initializer_list>

class Atom;
class QLayout;
class ForceField;
class Parameters;
class QPushButton;
class QRadioButton;
class ViewUpdater;

// Lays out a marking dialog: its heading, an optional block, the radio
// buttons (the first one preset) and the "Apply" and "Close" buttons centred
// in one row; "Close" closes the dialog.
void lay_out_marking(QDialog* dialog, const QString& heading, QLayout* block,
                     std::initializer_list<QRadioButton*> radios, QPushButton* apply,
                     QPushButton* close);

class dlgMarkPi : public QDialog {
    Q_OBJECT
public:
    enum Mode { MARK_SELECTED = 0, MARK_ALL = 1, UNMARK_ALL = 2, PI_ONLY = 3 };

    dlgMarkPi(QWidget* parent, Atom* atom, ViewUpdater* view, Parameters* parameters,
              ForceField* forcefield);
    ~dlgMarkPi() override = default;

public slots:
    void init();
    void mark_pi();
    void set_all();
    void set_selected();
    void set_pionly();
    void set_reset();

private:
    Atom* atom;
    ViewUpdater* view;
    Parameters* parameters;
    ForceField* forcefield;
    int mode;
    QPushButton* closeButton;
    QPushButton* applyButton;
    QRadioButton* selectedButton;
    QRadioButton* allButton;
    QRadioButton* resetButton;
    QRadioButton* pionlyButton;
};

#endif
