#ifndef QUARVEX_TEST_OPLS_CORPUS_H
#define QUARVEX_TEST_OPLS_CORPUS_H

// The corpus of common molecules (tests/data/params/opls_corpus.sdf) typed under one of
// the OPLS fields, with both OPLS parameter files of the data directory read.

#include "tests/support/model_builder.h"

#include <memory>
#include <string>
#include <vector>

constexpr Field OPLSUA = Field::OPLSUA;
constexpr Field OPLSAA = Field::OPLSAA;

// Reads both OPLS files into the model's tables, the field's own last, and makes the field
// current.
void load_opls(TestModel& t, Field field);

struct TypedMolecule {
    std::string name;
    std::unique_ptr<TestModel> model;
};

// Every molecule typed as a calculation in the field types it (united atom: hydrogens on
// carbon removed and the structure typed again).
std::vector<TypedMolecule> opls_corpus(Field field);

#endif
