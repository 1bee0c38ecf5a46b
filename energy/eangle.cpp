// The angle-bending term over the angle list and the user's angle
// restraints. At centres with an out-of-plane term (except under MMFF94) the
// angle is measured at the foot of the centre on the plane of the two ends
// and the fourth atom. Such an in-plane angle feels nothing of a centre
// pushed far out of that plane, where the true angle closes while the
// projected one stays: an NH2 folded onto its own group's oxygen sat there
// (urea's H-N-H 78 degrees). Past a gap of FOLD_ALLOWANCE between the two the
// angle's own constant bends the gap back, harmonically; ordinary
// pyramidal centres stay within it and feel nothing.

#include "energy/angle_bend.h"
#include "energy/angle_geometry.h"
#include "energy/angles.h"
#include "energy/derivs.h"
#include "energy/energylisting.h"
#include "energy/term_pass.h"
#include "energy/forward_difference.h"
#include "forcefield/forcefield.h"
#include "model/atom.h"
#include "model/fixed.h"

#include <Eigen/Geometry>

namespace {

constexpr double ENERGY_ARM2 = 0.01;        // squared arm lengths, energy pass
constexpr double LISTING_ARM2 = 0.1;        // and listing pass
constexpr double INPLANE_STEP = 1e-7;       // forward difference of in-plane gradients
constexpr double MMFF_LINEAR_UNIT = 143.9325;  // md A per rad^2 to kcal/mol
constexpr double FOLD_ALLOWANCE = 15.0;     // degrees of in-plane less true angle

enum EntryKind { ORDINARY, INPLANE, RESTRAINT };

struct Restraint {
    int a, b, c;
    double target, k;
    Eigen::Vector3d ra, rc;  // arms from the centre b
};

}  // namespace

// An angle as measured: its atoms, vertex and arms; for an in-plane angle
// also the normal n of the plane through a, c, d and the parameter t of the
// projected centre p = b + t n; the true arms from b always.
struct Angles::Measured {
    int a, b, c, d;
    bool inplane;
    Eigen::Vector3d p, ra, rc, n, ta, tc;
    double t;
};

Eigen::Vector3d Angles::coord(int x, const Moved& moved) const
{
    return x == moved.atom ? moved.at : atom->get_coord(x);
}

bool Angles::measure(int k, Measured* m, const Moved& moved) const
{
    const QUAD q = i13[k];
    m->a = q.a;
    m->b = q.b;
    m->c = q.c;
    m->d = q.d;
    m->inplane = angin[k] == 1 && forcefield->field() != Field::MMFF94 && q.d >= 0;
    const Eigen::Vector3d a = coord(q.a, moved);
    const Eigen::Vector3d b = coord(q.b, moved);
    const Eigen::Vector3d c = coord(q.c, moved);
    if (!m->inplane) {
        m->p = b;
    } else {
        const Eigen::Vector3d d = coord(q.d, moved);
        m->n = (a - d).cross(c - d);
        const double n2 = m->n.squaredNorm();
        if (n2 == 0.0)
            return false;
        m->t = -m->n.dot(b - d) / n2;
        m->p = b + m->t * m->n;
    }
    m->ra = a - m->p;
    m->rc = c - m->p;
    m->ta = a - b;
    m->tc = c - b;
    return true;
}

// MMFF94 bends the angles at its linear centres (two positions) by the
// cosine form, every other angle by the polynomial in the deviation.
bool Angles::linear_form(int n) const
{
    return forcefield->field() == Field::MMFF94 && n < static_cast<int>(linear_centre.size()) &&
           linear_centre[n];
}

BendValue Angles::bend(int n, double theta, const BendForm& form) const
{
    if (linear_form(n))
        return linear_bend(theta, acon[n], MMFF_LINEAR_UNIT);
    return angle_bend(theta - anat[n], acon[n], form);
}

void Angles::add_shares(int a, int b, int c, double e) const
{
    for (int x : {a, b, c})
        atom->set_energy(x, atom->get_energy(x) + e);
}

namespace {

// The energy and slope of the fold guard of an in-plane angle at its
// projected and true angles.
BendValue fold_guard(double projected, double true_angle, double k, const ForceField& ff)
{
    const double excess = projected - true_angle - FOLD_ALLOWANCE;
    if (excess <= 0.0)
        return {0.0, 0.0, 0.0};
    const double uk = ff.angleunit * k;
    return {uk * excess * excess, 2.0 * uk * excess, 2.0 * uk};
}

BendForm bend_form(const ForceField& ff)
{
    return {ff.angleunit, ff.anglecubic, ff.anglequartic, ff.anglepentic, ff.anglesextic};
}

BendForm harmonic_form(const ForceField& ff) { return {ff.angleunit, 0.0, 0.0, 0.0, 0.0}; }

// The committed angle restraints on atoms of this molecule, with their arms.
std::vector<Restraint> restraints(const Fixed& fixed, const Atom& atom)
{
    std::vector<Restraint> list;
    const int natom = atom.get_natom();
    auto present = [natom](int x) { return x >= 0 && x < natom; };
    for (int k = 0; k < fixed.get_nfix_angle(); ++k) {
        Restraint r;
        fixed.get_fixed_angle(k, &r.a, &r.b, &r.c, &r.target, &r.k);
        if (!present(r.a) || !present(r.b) || !present(r.c))
            continue;
        r.ra = atom.get_coord(r.a) - atom.get_coord(r.b);
        r.rc = atom.get_coord(r.c) - atom.get_coord(r.b);
        list.push_back(r);
    }
    return list;
}

bool taking_part(const Atom& atom, int a, int b, int c)
{
    return atom.get_use(a) || atom.get_use(b) || atom.get_use(c);
}

void add_row(GradientArray& g, int i, const Eigen::Vector3d& v)
{
    for (int m = 0; m < 3; ++m)
        g[i][m] += v[m];
}

}  // namespace

// Calls visit(kind, a, b, c, theta, theta0, k, energy) for every angle and
// then every restraint of which an end or the centre takes part and whose
// squared arm lengths exceed the guard (for restraints always ENERGY_ARM2).
template <class Visit>
void Angles::for_each_bend(double angle_guard, Visit visit) const
{
    for (int n = 0; n < get_nang(); ++n)
        visit_bend(n, angle_guard, visit);
    visit_bend_restraints(visit);
}

// The same for angle n alone.
template <class Visit>
void Angles::visit_bend(int n, double angle_guard, Visit& visit) const
{
    Measured m;
    if (!measure(n, &m) || !taking_part(*atom, m.a, m.b, m.c))
        return;
    if (m.ra.squaredNorm() <= angle_guard || m.rc.squaredNorm() <= angle_guard)
        return;
    const double theta = bond_angle(m.ra, m.rc);
    double e = bend(n, theta, bend_form(*forcefield)).energy;
    if (m.inplane)
        e += fold_guard(theta, bond_angle(m.ta, m.tc), acon[n], *forcefield).energy;
    visit(m.inplane ? INPLANE : ORDINARY, m.a, m.b, m.c, theta, anat[n], acon[n], e);
}

// The same for the restraints alone.
template <class Visit>
void Angles::visit_bend_restraints(Visit& visit) const
{
    const BendForm harmonic = harmonic_form(*forcefield);
    for (const Restraint& r : restraints(*fixed, *atom)) {
        if (!taking_part(*atom, r.a, r.b, r.c))
            continue;
        if (r.ra.squaredNorm() <= ENERGY_ARM2 || r.rc.squaredNorm() <= ENERGY_ARM2)
            continue;
        const double theta = bond_angle(r.ra, r.rc);
        visit(RESTRAINT, r.a, r.b, r.c, theta, r.target, r.k,
              angle_bend(theta - r.target, r.k, harmonic).energy);
    }
}

void Angles::eangle()
{
    TermPass pass(shares, atom->get_natom(), get_nang(), nullptr);
    pass.run([&](TermShare& s, int n) {
        auto add = [&](int, int a, int b, int c, double, double, double, double e) {
            s.energy += e;
            for (int x : {a, b, c})
                s.add_atom_energy(x, e);
        };
        visit_bend(n, ENERGY_ARM2, add);
    });
    pass.finish(derivs, &derivs->e_angle,
                [this](int i, double e) { atom->set_energy(i, atom->get_energy(i) + e); });
    auto add = [this](int, int a, int b, int c, double, double, double, double e) {
        derivs->e_angle += e;
        add_shares(a, b, c, e);
    };
    visit_bend_restraints(add);
}

void Angles::eangle3()
{
    EnergyListing listing(logname, atom);
    if (!listing.is_open())
        return;
    listing.begin("Angle Terms ",
                  "             At1      At2        At3       Angle     Thet0   Tconst    Ebend");
    for_each_bend(LISTING_ARM2, [&](int kind, int a, int b, int c, double theta, double theta0,
                                    double k, double e) {
        derivs->e_angle += e;
        add_shares(a, b, c, e);
        const char* tag = kind == ORDINARY ? "Angle 1-3: " : kind == INPLANE ? "Angle InP: "
                                                                              : "Fixed Angle: ";
        listing.line(tag, {a, b, c}, {theta, theta0, k}, e);
    });
}

// The gradient of one in-plane angle on a, b, c and d: at fixed p first
// (ga, gc, the slopes of the projected angle by its ends), then carried
// through the dependence of p on all four atoms.
static void inplane_gradient(const Eigen::Vector3d& a, const Eigen::Vector3d& b,
                             const Eigen::Vector3d& c, const Eigen::Vector3d& d,
                             const Eigen::Vector3d& ga, const Eigen::Vector3d& gc,
                             const Eigen::Vector3d& n, double t, Eigen::Vector3d g[4])
{
    const Eigen::Vector3d gp = -(ga + gc);
    const double e = gp.dot(n) / n.squaredNorm();
    const Eigen::Vector3d ad = a - d, bd = b - d, cd = c - d;
    g[0] = ga + t * cd.cross(gp) + (bd.cross(cd) + 2.0 * t * n.cross(cd)) * e;
    g[1] = gp;
    g[2] = gc + t * gp.cross(ad) + (ad.cross(bd) + 2.0 * t * ad.cross(n)) * e;
    g[3] = -(g[0] + g[1] + g[2]);
}

// The gradient of an in-plane angle with its fold guard: the bend's slope
// and the guard's on the projected angle, less the guard's on the true one.
// A straight projected angle closes away from the fourth atom, within the
// plane, as the trigonal centre is bent.
static void guarded_gradient(const Eigen::Vector3d& a, const Eigen::Vector3d& b,
                             const Eigen::Vector3d& c, const Eigen::Vector3d& d,
                             const Eigen::Vector3d& ra, const Eigen::Vector3d& rc,
                             const Eigen::Vector3d& n, double t, double dedd, double guard,
                             Eigen::Vector3d g[4])
{
    const Eigen::Vector3d p = b + t * n;
    const AngleDerivatives projected = bond_angle_derivatives(ra, rc, false, p - d);
    const double slope = dedd + guard;
    inplane_gradient(a, b, c, d, slope * projected.first.segment<3>(0),
                     slope * projected.first.segment<3>(6), n, t, g);
    if (guard == 0.0)
        return;
    const AngleDerivatives u = bond_angle_derivatives(a - b, c - b, false);
    for (int k = 0; k < 3; ++k)
        g[k] -= guard * u.first.segment<3>(3 * k);
}

void Angles::eangle1()
{
    const BendForm form = bend_form(*forcefield);
    GradientArray& grad = derivs->g_angle;
    TermPass pass(shares, atom->get_natom(), get_nang(), &grad);
    pass.run([&](TermShare& s, int n) {
        Measured m;
        if (!measure(n, &m) || !taking_part(*atom, m.a, m.b, m.c))
            return;
        const double theta = bond_angle(m.ra, m.rc);
        const BendValue v = bend(n, theta, form);
        s.energy += v.energy;
        const BendValue f = m.inplane ? fold_guard(theta, bond_angle(m.ta, m.tc), acon[n], *forcefield)
                                      : BendValue{};
        s.energy += f.energy;
        if (m.inplane) {
            const Eigen::Vector3d d = atom->get_coord(m.d);
            Eigen::Vector3d g[4];
            guarded_gradient(atom->get_coord(m.a), atom->get_coord(m.b), atom->get_coord(m.c), d,
                             m.ra, m.rc, m.n, m.t, v.dedd, f.dedd, g);
            const int at[4] = {m.a, m.b, m.c, m.d};
            for (int k = 0; k < 4; ++k)
                s.add_gradient(at[k], g[k]);
            s.add_virial(atom->get_coord(m.a) - d, g[0]);
            s.add_virial(atom->get_coord(m.b) - d, g[1]);
            s.add_virial(atom->get_coord(m.c) - d, g[2]);
            return;
        }
        const AngleDerivatives t = angle_slopes(m.a, m.b, m.c, m.ra, m.rc, false);
        const Eigen::Vector3d ga = v.dedd * t.first.segment<3>(0);
        const Eigen::Vector3d gc = v.dedd * t.first.segment<3>(6);
        s.add_gradient(m.a, ga);
        s.add_gradient(m.b, v.dedd * t.first.segment<3>(3));
        s.add_gradient(m.c, gc);
        s.add_virial(m.ra, ga);
        s.add_virial(m.rc, gc);
    });
    pass.finish(derivs, &derivs->e_angle);
    const BendForm harmonic = harmonic_form(*forcefield);
    for (const Restraint& r : restraints(*fixed, *atom)) {
        if (!taking_part(*atom, r.a, r.b, r.c))
            continue;
        const AngleDerivatives t = angle_slopes(r.a, r.b, r.c, r.ra, r.rc, false);
        const BendValue v = angle_bend(t.theta - r.target, r.k, harmonic);
        derivs->e_angle += v.energy;
        add_row(grad, r.a, v.dedd * t.first.segment<3>(0));
        add_row(grad, r.b, v.dedd * t.first.segment<3>(3));
        add_row(grad, r.c, v.dedd * t.first.segment<3>(6));
    }
}

namespace {

// Adds atom i's rows of an angle's 9 x 9 second derivatives over a, b, c.
void add_hessian_rows(Derivs* derivs, int i, int a, int b, int c, const Eigen::Matrix<double, 9, 9>& h)
{
    const int at[3] = {a, b, c};
    const int row = i == a ? 0 : i == b ? 3 : 6;
    const std::array<HessianRows*, 3> rows = derivs->rows();
    for (int u = 0; u < 3; ++u)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                (*rows[u])[at[j]][k] += h(row + u, 3 * j + k);
}

}  // namespace

void Angles::add_analytic_hessian(int i, int a, int b, int c, double dedd, double d2edd2)
{
    const Eigen::Vector3d ra = atom->get_coord(a) - atom->get_coord(b);
    const Eigen::Vector3d rc = atom->get_coord(c) - atom->get_coord(b);
    const AngleDerivatives t = angle_slopes(a, b, c, ra, rc, true);
    add_hessian_rows(derivs, i, a, b, c, dedd * t.second + d2edd2 * t.first * t.first.transpose());
}

void Angles::eangle2b(int n, const Moved& moved, GradientArray& grad) const
{
    const QUAD q = i13[n];
    for (int x : {q.a, q.b, q.c, q.d})
        grad[x] = {0.0, 0.0, 0.0};
    Measured m;
    if (!measure(n, &m, moved))
        return;
    const double theta = bond_angle(m.ra, m.rc);
    const BendValue v = bend(n, theta, bend_form(*forcefield));
    const BendValue f = fold_guard(theta, bond_angle(m.ta, m.tc), acon[n], *forcefield);
    Eigen::Vector3d g[4];
    guarded_gradient(coord(m.a, moved), coord(m.b, moved), coord(m.c, moved), coord(m.d, moved),
                     m.ra, m.rc, m.n, m.t, v.dedd, f.dedd, g);
    const int at[4] = {m.a, m.b, m.c, m.d};
    for (int k = 0; k < 4; ++k)
        add_row(grad, at[k], g[k]);
}

void Angles::eangle2(int i)
{
    const BendForm form = bend_form(*forcefield);
    for (int n : angle_entries_of(i)) {
        const QUAD q = i13[n];
        if (q.a != i && q.b != i && q.c != i && q.d != i)
            continue;
        Measured m;
        if (!measure(n, &m))
            continue;
        if (!m.inplane) {
            if (q.d == i)
                continue;
            // The cosine form of a linear centre has a Hessian also at 180
            // degrees, where the bend of a linear molecule lives.
            if (linear_form(n)) {
                add_hessian_rows(derivs, i, q.a, q.b, q.c,
                                 MMFF_LINEAR_UNIT * acon[n] * cosine_second_derivatives(m.ra, m.rc));
                continue;
            }
            const BendValue v = bend(n, bond_angle(m.ra, m.rc), form);
            add_analytic_hessian(i, q.a, q.b, q.c, v.dedd, v.d2edd2);
            continue;
        }
        const int at[4] = {q.a, q.b, q.c, q.d};
        add_forward_difference_rows(*atom, *derivs, i, at, 4, INPLANE_STEP,
                                    [this, n, i](const Eigen::Vector3d& x, GradientArray& g) {
                                        eangle2b(n, {i, x}, g);
                                    });
    }
    const BendForm harmonic = harmonic_form(*forcefield);
    for (const Restraint& r : restraints(*fixed, *atom)) {
        if (r.a != i && r.b != i && r.c != i)
            continue;
        const BendValue v = angle_bend(bond_angle(r.ra, r.rc) - r.target, r.k, harmonic);
        add_analytic_hessian(i, r.a, r.b, r.c, v.dedd, v.d2edd2);
    }
}
