/*
 * Maps an atomic number to a small colour number and keeps the colour slots in three parallel
 * arrays: a float colour, the exact doubles chosen, and a flag that a choice was made. Both
 * writers fill all three together, so a set flag vouches for the chosen values. A slot outside 0
 * to 103 is ignored on writing and leaves a reader's outputs untouched.
 */
#include "model/atom.h"

#include <cmath>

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
    atom_color_chosen[k] = {r, g, b};
    atom_color_set[k] = true;
}

void Atom::restore_atom_color(int k, double r, double g, double b)
{
    if (!valid_slot(k))
        return;
    // Rounds to the nearest of 256 levels: 0.5 becomes 127.5, then 128, and is stored as 128/255,
    // about 0.502, while the chosen copy keeps 0.5.
    const auto eight_bits = [](double v) { return static_cast<float>(std::lround(v * 255.0)) / 255.0f; };
    atom_colorF[k] = {eight_bits(r), eight_bits(g), eight_bits(b)};
    atom_color_chosen[k] = {r, g, b};
    atom_color_set[k] = true;
}

void Atom::get_atom_colorF(int k, double* r, double* g, double* b) const
{
    if (!valid_slot(k))
        return;
    *r = atom_colorF[k][0];
    *g = atom_colorF[k][1];
    *b = atom_colorF[k][2];
}

bool Atom::get_atom_color_chosen(int k, double* r, double* g, double* b) const
{
    if (!valid_slot(k) || !atom_color_set[k])
        return false;
    *r = atom_color_chosen[k][0];
    *g = atom_color_chosen[k][1];
    *b = atom_color_chosen[k][2];
    return true;
}
