// The energy between the atoms' partial charges and the bond dipoles: each
// charge with every dipole whose atoms are neither the charged atom nor
// bonded to it, up to the charge cut-off between the charge and the bond's
// midpoint, tapered to 0 over the end of that range (cutoff_switch.h). All
// four passes take the same pairs, so the gradient and the Hessian rows are
// the energy's derivatives.

#include "energy/bond_dipole.h"
#include "energy/bonds.h"
#include "energy/coulomb.h"
#include "energy/cutoff_switch.h"
#include "energy/energylisting.h"
#include "energy/nonbond.h"
#include "forcefield/forcefield.h"
#include "model/atom.h"

namespace {

// Debye per elementary charge and angstrom.
constexpr double DEBYE = 4.8033324;

// The charged atom i is one of the dipole's atoms or bonded to one.
bool touches(const Atom& atom, int i, const PAIR& d)
{
    if (i == d.a || i == d.b)
        return true;
    for (const Partner p : atom.partners(i))
        if (p.atom == d.a || p.atom == d.b)
            return true;
    return false;
}

// Adds a pair's energy to the electrostatic sum and in full to the shares
// of the charged atom and both dipole atoms.
void add_energy(Atom& atom, Derivs& derivs, std::initializer_list<int> atoms, double e)
{
    derivs.e_elec += e;
    for (int t : atoms)
        atom.set_energy(t, atom.get_energy(t) + e);
}

}  // namespace

bool Nonbond::charge_dipole_pair(int i, int n, bool use_test, ChargeDipoleGeometry* g,
                                 double* c) const
{
    const double q = atom->get_charge(i);
    const PAIR d = bonds->get_idpl(n);
    if (q == 0.0 || !bonds->has_dipole(n) || touches(*atom, i, d))
        return false;
    if (use_test && !(atom->get_use(i) || atom->get_use(d.a) || atom->get_use(d.b)))
        return false;
    *g = charge_dipole_geometry(atom->get_coord(i), atom->get_coord(d.a), atom->get_coord(d.b));
    const double r2 = g->r.squaredNorm();
    // A charge on the midpoint, or a bond of no length, has no direction.
    if (!(r2 <= chrg_cutoff * chrg_cutoff) || r2 == 0.0 || g->b.squaredNorm() == 0.0)
        return false;
    *c = -Coulomb::ELECTRIC / (DEBYE * forcefield->dielectric) * q * bonds->get_bmom(n);
    return true;
}

template <class Visit>
void Nonbond::for_each_charge_dipole_pair(Visit visit) const
{
    if (!bonds)
        return;
    const int nbond = bonds->get_nbnd();
    for (int i = 0; i < atom->get_natom(); ++i) {
        if (atom->get_charge(i) == 0.0)
            continue;
        for (int n = 0; n < nbond; ++n) {
            ChargeDipoleGeometry g;
            double c = 0.0;
            if (charge_dipole_pair(i, n, true, &g, &c))
                visit(i, n, g, c);
        }
    }
}

void Nonbond::echrg_dipole()
{
    const CutoffSwitch cut(chrg_cutoff);
    for_each_charge_dipole_pair([&](int i, int n, const ChargeDipoleGeometry& g, double c) {
        const PAIR d = bonds->get_idpl(n);
        add_energy(*atom, *derivs, {i, d.a, d.b},
                   cut.energy(charge_dipole_energy(g, c), g.r.squaredNorm()));
    });
}

void Nonbond::echrg_dipole1()
{
    const CutoffSwitch cut(chrg_cutoff);
    for_each_charge_dipole_pair([&](int i, int n, const ChargeDipoleGeometry& g, double c) {
        const DipoleValue<3> v = charge_dipole(g, c, false, cut.taper(g.r.norm()));
        const PAIR d = bonds->get_idpl(n);
        derivs->e_elec += v.energy;
        add_atom_gradient<3>(derivs->g_elec, {i, d.a, d.b}, v);
    });
}

// Every pair that holds atom a: a as the charge, then a as an atom of a
// dipole, with each charge elsewhere.
void Nonbond::echrg_dipole2(int a)
{
    if (!bonds)
        return;
    const int nbond = bonds->get_nbnd();
    const CutoffSwitch cut(chrg_cutoff);
    ChargeDipoleGeometry g;
    double c = 0.0;
    if (atom->get_charge(a) != 0.0)
        for (int n = 0; n < nbond; ++n)
            if (charge_dipole_pair(a, n, false, &g, &c)) {
                const PAIR d = bonds->get_idpl(n);
                add_atom_rows<3>(*derivs, {a, d.a, d.b}, 0,
                                 charge_dipole(g, c, true, cut.taper(g.r.norm())));
            }
    // Only charged atoms make pairs, with the dipoles of a: during a
    // Hessian's rows both are found once, not by every row over every atom
    // and bond.
    std::vector<int> own_charged;
    std::vector<std::vector<int>> own_dipoles;
    if (!rows.active) {
        own_charged = charged_atoms();
        own_dipoles = dipoles_of_atoms();
    }
    const std::vector<int>& charged = rows.active ? rows.charged : own_charged;
    for (const int n : (rows.active ? rows.dipoles : own_dipoles)[a]) {
        const PAIR d = bonds->get_idpl(n);
        for (const int i : charged)
            if (charge_dipole_pair(i, n, false, &g, &c))
                add_atom_rows<3>(*derivs, {i, d.a, d.b}, d.a == a ? 1 : 2,
                                 charge_dipole(g, c, true, cut.taper(g.r.norm())));
    }
}

std::vector<std::vector<int>> Nonbond::dipoles_of_atoms() const
{
    std::vector<std::vector<int>> dipoles(atom->get_natom());
    for (int n = 0; bonds && n < bonds->get_nbnd(); ++n)
        if (bonds->has_dipole(n)) {
            const PAIR d = bonds->get_idpl(n);
            dipoles[d.a].push_back(n);
            dipoles[d.b].push_back(n);
        }
    return dipoles;
}

std::vector<int> Nonbond::charged_atoms() const
{
    std::vector<int> charged;
    for (int i = 0; i < atom->get_natom(); ++i)
        if (atom->get_charge(i) != 0.0)
            charged.push_back(i);
    return charged;
}

void Nonbond::echrg_dipole3()
{
    EnergyListing listing(logname, atom);
    if (!listing.is_open())
        return;
    listing.begin("Charge-Dipole Interactions ",
                  "      At1      At2     At3      q1        bmom         Rik          Eqq");
    const CutoffSwitch cut(chrg_cutoff);
    for_each_charge_dipole_pair([&](int i, int n, const ChargeDipoleGeometry& g, double c) {
        const double e = cut.energy(charge_dipole_energy(g, c), g.r.squaredNorm());
        const PAIR d = bonds->get_idpl(n);
        add_energy(*atom, *derivs, {i, d.a, d.b}, e);
        listing.atoms("QQ-DD: ", {i, d.a, d.b}, {") -- ", ") -  ", ") : "});
        listing.values({atom->get_charge(i), bonds->get_bmom(n), g.r.norm()});
        listing.energy(e);
    });
}
