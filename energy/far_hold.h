#ifndef QUARVEX_FAR_HOLD_H
#define QUARVEX_FAR_HOLD_H

// The far pairs of a long-range term held as a plane: their energy and
// gradient are worked out in full at one point and, until they are taken
// again, extended linearly from there. The MM3 bond-dipole pairs have no
// cut-off and are most of a large structure's evaluation, yet those more
// than a few bonds apart give forces that change slowly with small moves: a
// minimiser that takes them again from time to time, and once more where it
// meets its target, walks a fixed smooth function between the takes and
// ends on the full one. The far charge pairs are held only from 15
// angstrom on (Nonbond::HELD_CHARGES_FROM): held from the near pairs' 10,
// their forces changed too fast with the moves, and the minimisers took
// twice the steps.

#include "energy/derivs.h"

#include <cstddef>
#include <vector>

class Atom;

class FarHold {
public:
    // Holds the far part at the atoms' positions now: its energy and its
    // gradient by atom. tag names the pairs held (the near list or the
    // sites they were split from), for held() to match.
    void take(const Atom& atom, double energy, GradientArray gradient, std::size_t tag);
    void forget() { taken = false; }
    // True when a take of the pairs named by tag is held for natom atoms.
    bool held(int natom, std::size_t tag) const
    {
        return taken && held_tag == tag && slope.size() == static_cast<std::size_t>(natom);
    }
    // The held energy at the atoms' positions now; the held gradient is
    // added to g.
    double add(const Atom& atom, GradientArray& g) const;

private:
    bool taken = false;
    std::size_t held_tag = 0;
    double energy = 0.0;
    GradientArray slope;
    std::vector<double> at;  // x, y, z of each atom at the take
};

#endif
