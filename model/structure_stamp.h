#ifndef QUARVEX_STRUCTURE_STAMP_H
#define QUARVEX_STRUCTURE_STAMP_H

// The structure a picture or a value was made from: its atoms with their
// elements and bonds, and where each atom stood. A surface, a ribbon or a
// computed energy is shown only while the model still holds that structure.

#include <Eigen/Core>
#include <array>
#include <vector>

class Atom;

class StructureStamp {
public:
    // The empty model.
    StructureStamp() = default;
    explicit StructureStamp(const Atom& atom);

    // The same atoms and bonds, each atom within 0.001 angstrom of its place.
    bool same_place(const Atom& atom) const;
    // The same atoms and bonds in the same shape, moved or turned as a whole.
    bool same_shape(const Atom& atom) const;

private:
    bool same_atoms(const Atom& atom) const;
    // Distances of the atoms from their centre, which no rigid motion changes.
    static std::vector<double> spread(const std::vector<Eigen::Vector3d>& places);

    std::vector<int> elements;
    // Each bond once: lower atom, higher atom, order.
    std::vector<std::array<int, 3>> bonds;
    std::vector<Eigen::Vector3d> places;
};

#endif
