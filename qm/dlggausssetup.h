#ifndef QUARVEX_DLGGAUSSSETUP_H
#define QUARVEX_DLGGAUSSSETUP_H

// The set-up of one Gaussian job: wave function, method, basis set with its
// diffuse and polarisation functions, population analysis, solvation, job
// types, symmetry, the Link0 lines, charge, multiplicity, title and up to
// three further job steps. The route line that the choices make is shown in
// an editable box and rebuilt on every change. Making the dialog resets the
// file hub's Gaussian job; "OK" checks that the job can run, hands it to the
// hub and stores the choices under "Gaussian/" in the settings.

#include <QDialog>
#include <QString>
#include <array>
#include <string>

class Atom;
class Finfo;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSettings;
class QSplitter;

class dlgGaussSetup : public QDialog {
    Q_OBJECT

public:
    dlgGaussSetup(QWidget* parent, QString fileName, Atom* molecule, Finfo* hub);
    ~dlgGaussSetup() override;

    bool get_chkpt() const { return chkpt; }
    std::string get_checkpt() const;
    std::string get_keywords() const { return keywords.toStdString(); }
    std::string get_title() const { return title.toStdString(); }
    std::string get_pmem_text() const;
    std::string get_pproc_text() const;

    void readSettings(QSettings& settings);
    void writeSettings(QSettings& settings) const;

    // Rebuilds the route line from the choices into the "Keywords" box.
    void updatekw();
    void set_dftba(bool on) { dftba = on; }

public slots:
    void cWaveChange(int index);
    void cMethodChange(int index);
    void cBasisChange(int index);
    void cDiffuseChange(int index);
    void cHeavyPolarChange(int index);
    void cHydrogenPolarChange(int index);
    void cPopChange(int index);
    void cSolvChange(int index);
    void setOpt();
    void setFreq();
    void setVcd();
    void setChemShift();
    void setZmat();
    void setIRC();
    void setFchk();
    void setTS();
    void setTs1();
    void setTs2();
    void setTs3();
    void setSym();
    void setSym1();
    void setSym2();
    void setChk();
    void setMem();
    void setProc();
    void add_link1();
    void remove_link1();
    // The accept: refuses a job that cannot run, with a message, and
    // otherwise hands it over and ends the dialog with 1.
    void checkJob();

private:
    void build_controls();
    void lay_out();
    void connect_controls();
    void set_checkpoint_line(bool on);
    void set_memory_line(bool on);
    void set_processors_line(bool on);
    QString job_fault(int* charge_out, int* mult_out) const;

    QString fileName;
    Atom* molecule;
    Finfo* hub;

    int waveF = 0, method = 0, basis = 0, diffuse = 0, polarC = 0, polarH = 0, pop = 0, solv = 0;
    int ts = 0, sym = 0;
    bool opt = false, freq = false, vcd = false, nmr = false, zmat = false, irc = false, fchk = false;
    bool chkpt = false, pmem = false, pproc = false, dftba = false;
    std::array<bool, 3> link{};
    int charge = 0, mult = 1;
    double dielc = 1.0;
    QString keywords, title, checkpoint;

    QComboBox* cWave;
    QComboBox* cMethod;
    QComboBox* cBasis;
    QComboBox* cDiffuse;
    QComboBox* cHeavyPolar;
    QComboBox* cHydrogenPolar;
    QComboBox* cPop;
    QComboBox* cSolv;
    QCheckBox* optBox;
    QCheckBox* freqBox;
    QCheckBox* vcdBox;
    QCheckBox* nmrBox;
    QCheckBox* tsBox;
    QRadioButton* ts1;
    QRadioButton* ts2;
    QRadioButton* ts3;
    QCheckBox* chkBox;
    QCheckBox* memBox;
    QCheckBox* procBox;
    QCheckBox* ircBox;
    QCheckBox* fchkBox;
    QCheckBox* zmatBox;
    QCheckBox* symBox;
    QRadioButton* sym1;
    QRadioButton* sym2;
    QLineEdit* multEdit;
    QLineEdit* chargeEdit;
    QLineEdit* dielcEdit;
    QLineEdit* chkEdit;
    QLineEdit* memEdit;
    QLineEdit* procEdit;
    QLineEdit* keywordsEdit;
    QLineEdit* titleEdit;
    QPushButton* addLink;
    QPushButton* removeLink;
    QSplitter* splitter;
    std::array<QPlainTextEdit*, 3> linkEdit;
    QPushButton* okButton;
    QPushButton* cancelButton;
};

#endif
