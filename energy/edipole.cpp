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

bool share_atom(const PAIR& d, const PAIR& e)
{
    return d.a == e.a || d.a == e.b || d.b == e.a || d.b == e.b;
}

std::array<int, 4> pair_atoms(const PAIR& d, const PAIR& e) { return {d.a, d.b, e.a, e.b}; }

}  // namespace

std::vector<int> Bonds::counted_dipoles() const
{
    std::vector<int> list;
    for (int n = 0; n < get_nbnd(); ++n)
        if (has_dipole(n) && std::fabs(bmom[n]) > MIN_MOMENT)
            list.push_back(n);
    return list;
}

DipolePairGeometry Bonds::dipole_geometry(const PAIR& di, const PAIR& dk) const
{
    return dipole_pair_geometry(atom->get_coord(di.a), atom->get_coord(di.b),
                                atom->get_coord(dk.a), atom->get_coord(dk.b));
}

double Bonds::dipole_factor() const { return DIPOLE_DIPOLE / forcefield->dielectric; }

template <class Visit>
void Bonds::for_each_dipole_pair(Visit visit) const
{
    const std::vector<int> dipoles = counted_dipoles();
    const double f = dipole_factor();
    auto used = [this](const PAIR& d) { return atom->get_use(d.a) || atom->get_use(d.b); };
    for (size_t x = 0; x < dipoles.size(); ++x) {
        const int i = dipoles[x];
        const PAIR di = idpl[i];
        for (size_t y = x + 1; y < dipoles.size(); ++y) {
            const int k = dipoles[y];
            const PAIR dk = idpl[k];
            if (share_atom(di, dk) || !(used(di) || used(dk)))
                continue;
            const DipolePairGeometry g = dipole_geometry(di, dk);
            // Coinciding midpoints leave the pair's direction undefined.
            if (g.r.squaredNorm() > 0.0)
                visit(i, k, g, f * bmom[i] * bmom[k]);
        }
    }
}

void Bonds::edipole()
{
    for_each_dipole_pair([this](int i, int k, const DipolePairGeometry& g, double c) {
        const double e = dipole_dipole_energy(g, c);
        derivs->e_elec += e;
        for (int t : pair_atoms(idpl[i], idpl[k]))
            atom->set_energy(t, atom->get_energy(t) + e);
    });
}

void Bonds::edipole1()
{
    for_each_dipole_pair([this](int i, int k, const DipolePairGeometry& g, double c) {
        const DipoleValue<4> v = dipole_dipole(g, c, false);
        derivs->e_elec += v.energy;
        add_atom_gradient<4>(derivs->g_elec, pair_atoms(idpl[i], idpl[k]), v);
        // The two atoms of bond i together feel dE/dr.
        const Eigen::Vector3d dedr = v.first.segment<3>(0) + v.first.segment<3>(3);
        derivs->virial_x += g.r.x() * dedr.x();
        derivs->virial_y += g.r.y() * dedr.y();
        derivs->virial_z += g.r.z() * dedr.z();
    });
}

void Bonds::edipole2(int a)
{
    const std::vector<int> dipoles = counted_dipoles();
    const double f = dipole_factor();
    for (int i : dipoles) {
        const PAIR di = idpl[i];
        if (di.a != a && di.b != a)
            continue;
        for (int k : dipoles) {
            const PAIR dk = idpl[k];
            if (k == i || share_atom(di, dk))
                continue;
            const DipolePairGeometry g = dipole_geometry(di, dk);
            if (g.r.squaredNorm() > 0.0)
                add_atom_rows<4>(*derivs, pair_atoms(di, dk), di.a == a ? 0 : 1,
                              dipole_dipole(g, f * bmom[i] * bmom[k], true));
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
    for_each_dipole_pair([&](int i, int k, const DipolePairGeometry& g, double c) {
        const double e = dipole_dipole_energy(g, c);
        derivs->e_elec += e;
        if (!(std::fabs(e) > 0.2))
            return;
        const PAIR di = idpl[i], dk = idpl[k];
        listing.atoms("DD: ", {di.a, di.b, dk.a, dk.b}, {") - ", ") --  ", ") - ", ") : "});
        listing.values({bmom[i], bmom[k], g.r.norm()});
        listing.energy(e);
    });
}
