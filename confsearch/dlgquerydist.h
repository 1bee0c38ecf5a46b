#ifndef QUARVEX_DLGQUERYDIST_H
#define QUARVEX_DLGQUERYDIST_H

// The distances a search reports for every conformer, each between two
// selected atoms, the smaller index first.

#include "confsearch/dlgquerylist.h"

class dlgQueryDist : public dlgQueryList {
    Q_OBJECT

public:
    dlgQueryDist(QWidget* parent, Atom* atom, Vorn* vorn);

public slots:
    void update_dist();
    void delete_dist();
};

#endif
