#ifndef QUARVEX_SOLVENT_FILE_H
#define QUARVEX_SOLVENT_FILE_H

// The solvents file of the solvation command: records in the native
// structure format, of which the heads, the atom lines (MMX type,
// coordinates, bonds) and the ends are read. A record is read and checked
// whole before any of it enters the model.

#include <istream>
#include <string>
#include <vector>

class Atom;
class Atom_k;

struct SolventRecord {
    struct SolventAtom {
        int type;  // MMX type; 0 keeps the line's place but makes no atom
        std::string symbol;
        double x, y, z;
    };
    struct SolventBond {
        int i, j;  // positions in the record from 0, i < j
        int order;
    };
    std::vector<SolventAtom> atoms;
    std::vector<SolventBond> bonds;

    // Appends the atoms and bonds to the model's current molecule and
    // returns the number of atoms made.
    int add_to(Atom& atom) const;
};

enum SolventStatus { SOLVENT_READ, SOLVENT_UNREADABLE, SOLVENT_BAD_ATOM };

// The title of every record, the text after "{QVX", in file order.
std::vector<std::string> solvent_names(std::istream& in);

// Reads record n (from 1; for 1 the first line is its head whatever it
// holds). SOLVENT_BAD_ATOM for an atom line without an integer type or
// coordinates, a type that names no element of the MMX table or a metal, a
// bond to a partner outside the record or to itself, or an order outside 1
// to 3; the record is then left empty.
SolventStatus read_solvent_record(std::istream& in, int n, const Atom_k& types, SolventRecord& record);

#endif
