#include "perception/aromatic.h"

#include "model/atom.h"
#include "perception/rings.h"

#include <algorithm>

namespace {
constexpr int FAIL = -1;
}  // namespace

Aromatic::Aromatic(Atom* atom, Rings* rings) : atom(atom), rings(rings) {}

Aromatic::~Aromatic() = default;

// Five-membered rings, then six- and five-membered rings again until no ring
// is added: a ring of a fused system whose double bond leaves it counts that
// bond only once the ring on the other side is marked, and in a large fused
// system (pyrene in some Kekule forms) that can take several rounds. Bits are
// never cleared within a run, so the rounds end.
void Aromatic::find_aromaticity()
{
    for (int i = 0; i < atom->get_natom(); ++i)
        atom->clear_flags(i, AROMATIC_ATOM);
    mark_rings(5);
    bool added = true;
    while (added) {
        added = mark_rings(6);
        added = mark_rings(5) || added;
    }
}

bool Aromatic::mark_rings(int size)
{
    const int count = size == 5 ? rings->get_nring5() : rings->get_nring6();
    int ring[6];
    bool added = false;
    for (int n = 0; n < count; ++n) {
        if (size == 5)
            rings->get_ring5(n, ring);
        else
            rings->get_ring6(n, ring);
        if (size == 5 ? aromatic_5(ring) : aromatic_6(ring)) {
            for (int k = 0; k < size; ++k) {
                added = added || !flagged(ring[k]);
                atom->set_flags(ring[k], AROMATIC_ATOM);
            }
        }
    }
    return added;
}

bool Aromatic::flagged(int i) const
{
    return (atom->get_flags(i) & AROMATIC_ATOM) != 0;
}

bool Aromatic::is_sp2_carbon(int i) const
{
    return atom->get_atomnum(i) == 6 && atom->count_attachments(i) == 3 &&
           atom->count_bond_order(i) == 4;
}

// Double bonds from atom i to other atoms of the ring.
int Aromatic::ring_double_bonds(int i, const int* ring, int size) const
{
    int d = 0;
    for (int k = 0; k < size; ++k) {
        const int j = ring[k];
        if (j != i && atom->is_bond(i, j) && atom->bond_order(i, j) == 2)
            ++d;
    }
    return d;
}

// Pi electrons of a ring by the rules of five-membered rings, counting the
// three-bonded nitrogens; FAIL when an atom rules the ring out.
int Aromatic::count_electrons(const int* ring, int size, int* nh_nitrogens) const
{
    int e = 0;
    *nh_nitrogens = 0;
    for (int k = 0; k < size; ++k) {
        const int x = ring[k];
        const int z = atom->get_atomnum(x);
        const int att = atom->count_attachments_nolp(x);
        const int bos = atom->count_bond_order(x);
        if (is_sp2_carbon(x)) {
            const int d = ring_double_bonds(x, ring, size);
            e += d;
            if (d > 0)
                continue;
            // A double bond out of the ring counts only toward a marked ring.
            for (Partner p : atom->partners(x)) {
                const int y = p.atom;
                if (p.order != 2)
                    continue;
                const int zy = atom->get_atomnum(y);
                if (zy == 8 || zy == 16)
                    return FAIL;
                if (zy == 7 && !flagged(y))
                    return FAIL;
                if ((zy == 6 || zy == 7) && flagged(y))
                    ++e;
            }
        } else if (z == 7 && att == 3 && bos == 3) {
            e += 2;
            ++*nh_nitrogens;
        } else if (z == 7 && att == 3 && bos == 4) {
            e += 1;
        } else if (z == 7 && att == 2 && bos == 3) {
            e += 1;
        } else if (z == 7 && att == 2 && bos == 2) {
            e += 2;
        } else if (z == 8 || (z == 16 && att <= 2)) {
            e += 2;
        } else {
            return FAIL;
        }
    }
    return e;
}

bool Aromatic::aromatic_5(const int* ring) const
{
    if (std::all_of(ring, ring + 5, [this](int i) { return flagged(i); }))
        return true;
    int nh_nitrogens = 0;
    return count_electrons(ring, 5, &nh_nitrogens) == 6 && nh_nitrogens <= 1;
}

// Pi electrons of a six-membered ring that holds nitrogen; FAIL when an atom
// rules the ring out.
int Aromatic::count_nitrogen_ring(const int* ring) const
{
    int e = 0;
    for (int k = 0; k < 6; ++k) {
        const int x = ring[k];
        const int z = atom->get_atomnum(x);
        const int att = atom->count_attachments_nolp(x);
        const int bos = atom->count_bond_order(x);
        if (is_sp2_carbon(x)) {
            if (ring_double_bonds(x, ring, 6) > 0) {
                ++e;
                continue;
            }
            for (Partner p : atom->partners(x)) {
                if (p.order != 2)
                    continue;
                const int zy = atom->get_atomnum(p.atom);
                if (zy == 8 || zy == 16)
                    return FAIL;
                if (zy == 6 || zy == 7) {
                    ++e;
                    break;
                }
            }
        } else if (z == 6) {
            if (att == 4)
                return FAIL;
        } else if (z == 7) {
            if (att == 4)
                return FAIL;
            if (att == 3 && bos == 3)
                e += 2;
            else if ((att == 3 && bos == 4) || (att == 2 && bos == 3))
                e += 1;
        }
    }
    return e;
}

bool Aromatic::aromatic_6(const int* ring) const
{
    bool nitrogen = false;
    bool chalcogen = false;
    for (int k = 0; k < 6; ++k) {
        const int z = atom->get_atomnum(ring[k]);
        if (z != 6 && z != 7 && z != 8 && z != 16)
            return false;
        nitrogen = nitrogen || z == 7;
        chalcogen = chalcogen || z == 8 || z == 16;
    }
    int d = 0;
    for (int a = 0; a < 6; ++a) {
        for (int b = a + 1; b < 6; ++b) {
            if (atom->is_bond(ring[a], ring[b]) && atom->bond_order(ring[a], ring[b]) == 2)
                ++d;
        }
    }
    if (d == 3)
        return true;
    if (d <= 2 && chalcogen)
        return false;
    if (nitrogen)
        return count_nitrogen_ring(ring) == 6;
    if (d == 0)
        return false;
    int nh_nitrogens = 0;
    return count_electrons(ring, 6, &nh_nitrogens) == 6;
}
