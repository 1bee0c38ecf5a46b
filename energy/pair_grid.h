#ifndef QUARVEX_PAIR_GRID_H
#define QUARVEX_PAIR_GRID_H

// The atoms of a model sorted into cubic cells half as wide as a pair
// cut-off, so that a pair pass looks for the partners of an atom only in its
// own cell and the cells within two cells of it; cells that narrow hold fewer
// atoms beyond the cut-off than cells as wide as it. Each pair is offered
// once: the later atoms of an atom's own cell and every atom of the
// neighbour cells after it. A model too sparse for that many cells gets
// wider cells (then within one cell when they are as wide as the cut-off); a
// cut-off as wide as the model gives one cell, and every later atom in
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
    static constexpr int REACH = 2;  // cells per cut-off
    double width = 1.0;
    int reach = 1;  // neighbour cells searched along each axis
    int cells[3] = {1, 1, 1};
    std::vector<int> atom_cell;   // cell of each atom
    std::vector<int> cell_start;  // first position of each cell in cell_atoms, then the end
    std::vector<int> cell_atoms;  // atoms by cell, ascending within a cell
};

#endif
