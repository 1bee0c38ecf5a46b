#include "energy/pyramidal_nitrogen.h"

#include "model/atom.h"
#include "model/atomflags.h"

namespace {

constexpr int METAL_TYPE = 300;
constexpr int MMX_AMIDE_NITROGEN = 9;
constexpr int LONE_PAIR = 20;

}  // namespace

// MMX types an amine nitrogen on an aromatic ring, a C=C bond or a sulfonyl
// group as an amide's, for its bonds and the pi calculation. Without an
// acyl-like neighbour (a carbon or nitrogen outside an aromatic ring with a
// double bond) to hold it flat such a nitrogen is pyramidal, as aniline's
// and a sulfonamide's are.
bool mmx_pyramidal_nitrogen(const Atom& atom, int b)
{
    if (atom.get_type(b) != MMX_AMIDE_NITROGEN || atom.get_atomnum(b) != 7 ||
        (atom.get_flags(b) & AROMATIC_ATOM))
        return false;
    bool conjugated = false;
    int neighbours = 0;
    for (const Partner p : atom.partners(b)) {
        const int x = p.atom;
        if (atom.get_type(x) == LONE_PAIR)
            continue;
        if (p.order != 1 || atom.get_type(x) >= METAL_TYPE)
            return false;
        ++neighbours;
        const int z = atom.get_atomnum(x);
        if (z == 1)
            continue;
        if (atom.get_flags(x) & AROMATIC_ATOM) {
            conjugated = true;
            continue;
        }
        int oxo = 0, doubles = 0, carbon_doubles = 0;
        for (const Partner q : atom.partners(x)) {
            if (q.order != 2)
                continue;
            ++doubles;
            oxo += atom.get_atomnum(q.atom) == 8;
            carbon_doubles += atom.get_atomnum(q.atom) == 6;
        }
        if ((z == 16 || z == 15) && oxo >= 2) {
            conjugated = true;
            continue;
        }
        if (z == 6 && doubles == 1 && carbon_doubles == 1) {
            conjugated = true;
            continue;
        }
        if (doubles > 0)
            return false;
    }
    return conjugated && neighbours == 3;
}
