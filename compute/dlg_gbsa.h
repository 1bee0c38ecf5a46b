#ifndef QUARVEX_DLG_GBSA_H
#define QUARVEX_DLG_GBSA_H

// The two dielectric constants of GB/SA solvation, the solvent's and the
// solute's own, edited in the shared parameter object. "Accept" stores both
// and ends the dialog accepted; a field that is not a positive number is
// refused with a message and nothing is stored. The solvation term reads the
// values at the next calculation set-up.

#include <QDialog>

class Parameters;
class QLineEdit;
class QPushButton;

class dlgGbsa : public QDialog {
    Q_OBJECT
public:
    dlgGbsa(QWidget* parent, Parameters* parameters);
    ~dlgGbsa() override = default;

public slots:
    void read_data();

private:
    Parameters* parameters;
    QPushButton* accept_button;
    QPushButton* cancel_button;
    QLineEdit* solvent_edit;
    QLineEdit* internal_edit;
};

#endif
