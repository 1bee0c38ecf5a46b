#ifndef QUARVEX_COORDINATE_WIDTH_H
#define QUARVEX_COORDINATE_WIDTH_H

// Formats that give each coordinate a fixed field cannot hold a coordinate
// that needs more characters: it would run into its neighbour and be read
// back as other numbers. Their writers refuse such a structure.

#include <string>

class Atom;
class WrittenAtoms;

// True when every written atom's x, y and z fit in `width` characters with
// `decimals` decimals. Otherwise shows a box titled `title` that names the first atom
// that does not fit and says that nothing was written (`format` names the
// kind of file in the text), and returns false.
bool coordinates_fit(const Atom& atom, const WrittenAtoms& written, int width, const std::string& title,
                     const std::string& format, int decimals = 4);

// Coordinates beyond this many angstrom come from a broken file, not from a
// molecule, and would overflow the energies: the readers refuse them.
constexpr double COORDINATE_LIMIT = 1.0e6;
// A finite coordinate within COORDINATE_LIMIT of the origin.
bool coordinate_in_range(double value);

// A coordinate for free-format files (XYZ, Tinker): fixed notation with
// `decimals` decimals right-aligned in `width` characters, and always at
// least one blank before it, so that a long number never runs into the
// field before it.
std::string coordinate_field(double value, int width, int decimals);

// Any text right-aligned in `width` characters, with a blank before it when
// it fills the field; shorter texts come out exactly as a plain field does.
std::string text_field(const std::string& text, int width);

#endif
