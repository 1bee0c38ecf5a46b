#ifndef QUARVEX_LAMMPS_TOPOLOGY_H
#define QUARVEX_LAMMPS_TOPOLOGY_H

// The force-field terms a LAMMPS data file lists: the atoms of every bond,
// angle (end, centre, end), torsion and improper torsion of one calculation
// set-up, with the constants the set-up gave them. The calculation driver
// sits above the file layer and fills it through Finfo::links.

#include <array>
#include <vector>

struct LammpsTerm {
    std::array<int, 4> atoms{};
    // Bond: force constant, length. Angle: force constant, natural angle.
    // Torsion: V1, V2, V3. Improper: V2.
    std::array<double, 3> k{};
};

struct LammpsTopology {
    std::vector<LammpsTerm> bonds;
    std::vector<LammpsTerm> angles;
    std::vector<LammpsTerm> torsions;
    std::vector<LammpsTerm> impropers;
};

#endif
