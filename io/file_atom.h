#ifndef QUARVEX_FILE_ATOM_H
#define QUARVEX_FILE_ATOM_H

// An atom as a structure file states it. The readers make their atoms through
// make_file_atom, so that an ion gets the types the typer knows for it, and
// its formal charge and an unpaired electron stay with the atom for the
// writers even where no type expresses them (S+, Na+, Fe2+, an oxyl radical).

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

class Atom;
struct KekuleBond;

struct FileAtom {
    std::string symbol;
    double x = 0.0, y = 0.0, z = 0.0;
    int charge = 0;
    bool radical = false;
};

// Appends the atom to the model; false when it cannot be made (no element).
bool make_file_atom(Atom& atom, const FileAtom& a);

// Gives the file's aromatic bonds their Kekule orders; a file without formal
// charges may have some added to the atoms of cationic rings.
void assign_kekule(std::vector<FileAtom>& atoms, std::vector<KekuleBond>& bonds, bool charges_given);

// The first atom (from 0) to which the bonds (atom pairs from 0) give more
// partners than the model holds (MAXBOND), -1 when none does. A pair listed
// twice is one partner; pairs outside the atoms are passed over.
int overbonded_atom(std::size_t atoms, const std::vector<std::pair<int, int>>& bonds);

// The message of a reader that refuses such a structure (atom from 0).
std::string overbonded_reason(int atom);

#endif
