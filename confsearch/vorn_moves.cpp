// The random moves of the Monte Carlo search: turns of the searchable bonds,
// flaps of ring corners and Cartesian displacements. The number and order of
// the draws are part of the behaviour: a different count changes every later
// move of the search.

#include "confsearch/vorn.h"

#include "model/atom.h"
#include "model/atomflags.h"
#include "model/numeric.h"

#include <Eigen/Geometry>
#include <algorithm>
#include <cmath>

namespace {

constexpr int LONE_PAIR = 20;

// The first partner of a in slot order besides `except`, skipping
// coordination bonds; -1 when there is none.
int torsion_end(const Atom& atom, int a, int except)
{
    for (int k = 0; k < MAXBOND; ++k) {
        const int j = atom.get_iat(a, k);
        if (j >= 0 && j != except && atom.get_bo(a, k) != 9)
            return j;
    }
    return -1;
}

}  // namespace

int Vorn::mvbond()
{
    const int nb = static_cast<int>(search_bonds.size());
    double chance = nb <= 4 ? 1.0 : (nb <= 9 ? 0.8 : 0.6);
    if (nrejected > 1000)
        chance = 0.5;

    for (const TRIPLE& bond : search_bonds) {
        if (!(draw() < chance))
            continue;
        const int step = bond.c;
        const int n = step != 0 ? 360 / step : 0;
        const int m = static_cast<int>(10.0 * draw() * n / 10.0);
        double angle = m * step;
        if (angle > 360.0)
            angle -= 360.0;
        const int natom = atom->get_natom();
        const bool atoms_ok = bond.a >= 0 && bond.a < natom && bond.b >= 0 && bond.b < natom;
        const int i = atoms_ok ? torsion_end(*atom, bond.a, bond.b) : -1;
        const int l = atoms_ok ? torsion_end(*atom, bond.b, bond.a) : -1;
        if (draw() > 0.5)
            angle = -angle;
        // A bond without a torsion atom at one end cannot be turned; its draws
        // are still taken so that the sequence stays the same.
        if (angle != 0.0 && i >= 0 && l >= 0)
            atom->rotb(l, bond.b, bond.a, i, atom->dihdrl(i, bond.a, bond.b, l) + angle);
    }
    nrejected = 0;

    const int nrings = std::min(static_cast<int>(search_rings.size()), MAX_RINGS);
    for (int r = 0; r < nrings; ++r) {
        const std::vector<QUAD>& corners = ring_torsions[r];
        const int entries = static_cast<int>(corners.size());
        for (int f = 0; f < entries / 3; ++f) {
            int e = static_cast<int>(draw() * entries);
            if (e >= entries)
                e = entries - 1;
            flap_ring_corner(corners[e]);
        }
    }
    return 0;
}

// Mirrors the ring corner c through the plane of a, b and d by a turn about
// the axis through the midpoint of b and d; the corner's substituents turn
// rigidly with it, so its configuration is kept.
void Vorn::flap_ring_corner(const QUAD& q)
{
    const int natom = atom->get_natom();
    for (const int k : {q.a, q.b, q.c, q.d}) {
        if (k < 0 || k >= natom)
            return;
    }
    atom->orientxy(q.b, q.d, q.a);
    const Eigen::Vector3d pa = atom->get_coord(q.a);
    const Eigen::Vector3d pb = atom->get_coord(q.b);
    const Eigen::Vector3d pc = atom->get_coord(q.c);
    const Eigen::Vector3d pd = atom->get_coord(q.d);
    const Eigen::Vector3d mid = 0.5 * (pb + pd);
    const Eigen::Vector3d to_corner = pc - mid;
    const Eigen::Vector3d to_projection(pc.x() - mid.x(), pc.y() - mid.y(), -mid.z());
    if (to_corner.norm() < 1e-12)
        return;
    double theta = 90.0;
    if (to_projection.norm() >= 1e-12) {
        const double c = to_corner.normalized().dot(to_projection.normalized());
        theta = std::acos(std::clamp(c, -1.0, 1.0)) * DEGREES_PER_RADIAN;
    }
    if (std::fabs(theta) <= 15.0)
        return;
    // corner_flap turns clockwise seen along +x: a corner above the plane on
    // the +y side, or below it on the -y side, goes down through the plane by
    // twice its angle, the other corners up.
    const double angle = (pc.y() - mid.y()) * pc.z() > 0.0 ? 2.0 * theta : -2.0 * theta;
    atom->corner_flap(pa, pb, mid, pc, q.b, q.c, q.d, angle);
}

void Vorn::mvatom()
{
    const int natom = atom->get_natom();
    int heavy = 0;
    for (int i = 0; i < natom; ++i) {
        if (atom->get_atomnum(i) != 1 && atom->get_mmx_type(i) != LONE_PAIR)
            ++heavy;
    }
    double chance = heavy <= 6 ? 1.0 : 0.5;
    if (nrejected > 1000)
        chance = 0.9;

    // The fewer new conformers the search finds, the larger the moves.
    double step = 0.7;
    if (nminim > 0) {
        const double f = static_cast<double>(nfound) / nminim;
        if (f < 0.1)
            step = 3.0;
        else if (f < 0.3)
            step = 2.0;
        else if (f < 0.4)
            step = 1.5;
    }

    for (int i = 0; i < natom; ++i) {
        if (!atom->get_use(i) || atom->get_atomnum(i) <= 1 || atom->get_mmx_type(i) == LONE_PAIR
            || (atom->get_flags(i) & PI_ATOM))
            continue;
        if (!(draw() <= chance))
            continue;
        Eigen::Vector3d shift;
        for (int k = 0; k < 3; ++k) {
            if (draw() > 0.5)
                step = -step;
            shift[k] = step * std::max(draw(), 0.5);
        }
        atom->set_coord(i, atom->get_coord(i) + shift);
        // Terminal partners (hydrogens, halogens) travel with their atom.
        for (int k = 0; k < MAXBOND; ++k) {
            const int j = atom->get_iat(i, k);
            if (j >= 0 && atom->count_attachments(j) == 1)
                atom->set_coord(j, atom->get_coord(j) + shift);
        }
    }
}
