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

struct DistanceRestraint {
    int a, b;
    double d0, kf;
};

// The committed distance restraints on atoms of this molecule; one left
// over from a larger structure would name atoms that are not there.
std::vector<DistanceRestraint> distance_restraints(const Fixed& fixed, int natom)
{
    std::vector<DistanceRestraint> list;
    for (int r = 0; r < fixed.get_nfix_dist(); ++r) {
        DistanceRestraint d{};
        fixed.get_fixed_distance(r, &d.a, &d.b, &d.d0, &d.kf);
        if (d.a >= 0 && d.a < natom && d.b >= 0 && d.b < natom)
            list.push_back(d);
    }
    return list;
}

}  // namespace

StretchForm Bonds::stretch_form() const
{
    return {forcefield->bondunit, forcefield->bondcubic, forcefield->bondquartic};
}

template <class Visit>
void Bonds::for_each_counted(Visit visit) const
{
    auto counted = [this](int a, int b) { return atom->get_use(a) || atom->get_use(b); };
    for (int n = 0; n < get_nbnd(); ++n)
        if (counted(i12[n].a, i12[n].b))
            visit(i12[n].a, i12[n].b, bl[n], bk[n], false);
    for (const DistanceRestraint& r : distance_restraints(*fixed, atom->get_natom()))
        if (counted(r.a, r.b))
            visit(r.a, r.b, r.d0, r.kf, true);
}

void Bonds::ebond()
{
    const StretchForm form = stretch_form();
    auto stretch = [&](int a, int b, double r0, double k) {
        if (!(atom->get_use(a) || atom->get_use(b)))
            return 0.0;
        const double r = (atom->get_coord(a) - atom->get_coord(b)).norm();
        return bond_stretch(r - r0, k, form).energy;
    };
    TermPass pass(shares, atom->get_natom(), get_nbnd(), nullptr);
    pass.run([&](TermShare& s, int n) { s.energy += stretch(i12[n].a, i12[n].b, bl[n], bk[n]); });
    pass.finish(derivs, &derivs->e_bond);
    for (const DistanceRestraint& r : distance_restraints(*fixed, atom->get_natom()))
        derivs->e_bond += stretch(r.a, r.b, r.d0, r.kf);
}

void Bonds::ebond1()
{
    const StretchForm form = stretch_form();
    derivs->e_bond = 0.0;
    auto stretch = [&](TermShare& s, int a, int b, double r0, double k) {
        if (!(atom->get_use(a) || atom->get_use(b)))
            return;
        const Eigen::Vector3d d = atom->get_coord(a) - atom->get_coord(b);
        const double r = d.norm();
        const StretchValue v = bond_stretch(r - r0, k, form);
        s.energy += v.energy;
        const double g = r < MIN_GRADIENT_DISTANCE ? 0.0 : v.dedr / r;
        s.add_gradient(a, g * d);
        s.add_gradient(b, -(g * d));
    };
    TermPass bonded(shares, atom->get_natom(), get_nbnd(), &derivs->g_bond);
    bonded.run([&](TermShare& s, int n) { stretch(s, i12[n].a, i12[n].b, bl[n], bk[n]); });
    bonded.finish(derivs, &derivs->e_bond);
    const std::vector<DistanceRestraint> restrained = distance_restraints(*fixed, atom->get_natom());
    TermPass restraint(shares, atom->get_natom(), static_cast<int>(restrained.size()),
                       &derivs->g_bond);
    restraint.run([&](TermShare& s, int n) {
        const DistanceRestraint& r = restrained[n];
        stretch(s, r.a, r.b, r.d0, r.kf);
    });
    restraint.finish(derivs, &derivs->e_bond);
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
    HessianRows* rows[3] = {&derivs->hess_x, &derivs->hess_y, &derivs->hess_z};
    for (int c = 0; c < 3; ++c)
        for (int m = 0; m < 3; ++m) {
            (*rows[c])[i][m] += block(m, c);
            (*rows[c])[j][m] -= block(m, c);
        }
}

void Bonds::ebond2(int i)
{
    const StretchForm form = stretch_form();
    // The bonds of the atom alone, in the order of the list.
    const bool listed = i >= 0 && i + 1 < static_cast<int>(bond_start.size());
    for (int p = listed ? bond_start[i] : 0; p < (listed ? bond_start[i + 1] : 0); ++p) {
        const int n = atom_bonds[p];
        if (i12[n].a == i)
            add_hessian_block(i, i12[n].b, bl[n], bk[n], form);
        else if (i12[n].b == i)
            add_hessian_block(i, i12[n].a, bl[n], bk[n], form);
    }
    // Every restraint on the atom, bonded or not, so that the Hessian is
    // the true curvature of the energy the other passes compute.
    for (const DistanceRestraint& r : distance_restraints(*fixed, atom->get_natom())) {
        if (r.a == i)
            add_hessian_block(i, r.b, r.d0, r.kf, form);
        else if (r.b == i)
            add_hessian_block(i, r.a, r.d0, r.kf, form);
    }
}

void Bonds::ebond3()
{
    EnergyListing listing(logname, atom);
    if (!listing.is_open())
        return;
    listing.begin("Bond Terms ", "        At1       At2          R       BLen    Bconst      Eb");
    derivs->e_bond = 0.0;
    const StretchForm form = stretch_form();
    for_each_counted([&](int a, int b, double r0, double k, bool restraint) {
        const double r = (atom->get_coord(a) - atom->get_coord(b)).norm();
        const double e = bond_stretch(r - r0, k, form).energy;
        derivs->e_bond += e;
        listing.line(restraint ? "Fix Dist: " : "Bond: ", {a, b}, {r, r0, k}, e);
    });
}
