// Ligand repulsion at metal and other crowded centres, which have no
// angle-bending terms: the two ligands of every metal angle meet in an exp-6
// form with the force field's "pos-13-scale". They stand 1-3 to each other
// even when they are also bonded (a side-on ligand), so "pos-12-scale" never
// applies. There is no cut-off; ligands shared by two centres meet once per
// centre.

#include "energy/exp6.h"
#include "energy/vdw_passes.h"

namespace {

const double SHORT_RANGE_SWITCH = 14.0;
const double LISTING_THRESHOLD = 0.1;

Exp6 high_coord(const ForceField& ff)
{
    return Exp6(ff.aterm, ff.bterm, ff.cterm, SHORT_RANGE_SWITCH);
}

}  // namespace

bool Nonbond::high_coord_pair(const TRIPLE& t, const Exp6& pair, double* d, double* r2,
                              PairValue* v) const
{
    const int c = vdw_types.cell(atom->get_type(t.a), atom->get_type(t.c));
    const double radius = vdw_types.rad(c);
    const double eps = forcefield->pos13scale * vdw_types.eps(c);
    *r2 = separation(t.a, t.c, d);
    if (radius == 0.0 || eps == 0.0 || *r2 == 0.0)
        return false;
    *v = pair.value(*r2, radius, eps, double(vdw_types.attract(c)));
    return true;
}

template <class Visit>
void Nonbond::for_each_high_coord_pair(Visit visit)
{
    const Exp6 pair = high_coord(*forcefield);
    for (const TRIPLE& t : metal_angles) {
        double d[3], r2;
        PairValue v;
        if ((atom->get_use(t.a) || atom->get_use(t.c)) && high_coord_pair(t, pair, d, &r2, &v))
            visit(t, d, r2, v);
    }
}

void Nonbond::ehigh_coord()
{
    for_each_high_coord_pair([this](const TRIPLE& t, const double*, double, const PairValue& v) {
        add_vdw_energy(t.a, t.c, v.energy, false);
    });
}

void Nonbond::ehigh_coord1()
{
    for_each_high_coord_pair([this](const TRIPLE& t, const double* d, double r2,
                                    const PairValue& v) {
        add_vdw_energy(t.a, t.c, v.energy, false);
        const double f = v.dedr / std::sqrt(r2);
        for (int m = 0; m < 3; ++m) {
            derivs->g_vdw[t.a][m] += f * d[m];
            derivs->g_vdw[t.c][m] -= f * d[m];
        }
    });
}

// The block depends on d only through d d^T, so it is the same seen from
// either ligand.
void Nonbond::ehigh_coord2(int a)
{
    const Exp6 pair = high_coord(*forcefield);
    for (const TRIPLE& t : metal_angles) {
        double d[3], r2;
        PairValue v;
        if ((t.a == a || t.c == a) && high_coord_pair(t, pair, d, &r2, &v))
            add_pair_hessian(a, t.a == a ? t.c : t.a, d, r2, v);
    }
}

void Nonbond::ehigh_coord3()
{
    EnergyListing listing(logname, atom);
    if (!listing.is_open())
        return;
    listing.begin("POS Metal Atom Angles (At1 - Metal - At2",
                  "                 At1        At2    Rik    Radius     Eps   Posterm       Evdw");
    for_each_high_coord_pair([&](const TRIPLE& t, const double*, double r2, const PairValue& v) {
        add_vdw_energy(t.a, t.c, v.energy, false);
        if (v.energy > LISTING_THRESHOLD || v.energy < -LISTING_THRESHOLD) {
            const int c = vdw_types.cell(atom->get_type(t.a), atom->get_type(t.c));
            listing.line("High Coord 1,3: ", {t.a, t.c},
                         {std::sqrt(r2), vdw_types.rad(c), vdw_types.eps(c),
                          forcefield->pos13scale},
                         v.energy);
        }
    });
}
