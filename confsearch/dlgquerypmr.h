#ifndef QUARVEX_DLGQUERYPMR_H
#define QUARVEX_DLGQUERYPMR_H

// The vicinal H-H coupling constants a search reports for every conformer:
// two selected hydrogens, the smaller index first.

#include "confsearch/dlgquerylist.h"

class dlgQueryPmr : public dlgQueryList {
    Q_OBJECT

public:
    dlgQueryPmr(QWidget* parent, Atom* atom, Vorn* vorn);

public slots:
    void update_pmr();
    void delete_pmr();
};

#endif
