#ifndef QUARVEX_RINGS_H
#define QUARVEX_RINGS_H

// The ring finder of the molecule model.
//
// Small rings: every cycle of 3 to 6 atoms of the bond graph, one list per
// size, each ring once, with the ring-size bits of the atom flag word. These
// are all such cycles, not a smallest set: a cycle across another ring's
// chord is listed too.
//
// Large rings (on demand, for the conformer and grid searches): the rings of
// any size of the ring systems, without duplicates and without envelope
// rings that hold a smaller listed ring.
//
// A ring is a list of atom indices in ring order; the last atom is bonded to
// the first. The lists describe the bonds as they were at the last run.

#include <functional>
#include <initializer_list>
#include <vector>

class Atom;

class Rings {
public:
    explicit Rings(Atom* atom);
    ~Rings();
    Rings(const Rings&) = delete;
    Rings& operator=(const Rings&) = delete;

    // Small rings.
    void find_small_rings();
    static bool icompare(std::vector<int> a, std::vector<int> b);

    int get_nring3() const { return static_cast<int>(rings3.size()); }
    int get_nring4() const { return static_cast<int>(rings4.size()); }
    int get_nring5() const { return static_cast<int>(rings5.size()); }
    int get_nring6() const { return static_cast<int>(rings6.size()); }
    void get_ring5(int n, int* members) const;
    void get_ring6(int n, int* members) const;

    bool isRing(int i) const;
    bool is_ring31(int i) const;
    bool is_ring41(int i) const;
    bool is_ring51(int i) const;
    bool is_ring61(int i) const;
    bool is_ring32(int i, int j) const;
    bool is_ring42(int i, int j) const;
    bool is_ring52(int i, int j) const;
    bool is_ring62(int i, int j) const;
    bool is_ring43(int i, int j, int k) const;
    bool is_ring53(int i, int j, int k) const;
    bool is_ring54(int i, int j, int k, int l) const;

    // Copy the first ring in list order holding the atoms; the array is left
    // alone when there is none.
    void get_ring31(int i, int* members) const;
    void get_ring51(int i, int* members) const;
    void get_ring61(int i, int* members) const;
    void get_ring62(int i, int j, int* members) const;

    // Rings of a size (3 to 6) holding atom i; -1 for any other size.
    int get_num_ring_size(int i, int size) const;
    // Rings of a size (3 to 5) holding both atoms; 0 for any other size.
    int get_num_ring_size2(int i, int j, int size) const;
    // Copy the (n+1)-th ring of a size holding atom i; nothing when there is none.
    void get_rsize(int i, int size, int n, int* members) const;

    // Large rings.
    void find_large_rings();
    int get_nrings() const { return static_cast<int>(all_rings.size()); }
    int get_ring_size(int r) const { return static_cast<int>(all_rings[r].size()); }
    int get_ring_atoms(int r, int j) const { return all_rings[r][j]; }

private:
    using Ring = std::vector<int>;
    using Graph = std::vector<std::vector<int>>;

    // Smallest-ring search state, kept between searches so that a search
    // costs only the atoms it reaches.
    struct Search {
        std::vector<int> parent;  // atom before on the path from the root; -2 = not reached
        std::vector<int> depth;   // atoms on the path before this one
        std::vector<int> queue;   // every atom reached, in order; taken from the front
    };

    const std::vector<Ring>* small_list(int size) const;
    bool holds(int size, std::initializer_list<int> atoms) const;
    const Ring* first_holding(int size, std::initializer_list<int> atoms, int n = 0) const;
    static void copy_ring(const Ring* ring, int* members);

    // Which cycles a walk hands on: every simple cycle from each of its atoms
    // whose last step closes over an ordinary bond; each cycle only from its
    // lowest atom; or only cycles without chords, each from its lowest atom.
    enum class Walk { every, lowest_first, chordless };
    // The cycles of the given size over the neighbour lists, started from
    // each atom in increasing order and handed to log as walked.
    void walk_cycles(const Graph& graph, int size, Walk walk, const std::function<void(const Ring&)>& log) const;
    void extend(const Graph& graph, Ring& path, int size, Walk walk,
                const std::function<void(const Ring&)>& log) const;
    bool has_chord(const Ring& path, int next) const;

    Graph bond_graph(bool coordination) const;
    static void strip(Graph& graph);
    void find_rings1(const Graph& graph);
    bool getRing(int root, const Graph& graph, Search& search, Ring& ring) const;
    static int get_intersection(const Search& search, int x, int y);
    static void getUnion(const Search& search, int x, int y, Ring& ring);
    void log_ring1(const Ring& ring);

    Atom* atom;
    std::vector<Ring> all_rings;
    std::vector<Ring> rings3;
    std::vector<Ring> rings4;
    std::vector<Ring> rings5;
    std::vector<Ring> rings6;
    // For each small-ring size, the rings of every atom in list order:
    // rings[start[i] .. start[i + 1]).
    struct SmallIndex {
        std::vector<int> start;
        std::vector<int> rings;
    };
    SmallIndex small_index[4];

    // Sorted atom sets of the large rings, and for each atom the large rings
    // that hold it, so that logging a ring need not scan every ring.
    std::vector<Ring> large_sorted;
    std::vector<std::vector<int>> large_by_atom;
};

#endif
