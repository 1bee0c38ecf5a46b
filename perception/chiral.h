#ifndef QUARVEX_CHIRAL_H
#define QUARVEX_CHIRAL_H

// The R or S sense of one stereocentre by the CIP sequence rules: +1 for "R",
// -1 for "S", 0 when the atom is no stereocentre or its sense is not decided.
//
// The branches that leave the centre are ranked on the hierarchical digraph
// of the CIP rules: atomic numbers sphere by sphere, the sets of each sphere
// taken in the order of the branches they hang from (rule 1a), a multiple
// bond or a ring closure adding duplicate atoms whose own substituents are
// phantoms of atomic number 0; remaining ties go to the duplicate that copies
// an atom nearer the centre (rule 1b). In rings of alternating double bonds
// the duplicates take the mean number of the possible partners, so that the
// Kekule form drawn does not matter; the double bonds of sulfoxides, sulfones
// and phosphoryl groups count as single. Branches that these rules cannot
// tell apart leave the centre undecided: so do pseudo-asymmetric centres and
// those that only the stereo rules (isotopes, double-bond and descriptor
// rules) would order. Lone pairs rank lowest.
//
// A centre is an atom with four neighbours, or a sulfur or selenium with
// three and a lone pair (drawn or not); an amine nitrogen inverts and is
// never one, nor is a phosphine. Cages whose digraph outgrows a bound are left
// undecided. A Chiral answers one question and is then thrown away.

#include <map>
#include <utility>
#include <vector>

class Atom;

class Chiral {
public:
    explicit Chiral(Atom* model);
    int get_chirality(int atom);

private:
    // One node of the digraph: a path from the centre to an atom.
    struct Node {
        int atom = -1;
        int parent = -1;          // node before on the path; -1 for the centre
        int depth = 0;            // bonds from the centre
        int z = 0;                // atomic number (scaled); a duplicate has its original's
        int origin = 0;           // depth of the atom it copies; its own for no copy
        bool duplicate = false;
        bool expanded = false;
        std::vector<int> children;  // highest rank first, once expanded
    };

    enum class Rule { AtomicNumber, OriginDepth };

    int add_node(int atom, int parent, int z, bool duplicate, int origin);
    int depth_on_path(int node, int atom) const;
    const std::vector<int>& children(int node);
    bool neighbour(int atom, int k, int& partner, int& order) const;
    bool expanded_octet(int atom) const;
    int number(int atom) const;
    bool ring_bond(int a, int b);
    int mancude_number(int atom);
    int compare(int a, int b);
    int compare_by(int a, int b, Rule rule);
    int compare_atoms(int u, int v, Rule rule) const;
    int sense(int centre, const std::vector<int>& ranked) const;

    Atom* model;
    std::vector<Node> nodes;
    std::map<std::pair<int, int>, bool> ring_bonds;  // bond (lower atom first) lies in a ring
    bool over_budget = false;
};

#endif
