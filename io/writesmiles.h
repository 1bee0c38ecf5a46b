#ifndef QUARVEX_WRITESMILES_H
#define QUARVEX_WRITESMILES_H

// One SMILES line of the whole model. The heavy atoms are ranked canonically
// (invariants refined by products of the primes of the neighbours' ranks,
// ties broken one atom at a time), then written by a depth-first walk along
// the ranks with ring-closure numbers, Kekule bonds, and the "/", "\" and
// "@"/"@@" marks of the stereo the 3D coordinates show. Hydrogens are
// written as the counts of bracket atoms, and as atoms of their own only
// where one alone fixes the sense of a double bond ("[H]/N=C(/C)c1ccccc1");
// lone pairs not at all.
//
// Marks keep their standard meaning ("F/C=C/F" is trans) and are written only
// on stereogenic centres and double bonds; an atom that the organic subset
// cannot give with its hydrogens, charge and unpaired electrons is written in
// brackets with its own symbol, hydrogen count and charge.

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

class Atom;
class Parameters;
class WrittenAtoms;

class WriteSmiles {
public:
    // One written position.
    struct smi_atom {
        int atom = -1;
        int close_branch = 0;
        int open_branch = 0;
        int dot = 0;
        int bond = -1;          // bond code to the next written atom
    };
    // Bond codes of direction marks.
    static constexpr int SLASH = 5;
    static constexpr int BACKSLASH = 6;
    // One bond of the model, atom1 the lower index; mark 1 none, SLASH or
    // BACKSLASH.
    struct smi_bond {
        int atom1, atom2, order, mark;
    };
    // A product of primes of any size, compared by value.
    struct Product {
        std::vector<std::uint32_t> limbs;  // least significant first
        void multiply(std::uint32_t factor);
        bool operator<(const Product& o) const;
        bool operator==(const Product& o) const { return limbs == o.limbs; }
    };
    // What splits a rank class: the neighbour product, then (rank, bond
    // order) of every heavy neighbour, so that atoms the primes leave tied
    // but whose bonds differ are told apart.
    struct Key {
        Product product;
        std::vector<long long> bonds;
        bool operator<(const Key& o) const;
        bool operator==(const Key& o) const { return product == o.product && bonds == o.bonds; }
    };

    // mask: 1 for every atom to write (heavy, no lone pair).
    WriteSmiles(std::vector<int> mask, Atom* atom, Parameters* parameters);
    // The mask of the atoms a SMILES file writes: heavy atoms, no lone pairs,
    // and the hydrogens that may fix the sense of a double bond.
    static std::vector<int> written_atoms(const Atom& atom);

    // A run of atom indices in the writer's lists.
    struct AtomList {
        const int* first;
        const int* last;
        const int* begin() const { return first; }
        const int* end() const { return last; }
        std::size_t size() const { return static_cast<std::size_t>(last - first); }
    };

    // Ranks the heavy atoms and builds the line (without the title): 1, or
    // 0 when the walk cannot place every atom ("creat error" on standard
    // output). The model's atoms and bonds must not change in between.
    int new_smiles(std::string& text);

    // Dense ranks from 1 of the masked atoms by ascending value.
    void sortranks(const std::vector<long long>& values, std::vector<int>& ranks) const;
    // Splits each rank class by ascending key; the number of new ranks.
    int resolveties(const std::vector<int>& ranks, const std::vector<Key>& keys,
                    std::vector<int>& newranks) const;
    int create_smiles(const std::vector<int>& ranks, std::string& text);

    // The ranks of the refinement before any tie was broken: atoms of one
    // class cannot be told apart by the bond graph. Valid after new_smiles.
    const std::vector<int>& classes() const { return symmetry; }

private:
    bool heavy(int i) const { return i >= 0 && mask[i] != 0; }
    bool closes_ring(int a, int b) const { return closed.count(std::minmax(a, b)) != 0; }
    // The symmetry class of a neighbour, 0 for a hydrogen.
    int class_of(int j) const { return heavy(j) ? symmetry[j] : 0; }
    // Neighbours of i that are written or are hydrogens (no lone pairs),
    // in slot order.
    AtomList neighbours(int i) const
    {
        return {neighbour.data() + neighbour_start[i], neighbour.data() + neighbour_start[i + 1]};
    }
    int hydrogen_count(int i) const { return hydrogens[i]; }
    void index_neighbours();
    // Takes the hydrogens of written_atoms off the mask whose double bond
    // has no sense to keep; true when it took any.
    bool drop_hydrogens_without_stereo();
    std::vector<int> refine(std::vector<int> ranks, int& distinct) const;
    // The ranks of the line; with stereo to choose between mirror images,
    // line receives the text those ranks give (empty when none was made).
    std::vector<int> canonical_ranks(std::string& line);
    std::vector<int> break_ties(std::vector<int> ranks, int distinct, bool search, int& leaves,
                                std::string& best);
    bool has_stereo() const;
    int lowest_unvisited(const std::vector<int>& ranks, const std::vector<int>& visited) const;
    int num_unvisited_bonds(int atom, const std::vector<int>& visited) const;
    std::vector<int> ranked_partners(int i) const;
    int unvisited_ring(int atom, int next, const std::vector<int>& visited);
    int dotheymeet(int from, int start, int target, std::vector<int>& marks);
    bool pyramidal_centre(int i) const;
    bool stereogenic_centre(int i) const;
    bool tied_ring_centre(int i) const;
    bool tied_branches_differ(int i) const;
    std::vector<std::tuple<int, int, bool>> double_bond_senses(int a, int x) const;
    bool ring_pattern(int i, int& a, int& b) const;
    bool connected_without(int a, int b, int x, int y) const;
    bool stereogenic_double_bond(int p, int q) const;
    int smallest_ring(int p, int q) const;
    void find_double_bonds(std::vector<smi_bond>& bonds, const std::vector<int>& position,
                           const std::vector<int>& parent, const std::vector<std::vector<int>>& opened);
    std::string add_smiles_atom(int atom, const std::vector<int>& order, const WrittenAtoms& written) const;
    static void add_smiles_num(std::string& text, int number);

    Atom* atom;
    Parameters* parameters;
    std::vector<int> mask;
    // The neighbours of atom i are neighbour[neighbour_start[i]] up to
    // neighbour_start[i + 1]; hydrogens[i] counts the hydrogens among them.
    std::vector<int> neighbour_start;
    std::vector<int> neighbour;
    std::vector<int> hydrogens;
    int found = 0;
    std::vector<int> symmetry;
    mutable std::vector<std::uint32_t> primes;  // the prime of rank r at r - 1
    mutable std::vector<Key> keys;               // room of the refinement, kept between calls
    std::vector<int> walk_ranks;                 // the ranks of the current walk
    std::set<std::pair<int, int>> closed;        // bonds written as ring closures
    mutable std::vector<int> ring_candidates;  // filled on first use
};

#endif
