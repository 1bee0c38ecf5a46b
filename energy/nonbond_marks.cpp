// The pair marks of Nonbond: which partners of the atom a pair loop starts
// from are excluded (bonded, 1-3, metal-angle ligands, coordination
// partners, MMX hydrogen-bond pairs) and which are 1-4, for every term.

#include "energy/nonbond.h"

#include "energy/hbond.h"
#include "model/atom.h"
#include "model/coordbonds.h"

#include <algorithm>

namespace {

// Both ishbond and find_hbond_atoms sort atoms by this test, so a type added here joins the
// hydrogen-bond lists and the pair test together.
bool is_polar_hydrogen_type(int mmx) { return mmx == 21 || mmx == 23 || mmx == 24 || mmx == 28; }
constexpr int LONE_PAIR = 20;

}  // namespace

// The order of a and b does not matter: whichever atom is the polar hydrogen is handed to
// HBond::pairs_with first, the lone pair second. Two atoms of the same kind, or of other types,
// give 0.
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
    // One more than the atom count, the value that pair loops compare marks with: in a model of
    // 100 atoms 101 excludes a partner and -101, set by mark_14, makes it a 1-4 pair.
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

// Starts at i + 1, so a pair is marked only as seen from its lower atom.
void Nonbond::mark_hbond_pairs(int i) { mark_hbond_partners(marks, i, i + 1); }

void Nonbond::find_hbond_atoms()
{
    // Both lists fill in ascending atom order, which the binary search in mark_hbond_partners
    // relies on. They hold atom indices, so they go stale when atoms are renumbered or change
    // type.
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
    // Jumps to the first listed atom not below from: with others 3, 8, 12 and from 5, only 8 and
    // 12 are tested.
    for (auto j = std::lower_bound(others->begin(), others->end(), from); j != others->end(); ++j)
        if (*j != i && ishbond(i, *j))
            m.mark(*j, excluded);
}

bool Nonbond::is_mmx_hbond_atom(int i) const
{
    const int t = atom->get_mmx_type(i);
    return is_polar_hydrogen_type(t) || t == LONE_PAIR;
}

void Nonbond::mark_metal_angles(PairMarks& m, int i) const
{
    // An atom beyond the end of metal_angles_of has no metal angles to mark, and an empty table
    // makes this a no-op for every atom.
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
    // Partners below from are skipped, so a loop over later atoms gets marks for those alone; j <
    // n keeps the mark inside the model.
    const int n = atom->get_natom();
    for (const int j : atom->coordbonds->coord_partners(i))
        if (j != i && j >= from && j < n)
            m.mark(j, n + 1);
}

void Nonbond::mark_vdw(PairMarks& m, int i, bool with_metal_angles) const
{
    // Clears the marks itself, as mark_buck does; mark_charge does not, so its caller must reset
    // first.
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
        // With coord_list, partners of order 9 are passed over here, and the coordination partners
        // are marked from their own list at the end. Without it, every bonded partner is excluded
        // alike.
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

void Nonbond::mark_buck(PairMarks& m, int i, bool both_sides, bool mm3) const
{
    const int n = atom->get_natom();
    m.reset();
    // A both-sided loop meets every atom, i included, so i excludes itself and the partner
    // searches below start at 0 instead of i + 1.
    if (both_sides)
        m.mark(i, n + 1);
    mark_bonded(m, i);
    mark_13(m, i);
    mark_14(m, i);
    // The MM3 form keeps its hydrogen-bond pairs, so they stay unmarked.
    if (!mm3)
        mark_hbond_partners(m, i, both_sides ? 0 : i + 1);
    mark_metal_angles(m, i);
    mark_coord_partners(m, i, both_sides ? 0 : i + 1);
}
