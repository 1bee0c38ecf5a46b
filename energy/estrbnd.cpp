// The stretch-bend term over the stretch-bend list.

#include "energy/angles.h"
#include "energy/bonds.h"
#include "energy/derivs.h"
#include "energy/energylisting.h"
#include "energy/stretch_bend.h"
#include "energy/term_pass.h"
#include "forcefield/forcefield.h"
#include "model/atom.h"

#include <Eigen/Geometry>

namespace {

// Every pass skips an entry with r1 r2 at or below this.
constexpr double CUTOFF = 0.1;

}  // namespace

// Calls visit(e, atoms i, j, k, value) for entry e when it has an atom in
// use and passes its cut-off.
template <class Visit>
void Angles::visit_strbnd(int e, Visit visit) const
{
    // An entry's first index picks the angle in i13 and anat; the other two pick the bonds of its
    // arms.
    const TRIPLE sb = isb[e];
    const QUAD q = i13[sb.a];
    // One atom in use is enough to keep the entry; it is skipped only when all three are out of
    // use.
    if (!atom->get_use(q.a) && !atom->get_use(q.b) && !atom->get_use(q.c))
        return;
    // Both arms start at the middle atom b, an order the gradient blocks and the virial rely on.
    const Eigen::Vector3d u = atom->get_coord(q.a) - atom->get_coord(q.b);
    const Eigen::Vector3d v = atom->get_coord(q.c) - atom->get_coord(q.b);
    // Arms of 0.2 and 0.4 give 0.08 and are skipped; 1.0 and 1.5 give 1.5 and pass. This also
    // keeps zero-length arms away from the angle's derivatives.
    if (u.norm() * v.norm() <= CUTOFF)
        return;
    // A negative bond index marks an arm without a stretch: its flag is false and its length 0,
    // and get_bl is not called with that index.
    const StretchBendArm a1{sb.b >= 0, ksb1[e], sb.b >= 0 ? bonds->get_bl(sb.b) : 0.0};
    const StretchBendArm a2{sb.c >= 0, ksb2[e], sb.c >= 0 ? bonds->get_bl(sb.c) : 0.0};
    visit(e, q, u, v, a1, a2);
}

// The same for every entry.
template <class Visit>
void Angles::for_each_strbnd(Visit visit) const
{
    for (int e = 0; e < get_nstrbnd(); ++e)
        visit_strbnd(e, visit);
}

// Runs the entries through a TermPass, where each share sums its own energy and atom energies, and
// finish brings the sums together at the end.
void Angles::estrbnd()
{
    const double unit = forcefield->strbndunit;
    TermPass pass(shares, atom->get_natom(), get_nstrbnd(), nullptr);
    pass.run([&](TermShare& t, int entry) {
        visit_strbnd(entry, [&](int e, const QUAD& q, const Eigen::Vector3d& u,
                                       const Eigen::Vector3d& v, const StretchBendArm& a1,
                                       const StretchBendArm& a2) {
            const double en = stretch_bend_energy(u, v, anat[isb[e].a], a1, a2, unit);
            t.energy += en;
            // Each of the three atoms gets the whole energy, not a third: a term of 0.6 adds 0.6
            // to a, b and c, so the atom energies do not add up to the term's total.
            for (int x : {q.a, q.b, q.c})
                t.add_atom_energy(x, en);
        });
    });
    // The sums are added to what the atoms already hold, so the energies of other terms are kept.
    pass.finish(derivs, &derivs->e_strbnd,
                [this](int i, double e) { atom->set_energy(i, atom->get_energy(i) + e); });
}

void Angles::estrbnd1()
{
    const double unit = forcefield->strbndunit;
    TermPass pass(shares, atom->get_natom(), get_nstrbnd(), &derivs->g_strbnd);
    pass.run([&](TermShare& t, int entry) {
        visit_strbnd(entry, [&](int e, const QUAD& q, const Eigen::Vector3d& u,
                                       const Eigen::Vector3d& v, const StretchBendArm& a1,
                                       const StretchBendArm& a2) {
            const StretchBendValue s = stretch_bend(
                u, v, angle_slopes(q.a, q.b, q.c, u, v, false), anat[isb[e].a], a1, a2, unit, false);
            t.energy += s.energy;
            // The gradient holds nine numbers, three per atom in the order a, b, c, so c starts at
            // 6.
            const Eigen::Vector3d ga = s.gradient.segment<3>(0);
            const Eigen::Vector3d gc = s.gradient.segment<3>(6);
            t.add_gradient(q.a, ga);
            t.add_gradient(q.b, s.gradient.segment<3>(3));
            t.add_gradient(q.c, gc);
            // The arms are measured from b, so b's own gradient drops out of the virial and two
            // products cover the whole entry.
            t.add_virial(u, ga);
            t.add_virial(v, gc);
        });
    });
    pass.finish(derivs, &derivs->e_strbnd);
}

// Adds the second derivatives of p's three coordinates against all nine coordinates of each entry
// that holds p. The use flags are not tested here, unlike in visit_strbnd.
void Angles::estrbnd2(int p)
{
    const double unit = forcefield->strbndunit;
    const std::array<HessianRows*, 3> rows = derivs->rows();
    for (int e : strbnd_entries_of(p)) {
        const TRIPLE sb = isb[e];
        const QUAD q = i13[sb.a];
        const int at[3] = {q.a, q.b, q.c};
        // The slot is p's place in the angle and selects its block of Hessian rows; an entry
        // without p gives -1 and is passed over.
        const int slot = p == q.a ? 0 : p == q.b ? 1 : p == q.c ? 2 : -1;
        if (slot < 0)
            continue;
        const Eigen::Vector3d u = atom->get_coord(q.a) - atom->get_coord(q.b);
        const Eigen::Vector3d v = atom->get_coord(q.c) - atom->get_coord(q.b);
        // The same cut-off as in visit_strbnd, so the Hessian covers no entry that the energy
        // leaves out.
        if (u.norm() * v.norm() <= CUTOFF)
            continue;
        const StretchBendArm a1{sb.b >= 0, ksb1[e], sb.b >= 0 ? bonds->get_bl(sb.b) : 0.0};
        const StretchBendArm a2{sb.c >= 0, ksb2[e], sb.c >= 0 ? bonds->get_bl(sb.c) : 0.0};
        const StretchBendValue s =
            stretch_bend(u, v, angle_slopes(q.a, q.b, q.c, u, v, true), anat[sb.a], a1, a2, unit, true);
        // For p at c, slot is 2, so d = 1 reads Hessian row 7; k = 1 and m = 2 read column 5, the
        // z of atom b. Values are added because several entries can share a pair of atoms.
        for (int d = 0; d < 3; ++d)
            for (int k = 0; k < 3; ++k)
                for (int m = 0; m < 3; ++m)
                    (*rows[d])[at[k]][m] += s.hessian(3 * slot + d, 3 * k + m);
    }
}

void Angles::estrbnd3()
{
    EnergyListing listing(logname, atom);
    // Without an open log nothing is computed either, so e_strbnd and the atom energies stay as
    // they were.
    if (!listing.is_open())
        return;
    listing.begin(" Stretch-Bend Terms",
                  "          At1       At2      At3      Angle     Anat   StbnCst1   StbnCst2  Estb");
    const double unit = forcefield->strbndunit;
    for_each_strbnd([&](int e, const QUAD& q, const Eigen::Vector3d& u,
                               const Eigen::Vector3d& v, const StretchBendArm& a1,
                               const StretchBendArm& a2) {
        const double theta0 = anat[isb[e].a];
        const StretchBendValue s = stretch_bend(u, v, bond_angle_derivatives(u, v, false), theta0,
                                                a1, a2, unit, false);
        derivs->e_strbnd += s.energy;
        add_shares(q.a, q.b, q.c, s.energy);
        listing.line("StrBnd: ", {q.a, q.b, q.c}, {s.theta, theta0, ksb1[e], ksb2[e]}, s.energy);
    });
}
