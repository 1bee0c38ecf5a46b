#include "builders/dlgatomtypes.h"

#include "builders/palette_grid.h"
#include "model/atom.h"

#include <QVBoxLayout>

dlgAtomTypes::dlgAtomTypes(QWidget* parent, Atom* atom) : QWidget(parent), atom(atom)
{
    PaletteGrid grid = make_palette_grid(this, aTypeButton);
    buttons = grid.buttons;
    auto* outer = new QVBoxLayout;
    outer->addLayout(grid.layout);
    setLayout(outer);
    connect(grid.mapper, &QSignalMapper::mappedInt, this, &dlgAtomTypes::setAtomType);
}

// The toolbar hears of the choice first, while it can still see drawing mode.
void dlgAtomTypes::setAtomType(int type)
{
    emit updateToolBar();
    atom->set_clickmode(13);
    atom->set_current_type(type);
}
