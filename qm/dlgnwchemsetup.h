#ifndef QUARVEX_DLGNWCHEMSETUP_H
#define QUARVEX_DLGNWCHEMSETUP_H

// The set-up of one NWChem job: task, DFT method, basis set with diffuse and
// polarisation functions, optimisation and frequencies, charge and
// multiplicity. It composes the task lines and the basis name that the
// NWChem writer copies into the input, refuses a charge or multiplicity
// that NWChem cannot run, and keeps the choices under "NWChem/" in the
// settings when accepted.

#include <QDialog>
#include <QString>

class Atom;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSettings;

class dlgNWChemSetup : public QDialog {
    Q_OBJECT

public:
    dlgNWChemSetup(QWidget* parent, QString fileName, Atom* model);
    ~dlgNWChemSetup() override;

    QString get_task() const { return taskText; }
    int get_method() const { return method; }
    QString get_basis() const { return basisName; }
    int get_charge() const { return charge; }
    int get_mult() const { return mult; }

    void readSettings(QSettings& settings);
    void writeSettings(QSettings& settings) const;
    void updatekw();

public slots:
    void checkJob();
    void cWaveChange(int index);
    void cMethodChange(int index);
    void cBasisChange(int index);
    void cDiffuseChange(int index);
    void cHeavyPolarChange(int index);
    void cHydrogenPolarChange(int index);
    void setOpt();
    void setFreq();
    void update_charge();
    void update_mult();

private:
    QString fileName;
    Atom* model;
    int charge = 0, mult = 1;
    int basis = 0, diffuse = 0, polarC = 0, polarH = 0, task = 0, method = 0;
    bool freq = false, nmr = false, opt = false;
    QString taskText, basisName;

    QComboBox* taskList;
    QComboBox* methodList;
    QComboBox* basisList;
    QComboBox* diffuseList;
    QComboBox* heavyList;
    QComboBox* hydrogenList;
    QCheckBox* optBox;
    QCheckBox* freqBox;
    QLineEdit* multEdit;
    QLineEdit* chargeEdit;
    QLineEdit* taskDisplay;
    QLineEdit* methodDisplay;
    QLineEdit* basisDisplay;
    QPushButton* okButton;
    QPushButton* cancelButton;
};

#endif
