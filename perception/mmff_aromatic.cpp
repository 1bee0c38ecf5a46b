/*
 * Decides ring aromaticity once, in the constructor, and answers later queries from the stored
 * results. The five- and six-membered rings are copied into one list, and passes over it test each
 * undecided ring by its electron count, which may depend on rings already accepted. After the
 * model is edited, a new object has to be built.
 */
#include "perception/mmff_aromatic.h"

#include "model/atom.h"
#include "perception/rings.h"

#include <algorithm>

MmffAromatic::MmffAromatic(const Atom& atom, const Rings& small_rings)
    : atom(atom), atoms(atom.get_natom(), 0)
{
    for (int n = 0; n < small_rings.get_nring5(); ++n) {
        std::vector<int> ring(5);
        small_rings.get_ring5(n, ring.data());
        rings.push_back(ring);
    }
    for (int n = 0; n < small_rings.get_nring6(); ++n) {
        std::vector<int> ring(6);
        small_rings.get_ring6(n, ring.data());
        rings.push_back(ring);
    }
    // Flags share their index with rings, so both lists must keep the same order and length.
    ring_aromatic.assign(rings.size(), 0);
    // A ring once accepted is never withdrawn, so each further pass needs a new acceptance and the
    // loop must end. A flag set here already counts for later rings in the same pass.
    bool found = true;
    while (found) {
        found = false;
        for (size_t r = 0; r < rings.size(); ++r) {
            if (ring_aromatic[r] || !holds_six(rings[r]))
                continue;
            ring_aromatic[r] = 1;
            for (int i : rings[r])
                atoms[i] = 1;
            found = true;
        }
    }
}

// Both atom lists are sorted as copies, so the starting atom and direction of the ring do not
// matter. The pointer must give five atoms.
bool MmffAromatic::ring5_aromatic(const int* ring) const
{
    std::vector<int> wanted(ring, ring + 5);
    std::sort(wanted.begin(), wanted.end());
    for (size_t r = 0; r < rings.size(); ++r) {
        if (!ring_aromatic[r] || rings[r].size() != 5)
            continue;
        std::vector<int> members = rings[r];
        std::sort(members.begin(), members.end());
        if (members == wanted)
            return true;
    }
    return false;
}

std::vector<std::vector<int>> MmffAromatic::aromatic_rings() const
{
    std::vector<std::vector<int>> found;
    for (size_t r = 0; r < rings.size(); ++r)
        if (ring_aromatic[r])
            found.push_back(rings[r]);
    return found;
}

// Counts electrons atom by atom, one for each end of a ring double bond: benzene gives 6 x 1,
// pyrrole 4 x 1 plus 2 from nitrogen. The modulo steps join the last atom to the first.
bool MmffAromatic::holds_six(const std::vector<int>& ring) const
{
    const int size = static_cast<int>(ring.size());
    int electrons = 0;
    for (int k = 0; k < size; ++k) {
        const int i = ring[k];
        const int before = ring[(k + size - 1) % size];
        const int after = ring[(k + 1) % size];
        if (atom.bond_order(i, before) == 2 || atom.bond_order(i, after) == 2) {
            ++electrons;
            continue;
        }
        int outside = -1;
        for (Partner p : atom.partners(i)) {
            if (p.order == 2 && std::find(ring.begin(), ring.end(), p.atom) == ring.end()) {
                outside = p.atom;
                break;
            }
        }
        // In naphthalene drawn with a single central bond, one ring holds three double bonds and
        // passes at once. The other has only two, giving 4, and its two fusion atoms add 1 each
        // once the first ring is accepted. Before that it fails here and is tried again.
        if (outside >= 0) {
            if (!in_aromatic_ring(i, outside))
                return false;
            ++electrons;
            continue;
        }
        if (size == 5 && lone_pair_donor(i)) {
            electrons += 2;
            continue;
        }
        return false;
    }
    return electrons == 6;
}

// Both atoms must lie in the same aromatic ring; being in two different ones is not enough.
bool MmffAromatic::in_aromatic_ring(int i, int j) const
{
    for (size_t r = 0; r < rings.size(); ++r) {
        if (ring_aromatic[r] && std::find(rings[r].begin(), rings[r].end(), i) != rings[r].end() &&
            std::find(rings[r].begin(), rings[r].end(), j) != rings[r].end())
            return true;
    }
    return false;
}

// Works from neighbours and bond orders, not the formal charge. Nitrogen with three single bonds
// or with two passes; one with a double bond has a sum above its neighbour count and fails.
bool MmffAromatic::lone_pair_donor(int i) const
{
    const int z = atom.get_atomnum(i);
    const int bound = atom.count_attachments_nolp(i);
    const int sum = atom.count_bond_order(i);
    if (z == 7)
        return (bound == 3 && sum == 3) || (bound == 2 && sum == 2);
    return (z == 8 || z == 16) && bound == 2 && sum == 2;
}
