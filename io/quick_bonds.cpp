/*
 * Rebuilds the single bonds within a range of atoms in two passes: all slots are emptied, then
 * each pair is tested once by distance. Emptying must finish first, since it would also undo new
 * bonds at their other atom.
 */
#include "io/quick_bonds.h"

#include "model/atom.h"
#include "model/elements.h"

#include <cmath>

namespace {
constexpr double BOX = 3.0;
constexpr double TOLERANCE = 0.2;

void empty_slots(Atom& atom, int a)
{
    for (int k = 0; k < MAXBOND; ++k) {
        const int b = atom.get_iat(a, k);
        // The partner may lie outside the range; its slot is cleared too, so that no bond stands
        // on one side only.
        if (b >= 0 && b != a && b < atom.get_natom()) {
            for (int s = 0; s < MAXBOND; ++s) {
                if (atom.get_iat(b, s) == a) {
                    atom.set_iat(b, s, -1);
                    atom.set_bo(b, s, 0);
                }
            }
        }
        atom.set_iat(a, k, -1);
        atom.set_bo(a, k, 0);
    }
}
}  // namespace

void quick_bonds(Atom* atom, int first, int last)
{
    if (first < 0)
        first = 0;
    if (last > atom->get_natom())
        last = atom->get_natom();
    for (int a = first; a < last; ++a)
        empty_slots(*atom, a);
    for (int a = first; a < last; ++a) {
        const double ra = get_element_radius(atom->get_atomnum(a));
        for (int b = a + 1; b < last; ++b) {
            const double dx = std::fabs(atom->get_x(a) - atom->get_x(b));
            const double dy = std::fabs(atom->get_y(a) - atom->get_y(b));
            const double dz = std::fabs(atom->get_z(a) - atom->get_z(b));
            // A gap of 3.0 along one axis rules the pair out before the square root, however large
            // the radii.
            if (dx >= BOX || dy >= BOX || dz >= BOX)
                continue;
            const double reach = ra + get_element_radius(atom->get_atomnum(b)) + TOLERANCE;
            if (std::sqrt(dx * dx + dy * dy + dz * dz) < reach && atom->bond_order(a, b) == 0)
                atom->make_bond(a, b, 1);
        }
    }
}
