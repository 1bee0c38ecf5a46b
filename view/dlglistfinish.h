/*
 * Hands out the inherited selection as a row of the names given to the constructor, or -1 while no
 * row is selected.
 */
#ifndef QUARVEX_DLGLISTFINISH_H
#define QUARVEX_DLGLISTFINISH_H

// Picks one finish name for the POV-Ray export.

#include "view/dlglistnames.h"

class dlgListFinish : public dlgListNames {
    Q_OBJECT

public:
    dlgListFinish(QWidget* parent, std::vector<std::string> names)
        : dlgListNames(parent, names) {}

    int get_selected_finish() const { return selected; }

public slots:
    void set_selected_finish(int row) { selected = row; }
};

#endif
