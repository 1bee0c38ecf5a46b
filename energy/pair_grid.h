#ifndef QUARVEX_PAIR_GRID_H
#define QUARVEX_PAIR_GRID_H

// The atoms of a model sorted into cubic cells at least as wide as a pair
// cut-off, so that a pair pass looks for the partners of an atom only in its
// own cell and the cells around it. Each pair is offered once: the later
// atoms of an atom's own cell and every atom of the 13 neighbour cells after
// it. A cut-off as wide as the model gives one cell, and every later atom in
// ascending order.

#include <vector>

class Atom;

class PairGrid {
public:
    PairGrid(const Atom& atom, double cutoff);

    // The partners offered to atom i: later atoms of its cell, then the
    // atoms of the following neighbour cells (these may come before i).
    void partners(int i, std::vector<int>* out) const;

private:
    int cell_of(int axis, double v) const;

    double origin[3] = {0.0, 0.0, 0.0};
    double width = 1.0;
    int cells[3] = {1, 1, 1};
    std::vector<int> atom_cell;   // cell of each atom
    std::vector<int> cell_start;  // first position of each cell in cell_atoms, then the end
    std::vector<int> cell_atoms;  // atoms by cell, ascending within a cell
};

#endif
