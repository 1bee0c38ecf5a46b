#include "perception/chiral.h"

#include "model/atom.h"

#include <Eigen/Geometry>

#include <algorithm>
#include <deque>
#include <utility>

namespace {
// Digraphs of cages and large fused systems grow with the number of paths;
// past this many nodes the centre is left undecided.
constexpr int MAX_NODES = 100000;
constexpr int LONE_PAIR_Z = 104;
constexpr int LONE_PAIR_MMX = 20;
// Atomic numbers are compared times this, so that the mean of up to six
// numbers stays a whole number.
constexpr int Z_SCALE = 60;

int sign(int a, int b)
{
    return a > b ? 1 : (a < b ? -1 : 0);
}
}  // namespace

Chiral::Chiral(Atom* model) : model(model) {}

int Chiral::get_chirality(int atom)
{
    nodes.clear();
    ring_bonds.clear();
    over_budget = false;
    if (atom < 0 || atom >= model->get_natom())
        return 0;
    int neighbours = 0;
    for (int k = 0; k < MAXBOND; ++k) {
        int partner = 0;
        int order = 0;
        if (neighbour(atom, k, partner, order))
            ++neighbours;
    }
    const int z = model->get_atomnum(atom);
    // Sulfoxides and sulfonium ions keep their shape; amines invert.
    const bool pyramidal = neighbours == 3 && (z == 16 || z == 34);
    if (neighbours != 4 && !pyramidal)
        return 0;

    const int centre = add_node(atom, -1, number(atom), false, -1);
    // The ligands are the neighbours themselves; the duplicates of a double
    // bond from the centre are met only deeper down.
    std::vector<int> ranked;
    for (int c : children(centre)) {
        if (!nodes[c].duplicate)
            ranked.push_back(c);
    }
    ranked.resize(4, -1);  // the lone pair of a pyramidal centre: a phantom, ranked last
    for (int r = 0; r + 1 < 4; ++r) {
        if (compare(ranked[r], ranked[r + 1]) == 0)
            return 0;
    }
    if (over_budget)
        return 0;
    return sense(atom, ranked);
}

int Chiral::add_node(int atom, int parent, int z, bool duplicate, int origin)
{
    if (static_cast<int>(nodes.size()) >= MAX_NODES) {
        over_budget = true;
        return -1;
    }
    Node node;
    node.atom = atom;
    node.parent = parent;
    node.depth = parent < 0 ? 0 : nodes[parent].depth + 1;
    node.z = z;
    node.duplicate = duplicate;
    node.origin = origin >= 0 ? origin : node.depth;
    nodes.push_back(std::move(node));
    return static_cast<int>(nodes.size()) - 1;
}

// Depth of the atom on the path from the centre to node, or -1 when the path
// does not pass it.
int Chiral::depth_on_path(int node, int atom) const
{
    for (int n = node; n >= 0; n = nodes[n].parent) {
        if (nodes[n].atom == atom)
            return nodes[n].depth;
    }
    return -1;
}

// Partner and bond order of an ordinary bond in slot k; coordination bonds
// and lone pairs take no part in the ranking.
bool Chiral::neighbour(int atom, int k, int& partner, int& order) const
{
    partner = model->get_iat(atom, k);
    order = model->get_bo(atom, k);
    if (partner < 0 || partner >= model->get_natom() || order == 9)
        return false;
    if (model->get_atomnum(partner) == LONE_PAIR_Z || model->get_mmx_type(partner) == LONE_PAIR_MMX)
        return false;
    // The double bonds of a sulfoxide, sulfone or phosphoryl group count as
    // the single bonds of their charge-separated form.
    if (order == 2 && (expanded_octet(atom) || expanded_octet(partner)))
        order = 1;
    return true;
}

// A phosphorus, sulfur or selenium with more bonds than its plain valence.
bool Chiral::expanded_octet(int atom) const
{
    const int z = model->get_atomnum(atom);
    const int valence = z == 15 ? 3 : (z == 16 || z == 34 ? 2 : 0);
    if (valence == 0)
        return false;
    int bonds = 0;
    for (int k = 0; k < MAXBOND; ++k) {
        const int p = model->get_iat(atom, k);
        const int order = model->get_bo(atom, k);
        if (p >= 0 && p < model->get_natom() && order != 9 && model->get_atomnum(p) != LONE_PAIR_Z &&
            model->get_mmx_type(p) != LONE_PAIR_MMX)
            bonds += order;
    }
    return bonds > valence;
}

int Chiral::number(int atom) const
{
    return model->get_atomnum(atom) * Z_SCALE;
}

// True when the bond a-b lies in a ring: b is reached from a without it.
bool Chiral::ring_bond(int a, int b)
{
    const std::pair<int, int> key = std::minmax(a, b);
    const auto known = ring_bonds.find(key);
    if (known != ring_bonds.end())
        return known->second;
    std::vector<bool> seen(model->get_natom(), false);
    std::vector<int> stack = {a};
    seen[a] = true;
    bool found = false;
    while (!stack.empty() && !found) {
        const int x = stack.back();
        stack.pop_back();
        for (int k = 0; k < MAXBOND && !found; ++k) {
            int y = 0;
            int order = 0;
            if (!neighbour(x, k, y, order) || seen[y] || (x == a && y == b))
                continue;
            found = y == b;
            seen[y] = true;
            stack.push_back(y);
        }
    }
    ring_bonds[key] = found;
    return found;
}

// Mean atomic number (scaled) of the ring partners of an atom that carry a
// double bond in a ring themselves: the partners its double bond may go to.
int Chiral::mancude_number(int atom)
{
    int sum = 0;
    int count = 0;
    for (int k = 0; k < MAXBOND; ++k) {
        int n = 0;
        int order = 0;
        if (!neighbour(atom, k, n, order) || !ring_bond(atom, n))
            continue;
        bool conjugated = false;
        for (int j = 0; j < MAXBOND && !conjugated; ++j) {
            int m = 0;
            int o = 0;
            conjugated = neighbour(n, j, m, o) && o == 2 && ring_bond(n, m);
        }
        if (conjugated) {
            sum += number(n);
            ++count;
        }
    }
    return count > 0 ? sum / count : 0;
}

// The substituents of a node, built on first use and ranked highest first.
// A duplicate ends its path: its substituents are all phantoms.
const std::vector<int>& Chiral::children(int node)
{
    if (nodes[node].expanded)
        return nodes[node].children;
    nodes[node].expanded = true;
    if (nodes[node].duplicate)
        return nodes[node].children;
    const int a = nodes[node].atom;
    const int parent = nodes[node].parent;
    const int from = parent < 0 ? -1 : nodes[parent].atom;
    std::vector<int> kids;
    for (int k = 0; k < MAXBOND; ++k) {
        int b = 0;
        int order = 0;
        if (!neighbour(a, k, b, order))
            continue;
        const int copies = std::max(1, std::min(order, 3));
        const int z = number(b);
        // In a ring of alternating double bonds the duplicate does not depend
        // on the Kekule form drawn: its number is the mean of the atom's
        // partners in the ring system.
        const bool mancude = order == 2 && ring_bond(a, b);
        const int copy_z = mancude ? mancude_number(a) : z;
        if (b == from) {
            // The way back: only the duplicates of a multiple bond.
            for (int c = 1; c < copies; ++c)
                kids.push_back(add_node(b, node, copy_z, true, mancude ? -1 : nodes[parent].depth));
            continue;
        }
        const int closure = depth_on_path(node, b);
        kids.push_back(add_node(b, node, z, closure >= 0, closure));
        for (int c = 1; c < copies; ++c)
            kids.push_back(add_node(b, node, copy_z, true, mancude ? -1 : closure));
    }
    kids.erase(std::remove(kids.begin(), kids.end(), -1), kids.end());
    std::stable_sort(kids.begin(), kids.end(), [this](int x, int y) { return compare(x, y) > 0; });
    nodes[node].children = std::move(kids);
    return nodes[node].children;
}

// Positive when node a ranks above node b; -1 stands for a phantom atom.
int Chiral::compare(int a, int b)
{
    const int by_number = compare_by(a, b, Rule::AtomicNumber);
    return by_number != 0 ? by_number : compare_by(a, b, Rule::OriginDepth);
}

// Breadth first through both digraphs at once: at each sphere the sets of
// substituents are compared pairwise in the order of the atoms they hang
// from, each set highest first; the first difference decides.
int Chiral::compare_by(int a, int b, Rule rule)
{
    const int first = compare_atoms(a, b, rule);
    if (first != 0)
        return first;
    std::deque<std::pair<int, int>> queue = {{a, b}};
    while (!queue.empty() && !over_budget) {
        const auto [x, y] = queue.front();
        queue.pop_front();
        // Copies: building one node's substituents may move the other's.
        const std::vector<int> xs = x >= 0 ? children(x) : std::vector<int>();
        const std::vector<int> ys = y >= 0 ? children(y) : std::vector<int>();
        const size_t n = std::max(xs.size(), ys.size());
        std::vector<std::pair<int, int>> pairs(n, {-1, -1});
        for (size_t i = 0; i < n; ++i) {
            pairs[i] = {i < xs.size() ? xs[i] : -1, i < ys.size() ? ys[i] : -1};
            const int c = compare_atoms(pairs[i].first, pairs[i].second, rule);
            if (c != 0)
                return c;
        }
        queue.insert(queue.end(), pairs.begin(), pairs.end());
    }
    return 0;
}

// One rule on two nodes alone (-1 is a phantom): atomic numbers, or the
// depth of the atom a node copies (its own for an atom that is no copy), the
// nearer the centre the higher.
int Chiral::compare_atoms(int u, int v, Rule rule) const
{
    if (rule == Rule::AtomicNumber)
        return sign(u >= 0 ? nodes[u].z : 0, v >= 0 ? nodes[v].z : 0);
    if (u < 0 || v < 0)
        return 0;
    return sign(nodes[v].origin, nodes[u].origin);
}

// R when ranks 1, 2 and 3 run clockwise seen with rank 4 pointing away: a
// negative signed volume of the ranked neighbours taken from rank 4 (from
// the centre when rank 4 is a lone pair).
int Chiral::sense(int centre, const std::vector<int>& ranked) const
{
    const Eigen::Vector3d origin = model->get_coord(ranked[3] >= 0 ? nodes[ranked[3]].atom : centre);
    Eigen::Vector3d v[3];
    for (int r = 0; r < 3; ++r)
        v[r] = model->get_coord(nodes[ranked[r]].atom) - origin;
    const double volume = v[0].dot(v[1].cross(v[2]));
    if (volume == 0.0)
        return 0;
    return volume < 0.0 ? 1 : -1;
}
