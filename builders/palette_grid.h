#ifndef QUARVEX_PALETTE_GRID_H
#define QUARVEX_PALETTE_GRID_H

// The grid of push buttons every palette is built from: one button per row
// of its table, each mapped to the row's id.

#include "builders/palette_buttons.h"

#include <QGridLayout>
#include <QPushButton>
#include <QSignalMapper>
#include <functional>
#include <vector>

struct PaletteGrid {
    QSignalMapper* mapper;
    QGridLayout* layout;
    std::vector<QPushButton*> buttons;
};

// Buttons in table order; the mapper's parent is the palette.
PaletteGrid make_palette_grid(QWidget* palette, const std::vector<PaletteButton>& table);

#endif

class Atom;
class ForceField;

// Runs `insert` with MMFF94 as the current field, whose type numbers the
// template joins test, then gives back the field that was current and
// types the model under it again.
void insert_under_mmff94(ForceField* forcefield, Atom* atom, const std::function<void()>& insert);

// As above, but only under the OPLS fields, whose numbers name other atoms;
// under MMX, MM3 and MMFF94 the joins work in the current field.
void insert_joinable(ForceField* forcefield, Atom* atom, const std::function<void()>& insert);
