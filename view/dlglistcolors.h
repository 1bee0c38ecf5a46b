/*
 * Exposes the row chosen in the inherited list, -1 for none, as an index into the names that the
 * caller passed in.
 */
#ifndef QUARVEX_DLGLISTCOLORS_H
#define QUARVEX_DLGLISTCOLORS_H

// Picks one colour name for the POV-Ray export.

#include "view/dlglistnames.h"

class dlgListColors : public dlgListNames {
    Q_OBJECT

public:
    dlgListColors(QWidget* parent, std::vector<std::string> names)
        : dlgListNames(parent, names) {}

    int get_selected_color() const { return selected; }

public slots:
    void set_selected_color(int row) { selected = row; }
};

#endif
