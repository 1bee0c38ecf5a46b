// Van der Waals parameters of every pair of atom types in the molecule, each
// computed once from the first atom pair of those types: MMFF94's own rule,
// or the combining rules that the force field's rule words name, then the
// pair rows, then MMX's hydrogen-bond radius reduction.

#include "energy/vdw_type_pairs.h"

#include "energy/typekey.h"
#include "forcefield/parameters.h"
#include "model/atom.h"
#include "model/atomflags.h"
#include "model/messages.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>

namespace {

constexpr int LONE_PAIR = 20;
// MM3's amine nitrogen, amine hydrogen and amide hydrogen.
constexpr int MM3_AMINE_N = 8;
constexpr int MM3_AMINE_H = 23;
constexpr int MM3_AMIDE_H = 28;

// 2^(1/6): turns a Lennard-Jones sigma into the distance of the minimum.
constexpr double SIGMA_TO_RMIN = 1.122462048;

// a / b, or 0 when b is 0: a rule over two zero parameters gives no
// interaction rather than a value that is not a number.
double ratio(double a, double b) { return b == 0.0 ? 0.0 : a / b; }

double combine_radius(const std::string& rule, double rx, double ry, bool polar_hydrogen)
{
    if (rule == "GEOMETRIC")
        return 2.0 * std::sqrt(rx) * std::sqrt(ry);
    if (rule == "CUBIC-MEAN" && !polar_hydrogen)
        return ratio(2.0 * (rx * rx * rx + ry * ry * ry), rx * rx + ry * ry);
    return rx + ry;
}

double combine_eps(const std::string& rule, double ex, double ey, bool polar_hydrogen)
{
    if (rule == "ARITHMETIC")
        return 0.5 * (ex + ey);
    if (rule == "HARMONIC")
        return ratio(2.0 * ex * ey, ex + ey);
    if (rule == "HHG") {
        if (polar_hydrogen)
            return 0.5 * (ex + ey);
        const double s = std::sqrt(ex) + std::sqrt(ey);
        return ratio(4.0 * ex * ey, s * s);
    }
    return std::sqrt(ex * ey);
}

// MMX types that attract no other of them in the exp-6 terms.
bool is_mmx_nonattracting(int type) { return type == 2 || type == 4 || type == 40 || type == 48; }

}  // namespace

VdwTypePairs::VdwTypePairs(Atom* a, Parameters* p, ForceField* f)
    : atom(a), parameters(p), forcefield(f)
{
    int largest = 0;
    for (int i = 0; i < atom->get_natom(); ++i)
        largest = std::max(largest, atom->get_type(i));
    ntypes = 1 + largest;
    const size_t cells = static_cast<size_t>(ntypes) * ntypes;
    vdw_done.assign(cells, 0);
    vdw_attract.assign(cells, 0);
    vdw_rad.assign(cells, 0.0);
    vdw_eps.assign(cells, 0.0);
    vdw_rad14.assign(cells, 0.0);
    vdw_eps14.assign(cells, 0.0);
    hb_pair.assign(cells, 0);
    hb_partner.assign(cells, 0);
    plain_rad.assign(cells, 0.0);
    plain_eps.assign(cells, 0.0);
}

void VdwTypePairs::set_pair(std::vector<double>& table, int x, int y, double v)
{
    table[cell(x, y)] = v;
    table[cell(y, x)] = v;
}

bool VdwTypePairs::is_polar_hydrogen(int i) const
{
    return atom->get_atomnum(i) == 1 && atom->get_type(i) != 5;
}

int VdwTypePairs::kvdw()
{
    const Field field = forcefield->field();
    if (field == Field::MM3) {
        build_hbond_pairs();
        find_conjugated_amines();
    }
    std::fill(vdw_done.begin(), vdw_done.end(), 0);
    std::set<int> missing;
    for_each_first_type_pair([&](int i, int j) {
        const int x = atom->get_type(i);
        const int y = atom->get_type(j);
        double r = 0.0, eps = 0.0;
        if (field == Field::MMFF94) {
            if (!mmff_pair(i, j, &r, &eps)) {
                for (int t : {x, y})
                    if (!parameters->vdw_k->find_vdw_mmff(t))
                        missing.insert(t);
            }
        } else {
            rule_pair(i, j, &r, &eps);
        }
        set_pair(vdw_rad, x, y, r);
        set_pair(vdw_eps, x, y, eps);
        set_pair(plain_rad, x, y, r);
        set_pair(plain_eps, x, y, eps);
        set_pair(vdw_rad14, x, y, r);
        set_pair(vdw_eps14, x, y, eps);
        int attract = field == Field::MMFF94 || field == Field::MM3 || field == Field::MMX ? 1 : 0;
        if (field == Field::MMX && is_mmx_nonattracting(x) && is_mmx_nonattracting(y))
            attract = 0;
        vdw_attract[cell(x, y)] = vdw_attract[cell(y, x)] = attract;
        override_pair(i, j);
        vdw_done[cell(x, y)] = vdw_done[cell(y, x)] = 1;
        if (forcefield->get_use_hbond())
            reduce_hbond_radius(i, j);
    });
    if (missing.empty())
        return 1;
    std::ostringstream types;
    for (int t : missing)
        types << " " << t;
    message_box(MSG_WARNING, "Missing VDW Parameters",
                "Missing van der Waals parameters for atom types:" + types.str() +
                    "\nTheir atoms take no part in the van der Waals energy.",
                MSG_OK);
    return 0;
}

// The first atom pair (i, j), i < j, of every pair of types in the order
// of a loop over i and then j > i: i is the first atom of either type with
// an atom of the other type after it, j the first such atom.
template <class Visit>
void VdwTypePairs::for_each_first_type_pair(Visit visit)
{
    const int n = atom->get_natom();
    std::vector<std::vector<int>> atoms_of(ntypes);
    std::vector<int> present;
    for (int i = 0; i < n; ++i) {
        const int t = atom->get_type(i);
        if (t < 0 || t >= ntypes)
            continue;
        if (atoms_of[t].empty())
            present.push_back(t);
        atoms_of[t].push_back(i);
    }
    // The first atom of type t after atom i, -1 when none.
    auto next_of = [&](int t, int i) {
        const std::vector<int>& a = atoms_of[t];
        const auto k = std::upper_bound(a.begin(), a.end(), i);
        return k == a.end() ? -1 : *k;
    };
    for (size_t p = 0; p < present.size(); ++p)
        for (size_t q = p; q < present.size(); ++q) {
            const int x = present[p], y = present[q];
            int best_i = -1, best_j = -1;
            for (const auto& [from, to] : {std::pair{x, y}, std::pair{y, x}}) {
                const int i = atoms_of[from].front();
                const int j = next_of(to, i);
                if (j >= 0 && (best_i < 0 || i < best_i)) {
                    best_i = i;
                    best_j = j;
                }
            }
            if (best_i >= 0)
                visit(best_i, best_j);
        }
}

void VdwTypePairs::build_hbond_pairs()
{
    hb_htype.clear();
    hb_atype.clear();
    const Vdw_k& table = *parameters->vdw_k;
    const Atom_k& types = *parameters->atom_k;
    for (int k = 0; k < table.get_nvdwpr(); ++k) {
        const int a = table.get_ia1(k);
        const int b = table.get_ia2(k);
        if (types.get_number(a) == 1) {
            hb_htype.push_back(a);
            hb_atype.push_back(b);
        } else if (types.get_number(b) == 1 && !(a == 1 && (b == 5 || b == 36))) {
            hb_htype.push_back(b);
            hb_atype.push_back(a);
        }
    }
    // The same list as a table of the types present, for the pair loops.
    std::fill(hb_pair.begin(), hb_pair.end(), 0);
    std::fill(hb_partner.begin(), hb_partner.end(), 0);
    for (size_t k = 0; k < hb_htype.size(); ++k)
        if (hb_htype[k] >= 0 && hb_htype[k] < ntypes && hb_atype[k] >= 0 &&
            hb_atype[k] < ntypes) {
            hb_pair[cell(hb_htype[k], hb_atype[k])] = 1;
            hb_partner[cell(hb_atype[k], hb_htype[k])] = 1;
        }
}

// MMFF94's rule; false, with both values 0, when a type has no "vdwmmff" row.
bool VdwTypePairs::mmff_pair(int i, int j, double* r, double* eps) const
{
    const Vdw_k& table = *parameters->vdw_k;
    const int x = atom->get_type(i);
    const int y = atom->get_type(j);
    if (!table.find_vdw_mmff(x) || !table.find_vdw_mmff(y))
        return false;
    const double ax = table.get_alpha(x), ay = table.get_alpha(y);
    const double rx = table.get_a(x) * std::pow(ax, 0.25);
    const double ry = table.get_a(y) * std::pow(ay, 0.25);
    double radius = 0.5 * (rx + ry);
    bool donor_acceptor = false;
    if (is_polar_hydrogen(i) || is_polar_hydrogen(j)) {
        const std::string dx = table.get_da(x), dy = table.get_da(y);
        donor_acceptor = (dx == "A" && dy == "D") || (dx == "D" && dy == "A");
    } else {
        const double gamma = (rx - ry) / (rx + ry);
        radius *= 1.0 + 0.2 * (1.0 - std::exp(-12.0 * gamma * gamma));
    }
    const double r6 = radius * radius * radius * radius * radius * radius;
    double e = 181.16 * table.get_g(x) * table.get_g(y) * ax * ay /
               (std::sqrt(ax / table.get_n(x)) + std::sqrt(ay / table.get_n(y))) / r6;
    if (donor_acceptor) {
        radius *= 0.8;
        e *= 0.5;
    }
    *r = radius;
    *eps = e;
    return true;
}

// The combining rules of the other force fields from the per-type rows.
void VdwTypePairs::rule_pair(int i, int j, double* r, double* eps) const
{
    const Vdw_k& table = *parameters->vdw_k;
    const int x = atom->get_type(i);
    const int y = atom->get_type(j);
    double rx = table.get_rad(x), ry = table.get_rad(y);
    double ex = table.get_eps(x), ey = table.get_eps(y);
    if (forcefield->get_radiustype() == "SIGMA") {
        rx *= SIGMA_TO_RMIN;
        ry *= SIGMA_TO_RMIN;
    }
    if (forcefield->get_radiussize() == "DIAMETER") {
        rx *= 0.5;
        ry *= 0.5;
    }
    if (forcefield->field() == Field::MM3) {
        // Hydrogens on nitrogen and oxygen meet ordinary hydrogens with the
        // well depth of an alkane carbon.
        if ((x == 22 || x == 56) && y == 5)
            ex = table.get_eps(1);
        if ((y == 22 || y == 56) && x == 5)
            ey = table.get_eps(1);
    }
    const bool polar = is_polar_hydrogen(i) || is_polar_hydrogen(j);
    *r = combine_radius(forcefield->get_radiusrule(), rx, ry, polar);
    *eps = combine_eps(forcefield->get_epsrule(), ex, ey, polar);
}

// The first pair row for the two types (smaller type first in its key)
// replaces the combined values.
void VdwTypePairs::override_pair(int i, int j)
{
    const Vdw_k& table = *parameters->vdw_k;
    const int x = atom->get_type(i);
    const int y = atom->get_type(j);
    const std::string key = bond_key(x, y);
    for (int k = 0; k < table.get_nvdwpr(); ++k) {
        if (table.get_kv(k) != key)
            continue;
        double eps = table.get_epsilon(k);
        if (atom->get_atomnum(i) != 1 && atom->get_atomnum(j) != 1)
            eps /= forcefield->dielectric;
        set_pair(vdw_rad, x, y, table.get_radius(k));
        set_pair(vdw_eps, x, y, eps);
        if (std::min(x, y) == 1 && std::max(x, y) == 5) {
            set_pair(vdw_rad14, x, y, table.get_radius(k));
            set_pair(vdw_eps14, x, y, eps);
        }
        return;
    }
}

// MMX: a pair one of whose atoms is a hydrogen-bonding atom or lone pair and
// whose other atom carries such an atom has its radius cut by 0.25.
void VdwTypePairs::reduce_hbond_radius(int i, int j)
{
    auto qualifies = [this](int a) {
        return (atom->get_flags(a) & HBOND_MARK) || atom->get_mmx_type(a) == LONE_PAIR;
    };
    auto neighbour_qualifies = [&](int a) {
        for (const Partner p : atom->partners(a))
            if (qualifies(p.atom))
                return true;
        return false;
    };
    const bool reduce = qualifies(i) ? neighbour_qualifies(j)
                        : qualifies(j) ? neighbour_qualifies(i)
                                       : false;
    if (reduce) {
        const int x = atom->get_type(i);
        const int y = atom->get_type(j);
        set_pair(vdw_rad, x, y, vdw_rad[cell(x, y)] - 0.25);
    }
}

bool VdwTypePairs::is_hbond_hydrogen_type(int t) const
{
    return std::find(hb_htype.begin(), hb_htype.end(), t) != hb_htype.end();
}

int VdwTypePairs::is_hbondmm3(int i, int j) const
{
    const int ti = atom->get_type(i), tj = atom->get_type(j);
    if (atom->get_atomnum(i) == 1)
        return hb_pair[cell(ti, tj)] && !(j < int(conjugated_amine.size()) && conjugated_amine[j]);
    if (atom->get_atomnum(j) == 1)
        return hb_pair[cell(tj, ti)] && !(i < int(conjugated_amine.size()) && conjugated_amine[i]);
    return 0;
}

void VdwTypePairs::mm3_values(int i, int j, int c, double* radius, double* eps) const
{
    *radius = vdw_rad[c];
    *eps = vdw_eps[c];
    const bool hi = atom->get_atomnum(i) == 1;
    if (!hi && atom->get_atomnum(j) != 1)
        return;
    const int h = hi ? i : j, a = hi ? j : i;
    if (!is_hbondmm3(h, a)) {
        if (hb_pair[cell(atom->get_type(h), atom->get_type(a))]) {
            *radius = plain_rad[c];
            *eps = plain_eps[c];
        }
        return;
    }
    const int t = atom->get_type(a);
    if (amide_like_hydrogen[h] && amide_row[t] && amide_like_acceptor(a)) {
        *radius = amide_rad[t];
        *eps = amide_eps[t];
    }
}

// The acceptors whose rows an amine hydrogen on a conjugated nitrogen takes
// from the amide hydrogen: nitrogens, and oxygens on carbon. The amide rows
// with a carbonyl oxygen are fitted to carbonyls, and a nitro group's or an
// N-oxide's oxygen, which MM3 types alike, accepts far less; nor does an
// aniline's hydrogen seek out a ring's pi carbons.
bool VdwTypePairs::amide_like_acceptor(int a) const
{
    if (atom->get_atomnum(a) == 7)
        return true;
    if (atom->get_atomnum(a) != 8)
        return false;
    for (const Partner p : atom->partners(a))
        if (atom->get_atomnum(p.atom) != 6)
            return false;
    return true;
}

// The lone pair of an amine nitrogen on a pi system (anilines, enamines,
// aminopyridines, the amino groups of nucleobases) is shared with it: the
// nitrogen is a poor acceptor, while its hydrogens are as acidic as an
// amide's. A conjugated nitrogen is one with a carbon neighbour that has a
// double bond or stands in an aromatic ring.
bool VdwTypePairs::conjugated_nitrogen(int n) const
{
    for (const Partner p : atom->partners(n)) {
        if (atom->get_atomnum(p.atom) != 6 || p.order != 1)
            continue;
        if (atom->get_flags(p.atom) & AROMATIC_ATOM)
            return true;
        for (const Partner q : atom->partners(p.atom))
            if (q.order >= 2)
                return true;
    }
    return false;
}

void VdwTypePairs::find_conjugated_amines()
{
    const int n = atom->get_natom();
    amide_like_hydrogen.assign(n, 0);
    conjugated_amine.assign(n, 0);
    for (int i = 0; i < n; ++i) {
        if (atom->get_atomnum(i) == 7 && atom->get_type(i) == MM3_AMINE_N)
            conjugated_amine[i] = conjugated_nitrogen(i);
        const int x = atom->get_iat(i, 0);
        if (atom->get_atomnum(i) == 1 && atom->get_type(i) == MM3_AMINE_H && x >= 0 &&
            atom->get_atomnum(x) == 7)
            amide_like_hydrogen[i] = conjugated_nitrogen(x);
    }
    amide_row.assign(ntypes, 0);
    amide_rad.assign(ntypes, 0.0);
    amide_eps.assign(ntypes, 0.0);
    const Vdw_k& table = *parameters->vdw_k;
    for (int t = 0; t < ntypes; ++t) {
        const std::string key = bond_key(MM3_AMIDE_H, t);
        for (int k = 0; k < table.get_nvdwpr(); ++k) {
            if (table.get_kv(k) != key)
                continue;
            amide_row[t] = 1;
            amide_rad[t] = table.get_radius(k);
            amide_eps[t] = table.get_epsilon(k);
            break;
        }
    }
}
