/*
 * Turns the coordination bonds of a structure into a fixed list of metal-ligand entries and gives
 * each entry the numbers its energy needs. The constructor filters the bonds and fixes the list;
 * kcoord_bonds then fills radius, eps and attract, which run parallel to the entries and hold
 * zeros until it has run. Types, flags and coordinates are read from the shared Atom, van der
 * Waals parameters from Parameters, and the force field decides both how entries are split and how
 * radii are combined. coscalc stands apart from the list and works on current coordinates alone.
 */
#include "energy/cbond.h"

#include "forcefield/forcefield.h"
#include "forcefield/parameters.h"
#include "model/atom.h"
#include "model/atomflags.h"
#include "model/coordbonds.h"
#include "model/messages.h"

#include <Eigen/Geometry>
#include <cmath>

namespace {

constexpr int METAL_TYPE = 300;
constexpr int LONE_PAIR = 20;

bool is_direct_ligand(int mmx_type)
{
    return mmx_type == 2 || mmx_type == 4 || mmx_type == 29 || mmx_type == 30 || mmx_type == 40 ||
           mmx_type == 48;
}

// The metal's marks: 1 low spin, 2 more than 18 electrons, 3 square
// planar, 0 none that matters here.
int metal_mode(int flags)
{
    // Masking drops unrelated flags, so the exact comparisons below see only these four marks.
    const int marks = flags & (METAL_E1 | METAL_E2 | METAL_E3 | METAL_E4);
    if (marks == (METAL_E1 | METAL_E2 | METAL_E3))
        return 1;
    // E3 and E4 do not matter here; the other two modes need their exact set of marks, so all four
    // together give 0.
    if ((marks & METAL_E2) && !(marks & METAL_E1))
        return 2;
    if (marks == (METAL_E1 | METAL_E2 | METAL_E4))
        return 3;
    return 0;
}

int trunc_int(double v) { return static_cast<int>(v); }

// MMFF94's combining rule without the donor-acceptor corrections; both 0
// when either type has no "vdwmmff" row, so the bond adds nothing rather
// than a value that is not a number.
void mmff_combined(const Vdw_k& vdw, int tm, int tl, double* r, double* e)
{
    *r = *e = 0.0;
    if (!vdw.find_vdw_mmff(tm) || !vdw.find_vdw_mmff(tl))
        return;
    const double am = vdw.get_alpha(tm), al = vdw.get_alpha(tl);
    // The type's radius is its A value times the fourth root of its polarizability.
    const double rm = vdw.get_a(tm) * std::pow(am, 0.25);
    const double rl = vdw.get_a(tl) * std::pow(al, 0.25);
    const double nm = vdw.get_n(tm), nl = vdw.get_n(tl);
    if (rm + rl <= 0.0 || nm <= 0.0 || nl <= 0.0)
        return;
    const double gamma = (rm - rl) / (rm + rl);
    // Unequal radii push the result above their mean: rm = 2 and rl = 1 give gamma = 1/3 and rstar
    // of about 1.72 instead of 1.5.
    const double rstar = 0.5 * (rm + rl) * (1.0 + 0.2 * (1.0 - std::exp(-12.0 * gamma * gamma)));
    const double below = std::sqrt(am / nm) + std::sqrt(al / nl);
    if (below <= 0.0)
        return;
    *r = rstar;
    *e = 181.16 * vdw.get_g(tm) * vdw.get_g(tl) * am * al / below / std::pow(rstar, 6);
}

}  // namespace

CBond::CBond(CoordBonds* cb, Atom* a, ForceField* ff, Parameters* p, Derivs* d,
             std::string log)
    : coordbonds(cb), atom(a), forcefield(ff), parameters(p), derivs(d), logname(std::move(log))
{
    const int n = atom->get_natom();
    auto metal = [this](int i) { return atom->get_mmx_type(i) >= METAL_TYPE; };
    for (int k = 0; k < coordbonds->get_ncoord(); ++k) {
        int i = -1, j = -1;
        coordbonds->get_coord_bond(k, &i, &j);
        // This check must come before metal(), which looks up the atom by index; the -1 start
        // values also fail it.
        if (i < 0 || i >= n || j < 0 || j >= n) {
            message_note("Coordination bond " + std::to_string(k + 1) + " names an atom outside the structure; not used");
            continue;
        }
        if (!metal(i) && !metal(j)) {
            message_note("Coordination bond " + std::to_string(k + 1) + " between atoms " + std::to_string(i + 1) +
                         " and " + std::to_string(j + 1) + " holds no metal; not used");
            continue;
        }
        // When both atoms are metals, the first one named takes the metal's place and the second
        // is treated as the ligand.
        const int m = metal(i) ? i : j;
        const int l = metal(i) ? j : i;
        if (forcefield->field() != Field::MMX || is_direct_ligand(atom->get_type(l))) {
            entries.push_back({m, l, -1});
            continue;
        }
        // One bond yields as many entries as the ligand has lone pairs; a ligand without any
        // yields none, and no message is given.
        for (const Partner p : atom->partners(l))
            if (atom->get_mmx_type(p.atom) == LONE_PAIR)
                entries.push_back({m, l, p.atom});
    }
    nentries = static_cast<int>(entries.size());
    attract.assign(nentries, 0);
    radius.assign(nentries, 0.0);
    eps.assign(nentries, 0.0);
}

void CBond::kcoord_bonds()
{
    const Vdw_k& vdw = *parameters->vdw_k;
    const Field field = forcefield->field();
    // Each entry is worked out afresh from types and flags, so a repeated call overwrites the
    // earlier values instead of adding to them.
    for (int k = 0; k < nentries; ++k) {
        const int m = entries[k].a, l = entries[k].b;
        const int tm = atom->get_type(m), tl = atom->get_type(l);
        const int mode = metal_mode(atom->get_flags(m));
        double r = 0.0, e = 0.0;
        if (field == Field::MMFF94) {
            double rstar = 0.0, estar = 0.0;
            mmff_combined(vdw, tm, tl, &rstar, &estar);
            r = 0.6 * rstar;
            e = 6.0 * estar;
        } else if (field == Field::MMX || field == Field::MM3) {
            const double rm = vdw.get_rad(tm), rl = vdw.get_rad(tl);
            const double em = vdw.get_eps(tm), el = vdw.get_eps(tl);
            const std::string rrule = forcefield->get_radiusrule();
            // Any rule name other than the one tested falls to the second branch: radii are then
            // summed, while well depths take the geometric mean. Depths 0.1 and 0.4 give 0.2 that
            // way, against 0.25 by the arithmetic rule.
            r = rrule == "GEOMETRIC" ? 2.0 * std::sqrt(rm * rl) : rm + rl;
            e = forcefield->get_epsrule() == "ARITHMETIC" ? 0.5 * (em + el) : std::sqrt(em * el);
        }
        int n = 0;
        // The ligand's class follows its MMX type in every field.
        if (is_direct_ligand(atom->get_mmx_type(l))) {
            // Replaces the combined radius with one that depends on the metal alone; the combined
            // well depth is kept.
            if (field == Field::MMX || field == Field::MM3)
                r = 0.76 + vdw.get_rad(tm);
            if (mode > 0)
                r += 0.15;
            n = vdw.get_lpd(tl);
            if (n < 1)
                n = 110;
            // Truncates towards zero: the fallback 110 becomes 72.
            if (mode > 0)
                n = trunc_int(0.66 * n);
        } else {
            if (field == Field::MMX)
                r *= 0.7;
            else if (field == Field::MM3)
                r *= 0.65;
            if (mode > 0)
                r += 0.15;
            // Types 7 and 10 scale the already truncated count, so a zero stays zero and reaches
            // the fallback of 100 below.
            n = trunc_int(0.6 * vdw.get_lpd(tl));
            if (tl == 7)
                n = trunc_int(3.0 * n);
            else if (tl == 10)
                n = trunc_int(4.0 * n);
            if (n < 1)
                n = 100;
            // Mode 2 lengthens the radius a second time, 0.30 in total.
            if (mode == 2) {
                r += 0.15;
                n = trunc_int(0.85 * n);
            }
            // Taking off 0.1 before truncating lowers a positive whole n by exactly one. In mode 2
            // the fallback 100 goes to 85 and then 84.
            if (mode > 0)
                n = trunc_int(n - 0.1);
        }
        radius[k] = r;
        eps[k] = e;
        attract[k] = n;
    }
}

void CBond::coscalc(int i, int j, int k, int l, double* out) const
{
    const Eigen::Vector3d o = atom->get_coord(i);
    const Eigen::Vector3d normal = (atom->get_coord(j) - o).cross(atom->get_coord(k) - o);
    const Eigen::Vector3d w = atom->get_coord(l) - o;
    const double below = normal.norm() * w.norm();
    // Zero when j and k lie in line with i, or when l coincides with i; returning here avoids
    // dividing by zero.
    if (below == 0.0) {
        *out = 0.0;
        return;
    }
    // The absolute value makes both sides of the plane equivalent. A cosine of 0.5 gives 0.75, and
    // the result flattens out at 1 as l nears the normal.
    const double c = std::fabs(normal.dot(w)) / below;
    *out = 1.0 - (1.0 - c) * (1.0 - c);
}
