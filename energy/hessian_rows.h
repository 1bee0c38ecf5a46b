#ifndef QUARVEX_HESSIAN_ROWS_H
#define QUARVEX_HESSIAN_ROWS_H

// One of the three Hessian rows of the atom the driver asks for: an entry
// per atom and coordinate, like a gradient array, that also remembers which
// atoms were written since it was last cleared. A row of a large model
// touches only the atoms near its own, so the driver reads and clears those
// alone instead of every atom of the model for every row.

#include <array>
#include <cstddef>
#include <vector>

class HessianRows {
public:
    // n entries set to v, none counted as written.
    void assign(std::size_t n, const std::array<double, 3>& v)
    {
        entry.assign(n, v);
        written_mark.assign(n, 0);
        written_atoms.clear();
    }
    std::size_t size() const { return entry.size(); }

    // An entry to add to: the atom counts as written.
    std::array<double, 3>& operator[](std::size_t j)
    {
        if (!written_mark[j]) {
            written_mark[j] = 1;
            written_atoms.push_back(static_cast<int>(j));
        }
        return entry[j];
    }
    const std::array<double, 3>& operator[](std::size_t j) const { return entry[j]; }

    // The atoms written since the last clear, in the order first written.
    const std::vector<int>& written() const { return written_atoms; }
    // The written entries back to 0, none counted as written.
    void clear_written()
    {
        for (const int j : written_atoms) {
            entry[j] = {0.0, 0.0, 0.0};
            written_mark[j] = 0;
        }
        written_atoms.clear();
    }

private:
    std::vector<std::array<double, 3>> entry;
    std::vector<char> written_mark;
    std::vector<int> written_atoms;
};

#endif
