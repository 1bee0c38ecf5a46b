#pragma once
// A ball cut from a cubic lattice for the benchmarks: the atoms of the cells
// within the radius of the origin, each bonded to the atoms closer than
// bond_length.
#include <array>
#include <vector>

class Atom;

void build_lattice_ball(Atom& m, const char* symbol, double cell,
                        const std::vector<std::array<double, 3>>& basis, double radius,
                        double bond_length);
