#ifndef QUARVEX_MODEL_BUILDER_H
#define QUARVEX_MODEL_BUILDER_H

// A molecule model for tests: a ForceField, a Parameters and an Atom built
// from a list of atoms and bonds, as a structure reader builds them.

#include "forcefield/forcefield.h"
#include "forcefield/parameters.h"
#include "model/atom.h"

#include <memory>
#include <string>
#include <vector>

struct TestModel {
    explicit TestModel(int field = 7);
    ForceField forcefield;
    Parameters parameters;
    Atom atom;
};

struct ModelAtom {
    std::string symbol;  // element symbol, or "LP"
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    int mmx = 0;         // when above 0: made with this MMX type (make_typed_atom)
};

struct ModelBond {
    int i;
    int j;
    int order = 1;
};

// Atoms are made in order into molecule 0 with the given current force field;
// the bonds follow with make_bond. Nothing is typed, checked or moved.
std::unique_ptr<TestModel> build_model(const std::vector<ModelAtom>& atoms,
                                       const std::vector<ModelBond>& bonds = {}, int field = 7);

// Makes `count` hydrogens after the atoms already there, each bonded to atom i.
void add_hydrogens(Atom& m, int i, int count);

#endif
