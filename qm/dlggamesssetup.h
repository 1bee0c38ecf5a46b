#ifndef QUARVEX_DLGGAMESSSETUP_H
#define QUARVEX_DLGGAMESSSETUP_H

// The set-up of one GAMESS job: wave function, method, basis set with
// diffuse and polarisation functions, solvent, optimisation or frequencies,
// charge and multiplicity. It composes the bodies of the $CONTRL, $BASIS,
// $PCM and one extra group as keyword texts that the GAMESS writer copies
// into the input unchanged. It keeps no settings: every run starts from
// the defaults.

#include <QDialog>
#include <QString>

class Atom;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class dlgGamessSetup : public QDialog {
    Q_OBJECT

public:
    dlgGamessSetup(QWidget* parent, QString fileName, Atom* model);
    ~dlgGamessSetup() override;

    QString get_control() const { return controlText; }
    QString get_system() const { return systemText; }
    QString get_basis() const { return basisText; }
    QString get_guess() const { return guessText; }
    QString get_solvent() const { return solventText; }
    QString get_other() const { return otherText; }
    QString get_title() const { return titleText; }

    // Recomposes the control, basis, other and solvent texts from the
    // choices and shows them.
    void updatekw();

public slots:
    void checkJob();
    void cWaveChange(int index);
    void cMethodChange(int index);
    void cBasisChange(int index);
    void cDiffuseChange(int index);
    void cHeavyPolarChange(int index);
    void cHydrogenPolarChange(int index);
    void cSolvChange(int index);
    void setOpt();
    void setFreq();
    void update_charge();
    void update_mult();

private:
    QString fileName;
    Atom* model;
    int charge = 0, mult = 1;
    int basis = 0, diffuse = 0, polarHeavy = 0, polarH = 0, wave = 0, method = 0, solvent = 0;
    bool freq = false, opt = false;
    double dielectric = 1.0;
    QString titleText, controlText, systemText, basisText, guessText, otherText, solventText;

    QComboBox* waveList;
    QComboBox* methodList;
    QComboBox* basisList;
    QComboBox* diffuseList;
    QComboBox* heavyList;
    QComboBox* hydrogenList;
    QComboBox* solventList;
    QCheckBox* optBox;
    QCheckBox* freqBox;
    QLineEdit* multEdit;
    QLineEdit* chargeEdit;
    QLineEdit* dielectricEdit;
    QLineEdit* titleEdit;
    QLineEdit* controlEdit;
    QLineEdit* basisEdit;
    QLineEdit* systemEdit;
    QLineEdit* solventEdit;
    QLineEdit* guessEdit;
    QLineEdit* otherEdit;
    QPushButton* okButton;
    QPushButton* cancelButton;
};

#endif
