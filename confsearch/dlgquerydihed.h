#ifndef QUARVEX_DLGQUERYDIHED_H
#define QUARVEX_DLGQUERYDIHED_H

// The dihedral angles a search reports for every conformer (and a grid search
// drives): four selected atoms in selection order.

#include "confsearch/dlgquerylist.h"

class dlgQueryDihed : public dlgQueryList {
    Q_OBJECT

public:
    dlgQueryDihed(QWidget* parent, Atom* atom, Vorn* vorn);

public slots:
    void update_dihed();
    void delete_dihed();
};

#endif
