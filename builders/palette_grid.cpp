/*
 * Builds a palette's buttons, signal mapper and layout from a table, and wraps template insertion
 * in a temporary change of force field where the current one needs it.
 */
#include "builders/palette_grid.h"

#include "forcefield/forcefield.h"
#include "model/atom.h"
#include "perception/atomtyper.h"

PaletteGrid make_palette_grid(QWidget* palette, const std::vector<PaletteButton>& table)
{
    // The layout has no parent yet; the caller has to install it, which also gives the buttons
    // their parent widget.
    PaletteGrid grid{new QSignalMapper(palette), new QGridLayout, {}};
    for (const PaletteButton& row : table) {
        auto* button = new QPushButton(QString::fromStdString(row.label));
        grid.buttons.push_back(button);
        grid.mapper->setMapping(button, row.id);
        QObject::connect(button, &QPushButton::clicked, grid.mapper,
                         static_cast<void (QSignalMapper::*)()>(&QSignalMapper::map));
    }
    for (std::size_t i = 0; i < table.size(); ++i)
        grid.layout->addWidget(grid.buttons[i], table[i].row, table[i].column);
    return grid;
}

void insert_under_mmff94(ForceField* forcefield, Atom* atom, const std::function<void()>& insert)
{
    const Field current = forcefield->field();
    forcefield->set_field_type(Field::MMFF94);
    insert();
    forcefield->set_field_type(current);
    // Typing comes after the field is restored, so the atoms end with types of that field, not of
    // MMFF94.
    atom->atomtyper->type();
}

void insert_joinable(ForceField* forcefield, Atom* atom, const std::function<void()>& insert)
{
    const Field field = forcefield->field();
    if (field == Field::OPLSUA || field == Field::OPLSAA)
        insert_under_mmff94(forcefield, atom, insert);
    else
        insert();
}
