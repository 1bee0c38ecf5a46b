#ifndef QUARVEX_DLGQUERYANG_H
#define QUARVEX_DLGQUERYANG_H

// The bond angles a search reports for every conformer: three selected atoms
// in selection order, the angle at the middle one.

#include "confsearch/dlgquerylist.h"

class dlgQueryAng : public dlgQueryList {
    Q_OBJECT

public:
    dlgQueryAng(QWidget* parent, Atom* atom, Vorn* vorn);

public slots:
    void update_ang();
    void delete_ang();
};

#endif
