#ifndef QUARVEX_DLGCOMPARE_H
#define QUARVEX_DLGCOMPARE_H

// The structure comparison panel: two molecules of the model, the main one
// and another read with "Next Str", are fitted onto one another over their
// heavy atoms or chosen atoms and their atom distances listed, or both are
// turned into their principal axes and their moments listed. While it is in
// use the view colours each molecule by its number.

#include "confsearch/vorn.h"

#include <QWidget>
#include <vector>

class Atom;
class Finfo;
class GLWidget;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;

class dlgCompare : public QWidget {
    Q_OBJECT

public:
    dlgCompare(QWidget* parent, Atom* atom, GLWidget* glwidget);

    void set_file_info(Finfo* f) { finfo = f; }
    void initDialog();
    // Gives the view back the label style it had before the panel coloured
    // the molecules; called on "Done" and when another tool page is shown.
    void restore_colours();

    // Centres a on its plain average with every molecule but sub, b and
    // molecule sub on theirs, and turns b and molecule sub onto a.
    void compare(int main, int sub, int n, Vorn::Coords& a, Vorn::Coords& b);
    // The moments (smallest first, 1e-39 g cm^2) of n atoms weighted by their
    // masses; xyz is moved into their principal axes, a proper rotation.
    void local_mom(int n, const std::vector<int>& atoms, Vorn::Coords& xyz, double* i1, double* i2, double* i3);
    void update_results_compare(int n, const Vorn::PairList& pairs);
    void update_results_inertia(double mx, double my, double mz, double sx, double sy, double sz);

    int get_main_mol() const { return main_mol; }
    int get_sub_mol() const { return sub_mol; }
    int get_compare_mode() const { return compare_mode; }
    QListWidget* results_view() const { return lvResults; }
    QLabel* ave_label() const { return lAve; }
    QLabel* rms_label() const { return lRms; }
    QLineEdit* sel1_field() const { return leSel1; }
    QLineEdit* sel2_field() const { return leSel2; }

public slots:
    void clean_up();
    void compare_heavy();
    void compare_select();
    void compare_inertia();
    void do_compare();
    void do_next_structure();
    void do_show_structures();
    void update_sel1();
    void update_sel2();
    void clear_sel1();
    void clear_sel2();

private:
    // A molecule that "Next Str" read: its number and its atoms as read.
    struct Added {
        int molecule;
        int first;
        int count;
    };
    void compare_atoms_of(const std::vector<int>& first, const std::vector<int>& second);
    void compare_heavy_atoms();
    void compare_moments();
    void update_selection(std::vector<int>& list, int molecule, QLineEdit* field, const char* which);
    bool still_read(const Added& added) const;

    Atom* atom;
    GLWidget* glwidget;
    Finfo* finfo = nullptr;
    int compare_mode = 1;
    int saved_label_style = 0;
    bool colouring = false;  // the view shows molecule colours for the panel
    int main_mol = -1;
    int sub_mol = -1;
    std::vector<int> sel_atoms1;
    std::vector<int> sel_atoms2;
    std::vector<Added> added;

    QRadioButton* rbHeavy;
    QRadioButton* rbSelect;
    QRadioButton* rbInertia;
    QLineEdit* leSel1;
    QLineEdit* leSel2;
    QLabel* lAve;
    QLabel* lRms;
    QListWidget* lvResults;
};

#endif
