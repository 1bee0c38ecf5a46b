#include "model/pair_grid.h"

#include "model/atom.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// At most this many cells per atom: a wider cut-off than the model needs
// never makes an empty grid larger than the model.
constexpr int CELLS_PER_ATOM = 4;
}  // namespace

PairGrid::PairGrid(const Atom& atom, double cutoff) : PairGrid(positions_of(atom), cutoff) {}

std::vector<double> PairGrid::positions_of(const Atom& atom)
{
    std::vector<double> p(3 * static_cast<size_t>(atom.get_natom()));
    for (int i = 0; i < atom.get_natom(); ++i) {
        p[3 * i] = atom.get_x(i);
        p[3 * i + 1] = atom.get_y(i);
        p[3 * i + 2] = atom.get_z(i);
    }
    return p;
}

PairGrid::PairGrid(const std::vector<double>& xyz, double cutoff)
{
    const int n = static_cast<int>(xyz.size() / 3);
    // The box of the atoms that have a place; an atom whose coordinates are
    // not numbers goes into the first cell, where its pairs carry the NaN to
    // the energy and the caller sees it there.
    double high[3] = {0.0, 0.0, 0.0};
    bool first = true;
    for (int i = 0; i < n; ++i) {
        const double* v = &xyz[3 * i];
        if (!std::isfinite(v[0]) || !std::isfinite(v[1]) || !std::isfinite(v[2]))
            continue;
        for (int a = 0; a < 3; ++a) {
            origin[a] = first ? v[a] : std::min(origin[a], v[a]);
            high[a] = first ? v[a] : std::max(high[a], v[a]);
        }
        first = false;
    }
    width = std::isfinite(cutoff) && cutoff > 0.0 ? cutoff / REACH : 0.0;
    const double largest = std::max({high[0] - origin[0], high[1] - origin[1], high[2] - origin[2]});
    if (!(width > 0.0) || !std::isfinite(largest))
        width = std::isfinite(largest) ? largest + 1.0 : std::numeric_limits<double>::infinity();
    const double most = static_cast<double>(CELLS_PER_ATOM) * std::max(n, 1);
    while (true) {
        // Counted in doubles: a far-flung model must not overflow the count.
        double total = 1.0;
        for (int a = 0; a < 3; ++a)
            total *= std::isfinite(width) ? std::floor((high[a] - origin[a]) / width) + 1.0 : 1.0;
        if (total <= most)
            break;
        width *= 1.5;
    }
    // Cells as wide as the cut-off or wider reach only their neighbours.
    reach = std::isfinite(cutoff) && cutoff > 0.0 && width < cutoff ? REACH : 1;
    for (int a = 0; a < 3; ++a)
        cells[a] = std::isfinite(width) ? static_cast<int>(std::floor((high[a] - origin[a]) / width)) + 1 : 1;
    atom_cell.resize(n);
    cell_start.assign(static_cast<size_t>(cells[0]) * cells[1] * cells[2] + 1, 0);
    for (int i = 0; i < n; ++i) {
        const int c = cell_of(0, xyz[3 * i]) +
                      cells[0] * (cell_of(1, xyz[3 * i + 1]) + cells[1] * cell_of(2, xyz[3 * i + 2]));
        atom_cell[i] = c;
        ++cell_start[c + 1];
    }
    for (size_t c = 1; c < cell_start.size(); ++c)
        cell_start[c] += cell_start[c - 1];
    cell_atoms.resize(n);
    std::vector<int> next(cell_start.begin(), cell_start.end() - 1);
    for (int i = 0; i < n; ++i)
        cell_atoms[next[atom_cell[i]]++] = i;
}

int PairGrid::cell_of(int axis, double v) const
{
    const double c = std::floor((v - origin[axis]) / width);
    if (!(c > 0.0))
        return 0;
    return c >= cells[axis] - 1 ? cells[axis] - 1 : static_cast<int>(c);
}

void PairGrid::partners(int i, std::vector<int>* out) const
{
    out->clear();
    for_each_partner(i, [out](int j) { out->push_back(j); });
}
