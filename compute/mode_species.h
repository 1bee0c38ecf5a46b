#ifndef QUARVEX_MODE_SPECIES_H
#define QUARVEX_MODE_SPECIES_H

// Symmetry species of normal modes from their characters under the point
// group's operations. The operations are found on the structure itself;
// a mode, or a set of degenerate modes, is carried by each operation onto a
// combination of itself, and the traces of those matrices (the characters)
// name its irreducible representation by Mulliken's rules:
// - A or B by the principal rotation (the highest S2n when there is one and
//   no inversion), E or T for two or three modes, E1, E2 ... for principal
//   orders of five and more;
// - subscript 1 or 2 by a two-fold axis perpendicular to the principal one,
//   the one through the most atoms (else by a vertical mirror, the one through
//   the most atoms; in C2v the one through the fewest, since Mulliken puts the
//   x axis perpendicular to the plane of a planar molecule, so that B2 is the
//   in-plane species);
// - in D2 and D2h, B1, B2, B3 by the two-fold axes z, y, x, with x normal to
//   the mirror plane holding the most atoms and z, of the two others, the
//   axis through the most atoms;
// - g or u by the inversion, ' or '' by the horizontal mirror.
// The triply degenerate species are all "T", as the species table names them.

#include <Eigen/Core>
#include <string>
#include <vector>

struct SymmetryOperation {
    Eigen::Matrix3d r;       // about the centre of mass
    std::vector<int> image;  // the atom that each atom is carried onto
};

// The rotations and reflections about the centre of mass that carry every
// atom within `distance` of an atom of the same mass. Only the identity for
// one atom or atoms all at the centre; empty for a linear structure, whose
// group is not finite.
std::vector<SymmetryOperation> symmetry_operations(const std::vector<Eigen::Vector3d>& xyz,
                                                   const std::vector<double>& mass,
                                                   double distance);

// The number of operations of the named point group ("C2v", "D6h", "Td"),
// 0 for a name it does not know.
int point_group_order(const std::string& group);

// The species (indices into symname) of the modes: column j of modes, the
// values modes[3 n j] to modes[3 n j + 3 n - 1], holds the Cartesian
// displacements of mode j over the 3 n coordinates, whose wavenumber is
// wavenumber[j]; degenerate modes are neighbours. A mode whose
// characters name no species gets -1. The operations are those of
// symmetry_operations on the same coordinates.
std::vector<int> mode_species(const std::vector<Eigen::Vector3d>& xyz,
                              const std::vector<double>& mass,
                              const std::vector<SymmetryOperation>& operations,
                              const std::vector<double>& wavenumber,
                              const std::vector<double>& modes, double distance);

// The one-dimensional species that mode j (a column of modes as above)
// comes nearest to: the label its characters' signs give under the
// operations that decide A or B and the subscripts. For a mode that no
// degenerate partner shares a wavenumber with. -1 without operations.
int single_mode_species(const std::vector<Eigen::Vector3d>& xyz, const std::vector<double>& mass,
                        const std::vector<SymmetryOperation>& operations,
                        const std::vector<double>& modes, int j, double distance);

#endif
