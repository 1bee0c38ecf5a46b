// GB/SA set-up and Born radii: the atom radii, the atom volumes less the caps
// cut off by bonded neighbours, the constant part of each Born sum from the
// natural bond lengths and angles, the Born radii from the coordinates, and
// the chain rule from derivatives by Born radius to the Cartesian gradient.
//
// Radii of elements without a fitted value: the van der Waals radii of Bondi
// (1964) and Mantina et al. (2009) for the main-group elements listed in
// DEFAULT_RADII, and 2.0 angstrom for every other element (the transition
// metals, lanthanides and actinides).

#include "energy/solvation.h"

#include "energy/parallel_pass.h"

#include "energy/angles.h"
#include "energy/bonds.h"
#include "energy/derivs.h"
#include "energy/generalized_born.h"
#include "forcefield/parameters.h"
#include "model/atom.h"
#include "model/messages.h"
#include "model/numeric.h"

#include <algorithm>
#include <cmath>

namespace {

struct ElementRadius {
    int z;
    double r;
};

const ElementRadius FITTED_RADII[] = {
    {9, 1.47},  {10, 1.39}, {11, 1.992}, {12, 1.7},  {14, 1.8},   {15, 1.87},
    {16, 1.775}, {17, 1.735}, {18, 1.7},  {19, 2.123}, {20, 1.817}, {35, 1.9},
    {36, 1.812}, {37, 2.26}, {53, 2.1},  {54, 1.967}, {55, 2.507}, {56, 2.188}};

const ElementRadius DEFAULT_RADII[] = {
    {2, 1.40},  {4, 1.53},  {5, 1.92},  {13, 1.84}, {31, 1.87}, {32, 2.11}, {33, 1.85},
    {34, 1.90}, {49, 1.93}, {50, 2.17}, {51, 2.06}, {52, 2.06}, {81, 1.96}, {82, 2.02},
    {83, 2.07}, {84, 1.97}, {85, 2.02}, {86, 2.20}, {87, 3.48}, {88, 2.83}};

constexpr double OTHER_RADIUS = 2.0;

template <std::size_t N>
double find_radius(const ElementRadius (&table)[N], int z)
{
    for (const ElementRadius& e : table)
        if (e.z == z)
            return e.r;
    return 0.0;
}

}  // namespace

Solvation::Solvation(Atom* atom_, Bonds* bonds_, Angles* angles_, Nonbond* nonbond_,
                     Parameters* parameters_, Derivs* derivs_, std::string logname_)
    : eps_in(parameters_->get_eps_in()), eps_solv(parameters_->get_eps_solv()), atom(atom_),
      bonds(bonds_), angles(angles_), nonbond(nonbond_), derivs(derivs_), logname(std::move(logname_))
{
}

bool Solvation::lone_pair(int i) const { return atom->get_mmx_type(i) == 20; }

// The neighbour count reads the first four slots; lone pairs in them are not
// neighbours, so a carbonyl oxygen is one under every force field.
double Solvation::atom_radius(int i, bool* fitted) const
{
    *fitted = true;
    const int z = atom->get_atomnum(i);
    int n = 0;
    for (Partner p : atom->partners(i, 4))
        n += lone_pair(p.atom) ? 0 : 1;
    if (z == 1) {
        // By the element of the first partner; a hydrogen without one is free.
        int parent = 0;
        for (Partner p : atom->partners(i)) {
            parent = atom->get_atomnum(p.atom);
            break;
        }
        return parent == 7 ? 1.15 : parent == 8 ? 1.05 : 1.25;
    }
    if (lone_pair(i))
        return 0.8;
    switch (z) {
    case 3: return 1.432;
    case 6: return n == 3 ? 1.875 : n == 2 ? 1.825 : 1.9;
    case 7: return n == 4 ? 1.625 : n == 1 ? 1.6 : 1.7063;
    case 8: return n == 1 ? 1.48 : 1.535;
    default: break;
    }
    if (const double r = find_radius(FITTED_RADII, z); r > 0.0)
        return r;
    *fitted = false;
    const double r = find_radius(DEFAULT_RADII, z);
    return r > 0.0 ? r : OTHER_RADIUS;
}

void Solvation::ksolv()
{
    radius_offset = -0.09;
    p1 = 0.073;
    p2 = 0.921;
    p3 = 6.211;
    p4 = 15.236;
    p5 = 1.254;
    const int n = atom->get_natom();
    surface_tension.assign(n, 0.0049);
    radius.assign(n, 0.0);
    volume.assign(n, 0.0);
    self_term.assign(n, 0.0);
    born_radius.assign(n, 0.0);

    bool reported = false;
    for (int i = 0; i < n; ++i) {
        bool fitted = true;
        radius[i] = atom_radius(i, &fitted);
        if (!fitted && !reported) {
            message_note("Atom " + std::to_string(i + 1) + " has no fitted GB/SA radius; it takes a default one");
            reported = true;
        }
    }
    assign_volumes();
    for (int i = 0; i < n; ++i)
        if (!lone_pair(i))
            self_term[i] = -0.5 * gbsa::ELECTRIC / (radius[i] + radius_offset + p1);
    add_bonded_terms();
    add_angle_terms();
    // Hessian rows asked for before any energy pass find Born radii too.
    born();
}

// Each bonded neighbour cuts a cap off the atom's sphere at its natural
// distance. A neighbour without a natural length (a coordination bond has no
// entry in the bond list) cuts nothing; the cap is kept within the sphere.
void Solvation::assign_volumes()
{
    for (int i = 0; i < atom->get_natom(); ++i) {
        if (lone_pair(i))
            continue;
        const double ri = radius[i];
        double v = 4.188790200000001 * ri * ri * ri;
        for (Partner p : atom->partners(i)) {
            const int k = p.atom;
            const int nb = bonds->find_bond(i, k);
            if (lone_pair(k) || nb < 0)
                continue;
            const double length = bonds->get_bl(nb);
            if (!(length > 0.1))
                continue;
            const double d = 1.01 * length;
            const double rk = radius[k];
            double h = ri * (1.0 + (rk * rk - ri * ri - d * d) / (2.0 * ri * d));
            h = std::min(std::max(h, 0.0), 2.0 * ri);
            v -= 1.0471975500000001 * h * h * (3.0 * ri - h);
        }
        volume[i] = std::max(v, 0.0);
    }
}

void Solvation::add_bonded_terms()
{
    for (int n = 0; n < bonds->get_nbnd(); ++n) {
        const PAIR ab = bonds->get_i12(n);
        const double length = bonds->get_bl(n);
        if (lone_pair(ab.a) || lone_pair(ab.b) || !(std::fabs(length) > 0.1))
            continue;
        const double l2 = length * length;
        self_term[ab.a] += p2 * volume[ab.b] / (l2 * l2);
        self_term[ab.b] += p2 * volume[ab.a] / (l2 * l2);
    }
}

// The two ends of an angle at their natural distance; none when they are
// bonded, half when they also share another neighbour (four-membered ring).
// An angle without a natural angle, or whose ends would meet, adds nothing.
void Solvation::add_angle_terms()
{
    for (int n = 0; n < angles->get_nang(); ++n) {
        int a = -1, m = -1, b = -1;
        angles->get_angle_atoms(n, &a, &m, &b);
        if (a < 0 || lone_pair(a) || lone_pair(m) || lone_pair(b))
            continue;
        double factor = 1.0;
        for (Partner p : atom->partners(a)) {
            if (p.atom == b) {
                factor = 0.0;
                continue;
            }
            if (p.atom == m)
                continue;
            for (Partner q : atom->partners(b))
                if (q.atom == p.atom)
                    factor = 0.5;
        }
        const int am = bonds->find_bond(a, m);
        const int mb = bonds->find_bond(m, b);
        double con = 0.0, natural = 0.0;
        angles->get_angle_constants(n, &con, &natural);
        if (am < 0 || mb < 0 || !(natural > 0.0))
            continue;
        const double l1 = bonds->get_bl(am);
        const double l2 = bonds->get_bl(mb);
        const double d2 = l1 * l1 + l2 * l2 - 2.0 * l1 * l2 * std::cos(natural * RADIANS_PER_DEGREE);
        if (!(d2 > 0.01))
            continue;
        self_term[a] += factor * p3 * volume[b] / (d2 * d2);
        self_term[b] += factor * p3 * volume[a] / (d2 * d2);
    }
}

// The relation is symmetric, so each pair is visited once, from its lower atom.
template <class Visit>
void Solvation::born_pairs_of(int i, PairMarks& m, Visit visit) const
{
    if (lone_pair(i))
        return;
    m.reset();
    for (Partner p : atom->partners(i)) {
        if (p.order != 9)
            m.mark(p.atom, 1);
        for (Partner q : atom->partners(p.atom))
            m.mark(q.atom, 1);
    }
    const double xi = atom->get_x(i), yi = atom->get_y(i), zi = atom->get_z(i);
    for (int j = i + 1; j < atom->get_natom(); ++j) {
        if (m.value[j] != -1 || lone_pair(j))
            continue;
        const double d[3] = {atom->get_x(j) - xi, atom->get_y(j) - yi, atom->get_z(j) - zi};
        visit(j, d, d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    }
}

double Solvation::born_from_sum(double sum) const
{
    const double limit = -0.5 * gbsa::ELECTRIC / MAX_BORN_RADIUS;
    return sum < limit ? -0.5 * gbsa::ELECTRIC / sum : MAX_BORN_RADIUS;
}

void Solvation::born()
{
    // Each thread's Born sums go into its atom energies.
    ParallelPass pass(shares, atom->get_natom(), {nullptr, nullptr}, true);
    pass.run([&](PassShare& s, int i) {
        born_pairs_of(i, s.marks, [&](int j, const double*, double r2) {
            const double w = gbsa::born_weight(r2, radius[i] + radius[j], p4, p5).weight;
            s.atom_energy[i] += w * volume[j];
            s.atom_energy[j] += w * volume[i];
        });
    });
    std::vector<double> sum = self_term;
    pass.finish(derivs, [&](int i, double w) { sum[i] += w; });
    for (int i = 0; i < atom->get_natom(); ++i)
        if (!lone_pair(i))
            born_radius[i] = born_from_sum(sum[i]);
}

// dB/dS = 2 B^2 / k, and 0 where the Born radius is capped.
void Solvation::born1()
{
    const int n = atom->get_natom();
    std::vector<double> chain(n, 0.0);
    for (int i = 0; i < n; ++i) {
        const double b = born_radius[i];
        if (!lone_pair(i) && b < MAX_BORN_RADIUS)
            chain[i] = derivs->g_born[i] * 2.0 * b * b / gbsa::ELECTRIC;
    }
    ParallelPass pass(shares, n, {&derivs->g_solv, nullptr}, false);
    pass.run([&](PassShare& s, int i) {
        GradientArray& g = *s.gradient[0];
        born_pairs_of(i, s.marks, [&](int j, const double* d, double r2) {
            const double grad = gbsa::born_weight(r2, radius[i] + radius[j], p4, p5).grad;
            const double t = grad * (chain[i] * volume[j] + chain[j] * volume[i]);
            for (int m = 0; m < 3; ++m) {
                g[i][m] += t * d[m];
                g[j][m] -= t * d[m];
            }
        });
    });
    pass.finish(derivs, [](int, double) {});
}
