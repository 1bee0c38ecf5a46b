// The MM3 angle-angle term: two angles at one centre coupled through the
// product of their deviations from their natural angles.

#include "energy/angle_geometry.h"
#include "energy/angles.h"
#include "energy/derivs.h"
#include "energy/energylisting.h"
#include "energy/parallel_pass.h"
#include "energy/term_pass.h"
#include "forcefield/forcefield.h"
#include "model/atom.h"

#include <Eigen/Geometry>
#include <array>

namespace {

// Sums the coupling of angle pairs as energy, listing, gradient and Hessian rows. The energy and
// listing passes share one walk that rebuilds each pair from coordinates and hands it to a
// visitor. The gradient pass instead measures the angles into a table first and combines them pair
// by pair, so list_angang_angles must have built that table for the current angle and pair lists.
// The Hessian pass works for one atom at a time and measures its pairs afresh.
constexpr double ENERGY_ARMS = 0.001;   // product of the four squared arm lengths
// Stricter than the energy guard: four arms of 0.5 give 0.25^4 = 0.0039, which counts in the
// energy pass but is left out of the listing.
constexpr double LISTING_ARMS = 0.01;

}  // namespace

// The five atoms of a pair (A, B, C of angle p; D, E the ends of angle q, at
// B), its arms from B, angles, deviations and constant.
struct Angles::AngAngPair {
    // The shared centre sits at index 1; the listing relies on this order.
    int atoms[5];
    Eigen::Vector3d arm[4];  // rA, rC, rD, rE
    double tp, tq;           // the two angles, degrees
    double dp, dq;           // their deviations
    double f;
};

// Both angles are measured from p.b and q.b is never read, so the two angles of a pair must have
// the same centre.
Angles::AngAngPair Angles::angang_pair(int n) const
{
    AngAngPair pair;
    const QUAD p = i13[iaa[n].a];
    const QUAD q = i13[iaa[n].b];
    const int at[5] = {p.a, p.b, p.c, q.a, q.c};
    const Eigen::Vector3d centre = atom->get_coord(p.b);
    for (int k = 0; k < 5; ++k)
        pair.atoms[k] = at[k];
    const int ends[4] = {p.a, p.c, q.a, q.c};
    for (int k = 0; k < 4; ++k)
        pair.arm[k] = atom->get_coord(ends[k]) - centre;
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
        // One arm of zero length makes the product zero and drops the pair. The energy is signed:
        // deviations of 2 and -3 degrees give -6 times the scaled constant.
        if (used && arms > guard)
            visit(pair, forcefield->angangunit * pair.f * pair.dp * pair.dq);
    }
}

void Angles::eangang()
{
    // Each of the five places is credited with the whole energy, not a fifth, so the atom energies
    // do not add up to e_angang.
    for_each_angang(ENERGY_ARMS, [this](const AngAngPair& pair, double e) {
        derivs->e_angang += e;
        for (int x : pair.atoms)
            atom->set_energy(x, atom->get_energy(x) + e);
    });
}

void Angles::eangang3()
{
    EnergyListing listing(logname, atom);
    // Without an open log nothing is summed either; e_angang and the atom energies stay as they
    // were.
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
        // The natural angle is recovered from the deviation: 112.0 measured with a deviation of
        // 2.5 prints 109.5.
        listing.values({pair.tp, pair.tp - pair.dp});
        listing.text("  -  ");
        listing.values({pair.tq, pair.tq - pair.dq, pair.f});
        listing.energy(e);
    });
}

// Keeps the slopes of the two ends only, at offsets 0 and 6 of the nine; the centre's is minus
// their sum, since moving all three atoms together leaves the angle unchanged.
void Angles::measure_arms(int n, AngAngArms& a) const
{
    const QUAD q = i13[n];
    const Eigen::Vector3d centre = atom->get_coord(q.b);
    a.arm[0] = atom->get_coord(q.a) - centre;
    a.arm[1] = atom->get_coord(q.c) - centre;
    const AngleDerivatives t = angle_slopes(q.a, q.b, q.c, a.arm[0], a.arm[1], false);
    a.slope[0] = t.first.segment<3>(0);
    a.slope[1] = t.first.segment<3>(6);
    a.deviation = t.theta - anat[n];
}

// Gives each angle used by some pair one slot, in list order, and leaves -1 for the others. Pairs
// (4,7) and (4,9) yield slots 0, 1, 2 for angles 4, 7, 9: three measurements instead of four.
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

// E = k dp dq: each pair's slopes from its two angles' slopes, every angle
// measured once.
void Angles::eangang1()
{
    const int angles = static_cast<int>(angang_angles.size());
    // The loop runs over angle slots, not atoms. Each call writes its own slot, and all must be
    // filled before the pairs below read them.
    for_each_atom(
        angles,
        [&](int k) { measure_arms(angang_angles[k], angang_arms[k]); },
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
        // The same guard as in eangang, so energy and gradient cover the same pairs.
        if (!used || lengths <= ENERGY_ARMS)
            return;
        const double f = forcefield->angangunit * fa[n];
        s.energy += f * ap.deviation * aq.deviation;
        // Each angle's slopes are scaled by the other's deviation, so an angle at its natural
        // value still feels a force while its partner is bent.
        const Eigen::Vector3d g[4] = {f * aq.deviation * ap.slope[0], f * aq.deviation * ap.slope[1],
                                      f * ap.deviation * aq.slope[0], f * ap.deviation * aq.slope[1]};
        const int ends[4] = {p.a, p.c, q.a, q.c};
        const Eigen::Vector3d arms[4] = {ap.arm[0], ap.arm[1], aq.arm[0], aq.arm[1]};
        // The centre takes the opposite of every end's gradient, which keeps the pair's total at
        // zero; with arms measured from the centre, it adds nothing to the virial itself.
        for (int k = 0; k < 4; ++k) {
            s.add_gradient(ends[k], g[k]);
            s.add_gradient(p.b, -g[k]);
            s.add_virial(arms[k], g[k]);
        }
    });
    pass.finish(derivs, &derivs->e_angang);
}

void Angles::eangang2(int i)
{
    const std::array<HessianRows*, 3> rows = derivs->rows();
    for (int n : angang_entries_of(i)) {
        const QUAD p = i13[iaa[n].a];
        const QUAD q = i13[iaa[n].b];
        // The pair's distinct atoms, and the place among them of each
        // angle's end, centre and end.
        int atoms[5];
        int count = 0;
        // Returns the slot an atom already has, or appends it. Angles 1-2-3 and 3-2-5 give places
        // 0,1,2 and 2,1,3 with four atoms. Five slots suffice only because the centre is shared.
        auto place = [&](int x) {
            for (int k = 0; k < count; ++k)
                if (atoms[k] == x)
                    return k;
            atoms[count] = x;
            return count++;
        };
        const int pp[3] = {place(p.a), place(p.b), place(p.c)};
        const int pq[3] = {place(q.a), place(q.b), place(q.c)};
        int own = -1;
        for (int k = 0; k < count; ++k)
            if (atoms[k] == i)
                own = k;
        if (own < 0)
            continue;
        const Eigen::Vector3d centre = atom->get_coord(p.b);
        const AngleDerivatives tp = angle_slopes(p.a, p.b, p.c, atom->get_coord(p.a) - centre,
                                                 atom->get_coord(p.c) - centre, true);
        const AngleDerivatives tq = angle_slopes(q.a, q.b, q.c, atom->get_coord(q.a) - centre,
                                                 atom->get_coord(q.c) - centre, true);
        const double k = forcefield->angangunit * fa[n];
        const double dp = tp.theta - anat[iaa[n].a];
        const double dq = tq.theta - anat[iaa[n].b];
        // E = k dp dq: H = k (dq H(p) + dp H(q) + g(p) g(q)^T + g(q) g(p)^T).
        Eigen::Matrix<double, 15, 1> gp = Eigen::Matrix<double, 15, 1>::Zero();
        Eigen::Matrix<double, 15, 1> gq = Eigen::Matrix<double, 15, 1>::Zero();
        Eigen::Matrix<double, 15, 15> h = Eigen::Matrix<double, 15, 15>::Zero();
        for (int a = 0; a < 3; ++a) {
            gp.segment<3>(3 * pp[a]) += tp.first.segment<3>(3 * a);
            gq.segment<3>(3 * pq[a]) += tq.first.segment<3>(3 * a);
            for (int b = 0; b < 3; ++b) {
                // Blocks accumulate because both angles write to the centre's block, and to that
                // of any end they share.
                h.block<3, 3>(3 * pp[a], 3 * pp[b]) += k * dq * tp.second.block<3, 3>(3 * a, 3 * b);
                h.block<3, 3>(3 * pq[a], 3 * pq[b]) += k * dp * tq.second.block<3, 3>(3 * a, 3 * b);
            }
        }
        // Needs both gradients complete, hence after the loop. It alone couples an end found only
        // in p with one found only in q.
        h += k * (gp * gq.transpose() + gq * gp.transpose());
        // Only atom i's three rows are stored: with own = 2 and d = 1, row 7 of h.
        for (int d = 0; d < 3; ++d)
            for (int j = 0; j < count; ++j)
                for (int m = 0; m < 3; ++m)
                    (*rows[d])[atoms[j]][m] += h(3 * own + d, 3 * j + m);
    }
}
