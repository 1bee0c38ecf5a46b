#ifndef QUARVEX_DLGVORNQUERIES_H
#define QUARVEX_DLGVORNQUERIES_H

// The search queries: opens the distance, angle, dihedral and coupling-
// constant dialogs and shows how many queries of each kind there are. A
// kind is reported and written to the job file when its list is not empty.

#include <QDialog>
#include <array>

class Atom;
class Vorn;
class dlgQueryAng;
class dlgQueryDihed;
class dlgQueryDist;
class dlgQueryPmr;
class QLabel;

class dlgVornQueries : public QDialog {
    Q_OBJECT

public:
    dlgVornQueries(QWidget* parent, Atom* atom, Vorn* vorn);

    // 0 distances, 1 angles, 2 dihedrals, 3 coupling constants.
    QLabel* count_label(int kind) const { return counts[kind]; }
    dlgQueryDist* dist_dialog() const { return dlgdist; }
    dlgQueryAng* angle_dialog() const { return dlgang; }
    dlgQueryDihed* dihed_dialog() const { return dlgdihed; }
    dlgQueryPmr* pmr_dialog() const { return dlgpmr; }

public slots:
    void query_dist();
    void query_angle();
    void query_dihed();
    void query_pmr();
    void update_dialog();

private:
    // Made on first use and kept; the counts follow its changes.
    template <class Dialog>
    void open(Dialog*& dialog);

    Atom* atom;
    Vorn* vorn;
    dlgQueryDist* dlgdist = nullptr;
    dlgQueryAng* dlgang = nullptr;
    dlgQueryDihed* dlgdihed = nullptr;
    dlgQueryPmr* dlgpmr = nullptr;
    std::array<QLabel*, 4> counts{};
};

#endif
