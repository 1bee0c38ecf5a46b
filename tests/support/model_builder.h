#ifndef QUARVEX_MODEL_BUILDER_H
#define QUARVEX_MODEL_BUILDER_H

// A molecule model for tests: a ForceField, a Parameters and an Atom built
// from a list of atoms and bonds, as a structure reader builds them.

#include "forcefield/forcefield.h"
#include "forcefield/parameters.h"
#include "model/atom.h"

#include <memory>
#include <string>
#include <tuple>
#include <vector>

struct TestModel {
    explicit TestModel(Field field = Field::MMFF94);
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
                                       const std::vector<ModelBond>& bonds = {}, Field field = Field::MMFF94);

// Atom i as written is atom at(i) of a model numbered as written or in reverse.
struct Numbering {
    int n;
    bool reversed;
    int at(int i) const { return reversed ? n - 1 - i : i; }
};

// build_model with the atoms (and the bonds' ends) numbered by `numbering`.
std::unique_ptr<TestModel> build_numbered_model(const std::vector<ModelAtom>& atoms,
                                                const std::vector<ModelBond>& bonds, const Numbering& numbering);

// Atoms of the given elements, all at the origin, for tests of the bond graph.
std::vector<ModelAtom> atoms_of(const std::vector<std::string>& symbols);
std::vector<ModelAtom> carbon_atoms(int n);

// The atom indices first, first + 1, ..., first + count - 1.
std::vector<int> atom_range(int first, int count);

// Bonds around a ring through the atoms in the order given, the last back to
// the first; orders[k], when given, is the order of the bond after atoms[k].
std::vector<ModelBond> ring_bonds(const std::vector<int>& atoms,
                                  const std::vector<int>& orders = {});

// Adds hydrogens to every C, N, O and S atom until its bond orders sum to
// its neutral valence (4, 3, 2, 2), each 1.1 angstrom above its atom; the
// atoms listed in bare (ions) get none.
void fill_hydrogens(Atom& atom, const std::vector<int>& bare = {});

// Makes `count` hydrogens after the atoms already there, each bonded to atom i.
void add_hydrogens(Atom& m, int i, int count);

// Every bond once, as (lower index, higher index, order), sorted.
std::vector<std::tuple<int, int, int>> bonds_of(const Atom& atom);

#endif
