// The MMX Buckingham term. A hydrogen (type 5 or 36) interacts from the
// point 0.915 of the way from its parent to itself, so its gradient and
// Hessian blocks are shared with the parent by the same weights. A hydrogen
// without a parent and a pair at one point (r = 0) are left as they are:
// the first sits on its own position, the second adds nothing.

#include "energy/exp6.h"
#include "energy/vdw_passes.h"
#include "model/coordbonds.h"

#include <array>

namespace {

const double HYDROGEN_REDUCTION = 0.915;
const double SHORT_RANGE_SWITCH = 14.0;
const double LISTING_THRESHOLD = 0.1;

Exp6 buckingham(const ForceField& ff)
{
    return Exp6(ff.aterm, ff.bterm, ff.cterm, SHORT_RANGE_SWITCH);
}

using Block = std::array<std::array<double, 3>, 3>;

}  // namespace

double Nonbond::buck_weight(int i) const
{
    const int t = atom->get_type(i);
    return (t == 5 || t == 36) && atom->get_iat(i, 0) >= 0 ? HYDROGEN_REDUCTION : 1.0;
}

void Nonbond::buck_place(int i, double p[3]) const
{
    const double f = buck_weight(i);
    p[0] = atom->get_x(i);
    p[1] = atom->get_y(i);
    p[2] = atom->get_z(i);
    if (f == 1.0)
        return;
    const int q = atom->get_iat(i, 0);
    p[0] = f * p[0] + (1.0 - f) * atom->get_x(q);
    p[1] = f * p[1] + (1.0 - f) * atom->get_y(q);
    p[2] = f * p[2] + (1.0 - f) * atom->get_z(q);
}

double Nonbond::buck_separation(const double pi[3], int j, double d[3]) const
{
    double pj[3];
    buck_place(j, pj);
    for (int k = 0; k < 3; ++k)
        d[k] = pi[k] - pj[k];
    return d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
}

void Nonbond::mark_buck(int i, bool both_sides)
{
    const int n = atom->get_natom();
    mark_reset();
    if (both_sides)
        set_mark(i, n + 1);
    mark_bonded(i);
    mark_13(i);
    mark_14(i);
    const bool coord = atom->coordbonds->get_ncoord() > 0;
    for (int j = both_sides ? 0 : i + 1; j < n; ++j)
        if (j != i && ishbond(i, j))
            set_mark(j, n + 1);
    mark_metal_angles(i);
    for (int j = both_sides ? 0 : i + 1; coord && j < n; ++j)
        if (j != i && iscoord_bond(i, j))
            set_mark(j, n + 1);
}

template <class Visit>
void Nonbond::for_each_buck_pair(Visit visit)
{
    const int n = atom->get_natom();
    const int excluded = n + 1;
    const double cut2 = vdw_cutoff * vdw_cutoff;
    for (int i = 0; i + 1 < n; ++i) {
        mark_buck(i, false);
        const bool use_i = atom->get_use(i);
        double pi[3];
        buck_place(i, pi);
        const int row = atom->get_type(i) * ntypes;
        for (int j = i + 1; j < n; ++j) {
            if (pair_mark[j] == excluded || !(use_i || atom->get_use(j)))
                continue;
            double d[3];
            const double r2 = buck_separation(pi, j, d);
            if (!(r2 < cut2) || r2 == 0.0)
                continue;
            const int c = row + atom->get_type(j);
            if (pair_mark[j] == -excluded)
                visit(i, j, d, r2, vdw_rad14[c], vdw_eps14[c] / forcefield->vdwscale, 1.0, true);
            else
                visit(i, j, d, r2, vdw_rad[c], vdw_eps[c], double(vdw_attract[c]), false);
        }
    }
}

void Nonbond::ebuck()
{
    const Exp6 pair = buckingham(*forcefield);
    for_each_buck_pair([&](int i, int j, const double*, double r2, double radius, double eps,
                           double attract, bool one_four) {
        add_vdw_energy(i, j, pair.value(r2, radius, eps, attract).energy, one_four);
    });
}

void Nonbond::ebuck1()
{
    const Exp6 pair = buckingham(*forcefield);
    for_each_buck_pair([&](int i, int j, const double* d, double r2, double radius, double eps,
                           double attract, bool one_four) {
        const PairValue v = pair.value(r2, radius, eps, attract);
        (one_four ? derivs->e_vdw14 : derivs->e_vdw) += v.energy;
        GradientArray& g = one_four ? derivs->g_vdw14 : derivs->g_vdw;
        const double t = v.dedr / std::sqrt(r2);
        const int ends[2] = {i, j};
        for (int e = 0; e < 2; ++e) {
            const int k = ends[e];
            const double f = buck_weight(k);
            const double sign = e == 0 ? t : -t;
            for (int m = 0; m < 3; ++m) {
                g[k][m] += sign * f * d[m];
                if (f != 1.0)
                    g[atom->get_iat(k, 0)][m] += sign * (1.0 - f) * d[m];
            }
        }
        derivs->virial_x += d[0] * t * d[0];
        derivs->virial_y += d[1] * t * d[1];
        derivs->virial_z += d[2] * t * d[2];
    });
}

void Nonbond::ebuck2(int a)
{
    const Exp6 pair = buckingham(*forcefield);
    const int n = atom->get_natom();
    const double cut2 = vdw_cutoff * vdw_cutoff;
    GradientArray* rows[3] = {&derivs->hess_x, &derivs->hess_y, &derivs->hess_z};
    for (int i = 0; i < n; ++i) {
        const double fi = buck_weight(i);
        const bool on_a = fi != 1.0 && atom->get_iat(i, 0) == a;
        if (i != a && !on_a)
            continue;
        const double s = i == a ? fi : 1.0 - fi;
        mark_buck(i, true);
        double pi[3];
        buck_place(i, pi);
        const int row = atom->get_type(i) * ntypes;
        for (int j = 0; j < n; ++j) {
            if (pair_mark[j] == n + 1)
                continue;
            double d[3];
            const double r2 = buck_separation(pi, j, d);
            if (!(r2 < cut2) || r2 == 0.0)
                continue;
            const int c = row + atom->get_type(j);
            const bool one_four = pair_mark[j] == -(n + 1);
            const PairValue v =
                one_four ? pair.value(r2, vdw_rad14[c], vdw_eps14[c] / forcefield->vdwscale, 1.0)
                         : pair.value(r2, vdw_rad[c], vdw_eps[c], double(vdw_attract[c]));
            const double d1 = v.dedr / std::sqrt(r2);
            const double d2 = (v.d2edr2 - d1) / r2;
            Block block;
            for (int k = 0; k < 3; ++k)
                for (int l = 0; l < 3; ++l)
                    block[k][l] = d2 * d[k] * d[l] + (k == l ? d1 : 0.0);
            const double fj = buck_weight(j);
            const int targets[4] = {i, fi != 1.0 ? atom->get_iat(i, 0) : -1, j,
                                    fj != 1.0 ? atom->get_iat(j, 0) : -1};
            const double weights[4] = {s * fi, s * (1.0 - fi), -s * fj, -s * (1.0 - fj)};
            for (int t = 0; t < 4; ++t) {
                if (targets[t] < 0)
                    continue;
                for (int q = 0; q < 3; ++q)
                    for (int k = 0; k < 3; ++k)
                        (*rows[q])[targets[t]][k] += weights[t] * block[q][k];
            }
        }
    }
}

void Nonbond::ebuck3()
{
    EnergyListing listing(logname, atom);
    if (!listing.is_open())
        return;
    listing.begin("VDW Terms - Buckingham Potential",
                  "      At1       At2         Rik     Radius  Eps        Evdw");
    const Exp6 pair = buckingham(*forcefield);
    for_each_buck_pair([&](int i, int j, const double*, double r2, double radius, double eps,
                           double attract, bool one_four) {
        const double e = pair.value(r2, radius, eps, attract).energy;
        add_vdw_energy(i, j, e, one_four);
        if (e > LISTING_THRESHOLD || e < -LISTING_THRESHOLD)
            listing.line("VDW: ", {i, j}, {std::sqrt(r2), radius, eps}, e);
    });
}
