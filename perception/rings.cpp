#include "perception/rings.h"

#include "model/atom.h"

#include <algorithm>
#include <set>
#include <utility>

namespace {
constexpr int RING_BITS = 0x200000 | RING3 | RING4 | RING5 | RING6;
constexpr int MAXRING = 6;
constexpr int NOT_REACHED = -2;

bool holds_atom(const std::vector<int>& ring, int i)
{
    return std::find(ring.begin(), ring.end(), i) != ring.end();
}

std::vector<int> sorted(std::vector<int> ring)
{
    std::sort(ring.begin(), ring.end());
    return ring;
}
}  // namespace

Rings::Rings(Atom* atom) : atom(atom) {}

Rings::~Rings() = default;

bool Rings::icompare(std::vector<int> a, std::vector<int> b)
{
    return a.size() == b.size() && sorted(std::move(a)) == sorted(std::move(b));
}

// Neighbour lists in slot order: every occupied slot, or only the ordinary
// bonds when coordination bonds are to be left out.
Rings::Graph Rings::bond_graph(bool coordination) const
{
    const int n = atom->get_natom();
    Graph graph(n);
    for (int i = 0; i < n; ++i) {
        for (Partner p : atom->partners(i)) {
            if (p.atom >= n || (!coordination && p.order == 9))
                continue;
            graph[i].push_back(p.atom);
        }
    }
    return graph;
}

void Rings::walk_cycles(const Graph& graph, int size, Walk walk, const std::function<void(const Ring&)>& log) const
{
    Ring path;
    path.reserve(MAXRING);
    for (int a1 = 0; a1 < static_cast<int>(graph.size()); ++a1) {
        path.assign(1, a1);
        extend(graph, path, size, walk, log);
    }
}

// Only the closing step asks for a bond back to the start atom, so a ring
// needs just one ordinary bond to close over.
//
// The chordless walk keeps to cycles without chords, each from its lowest
// atom: a cycle with a chord holds a smaller cycle, listed before it or
// itself holding a listed one, so the envelope filter would drop it, and a
// chordless cycle is met first from its lowest atom, in the same direction.
// This bounds the walk on dense graphs (metal clusters) and lists the same rings.
void Rings::extend(const Graph& graph, Ring& path, int size, Walk walk,
                   const std::function<void(const Ring&)>& log) const
{
    const bool chordless = walk == Walk::chordless;
    const bool closing = static_cast<int>(path.size()) + 1 == size;
    for (int next : graph[path.back()]) {
        if (std::find(path.begin(), path.end(), next) != path.end())
            continue;
        if (closing) {
            if (!atom->is_bond(path.front(), next))
                continue;
        } else if (chordless && path.size() >= 2 && atom->is_bond(path.front(), next)) {
            continue;
        }
        // A cycle walked from its lowest atom needs no path through a lower one.
        if ((walk != Walk::every && next < path.front()) || (chordless && has_chord(path, next)))
            continue;
        path.push_back(next);
        if (closing)
            log(path);
        else
            extend(graph, path, size, walk, log);
        path.pop_back();
    }
}

// True when the atom is bonded to a path atom between the first and the last.
bool Rings::has_chord(const Ring& path, int next) const
{
    for (size_t j = 1; j + 1 < path.size(); ++j) {
        if (atom->is_bond(path[j], next))
            return true;
    }
    return false;
}

void Rings::find_small_rings()
{
    static const int BITS[] = {RING3, RING4, RING5, RING6};
    const int n = atom->get_natom();
    for (int i = 0; i < n; ++i)
        atom->clear_flags(i, RING_BITS);
    std::vector<Ring>* lists[] = {&rings3, &rings4, &rings5, &rings6};
    for (std::vector<Ring>* list : lists)
        list->clear();

    const Graph graph = bond_graph(true);
    // A ring closes only over an ordinary bond, so one with coordination bonds
    // may not be met from its lowest atom; without them every ring is.
    bool coordination = false;
    for (int i = 0; i < n && !coordination; ++i) {
        for (const Partner p : atom->partners(i))
            coordination = coordination || p.order == 9;
    }
    const Walk walk = coordination ? Walk::every : Walk::lowest_first;
    for (int size = 3; size <= MAXRING; ++size) {
        std::vector<Ring>& list = *lists[size - 3];
        std::set<Ring> seen;
        walk_cycles(graph, size, walk, [&](const Ring& ring) {
            if (!seen.insert(sorted(ring)).second)
                return;
            list.push_back(ring);
            for (int a : ring)
                atom->set_flags(a, BITS[size - 3]);
        });
        // The rings of each atom, in list order.
        SmallIndex& index = small_index[size - 3];
        index.start.assign(static_cast<size_t>(n) + 1, 0);
        for (const Ring& ring : list)
            for (int a : ring)
                ++index.start[a + 1];
        for (int i = 0; i < n; ++i)
            index.start[i + 1] += index.start[i];
        index.rings.resize(index.start[n]);
        std::vector<int> next(index.start.begin(), index.start.end() - 1);
        for (int r = 0; r < static_cast<int>(list.size()); ++r)
            for (int a : list[r])  // a cycle holds each atom once
                index.rings[next[a]++] = r;
    }
}

const std::vector<Rings::Ring>* Rings::small_list(int size) const
{
    switch (size) {
    case 3:
        return &rings3;
    case 4:
        return &rings4;
    case 5:
        return &rings5;
    case 6:
        return &rings6;
    default:
        return nullptr;
    }
}

// The (n+1)-th ring in list order of the size that holds every given atom:
// among the rings of the first atom.
const Rings::Ring* Rings::first_holding(int size, std::initializer_list<int> atoms, int n) const
{
    const std::vector<Ring>* list = small_list(size);
    if (!list || atoms.size() == 0)
        return nullptr;
    const SmallIndex& index = small_index[size - 3];
    const int first = *atoms.begin();
    if (first < 0 || first + 1 >= static_cast<int>(index.start.size()))
        return nullptr;
    for (int k = index.start[first]; k < index.start[first + 1]; ++k) {
        const Ring& ring = (*list)[index.rings[k]];
        const bool all = std::all_of(atoms.begin() + 1, atoms.end(),
                                     [&](int a) { return holds_atom(ring, a); });
        if (all && n-- == 0)
            return &ring;
    }
    return nullptr;
}

bool Rings::holds(int size, std::initializer_list<int> atoms) const
{
    return first_holding(size, atoms) != nullptr;
}

void Rings::copy_ring(const Ring* ring, int* members)
{
    if (ring)
        std::copy(ring->begin(), ring->end(), members);
}

void Rings::get_ring5(int n, int* members) const
{
    copy_ring(&rings5[n], members);
}

void Rings::get_ring6(int n, int* members) const
{
    copy_ring(&rings6[n], members);
}

bool Rings::isRing(int i) const
{
    return holds(6, {i}) || holds(5, {i}) || holds(4, {i}) || holds(3, {i});
}

bool Rings::is_ring31(int i) const { return holds(3, {i}); }
bool Rings::is_ring41(int i) const { return holds(4, {i}); }
bool Rings::is_ring51(int i) const { return holds(5, {i}); }
bool Rings::is_ring61(int i) const { return holds(6, {i}); }
bool Rings::is_ring32(int i, int j) const { return holds(3, {i, j}); }
bool Rings::is_ring42(int i, int j) const { return holds(4, {i, j}); }
bool Rings::is_ring52(int i, int j) const { return holds(5, {i, j}); }
bool Rings::is_ring62(int i, int j) const { return holds(6, {i, j}); }
bool Rings::is_ring43(int i, int j, int k) const { return holds(4, {i, j, k}); }
bool Rings::is_ring53(int i, int j, int k) const { return holds(5, {i, j, k}); }
bool Rings::is_ring54(int i, int j, int k, int l) const { return holds(5, {i, j, k, l}); }

void Rings::get_ring31(int i, int* members) const { copy_ring(first_holding(3, {i}), members); }
void Rings::get_ring51(int i, int* members) const { copy_ring(first_holding(5, {i}), members); }
void Rings::get_ring61(int i, int* members) const { copy_ring(first_holding(6, {i}), members); }

void Rings::get_ring62(int i, int j, int* members) const
{
    copy_ring(first_holding(6, {i, j}), members);
}

int Rings::get_num_ring_size(int i, int size) const
{
    if (!small_list(size))
        return -1;
    const SmallIndex& index = small_index[size - 3];
    if (i < 0 || i + 1 >= static_cast<int>(index.start.size()))
        return 0;
    return index.start[i + 1] - index.start[i];
}

int Rings::get_num_ring_size2(int i, int j, int size) const
{
    if (size < 3 || size > 5)
        return 0;
    const std::vector<Ring>& list = *small_list(size);
    const SmallIndex& index = small_index[size - 3];
    if (i < 0 || i + 1 >= static_cast<int>(index.start.size()))
        return 0;
    return static_cast<int>(std::count_if(
        index.rings.begin() + index.start[i], index.rings.begin() + index.start[i + 1],
        [&](int r) { return holds_atom(list[r], j); }));
}

void Rings::get_rsize(int i, int size, int n, int* members) const
{
    copy_ring(first_holding(size, {i}, n), members);
}

void Rings::find_large_rings()
{
    all_rings.clear();
    large_sorted.clear();
    large_by_atom.assign(atom->get_natom(), {});
    if (atom->get_natom() > 2) {
        Graph graph = bond_graph(false);
        strip(graph);
        for (int size = 3; size <= MAXRING; ++size)
            walk_cycles(graph, size, Walk::chordless, [this](const Ring& ring) { log_ring1(ring); });
        find_rings1(graph);
    }
    large_sorted.clear();
    large_by_atom.clear();
}

// Removes, pass after pass, every atom with at most one neighbour left; what
// remains are the ring systems and the chains that join them.
void Rings::strip(Graph& graph)
{
    const int n = static_cast<int>(graph.size());
    std::vector<bool> stripped(n, false);
    std::vector<int> pending;
    for (int i = 0; i < n; ++i) {
        if (graph[i].size() <= 1)
            pending.push_back(i);
    }
    while (!pending.empty()) {
        const int i = pending.back();
        pending.pop_back();
        if (stripped[i])
            continue;
        stripped[i] = true;
        for (int nb : graph[i]) {
            std::vector<int>& list = graph[nb];
            list.erase(std::remove(list.begin(), list.end(), i), list.end());
            if (!stripped[nb] && list.size() <= 1)
                pending.push_back(nb);
        }
        graph[i].clear();
    }
}

// Searches the smallest ring through each atom with exactly two neighbours
// in a ring system; systems with fewer than three such atoms are left out.
void Rings::find_rings1(const Graph& graph)
{
    const int n = static_cast<int>(graph.size());
    std::vector<int> roots;
    for (int i = 0; i < n; ++i) {
        if (graph[i].size() == 2)
            roots.push_back(i);
    }
    if (roots.size() < 3)
        return;
    Search search;
    search.parent.assign(n, NOT_REACHED);
    search.depth.assign(n, 0);
    Ring ring;
    for (int root : roots) {
        if (getRing(root, graph, search, ring))
            log_ring1(ring);
    }
}

// Breadth-first search from the root; the first edge that joins two paths
// meeting only at the root closes the ring.
bool Rings::getRing(int root, const Graph& graph, Search& search, Ring& ring) const
{
    search.queue.clear();
    search.parent[root] = -1;
    search.depth[root] = 0;
    for (int v : graph[root]) {
        search.queue.push_back(v);
        search.parent[v] = root;
        search.depth[v] = 1;
    }
    bool found = false;
    for (size_t front = 0; front < search.queue.size() && !found; ++front) {
        const int x = search.queue[front];
        for (int y : graph[x]) {
            if (search.parent[y] != NOT_REACHED) {
                if (y != search.parent[x] && get_intersection(search, x, y) == 1) {
                    getUnion(search, x, y, ring);
                    found = true;
                    break;
                }
            } else {
                search.queue.push_back(y);
                search.parent[y] = x;
                search.depth[y] = search.depth[x] + 1;
            }
        }
    }
    search.parent[root] = NOT_REACHED;
    for (int v : search.queue)
        search.parent[v] = NOT_REACHED;
    return found;
}

// Number of atoms the paths from the root to x and to y share: the paths form
// a tree, so they share the root and the stretch down to where they part.
int Rings::get_intersection(const Search& search, int x, int y)
{
    while (search.depth[x] > search.depth[y])
        x = search.parent[x];
    while (search.depth[y] > search.depth[x])
        y = search.parent[y];
    while (x != y) {
        x = search.parent[x];
        y = search.parent[y];
    }
    return search.depth[x] + 1;
}

// The path from the root to x, then y and its path back to the atom after the root.
void Rings::getUnion(const Search& search, int x, int y, Ring& ring)
{
    ring.clear();
    for (int a = x; a != -1; a = search.parent[a])
        ring.push_back(a);
    std::reverse(ring.begin(), ring.end());
    for (int a = y; search.depth[a] > 0; a = search.parent[a])
        ring.push_back(a);
}

// Appends the ring unless a listed ring holds the same atoms or a smaller
// listed ring lies wholly inside it. Only rings sharing an atom with it can.
void Rings::log_ring1(const Ring& ring)
{
    Ring set = sorted(ring);
    std::vector<int> near;
    for (int a : set)
        near.insert(near.end(), large_by_atom[a].begin(), large_by_atom[a].end());
    std::sort(near.begin(), near.end());
    near.erase(std::unique(near.begin(), near.end()), near.end());
    for (int r : near) {
        const Ring& known = large_sorted[r];
        if (known.size() == set.size() ? known == set
                                        : known.size() < set.size() &&
                                              std::includes(set.begin(), set.end(), known.begin(),
                                                            known.end()))
            return;
    }
    const int index = static_cast<int>(all_rings.size());
    all_rings.push_back(ring);
    for (int a : set)
        large_by_atom[a].push_back(index);
    large_sorted.push_back(std::move(set));
}
