/*
 * Keeps coordination bonds twice, as a numbered list of pairs and as partner lists per atom, so
 * lookups need not scan every pair. Pairs are only appended or all cleared, so renumbering atoms
 * takes init() and adding them again.
 */
#include "model/coordbonds.h"

#include "model/atom.h"

#include <algorithm>

CoordBonds::CoordBonds(Atom* atom) : atom(atom) {}

void CoordBonds::init()
{
    atom1.clear();
    atom2.clear();
    partners.clear();
}

int CoordBonds::get_ncoord() const
{
    return static_cast<int>(atom1.size());
}

void CoordBonds::make_new_coord_bond(int a, int b)
{
    atom1.push_back(a);
    atom2.push_back(b);
    // A pair with a negative index keeps its number in the list but gets no partner entries.
    if (a < 0 || b < 0)
        return;
    // The pair (2, 7) needs 8 entries.
    const size_t needed = static_cast<size_t>(std::max(a, b)) + 1;
    if (partners.size() < needed)
        partners.resize(needed);
    partners[a].push_back(b);
    if (b != a)
        partners[b].push_back(a);
}

void CoordBonds::get_coord_bond(int k, int* a, int* b) const
{
    if (k < 0 || k >= get_ncoord()) {
        *a = -1;
        *b = -1;
        return;
    }
    *a = atom1[k];
    *b = atom2[k];
}

bool CoordBonds::has_coord_bond(int i) const
{
    return !coord_partners(i).empty();
}

bool CoordBonds::has_coord_pair(int a, int b) const
{
    const std::vector<int>& with_a = coord_partners(a);
    return std::find(with_a.begin(), with_a.end(), b) != with_a.end();
}

// The reference holds only until init() or the next added pair, which may move the lists.
const std::vector<int>& CoordBonds::coord_partners(int i) const
{
    static const std::vector<int> none;
    return i >= 0 && i < static_cast<int>(partners.size()) ? partners[i] : none;
}

void make_read_bond(Atom& atom, int i, int j, int order)
{
    // A pair stated twice is listed once: the term would count it twice.
    if (order == 9 && !atom.coordbonds->has_coord_pair(i, j))
        atom.coordbonds->make_new_coord_bond(i, j);
    atom.make_bond(i, j, order);
}
