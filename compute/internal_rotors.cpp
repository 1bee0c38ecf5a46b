/*
 * Finds the bonds about which parts of a molecule can turn. The bond graph is first reduced to its
 * bridges by a walk over all atoms, and those are then filtered by bond order, by the heavy
 * neighbours at both ends and by linearity. The filter keeps the order of the sorted bridges, so
 * the result needs no sort of its own.
 */
#include "compute/internal_rotors.h"

#include "model/atom.h"

#include <algorithm>

namespace {

constexpr int COORDINATION_BOND = 9;
constexpr int LONE_PAIR = 20;

bool heavy(const Atom& m, int i) { return m.get_atomnum(i) > 1 && m.get_mmx_type(i) != LONE_PAIR; }

bool has_heavy_neighbour_besides(const Atom& m, int i, int other)
{
    for (const Partner p : m.partners(i))
        if (p.order != COORDINATION_BOND && p.atom != other && heavy(m, p.atom))
            return true;
    return false;
}

bool linear(const Atom& m, int i)
{
    int doubles = 0;
    for (const Partner p : m.partners(i)) {
        if (p.order == 3)
            return true;
        doubles += p.order == 2;
    }
    return doubles >= 2;
}

}  // namespace

// Bonds whose removal parts the graph (bridges): exactly the bonds in no
// ring, found by one depth-first walk (Tarjan's low links), so that a large
// structure costs no more than a pass over its bonds.
std::vector<std::pair<int, int>> bonds_in_no_ring(const Atom& m)
{
    const int n = m.get_natom();
    std::vector<std::vector<int>> next(n);
    for (int i = 0; i < n; ++i)
        for (const Partner p : m.partners(i))
            if (p.order != COORDINATION_BOND && p.atom >= 0 && p.atom < n)
                next[i].push_back(p.atom);
    std::vector<int> order(n, -1);
    std::vector<int> low(n, 0);
    std::vector<std::pair<int, int>> out;
    struct Frame {
        int atom;
        int parent;
        std::size_t k;
    };
    // An explicit stack instead of recursion, so that a long chain of atoms cannot exhaust the
    // call stack.
    std::vector<Frame> stack;
    int counter = 0;
    for (int root = 0; root < n; ++root) {
        if (order[root] >= 0)
            continue;
        order[root] = low[root] = counter++;
        stack.push_back({root, -1, 0});
        while (!stack.empty()) {
            const int v = stack.back().atom;
            const int parent = stack.back().parent;
            if (stack.back().k < next[v].size()) {
                const int w = next[v][stack.back().k++];
                if (w == parent)
                    continue;
                if (order[w] < 0) {
                    order[w] = low[w] = counter++;
                    stack.push_back({w, v, 0});
                } else {
                    // A visited atom with a lower order closes a ring; one further down the walk
                    // has a higher order and changes nothing.
                    low[v] = std::min(low[v], order[w]);
                }
                continue;
            }
            stack.pop_back();
            if (parent < 0)
                continue;
            low[parent] = std::min(low[parent], low[v]);
            // Nothing from v down reaches back to parent or above. With ring 0-1-2 and atom 3 on
            // 2, walked in that order, low[2] = 0 spares bond 1-2, while low[3] = 3 exceeds
            // order[2] = 2 and gives {2, 3}.
            if (low[v] > order[parent])
                out.push_back({std::min(parent, v), std::max(parent, v)});
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::pair<int, int>> internal_rotors(const Atom& atom)
{
    std::vector<std::pair<int, int>> out;
    // In a butane chain 0-1-2-3 all three bonds arrive here, but only {1, 2} has a further carbon
    // at both ends.
    for (const auto& [a, b] : bonds_in_no_ring(atom))
        if (atom.bond_order(a, b) == 1 && has_heavy_neighbour_besides(atom, a, b) &&
            has_heavy_neighbour_besides(atom, b, a) && !linear(atom, a) && !linear(atom, b))
            out.push_back({a, b});
    return out;
}
