// The MM3 angle-angle term: two angles at one centre coupled through the
// product of their deviations from their natural angles.

#include "energy/angle_geometry.h"
#include "energy/angles.h"
#include "energy/derivs.h"
#include "energy/energylisting.h"
#include "energy/forward_difference.h"
#include "energy/parallel_pass.h"
#include "energy/term_pass.h"
#include "forcefield/forcefield.h"
#include "model/atom.h"

#include <Eigen/Geometry>
#include <array>

namespace {

constexpr double ENERGY_ARMS = 0.001;   // product of the four squared arm lengths
constexpr double LISTING_ARMS = 0.01;
constexpr double GRADIENT_CROSS = 0.01;  // product of the two cross-product norms
constexpr double STEP = 1e-5;            // forward difference of the pair gradient

}  // namespace

// The five atoms of a pair (A, B, C of angle p; D, E the ends of angle q, at
// B), its arms from B, angles, deviations and constant.
struct Angles::AngAngPair {
    int atoms[5];
    Eigen::Vector3d arm[4];  // rA, rC, rD, rE
    double tp, tq;           // the two angles, degrees
    double dp, dq;           // their deviations
    double f;
};

Angles::AngAngPair Angles::angang_pair(int n, const Moved& moved) const
{
    AngAngPair pair;
    const QUAD p = i13[iaa[n].a];
    const QUAD q = i13[iaa[n].b];
    const int at[5] = {p.a, p.b, p.c, q.a, q.c};
    const Eigen::Vector3d centre = coord(p.b, moved);
    for (int k = 0; k < 5; ++k)
        pair.atoms[k] = at[k];
    const int ends[4] = {p.a, p.c, q.a, q.c};
    for (int k = 0; k < 4; ++k)
        pair.arm[k] = coord(ends[k], moved) - centre;
    pair.tp = bond_angle(pair.arm[0], pair.arm[1]);
    pair.tq = bond_angle(pair.arm[2], pair.arm[3]);
    pair.dp = pair.tp - anat[iaa[n].a];
    pair.dq = pair.tq - anat[iaa[n].b];
    pair.f = fa[n];
    return pair;
}

// Calls visit(pair, energy) for every pair of which an atom takes part and
// whose product of squared arm lengths exceeds the guard.
template <class Visit>
void Angles::for_each_angang(double guard, Visit visit) const
{
    for (int n = 0; n < get_nangang(); ++n) {
        const AngAngPair pair = angang_pair(n);
        bool used = false;
        for (int x : pair.atoms)
            used = used || atom->get_use(x);
        double arms = 1.0;
        for (const Eigen::Vector3d& r : pair.arm)
            arms *= r.squaredNorm();
        if (used && arms > guard)
            visit(pair, forcefield->angangunit * pair.f * pair.dp * pair.dq);
    }
}

void Angles::eangang()
{
    for_each_angang(ENERGY_ARMS, [this](const AngAngPair& pair, double e) {
        derivs->e_angang += e;
        for (int x : pair.atoms)
            atom->set_energy(x, atom->get_energy(x) + e);
    });
}

void Angles::eangang3()
{
    EnergyListing listing(logname, atom);
    if (!listing.is_open())
        return;
    listing.begin(" Angle-Angle Interactions ",
                  "             Angle 1                     Angle2          Thet1     Thet0      "
                  "Thet2    Thet0   Const         Eaa");
    for_each_angang(LISTING_ARMS, [&](const AngAngPair& pair, double e) {
        derivs->e_angang += e;
        for (int x : pair.atoms)
            atom->set_energy(x, atom->get_energy(x) + e);
        const int* a = pair.atoms;
        listing.atoms("AA: ", {a[0], a[1], a[2], a[3], a[1], a[4]});
        listing.values({pair.tp, pair.tp - pair.dp});
        listing.text("  -  ");
        listing.values({pair.tq, pair.tq - pair.dq, pair.f});
        listing.energy(e);
    });
}

void Angles::measure_arms(const Eigen::Vector3d& arm0, const Eigen::Vector3d& arm1, AngAngArms& a)
{
    a.arm[0] = arm0;
    a.arm[1] = arm1;
    const Eigen::Vector3d p = arm1.cross(arm0);
    a.norm = p.norm();
    for (int e = 0; e < 2; ++e) {
        a.over[e] = a.arm[e].squaredNorm() * a.norm;
        a.across[e] = a.arm[e].cross(p);
    }
}

void Angles::pair_slopes(const AngAngArms& p, const AngAngArms& q, double gp, double gq,
                         Eigen::Vector3d g[4])
{
    g[0] = -gp / p.over[0] * p.across[0];
    g[1] = gp / p.over[1] * p.across[1];
    g[2] = -gq / q.over[0] * q.across[0];
    g[3] = gq / q.over[1] * q.across[1];
}

// The pair's gradient at its four ends (the centre takes minus their sum);
// false where an angle is too near linear for one.
bool Angles::angang_gradient(const AngAngPair& pair, Eigen::Vector3d g[4]) const
{
    AngAngArms p, q;
    measure_arms(pair.arm[0], pair.arm[1], p);
    measure_arms(pair.arm[2], pair.arm[3], q);
    if (p.norm * q.norm <= GRADIENT_CROSS)
        return false;
    const double unit = DEGREES_PER_RADIAN * forcefield->angangunit * pair.f;
    pair_slopes(p, q, unit * pair.dq, unit * pair.dp, g);
    return true;
}

void Angles::list_angang_angles()
{
    angang_place.assign(i13.size(), -1);
    for (const PAIR& pair : iaa)
        angang_place[pair.a] = angang_place[pair.b] = 0;
    angang_angles.clear();
    for (int n = 0; n < get_nang(); ++n)
        if (angang_place[n] == 0) {
            angang_place[n] = static_cast<int>(angang_angles.size());
            angang_angles.push_back(n);
        }
    angang_arms.resize(angang_angles.size());
}

// The same sums as angang_pair() and angang_gradient() give pair by pair,
// from each angle's arms measured once.
void Angles::eangang1()
{
    const int angles = static_cast<int>(angang_angles.size());
    for_each_atom(
        angles,
        [&](int k) {
            const QUAD q = i13[angang_angles[k]];
            AngAngArms& a = angang_arms[k];
            const Eigen::Vector3d centre = atom->get_coord(q.b);
            measure_arms(atom->get_coord(q.a) - centre, atom->get_coord(q.c) - centre, a);
            a.deviation = bond_angle(a.arm[0], a.arm[1]) - anat[angang_angles[k]];
        },
        PARALLEL_LEAST_SUM_ATOMS);
    TermPass pass(shares, atom->get_natom(), get_nangang(), &derivs->g_angang);
    pass.run([&](TermShare& s, int n) {
        const QUAD p = i13[iaa[n].a];
        const QUAD q = i13[iaa[n].b];
        const int atoms[5] = {p.a, p.b, p.c, q.a, q.c};
        bool used = false;
        for (int x : atoms)
            used = used || atom->get_use(x);
        const AngAngArms& ap = angang_arms[angang_place[iaa[n].a]];
        const AngAngArms& aq = angang_arms[angang_place[iaa[n].b]];
        double lengths = 1.0;
        for (const Eigen::Vector3d& r : {ap.arm[0], ap.arm[1], aq.arm[0], aq.arm[1]})
            lengths *= r.squaredNorm();
        if (!used || lengths <= ENERGY_ARMS)
            return;
        // A pair too near linear for a slope still counts its energy, as the
        // energy pass does, so that a minimiser sees the energy it reports.
        s.energy += forcefield->angangunit * fa[n] * ap.deviation * aq.deviation;
        if (ap.norm * aq.norm <= GRADIENT_CROSS)
            return;
        const double unit = DEGREES_PER_RADIAN * forcefield->angangunit * fa[n];
        Eigen::Vector3d g[4];
        pair_slopes(ap, aq, unit * aq.deviation, unit * ap.deviation, g);
        const int ends[4] = {p.a, p.c, q.a, q.c};
        const Eigen::Vector3d arms[4] = {ap.arm[0], ap.arm[1], aq.arm[0], aq.arm[1]};
        for (int k = 0; k < 4; ++k) {
            s.add_gradient(ends[k], g[k]);
            s.add_gradient(p.b, -g[k]);
            s.add_virial(arms[k], g[k]);
        }
    });
    pass.finish(derivs, &derivs->e_angang);
}

void Angles::eangang2b(int n, const Moved& moved, GradientArray& grad) const
{
    const AngAngPair pair = angang_pair(n, moved);
    for (int x : pair.atoms)
        grad[x] = {0.0, 0.0, 0.0};
    Eigen::Vector3d g[4];
    if (!angang_gradient(pair, g))
        return;
    const int ends[4] = {pair.atoms[0], pair.atoms[2], pair.atoms[3], pair.atoms[4]};
    for (int k = 0; k < 4; ++k)
        for (int m = 0; m < 3; ++m) {
            grad[ends[k]][m] += g[k][m];
            grad[pair.atoms[1]][m] -= g[k][m];
        }
}

void Angles::eangang2(int i)
{
    for (int n : angang_entries_of(i)) {
        const QUAD p = i13[iaa[n].a];
        const QUAD q = i13[iaa[n].b];
        if (p.a != i && p.b != i && p.c != i && q.a != i && q.c != i)
            continue;
        // The distinct atoms of the pair.
        int atoms[5] = {p.a, p.b, p.c, q.a, q.c};
        int count = 5;
        if (q.a == p.a || q.a == p.c) {
            atoms[3] = q.c;
            count = 4;
        } else if (q.c == p.a || q.c == p.c) {
            count = 4;
        }
        add_forward_difference_rows(*atom, *derivs, i, atoms, count, STEP,
                                    [this, n, i](const Eigen::Vector3d& x, GradientArray& g) {
                                        eangang2b(n, {i, x}, g);
                                    });
    }
}
