#ifndef QUARVEX_FILE_ATOM_H
#define QUARVEX_FILE_ATOM_H

// An atom as a structure file states it. The readers make their atoms through
// make_file_atom, so that an ion gets the types the typer knows for it, and
// its formal charge and an unpaired electron stay with the atom for the
// writers even where no type expresses them (S+, Na+, Fe2+, an oxyl radical).

#include <string>

class Atom;

struct FileAtom {
    std::string symbol;
    double x = 0.0, y = 0.0, z = 0.0;
    int charge = 0;
    bool radical = false;
};

// Appends the atom to the model; false when it cannot be made (no element).
bool make_file_atom(Atom& atom, const FileAtom& a);

#endif
