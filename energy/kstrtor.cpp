// The stretch-torsion list: torsions whose central types have a
// stretch-torsion row, with the row's constant and the central bond.

#include "energy/bonds.h"
#include "energy/torsions.h"
#include "energy/typekey.h"
#include "forcefield/parameters.h"
#include "model/atom.h"

namespace {

// A central atom and its own outer neighbour whose MM3 types leave the
// torsion out of the coupling: a trigonal carbon (2, 57) next to type 2, 57,
// 3 or 9, and a carbonyl carbon (3) next to a carbonyl oxygen (7).
bool excluded(int centre, int outer)
{
    const bool sp2 = centre == 2 || centre == 57;
    if (sp2 && (outer == 2 || outer == 57 || outer == 3 || outer == 9))
        return true;
    return centre == 3 && outer == 7;
}

}  // namespace

void Torsions::kstrtor()
{
    strtor_entries.forget();
    ist.clear();
    kst.clear();
    const Crossterm_k& table = *parameters->crossterm_k;
    for (int n = 0; n < get_ntor(); ++n) {
        const QUAD q = i14[n];
        const int ta = atom->get_type(q.a), tb = atom->get_type(q.b), tc = atom->get_type(q.c),
                  td = atom->get_type(q.d);
        if (excluded(tb, ta) || excluded(tc, td))
            continue;
        // The central atoms of an allene torsion are not bonded: without a
        // central bond there is no stretch to couple.
        const int bond = bonds->find_bond(q.b, q.c);
        if (bond < 0)
            continue;
        const std::string key = bond_key(tb, tc);
        for (int r = 0; r < table.get_nstrtor(); ++r) {
            if (table.get_str_tor(r) == key) {
                kst.push_back(table.get_str_torcon(r));
                ist.push_back({n, bond});
                break;
            }
        }
    }
}
