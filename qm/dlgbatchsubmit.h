#ifndef QUARVEX_DLGBATCHSUBMIT_H
#define QUARVEX_DLGBATCHSUBMIT_H

// Which quantum-chemistry program a batch of conformers is written for, and
// whether all chosen conformers go into one file or each into its own.
// GAMESS and TurboMole take one file per conformer only.

#include <QDialog>

class Atom;
class Finfo;
class QPushButton;
class QRadioButton;

class dlgBatchSubmit : public QDialog {
    Q_OBJECT

public:
    dlgBatchSubmit(QWidget* parent, Atom* molecule, Finfo* hub);
    ~dlgBatchSubmit() override;

    // 1 MOPAC, 2 Gaussian, 3 GAMESS, 4 TurboMole.
    int get_program() const { return program; }
    // 1 one file for all conformers, 2 one file per conformer.
    int get_file_type() const { return file_type; }

public slots:
    void set_mopac();
    void set_gaussian();
    void set_gamess();
    void set_tm();
    void set_singleFile();
    void set_multiFile();

private:
    void allow_single_file();
    void one_file_each();

    Atom* molecule;
    Finfo* hub;
    QPushButton* okButton;
    QPushButton* cancelButton;
    QRadioButton* mopacButton;
    QRadioButton* gaussianButton;
    QRadioButton* gamessButton;
    QRadioButton* tmButton;
    QRadioButton* singleButton;
    QRadioButton* multiButton;
    int program = 1;
    int file_type = 1;
};

#endif
