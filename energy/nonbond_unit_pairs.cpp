// The charge pairs of MMX bond dipoles that share no atom but whose atoms
// are bonded or 1-3 to each other: the charge term leaves such atom pairs
// out, so they are added here (nonbond.h).

#include "energy/coulomb.h"
#include "energy/energylisting.h"
#include "energy/nonbond.h"
#include "forcefield/forcefield.h"
#include "model/atom.h"
#include "model/atomflags.h"

#include <algorithm>
#include <cmath>

// The order matters: find_unit_pairs reads the dipole units and must follow the charge assignment.
void Nonbond::kcharge()
{
    charges.kcharge();
    find_unit_pairs();
}

void Nonbond::find_unit_pairs()
{
    // Cleared before the early return, so a model without dipole units leaves all three empty and
    // no pairs from an earlier charge assignment survive.
    unit_pairs.clear();
    unit_pairs_of.clear();
    unit_charge.clear();
    const std::vector<PartialCharges::DipoleUnit>& units = charges.get_dipole_units();
    if (units.empty())
        return;
    const int n = atom->get_natom();
    std::vector<std::vector<int>> units_of(n);
    unit_charge.assign(n, 0.0);
    for (int u = 0; u < static_cast<int>(units.size()); ++u) {
        units_of[units[u].a].push_back(u);
        units_of[units[u].b].push_back(u);
        // An atom in several dipoles collects a charge from each: shares of 0.2 and -0.5 leave
        // -0.3 here.
        unit_charge[units[u].a] += units[u].qa;
        unit_charge[units[u].b] += units[u].qb;
    }
    // Expects x to be one of the two atoms of u; any other atom would silently get qb.
    auto charge_on = [&](int u, int x) { return units[u].a == x ? units[u].qa : units[u].qb; };
    auto share_atom = [&](int u, int v) {
        return units[u].a == units[v].a || units[u].a == units[v].b || units[u].b == units[v].a ||
               units[u].b == units[v].b;
    };
    // The charges on y of the dipoles that a charge of x's own meets: every
    // one x is not part of.
    auto met_by = [&](int x, int y) {
        double q = 0.0;
        for (const int v : units_of[y])
            if (units[v].a != x && units[v].b != x)
                q += charge_on(v, y);
        return q;
    };
    // Two pi atoms at this range are left to the pi calculation, whose
    // electron repulsion holds what their charges give each other.
    auto pi = [this](int i) { return (atom->get_flags(i) & PI_ATOM) != 0; };
    const ChargeRule rule = coulomb_rule();
    const int excluded = n + 1;
    PairMarks m;
    m.resize(n);
    std::vector<int> near;
    for (int x = 0; x < n; ++x) {
        m.reset();
        // mark_charge adds to the marks without clearing them, hence the reset before it.
        mark_charge(m, x, rule);
        near.clear();
        for (const Partner p : atom->partners(x))
            near.push_back(p.atom);
        near.insert(near.end(), list13[x].begin(), list13[x].end());
        std::sort(near.begin(), near.end());
        // In a three-membered ring an atom can be both bonded and 1-3 to x; without this its pair
        // would be added twice.
        near.erase(std::unique(near.begin(), near.end()), near.end());
        for (const int y : near) {
            // Takes each pair once, from its lower atom, and only where the charge term's own
            // marks exclude it; a pair that term still counts would otherwise be counted twice.
            if (y <= x || y >= n || m.value[y] != excluded ||
                (units_of[x].empty() && units_of[y].empty()) || (pi(x) && pi(y)))
                continue;
            UnitPair pair{x, y, 0.0, met_by(x, y), met_by(y, x)};
            for (const int u : units_of[x])
                for (const int v : units_of[y])
                    if (!share_atom(u, v))
                        pair.product += charge_on(u, x) * charge_on(v, y);
            // A pair is kept for a nonzero met_by alone, because unit_pair_product reads the
            // atoms' charges later.
            if (pair.product != 0.0 || pair.met_by_i != 0.0 || pair.met_by_j != 0.0)
                unit_pairs.push_back(pair);
        }
    }
    // Each pair is indexed under both its atoms, so the Hessian row of either finds it. The
    // entries are positions in unit_pairs and hold only until that list changes.
    unit_pairs_of.assign(n, {});
    for (int p = 0; p < static_cast<int>(unit_pairs.size()); ++p) {
        unit_pairs_of[unit_pairs[p].i].push_back(p);
        unit_pairs_of[unit_pairs[p].j].push_back(p);
    }
}

double Nonbond::unit_pair_product(const UnitPair& p) const
{
    // What an atom carries beyond its dipole shares is its own charge, and it meets the other
    // atom's dipole charges. With charge 0.5, share 0.3 and met_by_i -0.4, the first term adds 0.2
    // * -0.4 = -0.08. Two own charges are not multiplied here.
    return p.product + (atom->get_charge(p.i) - unit_charge[p.i]) * p.met_by_i +
           (atom->get_charge(p.j) - unit_charge[p.j]) * p.met_by_j;
}

template <class Visit>
void Nonbond::for_each_unit_pair(Visit visit) const
{
    const double electric = coulomb_rule().electric;
    for (const UnitPair& p : unit_pairs) {
        // A pair is skipped only when neither atom is in use; one active atom is enough.
        if (!atom->get_use(p.i) && !atom->get_use(p.j))
            continue;
        double d[3];
        const double r2 = separation(p.i, p.j, d);
        // Coincident atoms are passed over, since the visitors divide by the distance.
        if (r2 > 0.0)
            visit(p.i, p.j, d, r2, electric * unit_pair_product(p));
    }
}

void Nonbond::unit_pair_energy()
{
    for_each_unit_pair([this](int i, int j, const double*, double r2, double k) {
        add_charge_energy(i, j, Coulomb::value(r2, k).energy);
    });
}

void Nonbond::unit_pair_gradient()
{
    for_each_unit_pair([this](int i, int j, const double* d, double r2, double k) {
        const double r = std::sqrt(r2);
        const PairValue v = Coulomb::first(r2, r, k);
        derivs->e_elec += v.energy;
        for (int c = 0; c < 3; ++c) {
            // d runs from j to i, so the slope along it goes to i and its opposite to j, leaving
            // the total gradient zero. With d = (3, 0, 4), r = 5 and dedr = -2, i gets (-1.2, 0,
            // -1.6).
            const double g = v.dedr * d[c] / r;
            derivs->g_elec[i][c] += g;
            derivs->g_elec[j][c] -= g;
        }
    });
}

void Nonbond::unit_pair_hessian(int a)
{
    // The index is empty when there are no dipole units, and unit_pairs_of[a] would then read past
    // its end.
    if (unit_pairs_of.empty())
        return;
    const double electric = coulomb_rule().electric;
    for (const int p : unit_pairs_of[a]) {
        const UnitPair& q = unit_pairs[p];
        if (!atom->get_use(q.i) && !atom->get_use(q.j))
            continue;
        // The separation is taken from a to the other atom whichever end a is, as the row being
        // filled belongs to a.
        const int other = q.i == a ? q.j : q.i;
        double d[3];
        const double r2 = separation(a, other, d);
        if (r2 > 0.0)
            add_pair_hessian(a, other, d, r2, Coulomb::value(r2, electric * unit_pair_product(q)));
    }
}

// Adds the energies while printing them, so calling unit_pair_energy in the same evaluation would
// count these pairs twice.
void Nonbond::unit_pair_listing()
{
    if (unit_pairs.empty())
        return;
    EnergyListing listing(logname, atom);
    if (!listing.is_open())
        return;
    listing.begin("Bonded and 1-3 Charge Pairs of Bond Dipoles",
                  "      At1      At2       q1*q2      Rik        Eqq");
    for_each_unit_pair([&](int i, int j, const double*, double r2, double k) {
        const double e = Coulomb::value(r2, k).energy;
        add_charge_energy(i, j, e);
        // k already holds the electric factor; dividing it out prints the bare charge product.
        listing.line("QU: ", {i, j}, {k / coulomb_rule().electric, std::sqrt(r2)}, e);
    });
}
