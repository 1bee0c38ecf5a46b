#ifndef QUARVEX_PDB_ATOMS_H
#define QUARVEX_PDB_ATOMS_H

// The first atoms of a PDB file's ATOM records, by element and position
// only, for tests and benchmarks that need a real protein's geometry.

#include "model/atom.h"

#include <fstream>
#include <string>

inline void load_pdb_atoms(Atom& m, const std::string& path, int count)
{
    std::ifstream in(path);
    std::string line;
    while (m.get_natom() < count && std::getline(in, line)) {
        if (line.compare(0, 4, "ATOM") != 0 || line.size() < 78)
            continue;
        std::string symbol = line.substr(76, 2);
        symbol.erase(0, symbol.find_first_not_of(' '));
        m.make_atom(symbol, std::stod(line.substr(30, 8)), std::stod(line.substr(38, 8)),
                    std::stod(line.substr(46, 8)));
    }
}

#endif
