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
#include <utility>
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

// The twofold term a paired torsion shares with its partner m (-1 for none),
// by the sum of their angles.
struct PairedTwofold {
    int m = -1;
    TorsionValue value{0.0, 0.0, 0.0};
};

// Calls visit(n, q, value, paired) for Fourier torsion n when its normal
// product exceeds the guard and it or its partner takes part; with an atom
// p >= 0, when one of them holds p instead, whatever the use flags (the
// Hessian driver tests p). A paired torsion's own value leaves out its
// twofold term unless the partner's normal product is within the guard.
template <class Visit>
void Torsions::visit_torsion(int n, double guard, int p, Visit visit) const
{
    const QUAD& q = i14[n];
    const int m = partner[n];
    const bool counts = p >= 0 ? holds(q, p) || (m >= 0 && holds(i14[m], p))
                               : taking_part(*atom, q) || (m >= 0 && taking_part(*atom, i14[m]));
    if (!counts)
        return;
    const Dihedral g = measure(*atom, q);
    if (g.rtru <= guard)
        return;
    const double unit = forcefield->torsionunit;
    PairedTwofold paired;
    double v2 = V2[n];
    if (m >= 0) {
        const Dihedral h = measure(*atom, i14[m]);
        if (h.rtru > guard) {
            paired = {m, torsion_paired_twofold(g.cosine, g.sine, h.cosine, h.sine, V2[n],
                                                phase2[n], unit)};
            v2 = 0.0;
        }
    }
    const FourierBarriers f{V1[n], v2, V3[n], double(phase1[n]), double(phase2[n]),
                            double(phase3[n])};
    visit(n, q, torsion_fourier(g.cosine, g.sine, f, unit), paired);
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
        visit_torsion(torsion, ENERGY_RTRU, -1,
                      [&](int, const QUAD& q, const TorsionValue& v, const PairedTwofold& paired) {
                          const double e = v.energy + paired.value.energy;
                          s.energy += e;
                          for (int x : {q.a, q.b, q.c, q.d})
                              s.add_atom_energy(x, e);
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
        visit_torsion(torsion, ENERGY_RTRU, -1,
                      [&](int, const QUAD& q, const TorsionValue& v, const PairedTwofold& paired) {
                          s.energy += v.energy + paired.value.energy;
                          add_gradient(s, q, v.dedphi + paired.value.dedphi, true);
                          if (paired.m >= 0)
                              add_gradient(s, i14[paired.m], paired.value.dedphi, true);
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

// The rows of p from the outer product dphi_row dphi_column^T.
void Torsions::add_outer_rows(int p, const QUAD& row, const QUAD& column, double d2edphi2)
{
    auto first = [this](const QUAD& q) {
        return dihedral_derivatives(coord(*atom, q.a), coord(*atom, q.b), coord(*atom, q.c),
                                    coord(*atom, q.d), false)
            .first;
    };
    const Eigen::Matrix<double, 12, 1> r = first(row), c = first(column);
    const int at[4] = {column.a, column.b, column.c, column.d};
    const int k = 3 * (p == row.a ? 0 : p == row.b ? 1 : p == row.c ? 2 : 3);
    const std::array<HessianRows*, 3> rows = derivs->rows();
    for (int u = 0; u < 3; ++u)
        for (int j = 0; j < 4; ++j)
            for (int m = 0; m < 3; ++m)
                (*rows[u])[at[j]][m] += d2edphi2 * r[k + u] * c[3 * j + m];
}

// The rows of p of a term in the sum s of the angles of q and r: dE/ds
// (d2phi_q + d2phi_r) + d2E/ds2 (dphi_q + dphi_r)(dphi_q + dphi_r)^T.
void Torsions::add_pair_hessian_rows(int p, const QUAD& q, const QUAD& r, double dedsum,
                                     double d2edsum2)
{
    for (const auto& [row, column] : {std::pair{&q, &r}, std::pair{&r, &q}}) {
        if (!holds(*row, p))
            continue;
        add_hessian_rows(p, *row, dedsum, d2edsum2);
        add_outer_rows(p, *row, *column, d2edsum2);
    }
}

void Torsions::etorsion2(int p)
{
    auto add = [this, p](int, const QUAD& q, const TorsionValue& v, const PairedTwofold& paired) {
        if (holds(q, p))
            add_hessian_rows(p, q, v.dedphi, v.d2edphi2);
        if (paired.m >= 0)
            add_pair_hessian_rows(p, q, i14[paired.m], paired.value.dedphi,
                                  paired.value.d2edphi2);
    };
    // A paired torsion's rows hold its partner's atoms too.
    for (int n : torsion_entries_of(p)) {
        visit_torsion(n, LISTING_RTRU, p, add);
        const int m = partner[n];
        if (m >= 0 && !holds(i14[m], p))
            visit_torsion(m, LISTING_RTRU, p, add);
    }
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
    for_each_torsion(LISTING_RTRU, [&](int n, const QUAD& q, const TorsionValue& v,
                                       const PairedTwofold& paired) {
        line("Tor: ", q, {atom->dihdrl(q.a, q.b, q.c, q.d), V1[n], V2[n], V3[n]},
             v.energy + paired.value.energy);
    });
    for_each_restraint([&](int, const QUAD& q, const TorsionValue& v) {
        line("FxTor: ", q, {atom->dihdrl(q.a, q.b, q.c, q.d), TORSION_RESTRAINT_CONSTANT},
             v.energy);
    });
}
