#ifndef QUARVEX_PAIR_LIST_H
#define QUARVEX_PAIR_LIST_H

// The pairs one pair term takes, found with their exclusions once and kept
// between evaluations, so that an evaluation neither sorts the atoms into
// cells nor marks the bonded partners of every atom again. A model of at
// most SMALL_ATOMS atoms keeps every pair the marks let through, whatever
// the distance; a larger one keeps the pairs closer than the cut-off plus
// SKIN, and finds them again once the two longest moves of atoms since then
// add up to SKIN, since no pair can have come within the cut-off before.
// The passes test the distance themselves. Atom i's partners are the later
// atoms j of its row, in ascending order, so that the pairs are summed in
// the same order whenever the list was found. A list that would hold more
// than MOST_PAIRS_PER_ATOM pairs per atom (a cut-off as wide as a large
// model) is not kept: the passes then walk the cells each time, which costs
// time but no memory. A large model's pairs are found on the energy threads.

#include "energy/energy_threads.h"
#include "model/pair_grid.h"
#include "energy/parallel_pass.h"
#include "energy/pass_share.h"
#include "energy/thread_team.h"
#include "model/atom.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

class PairList {
public:
    static constexpr int SMALL_ATOMS = 128;
    static constexpr double SKIN = 1.0;  // angstrom
    static constexpr size_t MOST_PAIRS_PER_ATOM = 400;
    static constexpr size_t MOST_PAIRS = 4000000;

    // Forgets the pairs: the bonds or the exclusions changed.
    void clear() { natom = -1; }

    // Finds the pairs again when the atoms moved too far, their number or
    // the cut-off changed; false when the list is not kept. mark(marks, i)
    // sets the marks of atom i's partners in marks (reset before): excluded
    // (n + 1) or 1-4 (-(n + 1)).
    template <class Mark>
    bool update(const Atom& atom, double cutoff, PairMarks& marks, Mark mark)
    {
        const int n = atom.get_natom();
        // Read in place: only a list found again needs the positions copied.
        if (!stale(n, cutoff, [&](int i) {
                return std::array<double, 3>{atom.get_x(i), atom.get_y(i), atom.get_z(i)};
            }))
            return kept;
        xyz.resize(3 * static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            xyz[3 * i] = atom.get_x(i);
            xyz[3 * i + 1] = atom.get_y(i);
            xyz[3 * i + 2] = atom.get_z(i);
        }
        return find(xyz, cutoff, marks, mark, [](int, int) { return true; });
    }
    // The same for positions p, x, y, z of each atom in turn, keeping only
    // the pairs (i, j), i < j, for which keep(i, j) holds as well.
    template <class Mark, class Keep>
    bool update(const std::vector<double>& p, double cutoff, PairMarks& marks, Mark mark,
                Keep keep)
    {
        const int n = static_cast<int>(p.size() / 3);
        if (!stale(n, cutoff, [&](int i) {
                return std::array<double, 3>{p[3 * i], p[3 * i + 1], p[3 * i + 2]};
            }))
            return kept;
        return find(p, cutoff, marks, mark, keep);
    }

    // The largest distance between two atoms that the marks exclude or take
    // as 1-4, when the list was found (0 for a small model's list): a pair
    // farther apart than this plus SKIN is an ordinary pair until the list
    // is found again.
    double farthest_marked() const { return farthest; }

    int begin(int i) const { return start[i]; }
    int end(int i) const { return start[i + 1]; }
    int partner(int p) const { return entry_partner(entries[p]); }
    bool one_four(int p) const { return entry_one_four(entries[p]); }
    // The entries of atom i's row as they are kept, for the loops that run
    // several pairs at a time; the partner and the 1-4 flag of one.
    const int* row_entries(int i) const { return entries.data() + start[i]; }
    static int entry_partner(int e) { return e >> 1; }
    static bool entry_one_four(int e) { return (e & 1) != 0; }

private:
    // Blocks of atoms per energy thread while a large model's pairs are
    // found: rows differ in cost, and a thread that is done takes the next.
    static constexpr int BLOCKS_PER_THREAD = 4;

    template <class Mark, class Keep>
    bool find(const std::vector<double>& p, double cutoff, PairMarks& marks, Mark mark, Keep keep)
    {
        const int n = static_cast<int>(p.size() / 3);
        natom = n;
        found_cutoff = cutoff;
        all = n <= SMALL_ATOMS;
        farthest = 0.0;
        const size_t most = std::max(MOST_PAIRS, MOST_PAIRS_PER_ATOM * n);
        const int excluded = n + 1;
        // Appends atom i's row: those of the `count` later atoms at `later`,
        // ascending, that the marks and keep let through.
        auto add_row = [&](const PairMarks& m, int i, const int* later, int count,
                           std::vector<int>& into) {
            for (int c = 0; c < count; ++c) {
                const int j = later[c];
                const int v = m.value[j];
                if (v != excluded && keep(i, j))
                    into.push_back(2 * j + (v == -excluded ? 1 : 0));
            }
        };
        start.assign(n + 1, 0);
        if (all) {
            entries.clear();
            std::vector<int> later(n);
            for (int i = 0; i < n; ++i) {
                marks.reset();
                mark(marks, i);
                for (int j = i + 1; j < n; ++j)
                    later[j - i - 1] = j;
                add_row(marks, i, later.data(), n - i - 1, entries);
                start[i + 1] = static_cast<int>(entries.size());
            }
            marks.reset();
            kept = true;
            return true;
        }
        const double reach = cutoff + SKIN;
        const double reach2 = reach * reach;
        const PairGrid grid(p, reach);
        // The positions in the grid's order, so that the distances to the
        // atoms of a row of cells are taken from one run of memory.
        const std::vector<int>& by_cell = grid.atoms_by_cell();
        std::vector<double> cx(n), cy(n), cz(n);
        for (int k = 0; k < n; ++k) {
            cx[k] = p[3 * by_cell[k]];
            cy[k] = p[3 * by_cell[k] + 1];
            cz[k] = p[3 * by_cell[k] + 2];
        }
        // Each atom's row is found whole by one block, from every cell
        // within reach, and sorted: the rows do not depend on the blocks.
        const int threads = n < PARALLEL_LEAST_ATOMS ? 1 : energy_threads();
        const int blocks = BLOCKS_PER_THREAD * threads;
        block_rows.resize(blocks);
        block_marks.resize(blocks);
        block_later.resize(blocks);
        block_seen.resize(blocks);
        std::vector<double> block_farthest(blocks, 0.0);
        std::vector<char> block_kept(blocks, 1);
        auto first_of = [&](int b) {
            return static_cast<int>(static_cast<long long>(n) * b / blocks);
        };
        run_blocks(blocks, threads, [&](int b) {
            std::vector<int>& rows = block_rows[b];
            rows.clear();
            PairMarks& m = b == 0 ? marks : block_marks[b];
            if (b > 0 && static_cast<int>(m.value.size()) != n)
                m.resize(n);
            std::vector<int>& later = block_later[b];
            later.resize(n);
            int* out = later.data();
            std::vector<std::uint64_t>& seen = block_seen[b];
            seen.assign((static_cast<size_t>(n) + 63) / 64, 0);
            for (int i = first_of(b); i < first_of(b + 1) && block_kept[b]; ++i) {
                m.reset();
                mark(m, i);
                for (const int j : m.set)
                    block_farthest[b] = std::max(block_farthest[b], distance2(p, i, j));
                const double xi = p[3 * i], yi = p[3 * i + 1], zi = p[3 * i + 2];
                int count = 0;
                grid.for_each_neighbour_range(i, [&](int k0, int k1) {
                    for (int k = k0; k < k1; ++k) {
                        const double dx = cx[k] - xi, dy = cy[k] - yi, dz = cz[k] - zi;
                        const int j = by_cell[k];
                        out[count] = j;
                        count += (dx * dx + dy * dy + dz * dz < reach2) & (j > i);
                    }
                });
                count = ascending(out, count, seen);
                const size_t before = rows.size();
                add_row(m, i, out, count, rows);
                start[i + 1] = static_cast<int>(rows.size() - before);
                block_kept[b] = rows.size() <= most;
            }
            m.reset();
        });
        size_t total = 0;
        for (int b = 0; b < blocks; ++b)
            total += block_rows[b].size();
        kept = total <= most &&
               std::all_of(block_kept.begin(), block_kept.end(), [](char k) { return k != 0; });
        for (double f : block_farthest)
            farthest = std::max(farthest, f);
        farthest = std::sqrt(farthest);
        at = p;
        if (kept) {
            for (int i = 0; i < n; ++i)
                start[i + 1] += start[i];
            entries.resize(total);
            run_blocks(blocks, threads, [&](int b) {
                std::copy(block_rows[b].begin(), block_rows[b].end(),
                          entries.begin() + start[first_of(b)]);
            });
        }
        for (int b = 0; b < blocks; ++b)
            block_rows[b] = {};
        if (!kept) {
            start.clear();
            entries.clear();
            entries.shrink_to_fit();
        }
        return kept;
    }

    // Puts the `count` distinct atoms at `atoms` in ascending order through
    // the bits of seen, all clear before and after: a row's candidates come
    // cell by cell, and setting and reading bits costs less than a sort.
    static int ascending(int* atoms, int count, std::vector<std::uint64_t>& seen)
    {
        if (count == 0)
            return 0;
        int low = atoms[0], high = atoms[0];
        for (int c = 0; c < count; ++c) {
            const int j = atoms[c];
            seen[j >> 6] |= std::uint64_t{1} << (j & 63);
            low = std::min(low, j);
            high = std::max(high, j);
        }
        int k = 0;
        for (int w = low >> 6; w <= high >> 6; ++w) {
            for (std::uint64_t word = seen[w]; word != 0; word &= word - 1)
                atoms[k++] = (w << 6) + __builtin_ctzll(word);
            seen[w] = 0;
        }
        return k;
    }

    static double distance2(const std::vector<double>& p, int i, int j)
    {
        const double dx = p[3 * i] - p[3 * j];
        const double dy = p[3 * i + 1] - p[3 * j + 1];
        const double dz = p[3 * i + 2] - p[3 * j + 2];
        return dx * dx + dy * dy + dz * dz;
    }

    // position(i) gives atom i's x, y, z.
    template <class Position>
    bool stale(int n, double cutoff, Position position) const
    {
        if (n != natom)
            return true;
        if (all)
            return false;
        if (cutoff != found_cutoff)
            return true;
        // A list too large stays unkept for this calculation and cut-off.
        if (!kept)
            return false;
        // A pair comes closer by at most the two longest moves together,
        // found per block on the threads in a large model and then merged:
        // the two largest do not depend on the order they were met in.
        const int blocks = atom_blocks(n, PARALLEL_LEAST_SUM_ATOMS);
        std::vector<std::array<double, 2>> longest(blocks, {0.0, 0.0});
        for_each_atom_in_blocks(n, blocks, [&](int b, int i) {
            const std::array<double, 3> v = position(i);
            const double dx = v[0] - at[3 * i];
            const double dy = v[1] - at[3 * i + 1];
            const double dz = v[2] - at[3 * i + 2];
            two_largest(longest[b], dx * dx + dy * dy + dz * dz);
        });
        for (int b = 1; b < blocks; ++b) {
            two_largest(longest[0], longest[b][0]);
            two_largest(longest[0], longest[b][1]);
        }
        return !(std::sqrt(longest[0][0]) + std::sqrt(longest[0][1]) < SKIN);
    }

    // Keeps in top the two largest of its values and d2, largest first.
    static void two_largest(std::array<double, 2>& top, double d2)
    {
        if (!(d2 <= top[0])) {
            top[1] = top[0];
            top[0] = d2;
        } else if (d2 > top[1]) {
            top[1] = d2;
        }
    }

    int natom = -1;
    bool all = false;
    bool kept = false;
    double found_cutoff = 0.0;
    double farthest = 0.0;
    std::vector<double> at;       // positions when found, x, y, z of each atom
    std::vector<double> xyz;      // the atoms' positions, gathered for update
    std::vector<int> start;       // first entry of each atom, then the end
    std::vector<int> entries;     // 2 partner + 1 when 1-4
    // While the pairs are found: the marks of the blocks after the first
    // (the first uses the caller's), each block's rows and its atoms' later
    // partners within reach.
    std::vector<PairMarks> block_marks;
    std::vector<std::vector<int>> block_rows;
    std::vector<std::vector<int>> block_later;
    std::vector<std::vector<std::uint64_t>> block_seen;
};

#endif
