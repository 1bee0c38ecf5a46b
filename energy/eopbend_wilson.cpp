// The MMFF94 out-of-plane term: E = U k chi^2 with chi the Wilson angle of
// each neighbour of a trigonal centre against the plane of the centre and
// the other two, in degrees; analytic gradient and Hessian.

#include "energy/angle_geometry.h"
#include "energy/angles.h"
#include "energy/derivs.h"
#include "energy/energylisting.h"
#include "energy/term_pass.h"
#include "energy/wilson_angle.h"
#include "forcefield/forcefield.h"
#include "model/atom.h"

#include <algorithm>

// Calls visit(n, q, w, chi, energy) for angle n when it is marked, has an
// atom in use and arms long enough; w has the derivatives asked for.
template <class Visit>
void Angles::visit_wilson(int n, bool first, bool second, Visit visit) const
{
    // Tested before the geometry is computed, so unmarked angles cost almost nothing.
    if (!opbend_counts(n))
        return;
    const QUAD q = i13[n];
    const WilsonAngle w = wilson_angle(atom->get_coord(q.a), atom->get_coord(q.b),
                                       atom->get_coord(q.c), atom->get_coord(q.d), first, second);
    if (w.skipped)
        return;
    const double chi = wilson_chi(w.s);
    // Chi is in degrees and the weight scales the whole term: with k = 0.02 and chi = 10 the
    // energy is 2 U times the weight. The derivative passes must therefore differentiate the
    // weight too.
    visit(n, q, w, chi, forcefield->angleunit * copb[n] * chi * chi * w.weight);
}

// The same for every angle.
template <class Visit>
void Angles::for_each_wilson(bool first, bool second, Visit visit) const
{
    for (int n = 0; n < get_nang(); ++n)
        visit_wilson(n, first, second, visit);
}

double Angles::term1aa(double p1, double p2, double p3, double p4, double p5, double p6,
                       double p7) const
{
    return p2 / p5 - p3 * p4 / p6 - p1 * p3 / p7;
}

void Angles::eopbend_wilson()
{
    // No gradient array is passed, since this pass gathers only the total and the atom energies.
    TermPass pass(shares, atom->get_natom(), get_nang(), nullptr);
    pass.run([&](TermShare& s, int angle) {
        visit_wilson(angle, false, false,
                     [&](int, const QUAD& q, const WilsonAngle&, double, double e) {
                         s.energy += e;
                         for (int x : {q.a, q.b, q.c, q.d})
                             s.add_atom_energy(x, e);
                     });
    });
    // Atom energies are collected in the shares and reach the atoms only here, through the
    // callback, so the loop itself never writes to an atom that another thread may also hold.
    pass.finish(derivs, &derivs->e_opbend,
                [this](int i, double e) { atom->set_energy(i, atom->get_energy(i) + e); });
}

void Angles::eopbend_wilson1()
{
    const double unit = forcefield->angleunit;
    TermPass pass(shares, atom->get_natom(), get_nang(), &derivs->g_opbend);
    pass.run([&](TermShare& s, int angle) {
        visit_wilson(angle, true, false,
                     [&](int n, const QUAD& q, const WilsonAngle& w, double chi, double e) {
                         s.energy += e;
                         // Slope of the angle part, U k 2 chi dchi/dx. The derivative wilson_dchi
                         // is in radians per unit of s, so one conversion to degrees is needed;
                         // w.first is ds/dx.
                         const double f = 2.0 * unit * copb[n] * chi * DEGREES_PER_RADIAN *
                                          wilson_dchi(w.s) * w.weight;
                         // The unweighted energy, which multiplies the slope of the weight in the
                         // product rule. Without that part the gradient would not match the energy
                         // wherever the weight varies.
                         const double whole = unit * copb[n] * chi * chi;
                         const int at[4] = {q.a, q.b, q.c, q.d};
                         for (int k = 0; k < 4; ++k)
                             s.add_gradient(at[k], f * w.first.segment<3>(3 * k) +
                                                       whole * w.weight_first.segment<3>(3 * k));
                     });
    });
    pass.finish(derivs, &derivs->e_opbend);
}

void Angles::eopbend_wilson2(int i)
{
    const double unit = forcefield->angleunit;
    const std::array<HessianRows*, 3> rows = derivs->rows();
    for (int n : angle_entries_of(i)) {
        const QUAD q = i13[n];
        const int at[4] = {q.a, q.b, q.c, q.d};
        // Position of i among the four atoms, with 4 meaning absent. It also selects the rows
        // below: slot 2 owns rows 6 to 8 of the block.
        const int slot = static_cast<int>(std::find(at, at + 4, i) - at);
        if (slot == 4 || !opbend_counts(n))
            continue;
        const WilsonAngle w = wilson_angle(atom->get_coord(q.a), atom->get_coord(q.b),
                                           atom->get_coord(q.c), atom->get_coord(q.d), true, true);
        if (w.skipped)
            continue;
        // The Hessian works in radians, so that dphi is the plain derivative of phi with respect
        // to s.
        const double phi = wilson_chi(w.s) / DEGREES_PER_RADIAN;
        const double dphi = wilson_dchi(w.s);  // 1 / sqrt(1 - s^2)
        // Both conversions to degrees are folded in here: W phi^2 / 2 equals U k chi^2, because
        // chi is phi times DEGREES_PER_RADIAN.
        const double W = 2.0 * unit * copb[n] * DEGREES_PER_RADIAN * DEGREES_PER_RADIAN;
        // The whole term e = W phi^2 / 2 with its slope, then weighted:
        // H = weight H(e) + de dweight^T + dweight de^T + e H(weight).
        const double whole = 0.5 * W * phi * phi;
        const Eigen::Matrix<double, 12, 1> slope = W * phi * dphi * w.first;
        // The second derivative of phi with respect to s is s dphi^3, which gives the phi s dphi^3
        // part. At s = 0.5, phi is 0.5236 and dphi 1.1547, so the factor of the outer product is
        // 1.3333 + 0.4031 = 1.7364. The two mixed products are transposes of each other and keep
        // the block symmetric.
        const Eigen::Matrix<double, 12, 12> h =
            w.weight * W * ((dphi * dphi + phi * w.s * dphi * dphi * dphi) * w.first * w.first.transpose() +
                            phi * dphi * w.second) +
            slope * w.weight_first.transpose() + w.weight_first * slope.transpose() +
            whole * w.weight_second;
        // Only the three rows of i are stored; the other atoms' rows are filled when this method
        // is called for them. Adding keeps what earlier terms left there.
        for (int u = 0; u < 3; ++u)
            for (int k = 0; k < 4; ++k)
                for (int m = 0; m < 3; ++m)
                    (*rows[u])[at[k]][m] += h(3 * slot + u, 3 * k + m);
    }
}

void Angles::eopbend_wilson3()
{
    // The log is opened before any summing, so when it cannot be opened the totals stay unchanged
    // as well.
    EnergyListing listing(logname, atom);
    if (!listing.is_open())
        return;
    listing.begin("Wilson Out of Plane Bending Terms",
                  "      At1       At2       At3       At4         Angle   Oopconst   Eoop");
    for_each_wilson(false, false, [&](int n, const QUAD& q, const WilsonAngle&, double chi, double e) {
        derivs->e_opbend += e;
        add_quad_shares(q, e);
        // The energy printed includes the weight but the columns do not show it, so U k chi^2
        // worked out from the row can differ from the last number.
        listing.line("OOP: ", {q.a, q.b, q.c, q.d}, {chi, copb[n]}, e);
    });
}
