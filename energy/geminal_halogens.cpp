/*
 * Finds a bond's carbon end, sums a per-element value over that carbon's other neighbours and
 * turns the sum into a damping factor.
 */
#include "energy/geminal_halogens.h"

#include "model/atom.h"

namespace {

constexpr int CARBON = 6;

// How strongly a halogen on the same carbon lessens a C-X moment.
double polarisation(int element)
{
    switch (element) {
    case 9: return 0.09;
    case 17: return 0.33;
    case 35: return 0.38;
    default: return 0.0;
    }
}

}  // namespace

double geminal_halogen_factor(const Atom& atom, int a, int b)
{
    // With no carbon in the bond this picks b, which the element test below then rejects.
    const int carbon = atom.get_atomnum(a) == CARBON ? a : b;
    const int halogen = carbon == a ? b : a;
    if (atom.get_atomnum(carbon) != CARBON || polarisation(atom.get_atomnum(halogen)) == 0.0)
        return 1.0;
    double sum = 0.0;
    for (const Partner p : atom.partners(carbon))
        if (p.atom != halogen)
            sum += polarisation(atom.get_atomnum(p.atom));
    // Each C-Cl bond of CHCl3 sees two other chlorines: 1 / (1 + 0.66) = 0.60.
    return 1.0 / (1.0 + sum);
}
