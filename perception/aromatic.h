#ifndef QUARVEX_AROMATIC_H
#define QUARVEX_AROMATIC_H

// Aromaticity perception of the molecule model: marks every atom of an
// aromatic five- or six-membered ring with the aromatic bit, counting the pi
// electrons of each ring from the bond orders as drawn (any Kekulé form).
// Needs the small-ring lists of the ring finder to be current.

class Atom;
class Rings;

class Aromatic {
public:
    Aromatic(Atom* atom, Rings* rings);
    ~Aromatic();
    Aromatic(const Aromatic&) = delete;
    Aromatic& operator=(const Aromatic&) = delete;

    void find_aromaticity();
    // Ring atoms in ring order; the tests read the current aromatic bits.
    bool aromatic_5(const int* ring) const;
    bool aromatic_6(const int* ring) const;

private:
    // Marks the aromatic rings of one size; true when an atom gained the bit.
    bool mark_rings(int size);
    bool flagged(int i) const;
    bool is_sp2_carbon(int i) const;
    int ring_double_bonds(int i, const int* ring, int size) const;
    int count_electrons(const int* ring, int size, int* nh_nitrogens) const;
    int count_nitrogen_ring(const int* ring) const;

    Atom* atom;
    Rings* rings;
};

#endif
