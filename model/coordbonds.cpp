#include "model/coordbonds.h"

#include <algorithm>

CoordBonds::CoordBonds(Atom* atom) : atom(atom) {}

void CoordBonds::init()
{
    atom1.clear();
    atom2.clear();
}

int CoordBonds::get_ncoord() const
{
    return static_cast<int>(atom1.size());
}

void CoordBonds::make_new_coord_bond(int a, int b)
{
    atom1.push_back(a);
    atom2.push_back(b);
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
    return std::find(atom1.begin(), atom1.end(), i) != atom1.end()
           || std::find(atom2.begin(), atom2.end(), i) != atom2.end();
}

bool CoordBonds::has_coord_pair(int a, int b) const
{
    for (size_t k = 0; k < atom1.size(); ++k) {
        if ((atom1[k] == a && atom2[k] == b) || (atom1[k] == b && atom2[k] == a))
            return true;
    }
    return false;
}
