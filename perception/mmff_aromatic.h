#ifndef QUARVEX_MMFF_AROMATIC_H
#define QUARVEX_MMFF_AROMATIC_H

// MMFF94's own aromaticity, which its atom types follow: a five- or
// six-membered ring is aromatic when it holds six pi electrons, each ring
// double bond giving two, a double bond leaving the ring one on each atom
// only when an aromatic ring already holds it (else the ring is not
// aromatic), and in a five-membered ring a divalent oxygen or sulfur, a
// trivalent nitrogen or a divalent nitrogen anion two from its lone pair;
// any other atom (a saturated one, a sulfone sulfur) breaks the ring. Rings
// are looked at again until none turns aromatic, so that fused rings drawn
// with their double bonds in the neighbour ring count them. Needs the
// small-ring lists of the ring finder to be current.

#include <vector>

class Atom;
class Rings;

class MmffAromatic {
public:
    // Finds the aromatic rings of the model as it stands.
    MmffAromatic(const Atom& atom, const Rings& rings);

    bool atom_aromatic(int i) const { return atoms[i] != 0; }
    // The five-membered ring, atoms in ring order, is one of the aromatic rings.
    bool ring5_aromatic(const int* ring) const;
    // The aromatic rings, atoms in ring order.
    std::vector<std::vector<int>> aromatic_rings() const;

private:
    bool holds_six(const std::vector<int>& ring) const;
    bool in_aromatic_ring(int i, int j) const;
    bool lone_pair_donor(int i) const;

    const Atom& atom;
    std::vector<std::vector<int>> rings;
    std::vector<char> ring_aromatic;
    std::vector<char> atoms;
};

#endif
