#ifndef QUARVEX_TORSION_FIXTURE_H
#define QUARVEX_TORSION_FIXTURE_H

// A calculation's torsion objects on a kit molecule: the bond list with its
// parameters and the torsion list, with or without torsion parameters.

#include "energy/bonds.h"
#include "energy/torsions.h"
#include "tests/energy/term_kit.h"

#include <memory>

struct TorsionFixture {
    TorsionFixture(const std::string& params, const std::vector<KitAtom>& atoms,
                   const std::vector<ModelBond>& bonds, bool assign = true)
        : kit(params)
    {
        kit.build(atoms, bonds);
        bond_list = kit.make_bonds();
        torsions = std::make_unique<Torsions>(&kit.atom(), &kit.parameters(), &kit.forcefield(),
                                              kit.derivs.get(), bond_list.get(), &kit.fixed,
                                              kit.logname);
        torsions->get_torsions();
        if (assign)
            torsions->ktorsion();
    }
    // The position of torsion a-b-c-d read either way, -1 when not listed.
    int find(int a, int b, int c, int d) const
    {
        for (int n = 0; n < torsions->get_ntor(); ++n) {
            const QUAD q = torsions->get_i14(n);
            if ((q.a == a && q.b == b && q.c == c && q.d == d) ||
                (q.a == d && q.b == c && q.c == b && q.d == a))
                return n;
        }
        return -1;
    }
    MiniDriver& driver()
    {
        mini = std::make_unique<MiniDriver>(kit.atom(), *kit.derivs,
                                            std::vector<TermFunctions>{torsion_term(*torsions)});
        return *mini;
    }
    TermFixture kit;
    std::unique_ptr<Bonds> bond_list;
    std::unique_ptr<Torsions> torsions;
    std::unique_ptr<MiniDriver> mini;
};

#endif
