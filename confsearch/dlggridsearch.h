#ifndef QUARVEX_DLGGRIDSEARCH_H
#define QUARVEX_DLGGRIDSEARCH_H

// The set-up of a grid search: the bonds to drive, the resolution, the
// energy window, the duplicate test and the job file. Opening it resets the
// one Vorn; "Run Grid Search" turns every listed bond into a driven torsion
// of Vorn and runs the search.

#include <QDialog>
#include <vector>

class Atom;
class Compute;
class Vorn;
class dlgVornQueries;
class QLabel;
class QLineEdit;
class QListWidget;

class dlgGridSearch : public QDialog {
    Q_OBJECT

public:
    // Atom a < atom b, and the resolution chosen when the bond was listed.
    struct BondData {
        int a;
        int b;
        int res;
    };

    dlgGridSearch(QWidget* parent, Atom* atom, Vorn* vorn, Compute* compute);

    void find_bonds();
    void update_bondList();
    bool check_ring_bond(int a, int b) const;
    bool check_amide(int a, int b) const;
    bool check_methyl(int x) const;

    const std::vector<BondData>& bonds() const { return bondList; }
    int resolution() const { return res; }
    QListWidget* bond_view() const { return lvBonds; }
    QLabel* count_label() const { return lCount; }
    QLabel* job_label() const { return lJobName; }
    QLineEdit* ewindow_field() const { return leEwindow; }
    dlgVornQueries* queries_dialog() const { return dlgqueries; }

public slots:
    void get_all_bonds();
    void update_bonds();
    void delete_bond();
    void finishDialog();
    void getJobName();
    void setRes30();
    void setRes60();
    void setRes120();
    void addAlkene();
    void addAmide();
    void setupQuery();
    void setCompRmsd();
    void setCompInertia();

private:
    // The rules the finder and "Selected Bonds" share once a pair is taken.
    void take_bond(int i, int k);
    void list_all();
    void toggle(bool& flag);
    std::vector<BondData>::iterator listed(int a, int b);
    void set_resolution(int degrees);
    void show_count();
    // The outer atom of a driven torsion at end `end`, away from `other`.
    int outer_atom(int end, int other) const;

    Atom* atom;
    Vorn* vorn;
    Compute* compute;
    dlgVornQueries* dlgqueries = nullptr;
    int res = 60;
    bool alkenes = false;
    bool amides = false;
    int comparison = 1;
    std::vector<BondData> bondList;
    QListWidget* lvBonds;
    QLabel* lCount;
    QLineEdit* leEwindow;
    QLabel* lJobName;
};

#endif
