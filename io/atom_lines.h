#ifndef QUARVEX_ATOM_LINES_H
#define QUARVEX_ATOM_LINES_H

// The atom lines of the free-format coordinate files (XYZ, Tinker): one atom
// a line, an element symbol followed by x, y and z, as many lines as the
// structure's count line says.

#include "io/file_atom.h"

#include <cstddef>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

class Atom;

struct AtomLines {
    std::vector<FileAtom> atoms;
    std::string error;  // empty when all the lines were read
};

// Reads `count` lines, splitting each at the delimiters; the symbol is word
// `symbol_word` (from 0) and x, y, z the three words after it. Stops at the
// end of the file or at a line without three numbers, saying so in error.
AtomLines read_atom_lines(std::istream& in, int count, const std::string& delimiters, std::size_t symbol_word);

// Passes over `count` lines; false when the file ends first.
bool skip_lines(std::istream& in, int count);

// The box that refuses structure n of a file, saying why; the model stays
// as it was.
void refuse_structure(const std::string& box, const std::string& filename, int n, const std::string& error);

// The box titled `box` that names the atoms of a file left out because they
// name no element (the first ten of them, each as the reader identifies it);
// none for an empty list.
void report_left_out(const std::string& box, const std::string& filename, const std::vector<std::string>& atoms);

// Ends the reading of structure n of a file: with an error, a box titled
// `box` says why and the model stays as it was; otherwise the model takes
// the title (unless empty) and the atoms whose symbols are elements, bonded
// by distance among themselves.
void take_atom_lines(Atom& atom, const AtomLines& lines, const std::string& title, const std::string& box,
                     const std::string& filename, int n);

// The symbol of atom i in width `symbol_width` and its x, y, z as
// coordinate_field gives them.
void write_symbol_and_coordinates(std::ostream& out, const Atom& atom, int i, int symbol_width, int width,
                                  int decimals);

#endif
