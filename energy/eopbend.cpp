// The MMX/MM3 out-of-plane bending term: the angle-bend polynomial in the
// angle between the bond to a trigonal centre's fourth atom and the plane
// of its three neighbours. The Hessian is taken by forward differences of
// one term's analytic gradient.

#include "energy/angle_bend.h"
#include "energy/angle_geometry.h"
#include "energy/angles.h"
#include "energy/derivs.h"
#include "energy/energylisting.h"
#include "energy/forward_difference.h"
#include "energy/oop_angle.h"
#include "energy/term_pass.h"
#include "forcefield/forcefield.h"
#include "model/atom.h"

namespace {

// Smallest geometry measure at which oop_angle still accepts a term, for the energy, the listing
// and the differenced gradient.
constexpr double ENERGY_GUARD = 0.001;
// Also serves as a flag: visit_opbend asks for derivatives when it is handed exactly this value.
// Giving both guards the same number would make the energy passes compute derivatives too.
constexpr double GRADIENT_GUARD = 0.01;
constexpr double HESSIAN_STEP = 1e-5;

BendForm opbend_form(const ForceField& ff)
{
    return {ff.angleunit, ff.anglecubic, ff.anglequartic, ff.anglepentic, ff.anglesextic};
}

}  // namespace

// The shared gate of both out-of-plane terms: a mark of 1 and at least one atom in use. The Wilson
// passes call it as well.
bool Angles::opbend_counts(int n) const
{
    const QUAD q = i13[n];
    return angin[n] == 1 &&
           (atom->get_use(q.a) || atom->get_use(q.b) || atom->get_use(q.c) || atom->get_use(q.d));
}

// Each of the four atoms receives the whole energy, not a quarter. A term of 0.5 raises the four
// atom energies by 2.0 together, so their sum is not the total energy.
void Angles::add_quad_shares(const QUAD& q, double e) const
{
    for (int x : {q.a, q.b, q.c, q.d})
        atom->set_energy(x, atom->get_energy(x) + e);
}

// Calls visit(n, q, angle, bend) for angle n when it is marked, has an atom
// in use and its out-of-plane angle passes the guard.
template <class Visit>
void Angles::visit_opbend(int n, double guard, Visit visit) const
{
    if (!opbend_counts(n))
        return;
    const QUAD q = i13[n];
    const OopAngle w = oop_angle(atom->get_coord(q.a), atom->get_coord(q.b), atom->get_coord(q.c),
                                 atom->get_coord(q.d), guard, guard == GRADIENT_GUARD);
    if (w.valid)
        visit(n, q, w, angle_bend(w.theta, copb[n], opbend_form(*forcefield)));
}

// The same for every angle.
template <class Visit>
void Angles::for_each_opbend(double guard, Visit visit) const
{
    for (int n = 0; n < get_nang(); ++n)
        visit_opbend(n, guard, visit);
}

void Angles::eopbend()
{
    for_each_opbend(ENERGY_GUARD, [this](int, const QUAD& q, const OopAngle&, const BendValue& b) {
        derivs->e_opbend += b.energy;
        add_quad_shares(q, b.energy);
    });
}

void Angles::eopbend1()
{
    TermPass pass(shares, atom->get_natom(), get_nang(), &derivs->g_opbend);
    // The visitor writes only to the share it is given, because terms running on different threads
    // may have atoms in common. The totals in derivs are brought up to date by finish.
    pass.run([&](TermShare& s, int n) {
        auto add = [&s](int, const QUAD& q, const OopAngle& w, const BendValue& b) {
            s.energy += b.energy;
            const int at[4] = {q.a, q.b, q.c, q.d};
            // The bend slope is per degree and w.g is in radians, hence the factor: 0.02 per
            // degree becomes about 1.146 per radian.
            for (int k = 0; k < 4; ++k)
                s.add_gradient(at[k], DEGREES_PER_RADIAN * b.dedd * w.g[k]);
        };
        visit_opbend(n, GRADIENT_GUARD, add);
    });
    pass.finish(derivs, &derivs->e_opbend);
}

// Gradient of term n alone, with one atom placed at a trial position. Only the four slots of this
// term are valid afterwards.
void Angles::eopbend2b(int n, const Moved& moved, GradientArray& g) const
{
    const QUAD q = i13[n];
    const int at[4] = {q.a, q.b, q.c, q.d};
    // Clearing comes before the validity test, so a rejected geometry yields zeros and not the
    // values of the previous trial. Clearing just these four slots also spares a sweep over the
    // whole array.
    for (int x : at)
        g[x] = {0.0, 0.0, 0.0};
    const OopAngle w = oop_angle(coord(q.a, moved), coord(q.b, moved), coord(q.c, moved),
                                 coord(q.d, moved), ENERGY_GUARD, true);
    if (!w.valid)
        return;
    const double dedd = angle_bend(w.theta, copb[n], opbend_form(*forcefield)).dedd;
    for (int k = 0; k < 4; ++k)
        for (int m = 0; m < 3; ++m)
            g[at[k]][m] += DEGREES_PER_RADIAN * dedd * w.g[k][m];
}

void Angles::eopbend2(int i)
{
    for (int n : angle_entries_of(i)) {
        const QUAD q = i13[n];
        if (angin[n] != 1 || (q.a != i && q.b != i && q.c != i && q.d != i))
            continue;
        const int at[4] = {q.a, q.b, q.c, q.d};
        // Each coordinate of i is shifted by the step and the change in the term's gradient is
        // divided by it. Only the four atoms in at can respond, so no other columns are touched.
        add_forward_difference_rows(*atom, *derivs, i, at, 4, HESSIAN_STEP,
                                    [this, n, i](const Eigen::Vector3d& x, GradientArray& g) {
                                        eopbend2b(n, {i, x}, g);
                                    });
    }
}

void Angles::eopbend3()
{
    EnergyListing listing(logname, atom);
    if (!listing.is_open())
        return;
    listing.begin("Out of Plane Bending Terms",
                  "      At1       At2       At3       At4         Angle   Oopconst   Eoop");
    // Adds to the same totals as eopbend, so running both without a reset between them counts the
    // term twice.
    for_each_opbend(ENERGY_GUARD, [&](int n, const QUAD& q, const OopAngle& w, const BendValue& b) {
        derivs->e_opbend += b.energy;
        add_quad_shares(q, b.energy);
        listing.line("OOP: ", {q.a, q.b, q.c, q.d}, {w.theta, copb[n]}, b.energy);
    });
}
