// The coordination-bond term over the entry list: every pass reads the same
// pure entry energy, so energy, gradient, Hessian rows and listing agree.

#include "energy/cbond.h"

#include "energy/coord_bond.h"
#include "energy/derivs.h"
#include "energy/energylisting.h"
#include "forcefield/forcefield.h"
#include "model/atom.h"

#include <array>
#include <cmath>

namespace {

// Beyond this squared metal-ligand distance an entry gives no Hessian rows.
constexpr double HESSIAN_CUTOFF2 = 49.0;

// Built anew by each pass, so the term follows the force field's current constants.
CoordBond coord_bond(const ForceField& ff)
{
    return CoordBond(ff.aterm, ff.bterm, ff.cterm);
}

}  // namespace

// h points from the ligand to the metal and w from the lone pair to the metal; r and s are their
// lengths. An entry without a lone pair (t.c below 0) keeps w and s at 0, which the passes rely on
// when they divide by s.
CBond::EntryGeometry CBond::geometry(int k) const
{
    const TRIPLE& t = entries[k];
    EntryGeometry g{};
    for (int m = 0; m < 3; ++m) {
        g.h[m] = atom->get_coord(t.a)[m] - atom->get_coord(t.b)[m];
        g.w[m] = t.c >= 0 ? atom->get_coord(t.a)[m] - atom->get_coord(t.c)[m] : 0.0;
    }
    g.r = std::sqrt(g.h[0] * g.h[0] + g.h[1] * g.h[1] + g.h[2] * g.h[2]);
    g.s = std::sqrt(g.w[0] * g.w[0] + g.w[1] * g.w[1] + g.w[2] * g.w[2]);
    return g;
}

// An entry is left out only when neither the metal nor the ligand is in use; the lone pair's own
// flag is not asked.
template <class Visit>
void CBond::for_each_entry(Visit visit) const
{
    const CoordBond term = coord_bond(*forcefield);
    for (int k = 0; k < nentries; ++k) {
        const TRIPLE& t = entries[k];
        if (!atom->get_use(t.a) && !atom->get_use(t.b))
            continue;
        const EntryGeometry g = geometry(k);
        visit(k, g, term.value(g.r, g.s, t.c >= 0, radius[k], eps[k], attract[k]));
    }
}

// Metal and ligand each receive the whole energy, so the atoms' shares add up to twice what e_vdw
// gains. The lone pair gets no share.
void CBond::add_energy(int k, double e)
{
    derivs->e_vdw += e;
    const int m = entries[k].a, l = entries[k].b;
    atom->set_energy(m, atom->get_energy(m) + e);
    atom->set_energy(l, atom->get_energy(l) + e);
}

void CBond::ecoord_bond()
{
    for_each_entry([this](int k, const EntryGeometry&, const CoordBondValue& v) {
        add_energy(k, v.energy);
    });
}

// Adds to e_vdw directly rather than through add_energy, so the atoms' energy shares stay as they
// were.
void CBond::ecoord_bond1()
{
    GradientArray& grad = derivs->g_vdw;
    for_each_entry([&](int k, const EntryGeometry& g, const CoordBondValue& v) {
        const TRIPLE& t = entries[k];
        derivs->e_vdw += v.energy;
        // Dividing the slope by the length here lets the raw vectors h and w serve as directions
        // below; a length of 0 gives no force instead of a division by zero. With h = (2, 0, 0)
        // and er = 3, fr is 1.5 and the metal gains 3 along x, the ligand -3.
        const double fr = g.r > 0.0 ? v.er / g.r : 0.0;
        const double fs = g.s > 0.0 ? v.es / g.s : 0.0;
        for (int m = 0; m < 3; ++m) {
            grad[t.a][m] += fr * g.h[m] + fs * g.w[m];
            grad[t.b][m] -= fr * g.h[m];
            if (t.c >= 0)
                grad[t.c][m] -= fs * g.w[m];
        }
    });
}

// r moves with the metal (+h) and the ligand (-h), s with the metal (+w)
// and the lone pair (-w); the block of atoms A and B is the chain rule over
// both distances.
void CBond::ecoord_bond2(int a)
{
    const CoordBond term = coord_bond(*forcefield);
    const std::array<HessianRows*, 3> rows = derivs->rows();
    auto atoms_of = [this](int k) {
        return std::array<int, 3>{entries[k].a, entries[k].b, entries[k].c};
    };
    for (int k : atom_entries.of(a, atom->get_natom(), nentries, atoms_of)) {
        const TRIPLE& t = entries[k];
        if (t.a != a && t.b != a && t.c != a)
            continue;
        const EntryGeometry g = geometry(k);
        // Written as a negated test so that a distance that is not a number is skipped too;
        // exactly 7 is already outside.
        if (!(g.r * g.r < HESSIAN_CUTOFF2))
            continue;
        const CoordBondValue v = term.value(g.r, g.s, t.c >= 0, radius[k], eps[k], attract[k]);
        if (v.er == 0.0 && v.err == 0.0 && v.es == 0.0 && v.ess == 0.0 && v.ers == 0.0)
            continue;
        double u[3], e[3];
        for (int m = 0; m < 3; ++m) {
            u[m] = g.h[m] / g.r;
            // With s = 0 both e and ds are 0, so all the s and cross terms of the block vanish and
            // only those of r remain.
            e[m] = g.s > 0.0 ? g.w[m] / g.s : 0.0;
        }
        const double dr = v.er / g.r;
        const double ds = g.s > 0.0 ? v.es / g.s : 0.0;
        const int ids[3] = {t.a, t.b, t.c};
        // Signs by slot: metal, ligand, lone pair.
        const double sr[3] = {1.0, -1.0, 0.0};
        const double ss[3] = {1.0, 0.0, -1.0};
        for (int p = 0; p < 3; ++p) {
            if (ids[p] != a)
                continue;
            // q also takes the slot of a itself, which gives the diagonal block.
            for (int q = 0; q < 3; ++q) {
                if (ids[q] < 0)
                    continue;
                for (int x = 0; x < 3; ++x)
                    for (int y = 0; y < 3; ++y) {
                        const double id = x == y ? 1.0 : 0.0;
                        // Curvature is err along the bond and er / r across it. With u = (1, 0,
                        // 0), err = 10 and dr = 2, the xx element is 10 and the yy element 2.
                        const double tr = (v.err - dr) * u[x] * u[y] + dr * id;
                        const double ts = (v.ess - ds) * e[x] * e[y] + ds * id;
                        // For the metal's row against the ligand this comes to -tr - ers * e[x] *
                        // u[y]. x belongs to atom a and y to the other atom, so the two cross
                        // products must not be swapped.
                        const double b = sr[p] * sr[q] * tr + ss[p] * ss[q] * ts +
                                         v.ers * (sr[p] * ss[q] * u[x] * e[y] +
                                                  ss[p] * sr[q] * e[x] * u[y]);
                        (*rows[x])[ids[q]][y] += b;
                    }
            }
        }
    }
}

// Adds the energies as it prints, so running it after ecoord_bond without clearing the sums counts
// the term twice. If the listing does not open, nothing is added.
void CBond::ecoord_bond3()
{
    EnergyListing listing(logname, atom);
    if (!listing.is_open())
        return;
    listing.begin("  Coord Bonds - Buckingham Potential ",
                  "      At1      At2       Rik    Radius     Eps       Ehb");
    for_each_entry([&](int k, const EntryGeometry& g, const CoordBondValue& v) {
        const TRIPLE t = get_icbond(k);
        add_energy(k, v.energy);
        listing.atoms("CBND: ", {t.a, t.b});
        if (t.c >= 0)
            listing.atoms("", {t.c});
        listing.values({g.r, radius[k], eps[k]});
        listing.energy(v.energy);
    });
}
