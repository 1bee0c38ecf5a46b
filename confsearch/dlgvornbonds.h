#ifndef QUARVEX_DLGVORNBONDS_H
#define QUARVEX_DLGVORNBONDS_H

// Chooses the bonds a conformational search turns: it proposes every bond
// worth rotating and moves them into Vorn::search_bonds. Closing it in any
// way but "Ok" gives the search back the bonds it held before.

#include "model/records.h"

#include <QDialog>
#include <vector>

class Atom;
class Vorn;
class QListWidget;

class dlgVornBonds : public QDialog {
    Q_OBJECT

public:
    dlgVornBonds(QWidget* parent, Atom* atom, Vorn* vorn);

    void find_bonds();
    int check_ring_bond(int a, int b) const;
    void done(int result) override;

    const std::vector<TRIPLE>& found_bonds() const { return found; }
    QListWidget* found_view() const { return lvFound; }
    QListWidget* search_view() const { return lvSearch; }

public slots:
    void selectBond();
    void selectAll();
    void deleteBond();
    void include_amide();
    void include_alkene();
    void cancelBond();
    void acceptBond();

private:
    void fill_views();
    void propose_again();
    bool chosen(const TRIPLE& bond) const;

    Atom* atom;
    Vorn* vorn;
    QListWidget* lvFound;
    QListWidget* lvSearch;
    bool amides = false;
    bool alkenes = false;
    std::vector<TRIPLE> found;
    std::vector<TRIPLE> before;
};

#endif
