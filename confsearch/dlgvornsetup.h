#ifndef QUARVEX_DLGVORNSETUP_H
#define QUARVEX_DLGVORNSETUP_H

// The set-up dialog of a conformational search: it names the job and its
// files, edits the settings of the one Vorn directly, reads and writes the
// job file, and starts a search or a second cycle over a conformer file.

#include <QDialog>
#include <string>
#include <vector>

class Atom;
class Compute;
class Vorn;
class dlgVornCompareOpt;
class dlgVornQueries;
class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

class dlgVornSetup : public QDialog {
    Q_OBJECT

public:
    dlgVornSetup(QWidget* parent, Atom* atom, Vorn* vorn, Compute* compute);

    void init_dialog();
    void update_dialog();
    // The energy-window field, when it reads a number above 1, sets both windows.
    void apply_energy_window();
    // The flexible rings of the current ring lists: six-rings with fewer than
    // three aromatic atoms and larger rings, each with at most two junctions.
    void find_searchable_rings(std::vector<std::vector<int>>& rings) const;

    QLineEdit* ewindow_field() const { return leEwindow; }
    QLineEdit* ewindow2_field() const { return leEwindow2; }
    QLabel* job_label() const { return lJobName; }
    QLabel* ring_label() const { return lRings; }
    QLabel* bond_label() const { return lBonds; }
    dlgVornCompareOpt* compare_dialog() const { return dlgcompare; }
    dlgVornQueries* queries_dialog() const { return dlgqueries; }

public slots:
    void setup_vorn_Compare();
    void setup_vorn_Query();
    void setup_vorn_Rings();
    void setup_vorn_Bonds();
    void setup_vorn_Options();
    void read_vorn_job();
    void write_vorn_job();
    void get_job_name();
    void cMethodChange(int index);
    void set_search_bonds();
    void set_search_coord();
    void set_search_both();
    void set_quarvex();
    void set_sdf();
    void start_job();
    void start_second_cycle();

private:
    void show_settings();
    std::string ask_job_file() const;

    Atom* atom;
    Compute* compute;
    Vorn* vorn;
    dlgVornCompareOpt* dlgcompare = nullptr;
    dlgVornQueries* dlgqueries = nullptr;
    QLabel* lJobName;
    QLineEdit* leEwindow;
    QLineEdit* leEwindow2;
    QComboBox* cbMethod;
    QRadioButton* rbBonds;
    QRadioButton* rbCartesian;
    QRadioButton* rbBoth;
    QRadioButton* rbSdf;
    QRadioButton* rbQvx;
    QLabel* lRings;
    QLabel* lBonds;
};

#endif
