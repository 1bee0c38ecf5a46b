/*
 * Shows the organometallic palette and, on a click, passes the number mapped to the button to
 * read_orgmet_data together with the model and the parameters, then asks the view to redraw.
 */
#include "builders/dlgorgmet.h"

#include "builders/orgmet_templates.h"
#include "builders/palette_grid.h"
#include "view/glwidget.h"

#include <QVBoxLayout>

dlgOrgMet::dlgOrgMet(QWidget* parent, Atom* atom, GLWidget* glwidget, Parameters* parameters)
    : QWidget(parent), atom(atom), glwidget(glwidget), parameters(parameters)
{
    PaletteGrid grid = make_palette_grid(this, OrgMetTypeButton);
    buttons = grid.buttons;
    auto* outer = new QVBoxLayout;
    outer->addLayout(grid.layout);
    setLayout(outer);
    connect(grid.mapper, &QSignalMapper::mappedInt, this, &dlgOrgMet::setOrgMetType);
}

void dlgOrgMet::setOrgMetType(int n)
{
    read_orgmet_data(n, atom, parameters);
    glwidget->update();
}
