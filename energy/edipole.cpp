// The dipole-dipole term of the bond dipoles (MM3): every pair of bonds that
// share no atom interacts, without cut-off, as two point dipoles at the bond
// midpoints. All four passes take the same pairs.

#include "energy/bond_dipole.h"
#include "energy/bonds.h"
#include "energy/derivs.h"
#include "energy/energylisting.h"
#include "forcefield/forcefield.h"
#include "model/atom.h"

#include <cmath>

namespace {

// kcal/mol angstrom^3 per debye^2.
constexpr double DIPOLE_DIPOLE = 14.388;
// Smaller moments are left out.
constexpr double MIN_MOMENT = 0.01;

// A dipole the term takes, placed where its atoms are now.
struct Site {
    int bond;
    PAIR atoms;  // in dipole order
    double moment;
    bool used;   // one of its atoms takes part
    Eigen::Vector3d vec, mid;
};

// The bonds whose dipoles the term takes, in list order.
std::vector<Site> dipole_sites(const Bonds& bonds, const Atom& atom)
{
    std::vector<Site> sites;
    for (int n = 0; n < bonds.get_nbnd(); ++n) {
        const double m = bonds.get_bmom(n);
        if (!bonds.has_dipole(n) || !(std::fabs(m) > MIN_MOMENT))
            continue;
        const PAIR d = bonds.get_idpl(n);
        const Eigen::Vector3d a = atom.get_coord(d.a);
        const Eigen::Vector3d vec = atom.get_coord(d.b) - a;
        sites.push_back({n, d, m, atom.get_use(d.a) || atom.get_use(d.b), vec, a + 0.5 * vec});
    }
    return sites;
}

bool share_atom(const PAIR& d, const PAIR& e)
{
    return d.a == e.a || d.a == e.b || d.b == e.a || d.b == e.b;
}

// The pair's geometry; false when the midpoints coincide and leave the
// pair's direction undefined.
bool pair_geometry(const Site& i, const Site& k, DipolePairGeometry* g)
{
    *g = {i.vec, k.vec, i.mid - k.mid};
    return g->r.squaredNorm() > 0.0;
}

// Calls visit(x, y, geometry, c) for every pair of sites x before y that
// share no atom and of which an atom is in use; c is the pair's factor.
template <class Visit>
void for_each_dipole_pair(const std::vector<Site>& sites, double f, Visit visit)
{
    for (size_t x = 0; x < sites.size(); ++x) {
        const Site& i = sites[x];
        for (size_t y = x + 1; y < sites.size(); ++y) {
            const Site& k = sites[y];
            DipolePairGeometry g;
            if (!share_atom(i.atoms, k.atoms) && (i.used || k.used) && pair_geometry(i, k, &g))
                visit(x, y, g, f * i.moment * k.moment);
        }
    }
}

std::array<int, 4> pair_atoms(const Site& i, const Site& k)
{
    return {i.atoms.a, i.atoms.b, k.atoms.a, k.atoms.b};
}

}  // namespace

// Each pair's energy goes in full to the four atoms' shares; summed per
// dipole first, then handed to its two atoms.
void Bonds::edipole()
{
    const std::vector<Site> sites = dipole_sites(*this, *atom);
    std::vector<double> share(sites.size(), 0.0);
    const double f = DIPOLE_DIPOLE / forcefield->dielectric;
    for_each_dipole_pair(sites, f, [&](size_t x, size_t y, const DipolePairGeometry& g, double c) {
        const double e = dipole_dipole_energy(g, c);
        derivs->e_elec += e;
        share[x] += e;
        share[y] += e;
    });
    for (size_t x = 0; x < sites.size(); ++x)
        for (int t : {sites[x].atoms.a, sites[x].atoms.b})
            atom->set_energy(t, atom->get_energy(t) + share[x]);
}

// The slopes by each dipole's vector and midpoint are summed per dipole,
// then handed to its two atoms.
void Bonds::edipole1()
{
    const std::vector<Site> sites = dipole_sites(*this, *atom);
    std::vector<Eigen::Vector3d> by_vec(sites.size(), Eigen::Vector3d::Zero());
    std::vector<Eigen::Vector3d> by_mid(sites.size(), Eigen::Vector3d::Zero());
    const double f = DIPOLE_DIPOLE / forcefield->dielectric;
    for_each_dipole_pair(sites, f, [&](size_t x, size_t y, const DipolePairGeometry& g, double c) {
        const DipolePairSlopes s = dipole_dipole_slopes(g, c);
        derivs->e_elec += s.energy;
        by_vec[x] += s.bi;
        by_vec[y] += s.bk;
        by_mid[x] += s.r;
        by_mid[y] -= s.r;
        derivs->virial_x += g.r.x() * s.r.x();
        derivs->virial_y += g.r.y() * s.r.y();
        derivs->virial_z += g.r.z() * s.r.z();
    });
    GradientArray& grad = derivs->g_elec;
    for (size_t x = 0; x < sites.size(); ++x) {
        const Eigen::Vector3d first = 0.5 * by_mid[x] - by_vec[x];
        const Eigen::Vector3d second = 0.5 * by_mid[x] + by_vec[x];
        for (int m = 0; m < 3; ++m) {
            grad[sites[x].atoms.a][m] += first[m];
            grad[sites[x].atoms.b][m] += second[m];
        }
    }
}

// Every pair that holds atom a, with the bond of a as the first; no in-use
// test, as the driver asks only for rows of atoms in use.
void Bonds::edipole2(int a)
{
    const double f = DIPOLE_DIPOLE / forcefield->dielectric;
    const std::vector<Site> sites = dipole_sites(*this, *atom);
    for (const Site& i : sites) {
        if (i.atoms.a != a && i.atoms.b != a)
            continue;
        for (const Site& k : sites) {
            DipolePairGeometry g;
            if (k.bond != i.bond && !share_atom(i.atoms, k.atoms) && pair_geometry(i, k, &g))
                add_atom_rows<4>(*derivs, pair_atoms(i, k), i.atoms.a == a ? 0 : 1,
                                 dipole_dipole(g, f * i.moment * k.moment));
        }
    }
}

void Bonds::edipole3()
{
    derivs->e_elec = 0.0;
    EnergyListing listing(logname, atom);
    if (!listing.is_open())
        return;
    listing.begin("Bond Dipole Terms",
                  "     At1       At2         At3       At4         Bmom-i  Bmom-j  Rik         Edd");
    const std::vector<Site> sites = dipole_sites(*this, *atom);
    const double f = DIPOLE_DIPOLE / forcefield->dielectric;
    for_each_dipole_pair(sites, f, [&](size_t x, size_t y, const DipolePairGeometry& g, double c) {
        const double e = dipole_dipole_energy(g, c);
        derivs->e_elec += e;
        if (!(std::fabs(e) > 0.2))
            return;
        const Site& i = sites[x];
        const Site& k = sites[y];
        listing.atoms("DD: ", {i.atoms.a, i.atoms.b, k.atoms.a, k.atoms.b},
                      {") - ", ") --  ", ") - ", ") : "});
        listing.values({i.moment, k.moment, g.r.norm()});
        listing.energy(e);
    });
}
