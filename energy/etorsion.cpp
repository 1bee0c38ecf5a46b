// The torsion term: a three-term Fourier series for every torsion of the
// list and a harmonic pull of every restrained torsion towards its target.

#include "energy/derivs.h"
#include "energy/dihedral_geometry.h"
#include "energy/energylisting.h"
#include "energy/term_pass.h"
#include "energy/torsion_energy.h"
#include "energy/torsions.h"
#include "forcefield/forcefield.h"
#include "model/atom.h"
#include "model/fixed.h"

#include <iomanip>
#include <sstream>

namespace {

constexpr double ENERGY_RTRU = 0.001;   // energy, gradient and restraints
constexpr double LISTING_RTRU = 0.1;    // Fourier torsions in the listing and the Hessian

Eigen::Vector3d coord(const Atom& atom, int i) { return atom.get_coord(i); }

Dihedral measure(const Atom& atom, const QUAD& q)
{
    return dihedral(coord(atom, q.a), coord(atom, q.b), coord(atom, q.c), coord(atom, q.d));
}

bool taking_part(const Atom& atom, const QUAD& q)
{
    return atom.get_use(q.a) || atom.get_use(q.b) || atom.get_use(q.c) || atom.get_use(q.d);
}

bool holds(const QUAD& q, int p) { return q.a == p || q.b == p || q.c == p || q.d == p; }

}  // namespace

// Calls visit(n, q, value) for Fourier torsion n when its normal product
// exceeds the guard and it takes part; with an atom p >= 0, when it holds
// p instead, whatever the use flags (the Hessian driver tests p).
template <class Visit>
void Torsions::visit_torsion(int n, double guard, int p, Visit visit) const
{
    const QUAD& q = i14[n];
    if (p >= 0 ? !holds(q, p) : !taking_part(*atom, q))
        return;
    const Dihedral g = measure(*atom, q);
    if (g.rtru <= guard)
        return;
    const FourierBarriers f{V1[n], V2[n], V3[n], double(phase1[n]), double(phase2[n]),
                            double(phase3[n])};
    visit(n, q, torsion_fourier(g.cosine, g.sine, f, forcefield->torsionunit));
}

// The same for every torsion that takes part.
template <class Visit>
void Torsions::for_each_torsion(double guard, Visit visit) const
{
    for (int n = 0; n < get_ntor(); ++n)
        visit_torsion(n, guard, -1, visit);
}

// Calls visit(-1, q, value) for every committed torsion restraint on
// atoms of this molecule that takes part and is not nearly linear.
template <class Visit>
void Torsions::for_each_restraint(Visit visit) const
{
    const double unit = forcefield->torsionunit;
    const int natom = atom->get_natom();
    auto present = [natom](int x) { return x >= 0 && x < natom; };
    for (int k = 0; k < fixed->get_nfix_dihed(); ++k) {
        QUAD q;
        double target;
        fixed->get_fixed_tor(k, &q.a, &q.b, &q.c, &q.d, &target);
        if (!present(q.a) || !present(q.b) || !present(q.c) || !present(q.d) ||
            !taking_part(*atom, q))
            continue;
        const Dihedral g = measure(*atom, q);
        if (g.rtru <= ENERGY_RTRU)
            continue;
        const double d = restraint_offset(signed_degrees(g.cosine, g.sine), target);
        visit(-1, q, torsion_restraint(d, unit));
    }
}

void Torsions::add_shares(const QUAD& q, double e) const
{
    for (int x : {q.a, q.b, q.c, q.d})
        atom->set_energy(x, atom->get_energy(x) + e);
}

void Torsions::etorsion()
{
    TermPass pass(shares, atom->get_natom(), get_ntor(), nullptr);
    pass.run([&](TermShare& s, int torsion) {
        visit_torsion(torsion, ENERGY_RTRU, -1, [&](int, const QUAD& q, const TorsionValue& v) {
            s.energy += v.energy;
            for (int x : {q.a, q.b, q.c, q.d})
                s.add_atom_energy(x, v.energy);
        });
    });
    pass.finish(derivs, &derivs->e_torsion,
                [this](int i, double e) { atom->set_energy(i, atom->get_energy(i) + e); });
    for_each_restraint([this](int, const QUAD& q, const TorsionValue& v) {
        derivs->e_torsion += v.energy;
        add_shares(q, v.energy);
    });
}

void Torsions::add_gradient(TermShare& s, const QUAD& q, double dedphi, bool virial) const
{
    const Eigen::Vector3d a = coord(*atom, q.a), b = coord(*atom, q.b), c = coord(*atom, q.c),
                          d = coord(*atom, q.d);
    const Eigen::Matrix<double, 12, 1> g = dedphi * dihedral_derivatives(a, b, c, d, false).first;
    const int at[4] = {q.a, q.b, q.c, q.d};
    for (int k = 0; k < 4; ++k)
        s.add_gradient(at[k], g.segment<3>(3 * k));
    if (!virial)
        return;
    const Eigen::Vector3d ba = b - a, cb = c - b, dc = d - c;
    const Eigen::Vector3d ga = g.segment<3>(0), gc = g.segment<3>(6), gd = g.segment<3>(9);
    s.add_virial(Eigen::Vector3d::Ones(),
                 cb.cwiseProduct(gc + gd) - ba.cwiseProduct(ga) + dc.cwiseProduct(gd));
}

void Torsions::etorsion1()
{
    TermPass pass(shares, atom->get_natom(), get_ntor(), &derivs->g_torsion);
    pass.run([&](TermShare& s, int torsion) {
        visit_torsion(torsion, ENERGY_RTRU, -1, [&](int, const QUAD& q, const TorsionValue& v) {
            s.energy += v.energy;
            add_gradient(s, q, v.dedphi, true);
        });
    });
    pass.finish(derivs, &derivs->e_torsion);
    // The restraints are few: one pass of one thread.
    TermPass restraints(shares, 0, 1, &derivs->g_torsion);
    restraints.run([&](TermShare& s, int) {
        for_each_restraint([&](int, const QUAD& q, const TorsionValue& v) {
            s.energy += v.energy;
            add_gradient(s, q, v.dedphi, false);
        });
    });
    restraints.finish(derivs, &derivs->e_torsion);
}

// The rows of p: dE/dphi d2phi + d2E/dphi2 dphi dphi^T over the twelve
// coordinates of the torsion.
void Torsions::add_hessian_rows(int p, const QUAD& q, double dedphi, double d2edphi2)
{
    const DihedralDerivatives t = dihedral_derivatives(
        coord(*atom, q.a), coord(*atom, q.b), coord(*atom, q.c), coord(*atom, q.d), true);
    const int at[4] = {q.a, q.b, q.c, q.d};
    const int row = 3 * (p == q.a ? 0 : p == q.b ? 1 : p == q.c ? 2 : 3);
    const std::array<HessianRows*, 3> rows = derivs->rows();
    for (int u = 0; u < 3; ++u) {
        const Eigen::Matrix<double, 1, 12> h =
            dedphi * t.second.row(row + u) + d2edphi2 * t.first[row + u] * t.first.transpose();
        for (int j = 0; j < 4; ++j)
            for (int m = 0; m < 3; ++m)
                (*rows[u])[at[j]][m] += h[3 * j + m];
    }
}

void Torsions::etorsion2(int p)
{
    auto add = [this, p](int, const QUAD& q, const TorsionValue& v) {
        add_hessian_rows(p, q, v.dedphi, v.d2edphi2);
    };
    for (int n : torsion_entries_of(p))
        visit_torsion(n, LISTING_RTRU, p, add);
    // The restraints' rows are the second derivatives of their energy by
    // the signed angle, as the energy and gradient measure it.
    for_each_restraint([this, p](int, const QUAD& q, const TorsionValue& v) {
        if (holds(q, p))
            add_hessian_rows(p, q, v.dedphi, v.d2edphi2);
    });
}

void Torsions::etorsion3()
{
    EnergyListing listing(logname, atom);
    if (!listing.is_open())
        return;
    listing.begin("Torsion Terms",
                  "        At1      At2      At3         At4             Types          Angle     "
                  "V1      V2        V3         Etor");
    auto types = [this](const QUAD& q) {
        std::ostringstream s;
        for (int x : {q.a, q.b, q.c, q.d})
            s << std::setw(5) << atom->get_type(x);
        return s.str() + " : ";
    };
    auto line = [&](const char* tag, const QUAD& q, std::initializer_list<double> values, double e) {
        derivs->e_torsion += e;
        add_shares(q, e);
        listing.atoms(tag, {q.a, q.b, q.c, q.d});
        listing.text(types(q));
        listing.values(values);
        listing.energy(e);
    };
    for_each_torsion(LISTING_RTRU, [&](int n, const QUAD& q, const TorsionValue& v) {
        line("Tor: ", q, {atom->dihdrl(q.a, q.b, q.c, q.d), V1[n], V2[n], V3[n]}, v.energy);
    });
    for_each_restraint([&](int, const QUAD& q, const TorsionValue& v) {
        line("FxTor: ", q, {atom->dihdrl(q.a, q.b, q.c, q.d), TORSION_RESTRAINT_CONSTANT},
             v.energy);
    });
}
