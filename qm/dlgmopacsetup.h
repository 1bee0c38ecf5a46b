#ifndef QUARVEX_DLGMOPACSETUP_H
#define QUARVEX_DLGMOPACSETUP_H

// The set-up of one MOPAC job: Hamiltonian, five common keywords, the
// coordinate layout, charge, multiplicity and title. It composes the
// keyword lines the MOPAC writer puts into the input (a second line for a
// force calculation on the optimised geometry) and keeps the choices under
// "Mopac/" in the settings when accepted.

#include <QDialog>
#include <QString>

#include <string>

class Atom;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSettings;

class dlgMopacSetup : public QDialog {
    Q_OBJECT

public:
    dlgMopacSetup(QWidget* parent, QString fileName, Atom* model);
    ~dlgMopacSetup() override;

    std::string get_key1() const { return key1; }
    std::string get_key2() const { return key2; }
    std::string get_title() const { return title; }
    bool get_cartesian() const { return cartesian; }

    void updateMopKey();
    void readSettings(QSettings& settings);
    void writeSettings(QSettings& settings) const;

public slots:
    void checkJob();
    void setAux();
    void setEF();
    void setForce();
    void setVectors();
    void setPrecise();
    void setCart();
    void cMethodChange(int index);

private:
    Atom* model;
    QString fileName;
    QComboBox* methodList;
    QCheckBox* auxBox;
    QCheckBox* efBox;
    QCheckBox* forceBox;
    QCheckBox* vectorsBox;
    QCheckBox* preciseBox;
    QCheckBox* cartBox;
    QLineEdit* chargeEdit;
    QLineEdit* multEdit;
    QLineEdit* keywordEdit;
    QLineEdit* addEdit;
    QLineEdit* titleEdit;
    QPushButton* okButton;
    QPushButton* cancelButton;

    int method = 0;
    bool aux = false, ef = false, force = false, vectors = false, precise = false, cartesian = false;
    int charge = 0, mult = 1;
    std::string key1, key2, title;
};

#endif
