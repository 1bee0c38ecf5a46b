#ifndef QUARVEX_QVX_FIXTURE_H
#define QUARVEX_QVX_FIXTURE_H

// A file information with a restraint store over a test model whose stored
// atom-type tables know a few types in every field, and helpers to build and
// compare structures for the native format.

#include "io/finfo.h"
#include "model/fixed.h"
#include "tests/support/model_builder.h"

#include <QTemporaryDir>
#include <string>
#include <vector>

struct QvxModel {
    explicit QvxModel(Field field = Field::MMFF94);
    TestModel model;
    Fixed fixed;
    Finfo finfo{&model.atom, &model.forcefield, &model.parameters, nullptr, nullptr, &fixed,
                nullptr,     nullptr,           nullptr,           nullptr, nullptr, nullptr};
    Atom& atom() { return model.atom; }
};

// Types known to every field's stored table: 1 C, 5 H, 6 and 7 O, 87 and 301 Fe.
void store_test_types(Parameters& parameters);

// One atom of a structure for these tests, with its type in the current field.
struct TypedAtom {
    std::string symbol;
    int type;
    double x, y, z;
    int flags = 0;
};

// Makes the atoms after those of m (current molecule), with the given type in
// every field, and the bonds between them (indices within the list).
void add_typed_atoms(Atom& m, const std::vector<TypedAtom>& atoms,
                     const std::vector<ModelBond>& bonds = {});


// A path in a fresh temporary folder.
std::string temp_file(const QTemporaryDir& dir, const std::string& name);

#endif
