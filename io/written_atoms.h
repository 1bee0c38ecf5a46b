#ifndef QUARVEX_WRITTEN_ATOMS_H
#define QUARVEX_WRITTEN_ATOMS_H

// Formats without lone pairs write the model as if its lone pairs were
// deleted, without touching the model: the writers number the other atoms
// through this map, so the atom numbers, types and restraints of the model
// stay as they are after a save.

#include <Eigen/Core>
#include <vector>

class Atom;

// Where atom i stands in the frame of the files (Atom::file_coord): the
// shift the view took away and its undoing leave rounding noise, so a
// coordinate within 1e-10 A of 0 is written as 0, never as -0.0000.
Eigen::Vector3d written_position(const Atom& atom, int i);

class WrittenAtoms {
public:
    explicit WrittenAtoms(const Atom& atom);

    int count() const { return static_cast<int>(model_index.size()); }
    // The model atom written at position k (from 0).
    int atom(int k) const { return model_index[k]; }
    // The position of model atom i in the file (from 0), -1 for a lone pair
    // or an index outside the model.
    int position(int i) const;
    // The formal charge of written atom k: the one a file gave it, else the
    // one its MMX type implies (never one from its partial charge).
    int charge(int k) const;
    // Whether written atom k has an unpaired electron: marked so by a file,
    // or typed as a carbon radical.
    bool radical(int k) const;
    // Whether written atoms k and q are joined by a double bond whose E or Z
    // a file left open: the writers say "either" where they can, instead of
    // the configuration its coordinates happen to have.
    bool either_double(int k, int q) const;

private:
    const Atom& model;
    std::vector<int> model_index;
    std::vector<int> file_position;
};

#endif
