#ifndef QUARVEX_PAIR_LIST_H
#define QUARVEX_PAIR_LIST_H

// The pairs one pair term takes, found with their exclusions once and kept
// between evaluations, so that an evaluation neither sorts the atoms into
// cells nor marks the bonded partners of every atom again. A model of at
// most SMALL_ATOMS atoms keeps every pair the marks let through, whatever
// the distance; a larger one keeps the pairs closer than the cut-off plus
// SKIN, and finds them again once an atom has moved SKIN / 2 or more from
// where it was then, since no pair can have come within the cut-off before.
// The passes test the distance themselves. Atom i's partners are the later
// atoms j of its row, in ascending order, so that the pairs are summed in
// the same order whenever the list was found. A list that would hold more
// than MOST_PAIRS_PER_ATOM pairs per atom (a cut-off as wide as a large
// model) is not kept: the passes then walk the cells each time, which costs
// time but no memory. A large model's pairs are found on the energy threads.

#include "energy/energy_threads.h"
#include "energy/pair_grid.h"
#include "energy/parallel_pass.h"
#include "energy/pass_share.h"
#include "energy/thread_team.h"
#include "model/atom.h"

#include <algorithm>
#include <array>
#include <cmath>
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
    template <class Mark, class Keep>
    bool find(const std::vector<double>& p, double cutoff, PairMarks& marks, Mark mark, Keep keep)
    {
        const int n = static_cast<int>(p.size() / 3);
        natom = n;
        found_cutoff = cutoff;
        all = n <= SMALL_ATOMS;
        kept = true;
        farthest = 0.0;
        const size_t most = std::max(MOST_PAIRS, MOST_PAIRS_PER_ATOM * n);
        std::vector<std::array<int, 2>> found;  // lower atom, entry of the pair
        const int excluded = n + 1;
        auto take = [&](const PairMarks& m, std::vector<std::array<int, 2>>& into, int i, int j) {
            const int v = m.value[j];
            if (v != excluded && keep(std::min(i, j), std::max(i, j)))
                into.push_back({std::min(i, j), 2 * std::max(i, j) + (v == -excluded ? 1 : 0)});
        };
        if (all) {
            for (int i = 0; i < n; ++i) {
                marks.reset();
                mark(marks, i);
                for (int j = i + 1; j < n; ++j)
                    take(marks, found, i, j);
            }
        } else {
            const double reach = cutoff + SKIN;
            const double reach2 = reach * reach;
            const PairGrid grid(p, reach);
            // The atoms in fixed blocks, each with its own marks and finds,
            // joined in block order: the rows come out the same on any
            // number of threads.
            const int blocks = n < PARALLEL_LEAST_ATOMS ? 1 : energy_threads();
            block_found.resize(blocks);
            block_marks.resize(blocks);
            std::vector<double> block_farthest(blocks, 0.0);
            std::vector<char> block_kept(blocks, 1);
            run_blocks(blocks, [&](int b) {
                std::vector<std::array<int, 2>>& f = b == 0 ? found : block_found[b];
                f.clear();
                PairMarks& m = b == 0 ? marks : block_marks[b];
                if (b > 0 && static_cast<int>(m.value.size()) != n)
                    m.resize(n);
                const int first = static_cast<int>(static_cast<long long>(n) * b / blocks);
                const int last = static_cast<int>(static_cast<long long>(n) * (b + 1) / blocks);
                for (int i = first; i < last && block_kept[b]; ++i) {
                    m.reset();
                    mark(m, i);
                    for (const int j : m.set)
                        block_farthest[b] = std::max(block_farthest[b], distance2(p, i, j));
                    grid.for_each_partner(i, [&](int j) {
                        if (distance2(p, i, j) < reach2)
                            take(m, f, i, j);
                    });
                    block_kept[b] = f.size() <= most;
                }
                m.reset();
            });
            size_t total = found.size();
            for (int b = 1; b < blocks; ++b)
                total += block_found[b].size();
            kept = total <= most && std::all_of(block_kept.begin(), block_kept.end(),
                                                [](char k) { return k != 0; });
            if (kept)
                for (int b = 1; b < blocks; ++b)
                    found.insert(found.end(), block_found[b].begin(), block_found[b].end());
            for (int b = 1; b < blocks; ++b)
                block_found[b] = {};
            for (double f : block_farthest)
                farthest = std::max(farthest, f);
            at = p;
            farthest = std::sqrt(farthest);
        }
        marks.reset();
        if (!kept) {
            start.clear();
            entries.clear();
            entries.shrink_to_fit();
            return false;
        }
        start.assign(n + 1, 0);
        for (const auto& f : found)
            ++start[f[0] + 1];
        for (int i = 0; i < n; ++i)
            start[i + 1] += start[i];
        entries.resize(found.size());
        std::vector<int> next(start.begin(), start.end() - 1);
        for (const auto& f : found)
            entries[next[f[0]]++] = f[1];
        // Sorting the rows of 4,864 atoms took 5.5 ms on one thread, 1.7 ms
        // on eight.
        for_each_atom(
            n,
            [&](int i) { std::sort(entries.begin() + start[i], entries.begin() + start[i + 1]); },
            PARALLEL_LEAST_SUM_ATOMS);
        return true;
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
        const double limit2 = 0.25 * SKIN * SKIN;
        for (int i = 0; i < n; ++i) {
            const std::array<double, 3> v = position(i);
            const double dx = v[0] - at[3 * i];
            const double dy = v[1] - at[3 * i + 1];
            const double dz = v[2] - at[3 * i + 2];
            if (!(dx * dx + dy * dy + dz * dz < limit2))
                return true;
        }
        return false;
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
    // The marks and finds of the blocks after the first while the pairs are found.
    std::vector<PairMarks> block_marks;
    std::vector<std::vector<std::array<int, 2>>> block_found;
};

#endif
