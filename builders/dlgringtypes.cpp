/*
 * Shows the ring table as a grid of buttons and passes the number mapped to a clicked button to
 * the template reader, which works on the model before the view is repainted.
 */
#include "builders/dlgringtypes.h"

#include "builders/palette_grid.h"
#include "builders/ring_templates.h"
#include "view/glwidget.h"

#include <QVBoxLayout>

dlgRingTypes::dlgRingTypes(QWidget* parent, Atom* atom, GLWidget* glwidget)
    : QWidget(parent), atom(atom), glwidget(glwidget)
{
    PaletteGrid grid = make_palette_grid(this, ringButton);
    buttons = grid.buttons;
    auto* outer = new QVBoxLayout;
    outer->addLayout(grid.layout);
    setLayout(outer);
    connect(grid.mapper, &QSignalMapper::mappedInt, this, &dlgRingTypes::setRingType);
}

void dlgRingTypes::setRingType(int n)
{
    read_ring_data(n, atom);
    glwidget->update();
}
