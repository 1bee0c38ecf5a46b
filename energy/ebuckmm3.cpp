// The MM3 exp-6 term. Every hydrogen (atomic number 1) interacts from the
// point 0.923 of the way from its parent to itself; from P^2 = R^2/r^2 = 9.5
// on a 12-power form takes over, with the same energy jump as the MMX term.
// MM3 has no hydrogen-bond term of its own: a hydrogen and a partner whose
// types have a hydrogen-bond pair row keep the row's radius, their well
// depth is divided by the dielectric value, and their attraction is scaled
// by the directional factor of hbond_direction.h, taken at the true
// positions of the hydrogen, its parent and the acceptor. The Hessian
// carries the angular second derivatives of that factor too, so that it is
// the derivative of the gradient. A hydrogen without a parent is its own
// parent: it sits on its position and its hydrogen bonds do not attract.

#include "energy/bonds.h"
#include "energy/buck_passes.h"
#include "energy/energylisting.h"
#include "energy/exp6.h"
#include "energy/hbond_direction.h"
#include "forcefield/forcefield.h"

#include <algorithm>

namespace {

const double SHORT_RANGE_SWITCH = 9.5;
const double LISTING_THRESHOLD = 0.1;

Exp6 mm3_exp6(const ForceField& ff)
{
    return Exp6(ff.aterm, ff.bterm, ff.cterm, SHORT_RANGE_SWITCH);
}

// No direction: a hydrogen bond whose hydrogen has no parent, or whose bond
// has no natural length to measure the stretch by.
HBondDirection no_direction()
{
    const Eigen::Matrix3d zero = Eigen::Matrix3d::Zero();
    return {0.0, Eigen::Vector3d::Zero(), Eigen::Vector3d::Zero(), zero, zero};
}

}  // namespace

struct Nonbond::Mm3Pair {
    double radius, eps, attract;
    bool hbond;  // a hydrogen-bond pair that is not 1-4
    int h, x, a; // hydrogen, its parent (-1 when none), acceptor
};

// The hydrogen of a pair of two hydrogens is the one with the lower index,
// seen from either atom.
Nonbond::Mm3Pair Nonbond::mm3_pair(int i, int j, int c, bool one_four) const
{
    if (one_four)
        return {vdw_types.rad14(c), vdw_types.eps14(c) / forcefield->vdwscale, 1.0, false,
                -1, -1, -1};
    Mm3Pair p{0.0, 0.0, double(vdw_types.attract(c)), false, -1, -1, -1};
    const int lo = std::min(i, j), hi = std::max(i, j);
    vdw_types.mm3_values(lo, hi, c, &p.radius, &p.eps);
    if (!is_hbondmm3(lo, hi))
        return p;
    p.hbond = true;
    p.eps /= forcefield->dielectric;
    p.h = atom->get_atomnum(lo) == 1 ? lo : hi;
    p.a = p.h == lo ? hi : lo;
    p.x = atom->get_iat(p.h, 0);
    return p;
}

HBondDirection Nonbond::mm3_direction(const Mm3Pair& p)
{
    if (p.x < 0)
        return no_direction();
    if (hb_length[p.h] < 0.0)
        hb_length[p.h] = bonds->get_bondlength(p.h, p.x);
    if (!(hb_length[p.h] > 0.0))
        return no_direction();
    const Eigen::Vector3d x = atom->get_coord(p.x);
    return hbond_direction(atom->get_coord(p.h) - x, atom->get_coord(p.a) - x, hb_length[p.h]);
}

double Nonbond::mm3_energy(const Exp6& pair, const Mm3Pair& p, double r2)
{
    const double f = p.hbond ? mm3_direction(p).f : 1.0;
    return pair.value(r2, p.radius, p.eps, p.attract * f).energy;
}

void Nonbond::find_hb_lengths()
{
    for (int h = 0; h < atom->get_natom(); ++h) {
        if (hb_looked_at[h])
            continue;
        hb_looked_at[h] = 1;
        const int x = atom->get_iat(h, 0);
        if (atom->get_atomnum(h) != 1 || x < 0 || hb_length[h] >= 0.0)
            continue;
        const int t = atom->get_type(h);
        if (vdw_types.is_hbond_hydrogen_type(t))
            hb_length[h] = bonds->get_bondlength(h, x);
    }
}

void Nonbond::ebuckmm3()
{
    const Exp6 pair = mm3_exp6(*forcefield);
    const CutoffSwitch cut(vdw_cutoff);
    find_hb_lengths();
    buck_energy(true, pair, [&](int i, int j, double r2, int c, bool one_four) {
        return cut.energy(mm3_energy(pair, mm3_pair(i, j, c, one_four), r2), r2);
    });
}

void Nonbond::ebuckmm31()
{
    const Exp6 pair = mm3_exp6(*forcefield);
    const CutoffSwitch cut(vdw_cutoff);
    find_hb_lengths();
    buck_gradient(true, pair, [&](PassShare& s, int i, int j, double r2, double r,
                                  double inverse_r, int c, bool one_four) {
        const Mm3Pair p = mm3_pair(i, j, c, one_four);
        if (!p.hbond)
            return cut.apply_first(pair.first(r, inverse_r, p.radius, p.eps, p.attract), r2, r);
        const HBondDirection dir = mm3_direction(p);
        // The attraction -k f moves with the angle at the parent as well.
        const double k = p.attract * pair.dispersion(r2, p.radius, p.eps) * cut.taper(r).energy;
        if (p.x >= 0 && k != 0.0) {
            const Eigen::Vector3d gh = -k * dir.du, ga = -k * dir.dv;
            GradientArray& g = *s.gradient[0];
            for (int m = 0; m < 3; ++m) {
                g[p.h][m] += gh[m];
                g[p.a][m] += ga[m];
                g[p.x][m] -= gh[m] + ga[m];
            }
        }
        return cut.apply_first(pair.first(r, inverse_r, p.radius, p.eps, p.attract * dir.f), r2, r);
    });
}

// With E = rep(r) - k(r) f, k the switched attraction and dk its slope by
// r: the cross terms -dk (dr f' + f' dr) and -k f''. A position moves u and
// v by (1, 0) for the hydrogen, (0, 1) for the acceptor and (-1, -1) for
// the parent.
void Nonbond::add_direction_rows(const BuckRowPair& q, const Mm3Pair& p,
                                 const HBondDirection& dir, double k, double dk)
{
    const int th = q.i == p.h ? 0 : 2;
    double cu[4] = {0.0, 0.0, 0.0, 0.0}, cv[4] = {0.0, 0.0, 0.0, 0.0};
    cu[th] = 1.0;
    cv[2 - th] = 1.0;
    cu[th + 1] = cv[th + 1] = -1.0;
    const double r = std::sqrt(q.r2);
    const Eigen::Vector3d e = Eigen::Vector3d(q.d[0], q.d[1], q.d[2]) / r;
    const double g = -k, dg = -dk;
    const int s = q.row;
    const Eigen::Vector3d fa = cu[s] * dir.du + cv[s] * dir.dv;
    for (int t = 0; t < 4; ++t) {
        if (q.atoms[t] < 0)
            continue;
        const Eigen::Vector3d ft = cu[t] * dir.du + cv[t] * dir.dv;
        const Eigen::Matrix3d block =
            dg * (q.weight[s] * e * ft.transpose() + q.weight[t] * fa * e.transpose()) +
            g * ((cu[s] * cv[t] + cv[s] * cu[t]) * dir.duv + cv[s] * cv[t] * dir.dvv);
        add_row_block(q.atoms[t], block, 1.0);
    }
}

void Nonbond::ebuckmm32(int a)
{
    const Exp6 pair = mm3_exp6(*forcefield);
    const CutoffSwitch cut(vdw_cutoff);
    buck_hessian(a, true, [&](const BuckRowPair& q) {
        const Mm3Pair p = mm3_pair(q.i, q.j, q.cell, q.one_four);
        if (!p.hbond)
            return pair.value(q.r2, p.radius, p.eps, p.attract);
        const HBondDirection dir = mm3_direction(p);
        // The dispersion falls as r^-6; the taper multiplies it.
        const double r = std::sqrt(q.r2);
        const double k = p.attract * pair.dispersion(q.r2, p.radius, p.eps);
        const PairValue s = cut.taper(r);
        if (p.x >= 0 && k != 0.0)
            add_direction_rows(q, p, dir, k * s.energy, k * (s.dedr - 6.0 * s.energy / r));
        return pair.value(q.r2, p.radius, p.eps, p.attract * dir.f);
    });
}

void Nonbond::ebuckmm33()
{
    EnergyListing listing(logname, atom);
    if (!listing.is_open())
        return;
    listing.begin("VDW Terms - MM3 Buckingham Potential",
                  "          At1        At2         Rik    Radius     Eps     Evdw");
    const Exp6 pair = mm3_exp6(*forcefield);
    const CutoffSwitch cut(vdw_cutoff);
    for_each_buck_pair(true, [&](int i, int j, const double*, double r2, int c, bool one_four) {
        const Mm3Pair p = mm3_pair(i, j, c, one_four);
        const double e = cut.energy(mm3_energy(pair, p, r2), r2);
        add_vdw_energy(i, j, e, one_four);
        if (e > LISTING_THRESHOLD || e < -LISTING_THRESHOLD) {
            listing.atoms(is_hbondmm3(i, j) ? "VDW_MM3_HB: " : "VDW_MM3: ", {i, j});
            listing.values({std::sqrt(r2), p.radius, p.eps});
            listing.energy(e, 4);
        }
    });
}
