#ifndef QUARVEX_COORDBONDS_H
#define QUARVEX_COORDBONDS_H

// The coordination bonds of the structure: atom pairs, usually a metal centre
// and a ligand, kept in the order appended. The same bonds stand with order 9
// in the bond slots of both atoms.

#include <vector>

class Atom;

class CoordBonds {
public:
    explicit CoordBonds(Atom* atom);

    void init();
    int get_ncoord() const;
    void make_new_coord_bond(int a, int b);
    // Pair k, or (-1, -1) when k is past the end.
    void get_coord_bond(int k, int* a, int* b) const;
    bool has_coord_bond(int i) const;
    // True when the pair a, b is listed, in either order.
    bool has_coord_pair(int a, int b) const;
    // The atoms listed with atom i, in the order their pairs were appended.
    const std::vector<int>& coord_partners(int i) const;

private:
    [[maybe_unused]] Atom* atom;  // the owning model, kept for its readers
    std::vector<int> atom1;
    std::vector<int> atom2;
    // The partners of every atom, so that a look-up by atom reads only its
    // own pairs.
    std::vector<std::vector<int>> partners;
};

// Makes the bond i-j that a file states; a coordination bond (order 9) also
// joins the structure's list, which the coordination-bond term reads.
void make_read_bond(Atom& atom, int i, int j, int order);

#endif
