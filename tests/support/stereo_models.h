#ifndef QUARVEX_STEREO_MODELS_H
#define QUARVEX_STEREO_MODELS_H

// Stereocentres for tests: atom 0 is the centre, its first four bonds go to
// the roots in slot order, placed at the corners of a tetrahedron around it;
// every other atom sits a little beyond the atom it is bonded to first.

#include "tests/support/model_builder.h"

#include <memory>
#include <vector>

// With mirror set, every z is negated.
std::unique_ptr<TestModel> build_centre(const std::vector<ModelAtom>& atoms,
                                        const std::vector<ModelBond>& bonds, bool mirror = false,
                                        Field field = Field::MMFF94);

// 2-butanol with all its hydrogens: C2 (0), O (1), the ethyl CH2 (2), the
// methyl (3), H on C2 (4). The plain geometry is (R), the mirrored one (S).
std::unique_ptr<TestModel> butan_2_ol(bool mirror = false);

#endif
