// The non-bonded object of one calculation: neighbour lists, pair marks and
// the pair tests shared by the non-bonded terms.

#include "energy/nonbond.h"

#include "energy/derivs.h"
#include "energy/hbond.h"
#include "model/atom.h"
#include "model/coordbonds.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int METAL_TYPE = 300;
// A middle atom with this many bonds or more makes no 1-3 pairs.
constexpr int CROWDED = 7;

bool is_polar_hydrogen_type(int mmx) { return mmx == 21 || mmx == 23 || mmx == 24 || mmx == 28; }
constexpr int LONE_PAIR = 20;

// Weights of a placed hydrogen in the MMX and MM3 exp-6 terms.
constexpr double HYDROGEN_REDUCTION = 0.915;
constexpr double HYDROGEN_REDUCTION_MM3 = 0.923;

}  // namespace

Nonbond::Nonbond(Atom* a, Parameters* p, ForceField* f, Derivs* d, Bonds* b, std::string log)
    : atom(a), parameters(p), forcefield(f), derivs(d), bonds(b), logname(std::move(log))
{
    const int n = atom->get_natom();
    marks.resize(n);
    list13.assign(n, {});
    list14.assign(n, {});
    formal_charge.assign(n, 0.0);
    sigma_charge.assign(n, 0.0);
    int largest = 0;
    for (int i = 0; i < n; ++i)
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
    hb_length.assign(n, -1.0);
    find_hbond_atoms();
}

void Nonbond::get_attached()
{
    const int n = atom->get_natom();
    auto metal = [this](int a) { return atom->get_type(a) >= METAL_TYPE; };
    for (int i = 0; i < n; ++i) {
        std::vector<int>& l13 = list13[i];
        std::vector<int>& l14 = list14[i];
        l13.clear();
        l14.clear();
        for (const Partner pb : atom->partners(i)) {
            const int b = pb.atom;
            if (metal(b) || !atom->is_bond(i, b))
                continue;
            const bool crowded = atom->count_attachments(b) >= CROWDED;
            for (const Partner pk : atom->partners(b)) {
                const int k = pk.atom;
                if (k == i)
                    continue;
                if (!crowded && !atom->is_bond(i, k))
                    l13.push_back(k);
                if (metal(k) || !atom->is_bond(b, k))
                    continue;
                for (const Partner pt : atom->partners(k)) {
                    const int t = pt.atom;
                    if (t != k && t != b && t != i && atom->is_bond(k, t) &&
                        !atom->is_bond(i, t) && !atom->is_angle(i, t))
                        l14.push_back(t);
                }
            }
        }
    }
    forget_pairs();
    // Through a coordination bond the far atom is reached from the ligand's
    // side only; a pair is 1-3 from both of its atoms, so that its exclusion
    // does not depend on which atom the pair loops start from.
    for (int i = 0; i < n; ++i)
        for (const int k : list13[i])
            if (std::find(list13[k].begin(), list13[k].end(), i) == list13[k].end())
                list13[k].push_back(i);
}

int Nonbond::iscoord_bond(int i, int j) const
{
    return atom->coordbonds->has_coord_pair(i, j) ? 1 : 0;
}

int Nonbond::ishbond(int a, int b) const
{
    const int ta = atom->get_mmx_type(a);
    const int tb = atom->get_mmx_type(b);
    if (is_polar_hydrogen_type(ta) && tb == LONE_PAIR)
        return HBond::pairs_with(*atom, a, b) ? 1 : 0;
    if (is_polar_hydrogen_type(tb) && ta == LONE_PAIR)
        return HBond::pairs_with(*atom, b, a) ? 1 : 0;
    return 0;
}

void Nonbond::mark_reset() { marks.reset(); }

void Nonbond::set_mark(int j, int value) { marks.mark(j, value); }

void Nonbond::mark_bonded(int i) { mark_bonded(marks, i); }

void Nonbond::mark_13(int i) { mark_13(marks, i); }

void Nonbond::mark_14(int i) { mark_14(marks, i); }

void Nonbond::mark_metal_angles(int i) { mark_metal_angles(marks, i); }

void Nonbond::mark_coord_bonds(int i) { mark_coord_bonds(marks, i); }

void Nonbond::mark_bonded(PairMarks& m, int i) const
{
    const int excluded = atom->get_natom() + 1;
    for (const Partner p : atom->partners(i))
        m.mark(p.atom, excluded);
}

void Nonbond::mark_13(PairMarks& m, int i) const
{
    const int excluded = atom->get_natom() + 1;
    for (int k : list13[i])
        m.mark(k, excluded);
}

void Nonbond::mark_14(PairMarks& m, int i) const
{
    const int one_four = -(atom->get_natom() + 1);
    for (int k : list14[i])
        m.mark(k, one_four);
}

void Nonbond::mark_hbond_pairs(int i) { mark_hbond_partners(marks, i, i + 1); }

void Nonbond::find_hbond_atoms()
{
    polar_hydrogens.clear();
    lone_pairs.clear();
    for (int i = 0; i < atom->get_natom(); ++i) {
        const int t = atom->get_mmx_type(i);
        if (is_polar_hydrogen_type(t))
            polar_hydrogens.push_back(i);
        else if (t == LONE_PAIR)
            lone_pairs.push_back(i);
    }
}

void Nonbond::mark_hbond_partners(PairMarks& m, int i, int from) const
{
    // Only a polar hydrogen and a lone pair make a pair, so each looks
    // through the atoms of the other kind alone.
    const int t = atom->get_mmx_type(i);
    const std::vector<int>* others = is_polar_hydrogen_type(t) ? &lone_pairs
                                     : t == LONE_PAIR          ? &polar_hydrogens
                                                               : nullptr;
    if (!others)
        return;
    const int excluded = atom->get_natom() + 1;
    for (auto j = std::lower_bound(others->begin(), others->end(), from); j != others->end(); ++j)
        if (*j != i && ishbond(i, *j))
            m.mark(*j, excluded);
}

void Nonbond::set_metal_angles(const std::vector<TRIPLE>& triples)
{
    metal_angles = triples;
    metal_angles_of.assign(static_cast<size_t>(atom->get_natom()), {});
    for (size_t k = 0; k < metal_angles.size(); ++k) {
        const TRIPLE& t = metal_angles[k];
        for (int a : {t.a, t.b, t.c})
            if (a >= 0 && a < atom->get_natom() &&
                (metal_angles_of[a].empty() || metal_angles_of[a].back() != static_cast<int>(k)))
                metal_angles_of[a].push_back(static_cast<int>(k));
    }
    forget_pairs();
}

void Nonbond::mark_metal_angles(PairMarks& m, int i) const
{
    if (i < 0 || i >= static_cast<int>(metal_angles_of.size()))
        return;
    const int excluded = atom->get_natom() + 1;
    for (const int k : metal_angles_of[i]) {
        const TRIPLE& t = metal_angles[k];
        for (int a : {t.a, t.b, t.c})
            m.mark(a, excluded);
    }
}

void Nonbond::mark_coord_bonds(PairMarks& m, int i) const
{
    mark_coord_partners(m, i, 0);
}

void Nonbond::mark_coord_partners(PairMarks& m, int i, int from) const
{
    const int n = atom->get_natom();
    for (const int j : atom->coordbonds->coord_partners(i))
        if (j != i && j >= from && j < n)
            m.mark(j, n + 1);
}

void Nonbond::forget_pairs()
{
    for (PairList* lists : {vdw_lists, charge_lists, buck_lists})
        for (int k = 0; k < 2; ++k)
            lists[k].clear();
}

const PairList* Nonbond::vdw_pair_list(bool with_metal_angles)
{
    PairList& list = vdw_lists[with_metal_angles ? 1 : 0];
    const bool kept = list.update(*atom, vdw_cutoff, marks, [&](PairMarks& m, int i) {
        mark_vdw(m, i, with_metal_angles);
    });
    return kept ? &list : nullptr;
}

const PairList* Nonbond::charge_pair_list(const ChargeRule& rule, double* reach)
{
    PairList& list = charge_lists[rule.coord_list ? 1 : 0];
    const bool split = atom->get_natom() > PairList::SMALL_ATOMS && chrg_cutoff > FAR_CHARGES_FROM;
    const double near = split ? FAR_CHARGES_FROM : chrg_cutoff;
    const bool kept = list.update(*atom, near, marks,
                                  [&](PairMarks& m, int i) { mark_charge(m, i, rule); });
    *reach = chrg_cutoff;
    if (!kept)
        return nullptr;
    if (!split)
        return &list;
    // A marked pair that may drift beyond the near reach before the list is
    // found again (a stretched bond, a long metal bond) would be taken as an
    // ordinary far pair: then the cells give every pair with its marks.
    if (!(list.farthest_marked() < near - PairList::SKIN))
        return nullptr;
    *reach = near;
    return &list;
}

void Nonbond::begin_rows(double charge_reach, int blocks)
{
    end_rows();
    const int n = atom->get_natom();
    block_marks.resize(static_cast<std::size_t>(std::max(blocks - 1, 0)));
    for (PairMarks& m : block_marks)
        if (static_cast<int>(m.value.size()) != n)
            m.resize(n);
    // Filled here, not by the first row that needs them, so that the rows
    // of several blocks only read them.
    find_hb_lengths();
    if (atom->get_natom() <= PairList::SMALL_ATOMS)
        return;
    rows.active = true;
    rows.charge_reach = std::min(charge_reach, chrg_cutoff);
    rows.vdw.emplace(*atom, vdw_cutoff);
    rows.charge.emplace(*atom, rows.charge_reach);
    rows.charged = charged_atoms();
    rows.dipoles = dipoles_of_atoms();
}

void Nonbond::end_rows() { rows = Rows(); }

PairMarks& Nonbond::row_marks()
{
    const int block = derivs->row_block();
    return block == 0 ? marks : block_marks[static_cast<std::size_t>(block - 1)];
}

void Nonbond::begin_far(int blocks, bool gradient, bool atom_energy)
{
    far_charges.gather(*atom);
    far_shares.resize(blocks);
    for (FarShare& f : far_shares)
        f.clear(atom->get_natom(), gradient, atom_energy);
}

void Nonbond::finish_far(int blocks, GradientArray* g, bool atom_energy)
{
    const int n = atom->get_natom();
    for (int t = 0; t < blocks; ++t) {
        const FarShare& f = far_shares[t];
        if (g)
            for (int i = 0; i < n; ++i) {
                (*g)[i][0] += f.gx[i];
                (*g)[i][1] += f.gy[i];
                (*g)[i][2] += f.gz[i];
            }
        if (atom_energy)
            for (int i = 0; i < n; ++i)
                if (f.energy[i] != 0.0)
                    atom->set_energy(i, atom->get_energy(i) + f.energy[i]);
    }
}

// The marks of mark_buck, but for the hydrogen-bond pairs, which are left
// out as seen from the pair's lower atom, as mark_buck sees them.
const PairList* Nonbond::buck_pair_list(bool mm3, const std::vector<double>& placed)
{
    PairList& list = buck_lists[mm3 ? 1 : 0];
    const bool coord = atom->coordbonds->get_ncoord() > 0;
    const bool kept = list.update(
        placed, vdw_cutoff, marks,
        [&](PairMarks& m, int i) {
            mark_vdw(m, i, true);
            if (coord)
                mark_coord_bonds(m, i);
        },
        [&](int i, int j) {
            const int t = atom->get_mmx_type(i);
            return mm3 || !(is_polar_hydrogen_type(t) || t == LONE_PAIR) || !ishbond(i, j);
        });
    return kept ? &list : nullptr;
}

void Nonbond::mark_vdw(PairMarks& m, int i, bool with_metal_angles) const
{
    m.reset();
    mark_bonded(m, i);
    mark_13(m, i);
    mark_14(m, i);
    if (with_metal_angles)
        mark_metal_angles(m, i);
}

void Nonbond::mark_charge(PairMarks& m, int i, const ChargeRule& rule) const
{
    if (rule.coord_list) {
        const int excluded = atom->get_natom() + 1;
        for (const Partner p : atom->partners(i))
            if (p.order != 9)
                m.mark(p.atom, excluded);
    } else {
        mark_bonded(m, i);
    }
    mark_13(m, i);
    mark_14(m, i);
    mark_metal_angles(m, i);
    if (rule.coord_list)
        mark_coord_bonds(m, i);
}

void Nonbond::add_charge_energy(int i, int j, double e)
{
    derivs->e_elec += e;
    atom->set_energy(i, atom->get_energy(i) + e);
    atom->set_energy(j, atom->get_energy(j) + e);
}

double Nonbond::separation(int a, int k, double* d) const
{
    d[0] = atom->get_x(a) - atom->get_x(k);
    d[1] = atom->get_y(a) - atom->get_y(k);
    d[2] = atom->get_z(a) - atom->get_z(k);
    return d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
}

void Nonbond::add_pair_gradient(GradientArray& g, int i, int j, const double* d, double f)
{
    for (int m = 0; m < 3; ++m) {
        g[i][m] += f * d[m];
        g[j][m] -= f * d[m];
    }
    derivs->virial_x += d[0] * f * d[0];
    derivs->virial_y += d[1] * f * d[1];
    derivs->virial_z += d[2] * f * d[2];
}

void Nonbond::add_pair_hessian(int a, int k, const double* d, double r2, const PairValue& v)
{
    const double t = v.dedr / std::sqrt(r2);
    derivs->add_pair_hessian(a, k, d, t, (v.d2edr2 - t) / r2);
}

void Nonbond::add_vdw_energy(int i, int j, double e, bool one_four)
{
    (one_four ? derivs->e_vdw14 : derivs->e_vdw) += e;
    atom->set_energy(i, atom->get_energy(i) + e);
    atom->set_energy(j, atom->get_energy(j) + e);
}

double Nonbond::buck_weight(int i, bool mm3) const
{
    if (atom->get_iat(i, 0) < 0)
        return 1.0;
    if (mm3)
        return atom->get_atomnum(i) == 1 ? HYDROGEN_REDUCTION_MM3 : 1.0;
    const int t = atom->get_type(i);
    return t == 5 || t == 36 ? HYDROGEN_REDUCTION : 1.0;
}

void Nonbond::buck_positions(bool mm3, std::vector<double>& p) const
{
    const int n = atom->get_natom();
    p.resize(3 * static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double f = buck_weight(i, mm3);
        const int q = f != 1.0 ? atom->get_iat(i, 0) : i;
        p[3 * i] = f * atom->get_x(i) + (1.0 - f) * atom->get_x(q);
        p[3 * i + 1] = f * atom->get_y(i) + (1.0 - f) * atom->get_y(q);
        p[3 * i + 2] = f * atom->get_z(i) + (1.0 - f) * atom->get_z(q);
    }
}

void Nonbond::mark_buck(PairMarks& m, int i, bool both_sides, bool mm3) const
{
    const int n = atom->get_natom();
    m.reset();
    if (both_sides)
        m.mark(i, n + 1);
    mark_bonded(m, i);
    mark_13(m, i);
    mark_14(m, i);
    if (!mm3)
        mark_hbond_partners(m, i, both_sides ? 0 : i + 1);
    mark_metal_angles(m, i);
    mark_coord_partners(m, i, both_sides ? 0 : i + 1);
}

void Nonbond::add_row_block(int q, const Eigen::Matrix3d& block, double w)
{
    const std::array<HessianRows*, 3> rows = derivs->rows();
    for (int k = 0; k < 3; ++k)
        for (int l = 0; l < 3; ++l)
            (*rows[k])[q][l] += w * block(k, l);
}
