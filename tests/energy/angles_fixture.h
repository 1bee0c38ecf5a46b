#ifndef QUARVEX_TESTS_ANGLES_FIXTURE_H
#define QUARVEX_TESTS_ANGLES_FIXTURE_H

// A calculation's bond and angle objects on a kit molecule, with the angle
// parameters assigned, for the tests of the terms on the angle list.

#include "energy/angles.h"
#include "energy/bonds.h"
#include "tests/energy/term_kit.h"

#include <algorithm>
#include <memory>

// The same molecule numbered backwards.
inline void renumber_backwards(std::vector<KitAtom>* atoms, std::vector<ModelBond>* bonds)
{
    const int last = static_cast<int>(atoms->size()) - 1;
    std::reverse(atoms->begin(), atoms->end());
    for (ModelBond& b : *bonds) {
        b.i = last - b.i;
        b.j = last - b.j;
    }
}

struct AnglesFixture {
    AnglesFixture(const std::string& params, const std::vector<KitAtom>& atoms,
                  const std::vector<ModelBond>& bond_list)
        : kit(params)
    {
        kit.build(atoms, bond_list);
        bonds = kit.make_bonds();
        angles = kit.make_angles(*bonds);
        angles->kangle();
    }
    MiniDriver& driver(const TermFunctions& term)
    {
        mini = std::make_unique<MiniDriver>(kit.atom(), *kit.derivs, std::vector<TermFunctions>{term});
        return *mini;
    }
    // The position of angle a-b-c (either way round) in the angle list, or -1.
    int angle(int a, int b, int c) const
    {
        for (int n = 0; n < angles->get_nang(); ++n) {
            const QUAD q = angles->get_i13(n);
            if (q.b == b && ((q.a == a && q.c == c) || (q.a == c && q.c == a)))
                return n;
        }
        return -1;
    }
    TermFixture kit;
    std::unique_ptr<Bonds> bonds;
    std::unique_ptr<Angles> angles;
    std::unique_ptr<MiniDriver> mini;
};

#endif
