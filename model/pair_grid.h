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

#include <algorithm>
#include <vector>

class Atom;

class PairGrid {
public:
    PairGrid(const Atom& atom, double cutoff);
    // The same for positions x, y, z of each atom in turn.
    PairGrid(const std::vector<double>& xyz, double cutoff);
    static std::vector<double> positions_of(const Atom& atom);

    // The partners offered to atom i: later atoms of its cell, then the
    // atoms of the following neighbour cells (these may come before i).
    void partners(int i, std::vector<int>* out) const;
    // Calls visit(j) for the same partners in the same order.
    template <class Visit>
    void for_each_partner(int i, Visit visit) const
    {
        const int c = atom_cell[i];
        for (int k = cell_start[c]; k < cell_start[c + 1]; ++k)
            if (cell_atoms[k] > i)
                visit(cell_atoms[k]);
        const int home[3] = {c % cells[0], (c / cells[0]) % cells[1], c / (cells[0] * cells[1])};
        // The neighbour cells within reach that come after the home cell in
        // (z, y, x) order.
        const int r = reach;
        for (int dz = 0; dz <= r; ++dz) {
            const int z = home[2] + dz;
            if (z >= cells[2])
                break;
            for (int dy = dz == 0 ? 0 : -r; dy <= r; ++dy) {
                const int y = home[1] + dy;
                if (y < 0 || y >= cells[1])
                    continue;
                const int first_x = std::max(0, home[0] + (dz == 0 && dy == 0 ? 1 : -r));
                const int last_x = std::min(cells[0] - 1, home[0] + r);
                if (first_x > last_x)
                    continue;
                // Cells next to one another along x hold their atoms next to
                // one another too.
                const int row = cells[0] * (y + cells[1] * z);
                const int end = cell_start[row + last_x + 1];
                for (int k = cell_start[row + first_x]; k < end; ++k)
                    visit(cell_atoms[k]);
            }
        }
    }

    // Calls visit(j) for every atom j other than i in the cells within
    // reach on every side of i's cell: each pair from both of its atoms, as
    // the Hessian rows of an atom need it.
    template <class Visit>
    void for_each_neighbour(int i, Visit visit) const
    {
        for_each_neighbour_range(i, [&](int first, int end) {
            for (int k = first; k < end; ++k)
                if (cell_atoms[k] != i)
                    visit(cell_atoms[k]);
        });
    }
    // The same cells, i's own among them, as ranges [first, end) of
    // atoms_by_cell(): the cells of one row along x lie next to one another.
    template <class Visit>
    void for_each_neighbour_range(int i, Visit visit) const
    {
        const int c = atom_cell[i];
        const int home[3] = {c % cells[0], (c / cells[0]) % cells[1], c / (cells[0] * cells[1])};
        const int r = reach;
        for (int z = std::max(0, home[2] - r); z <= std::min(cells[2] - 1, home[2] + r); ++z)
            for (int y = std::max(0, home[1] - r); y <= std::min(cells[1] - 1, home[1] + r); ++y) {
                const int row = cells[0] * (y + cells[1] * z);
                visit(cell_start[row + std::max(0, home[0] - r)],
                      cell_start[row + std::min(cells[0] - 1, home[0] + r) + 1]);
            }
    }
    // The atoms by cell, ascending within a cell.
    const std::vector<int>& atoms_by_cell() const { return cell_atoms; }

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
