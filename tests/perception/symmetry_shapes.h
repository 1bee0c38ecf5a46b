#ifndef QUARVEX_TESTS_SYMMETRY_SHAPES_H
#define QUARVEX_TESTS_SYMMETRY_SHAPES_H

// Structures of known symmetry for the point-group tests: orbits of seed
// atoms under the group that some generators span, and the disturbances
// (turn, renumbering, noise) that must not change the group found.

#include <Eigen/Core>
#include <vector>

struct Structure {
    std::vector<Eigen::Vector3d> xyz;
    std::vector<double> mass;
};

struct Seed {
    Eigen::Vector3d position;
    double mass;
};

Eigen::Matrix3d turn(const Eigen::Vector3d& axis, double angle);
Eigen::Matrix3d mirror(const Eigen::Vector3d& normal);
// Turn by angle about axis, then mirror in the plane normal to it.
Eigen::Matrix3d improper(const Eigen::Vector3d& axis, double angle);
Eigen::Matrix3d inversion();

// Every product of the generators, each once.
std::vector<Eigen::Matrix3d> group_of(const std::vector<Eigen::Matrix3d>& generators);

// The images of every seed under every element, without repeats.
Structure orbit(const std::vector<Eigen::Matrix3d>& group, const std::vector<Seed>& seeds);

// The structure turned by a random rotation, its atoms in a random order and
// each coordinate moved by up to noise, reproducibly from the seed.
Structure disturbed(const Structure& s, unsigned seed, double noise);

// The truncated icosahedron of C60, edges near 1.4 A.
Structure fullerene();

#endif
