// The non-bonded object of one calculation: its tables, the 1-3 and 1-4
// lists, the metal angles and the cells of a Hessian's rows. The pair marks,
// kept pair lists, far charge rows, pair sums and the exp-6 terms' placed
// positions have files of their own (nonbond_*.cpp).

#include "energy/nonbond.h"

#include "energy/derivs.h"
#include "model/atom.h"
#include "model/coordbonds.h"

#include <algorithm>

namespace {

constexpr int METAL_TYPE = 300;
// A middle atom with this many bonds or more makes no 1-3 pairs.
constexpr int CROWDED = 7;

}  // namespace

Nonbond::Nonbond(Atom* a, Parameters* p, ForceField* f, Derivs* d, Bonds* b, std::string log)
    : atom(a), parameters(p), forcefield(f), derivs(d), bonds(b), logname(std::move(log)),
      charges(a, p, f, b), vdw_types(a, p, f)
{
    const int n = atom->get_natom();
    marks.resize(n);
    list13.assign(n, {});
    list14.assign(n, {});
    hb_length.assign(n, -1.0);
    hb_looked_at.assign(n, 0);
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

void Nonbond::end_rows() { rows = NonbondRows(); }

PairMarks& Nonbond::row_marks()
{
    const int block = derivs->row_block();
    return block == 0 ? marks : block_marks[static_cast<std::size_t>(block - 1)];
}
