#include "perception/addhydrogen.h"

#include "forcefield/atom_k.h"
#include "forcefield/forcefield.h"
#include "forcefield/parameters.h"
#include "model/atom.h"
#include "model/elements.h"
#include "model/matrix.h"
#include "perception/atomtyper_slots.h"

#include <Eigen/Geometry>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
constexpr double SMALL = 1e-5;
constexpr double DEG = 3.14159265 / 180.0;
// Two directions closer than this (as unit vectors) are in line.
constexpr double IN_LINE = 1e-3;
constexpr int LONE_PAIR = 20;

// A unit vector across the unit vector u, the same in every run and for
// every numbering: across the coordinate axis that u leans on least.
Eigen::Vector3d across(const Eigen::Vector3d& u)
{
    int k = 0;
    for (int j = 1; j < 3; ++j)
        if (std::fabs(u[j]) < std::fabs(u[k]))
            k = j;
    return u.cross(Eigen::Vector3d::Unit(k)).normalized();
}

bool usable(const Eigen::Vector3d& d)
{
    return d.allFinite() && d.squaredNorm() > 1e-16;
}

// MMX types whose hydrogen count goes by the bond-order sum, not by the
// number of attached atoms.
bool counts_bond_orders(int mmx)
{
    switch (mmx) {
    case 17: case 18: case 41: case 46: case 49: case 50: case 51:
        return true;
    default:
        return false;
    }
}
}  // namespace

AddHydrogen::AddHydrogen(Atom* atom, ForceField* forcefield) : atom(atom), forcefield(forcefield) {}

AddHydrogen::~AddHydrogen() = default;

// Hydrogens go to every typed non-metal atom, by the ligand count of its MMX
// type; then, under MMX, lone pairs go to N, O, S, P and carbanion carbon.
// Atoms appended by a pass are not visited by it.
void AddHydrogen::nhadd()
{
    const int n = atom->get_natom();
    for (int i = 0; i < n; ++i) {
        // The typing that follows retypes every atom, fixed ones included.
        atom->clear_flags(i, TYPE_FIXED);
        const float length = static_cast<float>(get_element_radius(atom->get_atomnum(i))) +
                             static_cast<float>(get_element_radius(1));
        add_substituents(i, missing_hydrogens(i), length, false);
    }
    if (forcefield->field() == Field::MMX)
        add_lone_pairs();
}

int AddHydrogen::missing_hydrogens(int i) const
{
    const int t = atom->get_mmx_type(i);
    if (t == 0 || t >= 300)
        return 0;
    const int present = counts_bond_orders(t) ? atom->count_bond_order(i) : atom->count_attachments(i);
    return std::min(atom->parameters->atom_k->get_def_mmx_ligands(t) - present, hydrogen_room(i));
}

// Lone pairs to N, O, S, P and carbanion carbon, by the MMX type each atom
// has, where the live tables want them (addhydrogen_lonepairs.cpp).
void AddHydrogen::add_lone_pairs()
{
    const int m = atom->get_natom();
    for (int i = 0; i < m; ++i) {
        const int first = atom->get_natom();
        add_substituents(i, lone_pair_count(i), lone_pair_length(i), true);
        turn_lone_pairs(i, first);
    }
}

// The hydrogens that the formal charge and an unpaired electron the model
// holds leave room for: a thiolate S-, an azide's N- or a nitroxide's
// oxygen get none, whatever their type would take. No limit for an atom
// without either, or of an element without a usual valence.
int AddHydrogen::hydrogen_room(int i) const
{
    const int q = atom->get_formal_charge(i);
    const bool radical = (atom->get_flags(i) & RADICAL_MARK) != 0;
    if (q == 0 && !radical)
        return MAXBOND;
    int valence;
    switch (atom->get_atomnum(i)) {
    case 5: valence = 3 + q; break;
    case 6: valence = 4 - std::abs(q); break;
    case 7: case 15: valence = 3 + q; break;
    case 8: case 16: case 34: valence = 2 + q; break;
    case 9: case 17: case 35: case 53: valence = 1 + q; break;
    default: return MAXBOND;
    }
    int bonded = 0;
    for (const Partner p : atom->partners(i)) {
        if (atom->get_mmx_type(p.atom) != 20)
            bonded += p.order >= 1 && p.order <= 3 ? p.order : 1;
    }
    return std::max(0, valence - bonded - (radical ? 1 : 0));
}

int AddHydrogen::lone_pair_count(int i) const
{
    const int t = atom->get_mmx_type(i);
    const int s = atom->count_bond_order(i);
    int count = 0;
    switch (atom->get_atomnum(i)) {
    case 6:
        count = t == 48 ? 4 - s : 0;
        break;
    case 7:
        count = t == 9 ? 0 : 4 - s;
        break;
    case 8:
        count = t == 66 && s == 1 ? 2 : 4 - s;
        break;
    case 15:
        count = 4 - s;
        break;
    case 16:
        count = t == 17 ? 5 - s : 4 - s;
        break;
    default:
        return 0;
    }
    // Next to a double or triple bond one pair joins the pi system.
    if (t == 6 || t == 15 || t == 42 || t == 48) {
        for (const int p : neighbours(i)) {
            for (Partner q : atom->partners(p)) {
                if (q.order == 2 || q.order == 3) {
                    --count;
                    break;
                }
            }
        }
    }
    // A type whose bond to a lone pair the live tables lack (an oxonium
    // oxygen) carries none: the calculation could not be set up.
    if (count > 0 && lone_pair_rows() && lone_pair_row(i) < 0)
        return 0;
    return count;
}

void AddHydrogen::add_substituents(int i, int count, double length, bool lone_pair)
{
    const int valency = atom->parameters->atom_k->get_def_mmx_valency(atom->get_mmx_type(i));
    // A ligand count from the parameter file never makes more atoms than
    // there are bond slots to hold them.
    const int empty = MAXBOND - typing::filled_slots(*atom, i);
    const std::vector<Eigen::Vector3d> straight = straight_directions(i, valency);
    const int total = std::min(count, empty);
    for (int k = 0; k < total; ++k) {
        // Never at the origin: where the rules give no direction, go away
        // from the neighbours.
        Eigen::Vector3d d;
        if (k < static_cast<int>(straight.size()))
            d = straight[k];
        else if (!bond_direction(i, valency, &d))
            d = fallback_direction(i);
        const Eigen::Vector3d p = atom->get_coord(i) + length * d.normalized();
        if (lone_pair) {
            atom->make_typed_atom(LONE_PAIR, Field::MMX, p.x(), p.y(), p.z(), "LP");
        } else {
            atom->make_atom("H", p.x(), p.y(), p.z());
            atom->set_atomtype(atom->get_natom() - 1, 5, 5, 5, 29, 21);
        }
        const int added = atom->get_natom() - 1;
        atom->make_bond(i, added, 1);
        atom->set_molecule(added, atom->get_molecule(i));
    }
}

std::vector<int> AddHydrogen::neighbours(int i) const
{
    std::vector<int> list;
    for (Partner p : atom->partners(i)) {
        if (p.order != 9)
            list.push_back(p.atom);
    }
    return list;
}

Eigen::Vector3d AddHydrogen::get_bond(int i, int valency, double length) const
{
    Eigen::Vector3d d;
    if (i < 0 || !bond_direction(i, valency, &d))
        return Eigen::Vector3d::Zero();
    return atom->get_coord(i) + length * d.normalized();
}

bool AddHydrogen::bond_direction(int i, int valency, Eigen::Vector3d* d) const
{
    const Eigen::Vector3d p = atom->get_coord(i);
    const std::vector<int> list = neighbours(i);
    if (list.empty()) {
        *d = Eigen::Vector3d(1, 0, 0);
        return true;
    }
    std::vector<Eigen::Vector3d> u;
    for (const int k : list)
        u.push_back((p - atom->get_coord(k)).normalized());
    const Eigen::Vector3d zero = Eigen::Vector3d::Zero();
    *d = zero;

    if (u.size() == 1) {
        // A reference direction w: towards the last other neighbour of the
        // partner, else (no other neighbour, or one in line) across a fixed
        // axis. The partner is the one bonded atom, not a metal on a
        // coordination bond that may stand first in the slots.
        Eigen::Vector3d w = zero;
        const int j = list[0];
        const int attached = j >= 0 ? atom->count_attachments(j) : 0;
        for (int s = 0; s < attached; ++s) {
            const int k = atom->get_iat(j, s);
            if (k >= 0 && k != i && atom->get_bo(j, s) != 9)
                w = atom->get_coord(k) - p;
        }
        Eigen::Vector3d m = u[0].cross(w);
        if (!(m.norm() > IN_LINE * w.norm()))
            m = across(u[0]);
        const Eigen::Vector3d e = u[0].cross(m).normalized();
        switch (valency) {
        case 2:
        case 5:
            *d = u[0];
            break;
        case 3:
            *d = u[0] - std::tan(60.0 * DEG) * e;
            break;
        case 4:
            *d = u[0] + std::tan(70.53 * DEG) * e;
            break;
        case 6:
            *d = u[0] - std::tan(90.0 * DEG) * e;
            break;
        default:
            break;
        }
    } else if (u.size() == 2) {
        const Eigen::Vector3d b = (u[0] + u[1]).normalized();
        switch (valency) {
        case 3:
            *d = b;
            break;
        case 4:
            *d = u[0].cross(u[1]).normalized() + std::sqrt(2.0) / 2.0 * b;
            break;
        case 5:
            *d = u[0].cross(u[1]);
            break;
        case 6:
            *d = u[0].cross(u[1]);
            break;
        default:
            break;
        }
    } else if (u.size() == 3) {
        if (valency == 4)
            *d = u[0] + u[1] + u[2];
        else if (valency == 5)
            *d = u[2];
        else if (valency == 6)
            *d = u[0];
    } else if (u.size() == 4) {
        if (valency == 5)
            *d = std::tan(30.0 * DEG) * u[2] - u[0].cross(u[2]).normalized();
        else if (valency == 6)
            *d = u[1];
    } else if (u.size() == 5 && valency == 6) {
        *d = u[0] + u[1] + u[2] + u[3] + u[4];
    }
    return usable(*d);
}

Eigen::Vector3d AddHydrogen::fallback_direction(int i) const
{
    const Eigen::Vector3d p = atom->get_coord(i);
    const std::vector<int> list = neighbours(i);
    Eigen::Vector3d sum = Eigen::Vector3d::Zero();
    for (const int k : list)
        sum += (p - atom->get_coord(k)).normalized();
    if (usable(sum) && sum.norm() > IN_LINE)
        return sum;
    // The neighbours balance out: leave their line, or their plane.
    if (list.size() == 2)
        return straight_bend(i, list[0], list[1]);
    const Eigen::Vector3d u1 = (p - atom->get_coord(list[0])).normalized();
    for (std::size_t k = 1; k < list.size(); ++k) {
        const Eigen::Vector3d normal = u1.cross((p - atom->get_coord(list[k])).normalized());
        if (normal.norm() > IN_LINE)
            return normal;
    }
    return across(u1);
}

// The side that the new substituents of a centre i take where its
// neighbours a and c stand in line; it decides which way the angle bends
// on minimisation. In a chain they go toward the other heavy atoms on the
// ends, which so end up anti to the far arm (the staggered chain); in a
// ring away from the ring's atoms, so that the ring closes on its own side;
// where the ends carry hydrogens alone, toward them. Where nothing decides,
// across a fixed axis. Only the geometry counts, never the numbering.
Eigen::Vector3d AddHydrogen::straight_bend(int i, int a, int c) const
{
    const Eigen::Vector3d line = (atom->get_coord(c) - atom->get_coord(a)).normalized();
    // Whether x reaches `target` without passing i or x's end.
    auto in_ring = [&](int x, int end, int target) {
        std::vector<char> seen(atom->get_natom(), 0);
        seen[i] = seen[end] = seen[x] = 1;
        std::vector<int> queue{x};
        for (std::size_t q = 0; q < queue.size(); ++q)
            for (const int y : neighbours(queue[q])) {
                if (y == target)
                    return true;
                if (!seen[y]) {
                    seen[y] = 1;
                    queue.push_back(y);
                }
            }
        return false;
    };
    Eigen::Vector3d ring = Eigen::Vector3d::Zero(), chain = ring, light = ring;
    for (const int end : {a, c}) {
        for (const int x : neighbours(end)) {
            if (x == i)
                continue;
            Eigen::Vector3d v = (atom->get_coord(x) - atom->get_coord(end)).normalized();
            v -= v.dot(line) * line;
            if (atom->get_atomnum(x) <= 1 || atom->get_mmx_type(x) == LONE_PAIR)
                light += v;
            else if (in_ring(x, end, end == a ? c : a))
                ring -= v;
            else
                chain += v;
        }
    }
    for (const Eigen::Vector3d& side : {ring, chain, light})
        if (side.norm() > IN_LINE)
            return side.normalized();
    return across(line);
}

// The directions of up to two new substituents of a centre i of valency 3
// or 4 whose two neighbours stand in line: as if the angle were bent to its
// natural value toward straight_bend, so that a pair forms the tetrahedron
// with the bent arms; none where the neighbours are not in line.
std::vector<Eigen::Vector3d> AddHydrogen::straight_directions(int i, int valency) const
{
    const std::vector<int> list = neighbours(i);
    if (list.size() != 2 || (valency != 3 && valency != 4))
        return {};
    const Eigen::Vector3d p = atom->get_coord(i);
    const Eigen::Vector3d u0 = (p - atom->get_coord(list[0])).normalized();
    const Eigen::Vector3d u1 = (p - atom->get_coord(list[1])).normalized();
    if (!((u0 + u1).norm() < IN_LINE))
        return {};
    const Eigen::Vector3d side = straight_bend(i, list[0], list[1]);
    if (valency == 3)
        return {side};
    // Tetrahedral: half the 109.47 degree angle from the bisector.
    const Eigen::Vector3d normal = u0.cross(side).normalized();
    const double along = std::sqrt(1.0 / 3.0), out = std::sqrt(2.0 / 3.0);
    return {along * side + out * normal, along * side - out * normal};
}

// Mode 0: hydrogens of MMX type 5 and lone pairs, except those held by a
// metal above type 300. The holder is the first filled slot's partner, as a
// deleted bond may have emptied slot 0; one with no partner goes.
// Mode 1: lone pairs; mode 2: lone pairs and every MMX type 5 hydrogen.
void AddHydrogen::hdelete(int mode)
{
    const int n = atom->get_natom();
    const std::vector<std::vector<int>> named_by = atom->slot_namers();
    for (int i = 0; i < n; ++i) {
        const int t = atom->get_mmx_type(i);
        const bool lone_pair = t == 20;
        bool remove = false;
        if (mode == 0) {
            int partner = -1;
            for (Partner p : atom->partners(i)) {
                partner = p.atom;
                break;
            }
            const bool on_metal = partner >= 0 && atom->get_mmx_type(partner) > 300;
            remove = (lone_pair || (t == 5 && atom->get_atomnum(i) == 1)) && !on_metal;
        } else if (mode == 1) {
            remove = lone_pair;
        } else if (mode == 2) {
            remove = lone_pair || t == 5;
        }
        if (remove)
            atom->delete_atom(i, named_by);
    }
    atom->reseq();
    atom->generate_bonds();
}

void AddHydrogen::move_to_origin(int i)
{
    const Eigen::Vector3d p = atom->get_coord(i);
    const int last = atom->get_natom() + 3;
    for (int k = 0; k <= last; ++k)
        atom->set_coord(k, atom->get_coord(k) - p);
}

void AddHydrogen::getvec()
{
    const int a = atom->get_natom();
    atom->set_coord(a, Eigen::Vector3d(1, 0, 0));
    atom->set_coord(a + 1, Eigen::Vector3d(0, 1, 0));
    atom->set_coord(a + 2, Eigen::Vector3d(0, 0, 1));
    atom->set_coord(a + 3, Eigen::Vector3d(0, 0, 0));
}

bool AddHydrogen::xaxis(double x, double y, double z)
{
    const int last = atom->get_natom() + 3;
    const double r = std::sqrt(x * x + y * y);
    if (r > SMALL) {
        turn_plane(atom->x, atom->y, last + 1, x / r, y / r);
        x = r;
    }
    const double h = std::sqrt(x * x + z * z);
    if (h > SMALL) {
        turn_plane(atom->x, atom->z, last + 1, x / h, z / h);
        x = h;
    }
    return x > 0;
}

bool AddHydrogen::xyplan(double, double y, double z)
{
    const int last = atom->get_natom() + 3;
    const double d = std::sqrt(y * y + z * z);
    if (d > SMALL) {
        turn_plane(atom->y, atom->z, last + 1, y / d, z / d);
        y = d;
    }
    return y > 0;
}

void AddHydrogen::revec()
{
    const int a = atom->get_natom();
    const int last = a + 3;
    const Eigen::Vector3d origin = atom->get_coord(last);
    for (int i = 0; i <= last; ++i)
        atom->set_coord(i, atom->get_coord(i) - origin);
    xaxis(atom->get_x(a), atom->get_y(a), atom->get_z(a));
    xyplan(atom->get_x(a + 1), atom->get_y(a + 1), atom->get_z(a + 1));
    const bool flip_x = atom->get_x(a) < 0;
    const bool flip_y = atom->get_y(a + 1) < 0;
    const bool flip_z = atom->get_z(a + 2) < 0;
    for (int i = 0; i <= last; ++i) {
        if (flip_x)
            atom->set_x(i, -atom->get_x(i));
        if (flip_y)
            atom->set_y(i, -atom->get_y(i));
        if (flip_z)
            atom->set_z(i, -atom->get_z(i));
    }
}
