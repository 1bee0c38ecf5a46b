#ifndef QUARVEX_TESTS_PI_FIXTURES_H
#define QUARVEX_TESTS_PI_FIXTURES_H

// Helpers of the pi-marking tests: pi-atom rows without a parameter file,
// and the atoms that carry the pi mark.

#include "tests/support/model_builder.h"

#include <vector>

// Pi-capable types: MMX 2, 3, 4, 40 and MM3 2, 50, stored as the MMX and MM3
// records.
void store_pi_types(TestModel& model);

std::vector<int> pi_marked(const Atom& m);

// Buta-1,3-diene of MMX type 2 carbons (0-3) with its six hydrogens, MMX current.
std::unique_ptr<TestModel> butadiene();

#endif
