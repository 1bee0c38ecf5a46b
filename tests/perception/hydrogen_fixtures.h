#ifndef QUARVEX_TESTS_HYDROGEN_FIXTURES_H
#define QUARVEX_TESTS_HYDROGEN_FIXTURES_H

// Helpers of the hydrogen-adder tests: MMX atom-type rows without a parameter
// file, and measurement of the shape around one atom.

#include "tests/support/model_builder.h"

#include <Eigen/Core>
#include <vector>

struct MmxTypeRow {
    int type;
    const char* symbol;
    int number;
    int ligands;
    int valency;
};

// Enters the rows into the live table and stores them as the MMX copy, which
// is where the hydrogen adder reads ligand counts and valencies.
void add_mmx_types(TestModel& model, const std::vector<MmxTypeRow>& rows);

// The partners of atom i's bond slots, coordination bonds included.
std::vector<int> partners_of(const Atom& m, int i);

// Every angle partner-i-partner around atom i, in degrees.
std::vector<double> angles_around(const Atom& m, int i);

#endif
