#include "builders/dlgmetaltypes.h"

#include "builders/palette_grid.h"
#include "model/atom.h"
#include "model/elements.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
// The element table ends with Lr (103); the buttons of 104 to 109 have no
// element, hence no type, behind them.
const int LAST_ELEMENT = 103;
}

dlgMetalTypes::dlgMetalTypes(QWidget* parent, Atom* atom) : QDialog(parent), atom(atom)
{
    PaletteGrid grid = make_palette_grid(this, metalButton);
    buttons = grid.buttons;
    for (std::size_t i = 0; i < metalButton.size(); ++i)
        buttons[i]->setEnabled(metalButton[i].id <= LAST_ELEMENT);
    closeButton = new QPushButton(tr("Close"));
    auto* closeBox = new QHBoxLayout;
    closeBox->addWidget(closeButton);
    closeBox->addStretch();
    auto* outer = new QVBoxLayout;
    outer->addLayout(grid.layout);
    outer->addLayout(closeBox);
    setLayout(outer);
    setWindowTitle("Metal Types");
    connect(closeButton, &QPushButton::clicked, this, &QDialog::close);
    connect(grid.mapper, &QSignalMapper::mappedInt, this, &dlgMetalTypes::setMetalType);
}

// The symbol of the element table's row, looked up again, gives the default type.
void dlgMetalTypes::setMetalType(int z)
{
    if (z < 1 || z > LAST_ELEMENT)
        return;
    emit updateToolBar();
    atom->set_clickmode(13);
    int number = 0;
    double weight = 0;
    int type = 0;
    if (get_element_data(get_element_name(z), &number, &weight, &type))
        atom->set_current_type(type);
}
