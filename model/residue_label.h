#ifndef QUARVEX_RESIDUE_LABEL_H
#define QUARVEX_RESIDUE_LABEL_H

// What a PDB record or a residue builder says of an atom: its name in the
// residue, the residue's name and number, its chain, and whether it is a
// standard-residue (ATOM) or other (HETATM) record; from a PDB file also the
// alternate location, insertion code, segment, occupancy and temperature
// factor, and whether a TER record closed the chain after the atom, so that
// a saved file says what the read one said. An empty residue name means the
// atom has no label.

#include <string>

struct ResidueLabel {
    std::string atom_name;  // as in columns 13-16, blanks kept
    std::string residue;    // as in columns 18-20
    char chain = ' ';
    int number = 0;
    bool hetero = false;
    char alt_loc = ' ';
    char insertion = ' ';
    std::string segment;  // columns 73-76, blanks removed
    double occupancy = 1.0;
    double b_factor = 0.0;
    bool ends_chain = false;
};

#endif
