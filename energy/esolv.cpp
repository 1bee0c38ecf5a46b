// The GB/SA solvation energy: a surface term per atom and the generalized
// Born polar term over every pair of charged atoms, the self pair of each
// atom included at half weight, with no exclusions and the charge cut-off of
// the non-bonded object, tapered as the charge pairs are. The Born radii are
// recomputed at every energy, gradient and listing pass; the Hessian rows
// hold them fixed.

#include "energy/cutoff_switch.h"
#include "energy/derivs.h"
#include "energy/generalized_born.h"
#include "energy/nonbond.h"
#include "energy/parallel_pass.h"
#include "energy/solvation.h"
#include "model/atom.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>

double Solvation::prefactor() const
{
    return -gbsa::ELECTRIC * (1.0 / eps_in - 1.0 / eps_solv);
}

void Solvation::fold_lone_pairs()
{
    const int n = atom->get_natom();
    polar_q.assign(n, 0.0);
    for (int i = 0; i < n; ++i) {
        if (!lone_pair(i)) {
            polar_q[i] += atom->get_charge(i);
            continue;
        }
        for (Partner p : atom->partners(i)) {
            polar_q[p.atom] += atom->get_charge(i);
            break;
        }
    }
}

bool Solvation::charged(int i) const { return polar_q[i] != 0.0 && !lone_pair(i); }

double Solvation::surface(int i) const
{
    return gbsa::surface_energy(surface_tension[i], radius[i], born_radius[i]).energy;
}

gbsa::PolarValue Solvation::polar(double r2, double b, double q) const
{
    const gbsa::PolarValue v = gbsa::polar_pair(r2, b, q);
    const CutoffSwitch cut(nonbond->chrg_cutoff);
    if (!cut.tapers(r2))
        return v;
    // The taper multiplies the pair's energy at every Born product, so the
    // slope by b (the chain through the Born radii) is tapered alike.
    const double r = std::sqrt(r2);
    const PairValue s = cut.apply({v.energy, v.dedr_r * r, v.d2 * r2 + v.dedr_r}, r2);
    const double dedr_r = s.dedr / r;
    return {s.energy, dedr_r, (s.d2edr2 - dedr_r) / r2, v.dedb * cut.taper(r).energy};
}

template <class Visit>
void Solvation::for_each_polar_pair(int i, Visit visit) const
{
    const double f = prefactor() * polar_q[i];
    const double cut2 = nonbond->chrg_cutoff * nonbond->chrg_cutoff;
    const bool use_i = atom->get_use(i);
    for (int j = i; j < atom->get_natom(); ++j) {
        const double qj = polar_q[j];
        if (!(use_i || atom->get_use(j)) || qj == 0.0 || lone_pair(j))
            continue;
        const double d[3] = {atom->get_x(i) - atom->get_x(j), atom->get_y(i) - atom->get_y(j),
                             atom->get_z(i) - atom->get_z(j)};
        const double r2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        if (r2 < cut2)
            visit(j, d, r2, f * qj);
    }
}

double Solvation::polar_energy(int i) const
{
    double sum = 0.0;
    for_each_polar_pair(i, [&](int j, const double*, double r2, double q) {
        const double e = polar(r2, born_radius[i] * born_radius[j], q).energy;
        sum += j == i ? 0.5 * e : e;
    });
    return sum;
}

void Solvation::esolv()
{
    born();
    fold_lone_pairs();
    const int n = atom->get_natom();
    for (int i = 0; i < n; ++i)
        if (!lone_pair(i) && born_radius[i] != 0.0)
            derivs->e_solv += surface(i);
    ParallelPass pass(shares, n, {nullptr, nullptr}, false);
    pass.run([&](PassShare& s, int i) {
        if (charged(i))
            s.energy[0] += polar_energy(i);
    });
    derivs->e_solv += pass.energy(0);
    pass.finish(derivs, [](int, double) {});
}

void Solvation::esolv1()
{
    const int n = atom->get_natom();
    std::fill(derivs->g_born.begin(), derivs->g_born.end(), 0.0);
    for (int i = 0; i < n; ++i)
        derivs->g_solv[i] = {0.0, 0.0, 0.0};
    born();
    fold_lone_pairs();
    std::vector<double>& gb = derivs->g_born;
    GradientArray& g = derivs->g_solv;
    for (int i = 0; i < n; ++i) {
        if (lone_pair(i) || born_radius[i] == 0.0)
            continue;
        const gbsa::SurfaceValue s =
            gbsa::surface_energy(surface_tension[i], radius[i], born_radius[i]);
        derivs->e_solv += s.energy;
        gb[i] += s.dedb;
    }
    // Each thread's slopes by the Born radii go into its atom energies.
    ParallelPass pass(shares, n, {&g, nullptr}, true);
    pass.run([&](PassShare& s, int i) {
        if (!charged(i))
            return;
        const double bi = born_radius[i];
        GradientArray& gs = *s.gradient[0];
        std::vector<double>& gbs = s.atom_energy;
        for_each_polar_pair(i, [&](int j, const double* d, double r2, double q) {
            const double bj = born_radius[j];
            const gbsa::PolarValue v = polar(r2, bi * bj, q);
            if (j == i) {
                s.energy[0] += 0.5 * v.energy;
                gbs[i] += v.dedb * bi;
                return;
            }
            s.energy[0] += v.energy;
            for (int m = 0; m < 3; ++m) {
                gs[i][m] += v.dedr_r * d[m];
                gs[j][m] -= v.dedr_r * d[m];
            }
            gbs[i] += v.dedb * bj;
            gbs[j] += v.dedb * bi;
        });
    });
    derivs->e_solv += pass.energy(0);
    pass.finish(derivs, [&](int i, double slope) { gb[i] += slope; });
    born1();
}

void Solvation::esolv2(int i)
{
    fold_lone_pairs();
    const double qi = polar_q[i];
    if (std::fabs(qi) < 0.01 || lone_pair(i))
        return;
    const double f = prefactor() * qi;
    const double cut2 = nonbond->chrg_cutoff * nonbond->chrg_cutoff;
    for (int j = 0; j < atom->get_natom(); ++j) {
        const double qj = polar_q[j];
        if (j == i || qj == 0.0 || lone_pair(j))
            continue;
        const double d[3] = {atom->get_x(i) - atom->get_x(j), atom->get_y(i) - atom->get_y(j),
                             atom->get_z(i) - atom->get_z(j)};
        const double r2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        if (!(r2 < cut2))
            continue;
        const gbsa::PolarValue v = polar(r2, born_radius[i] * born_radius[j], f * qj);
        derivs->add_pair_hessian(i, j, d, v.dedr_r, v.d2);
    }
}

// Atoms by their 0-based index, numbers in the stream's general format; a
// lone pair shows the Born radius 0. The last polar line carries the running
// total.
void Solvation::esolv3()
{
    std::ofstream out(logname, std::ios::app);
    if (!out)
        return;
    const int n = atom->get_natom();
    out << "\nSolvation Energy\n";
    born();
    fold_lone_pairs();
    out << "\n Born Radii of Atoms\n";
    for (int i = 0; i < n; i += 5) {
        out << i << " " << born_radius[i];
        for (int m = i + 1; m < std::min(i + 5, n); ++m)
            out << "  " << m << "  " << born_radius[m];
        out << "\n";
    }
    out << "\nSolvation Surface Term\n";
    for (int i = 0; i < n; ++i) {
        if (lone_pair(i) || born_radius[i] == 0.0)
            continue;
        const double e = surface(i);
        derivs->e_solv += e;
        out << "Atom " << i << "  " << e << "\n";
    }
    out << "\nSolvation Polar Term  and Total Energy\n";
    for (int i = 0; i < n; ++i) {
        if (!charged(i))
            continue;
        const double sum = polar_energy(i);
        derivs->e_solv += sum;
        out << "Atom  " << i << "  " << sum << "  " << derivs->e_solv << "\n";
    }
}
