#include "model/atom.h"

namespace {
constexpr int NSLOTS = 104;

bool valid_slot(int k)
{
    return k >= 0 && k < NSLOTS;
}
}  // namespace

int Atom::get_atom_color(int z) const
{
    switch (z) {
    case 5:
    case 15:
    case 49:
        return 10;
    case 6:
    case 9:
    case 50:
        return 3;
    case 7:
    case 19:
        return 1;
    case 8:
    case 18:
    case 52:
        return 4;
    case 16:
    case 32:
        return 5;
    case 17:
        return 2;
    case 51:
        return 9;
    case 53:
        return 6;
    default:
        return 7;
    }
}

void Atom::set_atom_color(int k, double r, double g, double b)
{
    if (!valid_slot(k))
        return;
    atom_colorF[k] = {static_cast<float>(r), static_cast<float>(g), static_cast<float>(b)};
    atomQcolor[k] = QColor::fromRgbF(r, g, b, 1.0);
}

void Atom::restore_atom_color(int k, QColor c)
{
    if (!valid_slot(k))
        return;
    atom_colorF[k] = {c.red() / 255.0f, c.green() / 255.0f, c.blue() / 255.0f};
    atomQcolor[k] = c;
}

void Atom::get_atom_colorF(int k, double* r, double* g, double* b) const
{
    if (!valid_slot(k))
        return;
    *r = atom_colorF[k][0];
    *g = atom_colorF[k][1];
    *b = atom_colorF[k][2];
}

// A slot outside the table (an atomic number of 0 or -1 from a file) gives
// an invalid colour instead of reading past the table.
QColor Atom::get_atomQcolor(int k) const
{
    return valid_slot(k) ? atomQcolor[k] : QColor();
}
