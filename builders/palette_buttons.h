#ifndef QUARVEX_PALETTE_BUTTONS_H
#define QUARVEX_PALETTE_BUTTONS_H

// The buttons of the six palettes: label as shown (trailing blanks kept),
// cell in the palette's grid, and the number a click passes on. Button i of
// a palette is row i of its table.

#include <string>
#include <vector>

struct PaletteButton {
    std::string label;
    int row;
    int column;
    int id;
};

// MMX atom types, 9 rows of 4.
extern const std::vector<PaletteButton> aTypeButton;
// Metals by atomic number in a periodic-table layout.
extern const std::vector<PaletteButton> metalButton;
// Ring templates 1 to 32, 3 to a row.
extern const std::vector<PaletteButton> ringButton;
// Residues 1 to 24, 3 to a row.
extern const std::vector<PaletteButton> aButton;
// Sugars 1 to 25, 4 to a row.
extern const std::vector<PaletteButton> sButton;
// Organometallic templates 1 to 16, 2 to a row.
extern const std::vector<PaletteButton> OrgMetTypeButton;

#endif
