// The bond-stretch term over the bond list and the user's distance
// restraints, which share its polynomial; restraints need not be bonds.

#include "energy/bond_stretch.h"
#include "energy/bonds.h"
#include "energy/derivs.h"
#include "energy/energylisting.h"
#include "energy/term_pass.h"
#include "forcefield/forcefield.h"
#include "model/atom.h"
#include "model/fixed.h"

#include <Eigen/Core>
#include <vector>

namespace {

// Below these the direction of a pair is undefined: no gradient, no Hessian.
constexpr double MIN_GRADIENT_DISTANCE = 0.001;
constexpr double MIN_HESSIAN_DISTANCE2 = 0.001;

bool holds(int a, int b, int p) { return a == p || b == p; }

}  // namespace

StretchForm Bonds::stretch_form() const
{
    return {forcefield->bondunit, forcefield->bondcubic, forcefield->bondquartic};
}

bool Bonds::taking_part(int a, int b) const
{
    return atom->get_use(a) || atom->get_use(b);
}

std::vector<Bonds::DistanceRestraint> Bonds::distance_restraints() const
{
    // One left over from a larger structure would name atoms that are not there.
    const int natom = atom->get_natom();
    std::vector<DistanceRestraint> list;
    for (int r = 0; r < fixed->get_nfix_dist(); ++r) {
        DistanceRestraint d{};
        fixed->get_fixed_distance(r, &d.a, &d.b, &d.r0, &d.k);
        if (d.a >= 0 && d.a < natom && d.b >= 0 && d.b < natom)
            list.push_back(d);
    }
    return list;
}

// Calls visit(a, b, r0, k) for bond n when it takes part; with an atom
// p >= 0, when it holds p instead, whatever the use flags (the Hessian
// driver asks only for rows of atoms in use).
template <class Visit>
void Bonds::visit_bond(int n, int p, Visit visit) const
{
    const int a = i12[n].a, b = i12[n].b;
    if (p >= 0 ? holds(a, b, p) : taking_part(a, b))
        visit(a, b, bl[n], bk[n]);
}

// The same for every committed distance restraint on atoms of this
// molecule; between begin_rows and end_rows from the list made there.
template <class Visit>
void Bonds::for_each_restraint(int p, Visit visit) const
{
    std::vector<DistanceRestraint> made;
    if (!restraint_rows)
        made = distance_restraints();
    for (const DistanceRestraint& r : restraint_rows ? *restraint_rows : made)
        if (p >= 0 ? holds(r.a, r.b, p) : taking_part(r.a, r.b))
            visit(r.a, r.b, r.r0, r.k);
}

void Bonds::ebond()
{
    const StretchForm form = stretch_form();
    auto energy = [&](int a, int b, double r0, double k) {
        const double r = (atom->get_coord(a) - atom->get_coord(b)).norm();
        return bond_stretch(r - r0, k, form).energy;
    };
    TermPass pass(shares, atom->get_natom(), get_nbnd(), nullptr);
    pass.run([&](TermShare& s, int n) {
        visit_bond(n, -1, [&](int a, int b, double r0, double k) { s.energy += energy(a, b, r0, k); });
    });
    pass.finish(derivs, &derivs->e_bond);
    for_each_restraint(-1, [&](int a, int b, double r0, double k) { derivs->e_bond += energy(a, b, r0, k); });
}

void Bonds::add_gradient(TermShare& s, int a, int b, double r0, double k, const StretchForm& form) const
{
    const Eigen::Vector3d d = atom->get_coord(a) - atom->get_coord(b);
    const double r = d.norm();
    const StretchValue v = bond_stretch(r - r0, k, form);
    s.energy += v.energy;
    const double g = r < MIN_GRADIENT_DISTANCE ? 0.0 : v.dedr / r;
    s.add_gradient(a, g * d);
    s.add_gradient(b, -(g * d));
}

void Bonds::ebond1()
{
    const StretchForm form = stretch_form();
    derivs->e_bond = 0.0;
    auto gradient = [&](TermShare& s) {
        return [&](int a, int b, double r0, double k) { add_gradient(s, a, b, r0, k, form); };
    };
    TermPass bonded(shares, atom->get_natom(), get_nbnd(), &derivs->g_bond);
    bonded.run([&](TermShare& s, int n) { visit_bond(n, -1, gradient(s)); });
    bonded.finish(derivs, &derivs->e_bond);
    // The restraints are few: one pass of one thread.
    TermPass restraints(shares, 0, 1, &derivs->g_bond);
    restraints.run([&](TermShare& s, int) { for_each_restraint(-1, gradient(s)); });
    restraints.finish(derivs, &derivs->e_bond);
}

void Bonds::add_hessian_block(int i, int j, double r0, double k, const StretchForm& form)
{
    const Eigen::Vector3d d = atom->get_coord(i) - atom->get_coord(j);
    const double r2 = d.squaredNorm();
    if (r2 < MIN_HESSIAN_DISTANCE2)
        return;
    const double r = std::sqrt(r2);
    const StretchValue s = bond_stretch(r - r0, k, form);
    const double de = s.dedr / r;
    const double d2e = (s.d2edr2 - de) / r2;
    const Eigen::Matrix3d block = d2e * d * d.transpose() + de * Eigen::Matrix3d::Identity();
    const std::array<HessianRows*, 3> rows = derivs->rows();
    for (int c = 0; c < 3; ++c)
        for (int m = 0; m < 3; ++m) {
            (*rows[c])[i][m] += block(m, c);
            (*rows[c])[j][m] -= block(m, c);
        }
}

void Bonds::ebond2(int i)
{
    const StretchForm form = stretch_form();
    auto add = [&](int a, int b, double r0, double k) {
        add_hessian_block(i, a == i ? b : a, r0, k, form);
    };
    // The bonds of the atom alone, in the order of the list.
    const bool listed = i >= 0 && i + 1 < static_cast<int>(bond_start.size());
    for (int p = listed ? bond_start[i] : 0; p < (listed ? bond_start[i + 1] : 0); ++p)
        visit_bond(atom_bonds[p], i, add);
    // Every restraint on the atom, bonded or not, so that the Hessian is
    // the true curvature of the energy the other passes compute.
    for_each_restraint(i, add);
}

void Bonds::ebond3()
{
    EnergyListing listing(logname, atom);
    if (!listing.is_open())
        return;
    listing.begin("Bond Terms ", "        At1       At2          R       BLen    Bconst      Eb");
    derivs->e_bond = 0.0;
    const StretchForm form = stretch_form();
    auto line = [&](const char* tag) {
        return [&, tag](int a, int b, double r0, double k) {
            const double r = (atom->get_coord(a) - atom->get_coord(b)).norm();
            const double e = bond_stretch(r - r0, k, form).energy;
            derivs->e_bond += e;
            listing.line(tag, {a, b}, {r, r0, k}, e);
        };
    };
    for (int n = 0; n < get_nbnd(); ++n)
        visit_bond(n, -1, line("Bond: "));
    for_each_restraint(-1, line("Fix Dist: "));
}
