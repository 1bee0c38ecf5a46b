#include "energy/hbond.h"

#include "energy/derivs.h"
#include "energy/energylisting.h"
#include "energy/hydrogen_bond.h"
#include "energy/term_pass.h"
#include "forcefield/forcefield.h"
#include "forcefield/parameters.h"
#include "model/atom.h"
#include "model/messages.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

const int LONE_PAIR = 20;
// Added to the hydrogen's radius for the pair radius. With 0.2 the repulsive
// wall stood at 1.1 A from the lone pair and hydrogen bonds came out 0.2-0.3 A
// short of the S66 dimers (water, methanol, N-methylacetamide); 0.7 puts
// them within 0.05 A with the lone-pair weights of the MMX file.
constexpr double RADIUS_INCREMENT = 0.7;

bool is_polar_hydrogen(int mmx_type)
{
    return mmx_type == 21 || mmx_type == 23 || mmx_type == 24 || mmx_type == 28;
}

// The geometry of one pair: u from the lone pair to the hydrogen, v from
// the hydrogen's parent to the lone pair's parent.
struct PairGeometry {
    double u[3], v[3];
    double r, l;
};

}  // namespace

HBond::HBond(Atom* atom, Parameters* parameters, ForceField* forcefield, Derivs* derivs,
             std::string logname)
    : atom(atom), parameters(parameters), forcefield(forcefield), derivs(derivs),
      logname(std::move(logname))
{
    int hydrogens = 0, lone_pairs = 0;
    for (int i = 0; i < atom->get_natom(); ++i) {
        const int t = atom->get_mmx_type(i);
        hydrogens += is_polar_hydrogen(t) ? 1 : 0;
        lone_pairs += t == LONE_PAIR ? 1 : 0;
    }
    // Counted wide: the product passes an int's range long before memory
    // runs out on a large structure.
    const std::int64_t possible = std::int64_t(hydrogens) * lone_pairs;
    max_pairs = static_cast<int>(std::min<std::int64_t>(possible, std::numeric_limits<int>::max()));
    forcefield->set_use_hbond(max_pairs > 0 ? 1 : 0);
    if (max_pairs == 0)
        return;
    get_hbonds();
}

void HBond::get_hbonds()
{
    npairs = 0;
    pairs.clear();
    const int n = atom->get_natom();
    // The lone pairs with a parent, in atom order, which every hydrogen
    // pairs with but for those on its own parent.
    std::vector<int> lone_pairs;
    for (int j = 0; j < n; ++j)
        if (atom->get_mmx_type(j) == LONE_PAIR && atom->get_iat(j, 0) >= 0)
            lone_pairs.push_back(j);
    // The per-pair columns hold the pairs found, which khbond fills.
    auto size_columns = [this]() {
        lpd.assign(npairs, 0);
        ihtyp.assign(npairs, 0);
        radius.assign(npairs, 0.0);
        eps.assign(npairs, 0.0);
    };
    for (int i = 0; i < n; ++i) {
        const int p = atom->get_iat(i, 0);
        if (!is_polar_hydrogen(atom->get_mmx_type(i)) || p < 0)
            continue;
        for (const int j : lone_pairs) {
            if (!pairs_with(*atom, i, j))
                continue;
            if (npairs >= max_pairs) {
                message_note("More than " + std::to_string(max_pairs) + " hydrogen-bond pairs: hydrogen bonds are switched off");
                forcefield->set_use_hbond(0);
                size_columns();
                return;
            }
            pairs.push_back({i, j});
            ++npairs;
        }
    }
    size_columns();
    if (npairs == 0)
        forcefield->set_use_hbond(0);
    // Each pair's atoms, once each: counted first, so that every atom's
    // list is made in one allocation.
    auto each_atom = [this](int k, auto visit) {
        const int h = pairs[k][0], l = pairs[k][1];
        const int ids[4] = {h, l, atom->get_iat(l, 0), atom->get_iat(h, 0)};
        for (int m = 0; m < 4; ++m)
            if (std::find(ids, ids + m, ids[m]) == ids + m)
                visit(ids[m]);
    };
    std::vector<int> count(static_cast<size_t>(n), 0);
    for (int k = 0; k < npairs; ++k)
        each_atom(k, [&count](int a) { ++count[a]; });
    atom_pairs.assign(n, {});
    for (int a = 0; a < n; ++a)
        atom_pairs[a].reserve(count[a]);
    for (int k = 0; k < npairs; ++k)
        each_atom(k, [this, k](int a) { atom_pairs[a].push_back(k); });
}

bool HBond::pairs_with(const Atom& atom, int h, int l)
{
    const int d = atom.get_iat(h, 0);
    const int a = atom.get_iat(l, 0);
    if (d < 0 || a < 0 || a == d)
        return false;
    for (const Partner p : atom.partners(d))
        if (p.order != 9 && (p.atom == a || atom.is_bond(p.atom, a)))
            return false;
    return true;
}

void HBond::khbond()
{
    const Vdw_k& vdw = *parameters->vdw_k;
    for (int k = 0; k < npairs; ++k) {
        const int h = pairs[k][0], l = pairs[k][1];
        const int th = atom->get_mmx_type(h);
        radius[k] = vdw.get_rad(th) + RADIUS_INCREMENT;
        eps[k] = std::sqrt(vdw.get_eps(th) * vdw.get_eps(atom->get_mmx_type(l)));
        ihtyp[k] = th == 23 ? vdw.get_ihdon(atom->get_mmx_type(atom->get_iat(h, 0)))
                            : vdw.get_ihtyp(th);
        lpd[k] = vdw.get_lpd(atom->get_mmx_type(atom->get_iat(l, 0)));
    }
}

// Calls visit(k, atoms {h, l, A, D}, geometry, value) for pair k unless it
// is at r = 0.
template <class Visit>
void HBond::visit_pair(const HydrogenBond& term, int k, Visit& visit) const
{
    const int h = pairs[k][0], l = pairs[k][1];
    const int ids[4] = {h, l, atom->get_iat(l, 0), atom->get_iat(h, 0)};
    PairGeometry g;
    for (int m = 0; m < 3; ++m) {
        g.u[m] = atom->get_coord(h)[m] - atom->get_coord(l)[m];
        g.v[m] = atom->get_coord(ids[2])[m] - atom->get_coord(ids[3])[m];
    }
    g.r = std::sqrt(g.u[0] * g.u[0] + g.u[1] * g.u[1] + g.u[2] * g.u[2]);
    g.l = std::sqrt(g.v[0] * g.v[0] + g.v[1] * g.v[1] + g.v[2] * g.v[2]);
    if (g.r == 0.0)
        return;
    visit(k, ids, g, term.value(g.r, g.l, radius[k], eps[k], double(lpd[k] + ihtyp[k])));
}

template <class Visit>
void HBond::for_each_pair(Visit visit) const
{
    const HydrogenBond term(forcefield->aterm, forcefield->bterm, forcefield->cterm);
    for (int k = 0; k < npairs; ++k)
        visit_pair(term, k, visit);
}

template <class Visit>
void HBond::for_pairs_of(int a, Visit visit) const
{
    if (a < 0 || a >= static_cast<int>(atom_pairs.size()))
        return;
    const HydrogenBond term(forcefield->aterm, forcefield->bterm, forcefield->cterm);
    for (int k : atom_pairs[a])
        visit_pair(term, k, visit);
}

void HBond::add_energy(const int* ids, double e)
{
    derivs->e_hbond += e;
    atom->set_energy(ids[0], atom->get_energy(ids[0]) + e);
    atom->set_energy(ids[1], atom->get_energy(ids[1]) + e);
}

void HBond::ehbond()
{
    for_each_pair([this](int, const int* ids, const PairGeometry&, const HBondValue& v) {
        add_energy(ids, v.energy);
    });
}

void HBond::ehbond1()
{
    const HydrogenBond term(forcefield->aterm, forcefield->bterm, forcefield->cterm);
    TermPass pass(shares, atom->get_natom(), npairs, &derivs->g_hbond);
    pass.run([&](TermShare& s, int k) {
        auto add = [&](int, const int* ids, const PairGeometry& g, const HBondValue& v) {
            s.energy += v.energy;
            const double tr = v.er / g.r;
            const double tl = g.l > 0.0 ? v.el / g.l : 0.0;
            const Eigen::Vector3d u(g.u[0], g.u[1], g.u[2]), w(g.v[0], g.v[1], g.v[2]);
            s.add_gradient(ids[0], tr * u);
            s.add_gradient(ids[1], -(tr * u));
            s.add_gradient(ids[2], tl * w);
            s.add_gradient(ids[3], -(tl * w));
        };
        visit_pair(term, k, add);
    });
    pass.finish(derivs, &derivs->e_hbond);
}

void HBond::ehbond2(int a)
{
    const std::array<HessianRows*, 3> rows = derivs->rows();
    for_pairs_of(a, [&](int, const int* ids, const PairGeometry& g, const HBondValue& v) {
        // Unit vectors and signs: h and l move r along +u and -u, A and D
        // move L along +v and -v.
        double eu[3], ev[3];
        const double il = g.l > 0.0 ? 1.0 / g.l : 0.0;
        for (int m = 0; m < 3; ++m) {
            eu[m] = g.u[m] / g.r;
            ev[m] = g.v[m] * il;
        }
        const double sign[4] = {1.0, -1.0, 1.0, -1.0};
        for (int p = 0; p < 4; ++p) {
            if (ids[p] != a)
                continue;
            for (int q = 0; q < 4; ++q) {
                const double s = sign[p] * sign[q];
                const bool pr = p < 2, qr = q < 2;
                for (int x = 0; x < 3; ++x)
                    for (int y = 0; y < 3; ++y) {
                        double b;
                        if (pr && qr)
                            b = (v.err - v.er / g.r) * eu[x] * eu[y] + (x == y ? v.er / g.r : 0.0);
                        else if (!pr && !qr)
                            b = (v.ell - v.el * il) * ev[x] * ev[y] + (x == y ? v.el * il : 0.0);
                        else
                            b = v.erl * (pr ? eu[x] * ev[y] : ev[x] * eu[y]);
                        (*rows[x])[ids[q]][y] += s * b;
                    }
            }
        }
    });
}

void HBond::ehbond3()
{
    EnergyListing listing(logname, atom);
    if (!listing.is_open())
        return;
    listing.begin("Hydrogen Bonding Terms in MMX",
                  "     At1      At2          Rik     Radius  Eps        Ehb");
    for_each_pair([&](int k, const int* ids, const PairGeometry& g, const HBondValue& v) {
        add_energy(ids, v.energy);
        listing.line("HB: ", {ids[0], ids[1]}, {g.r, radius[k], eps[k]}, v.energy);
    });
}
