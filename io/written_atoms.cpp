#include "io/written_atoms.h"

#include "model/atom.h"
#include "model/atomflags.h"

#include <cmath>

Eigen::Vector3d written_position(const Atom& atom, int i)
{
    Eigen::Vector3d r = atom.file_coord(i);
    for (int a = 0; a < 3; ++a)
        if (std::abs(r[a]) < 1e-10)
            r[a] = 0.0;
    return r;
}

WrittenAtoms::WrittenAtoms(const Atom& atom) : model(atom)
{
    const int n = atom.get_natom();
    file_position.assign(n, -1);
    for (int i = 0; i < n; ++i) {
        if (atom.get_mmx_type(i) == 20)
            continue;
        file_position[i] = count();
        model_index.push_back(i);
    }
}

int WrittenAtoms::position(int i) const
{
    return i >= 0 && i < static_cast<int>(file_position.size()) ? file_position[i] : -1;
}

namespace {
// The ions among the MMX types: the charge each names and the bonds (as a
// sum of orders) its atom has as that ion. A type names the charge of an
// atom without bonds or of one so bonded, never of one whose bonds say
// otherwise: an ester oxygen typed as an oxonium has two bonds, not three,
// and carries no charge.
struct TypeCharge {
    int type, charge, valence;
};
constexpr TypeCharge TYPE_CHARGES[] = {
    {41, 1, 4},  {30, 1, 3},  {46, 1, 3},  {42, -1, 1}, {66, -1, 1}, {48, -1, 3},
    {77, -1, 2}, {81, -1, 0}, {82, -1, 0}, {83, -1, 0}, {84, -1, 0},
};
}  // namespace

int WrittenAtoms::charge(int k) const
{
    // Partial charges never become formal ones: a calculation's charges of
    // 1 or more in size (N in ammonia, C in carbon dioxide) say nothing about
    // the electrons the structure holds.
    const int i = model_index[k];
    if (const int formal = model.get_formal_charge(i); formal != 0)
        return formal;
    // An atom with an unpaired electron (a nitroxide oxygen) is neutral.
    if (model.get_flags(i) & RADICAL_MARK)
        return 0;
    const int t = model.get_mmx_type(i);
    for (const TypeCharge& c : TYPE_CHARGES) {
        if (c.type != t)
            continue;
        int valence = 0;
        for (const Partner p : model.partners(i)) {
            if (position(p.atom) >= 0 && p.order >= 1 && p.order <= 3)
                valence += p.order;
        }
        return valence == 0 || valence == c.valence ? c.charge : 0;
    }
    return 0;
}

bool WrittenAtoms::radical(int k) const
{
    const int i = model_index[k];
    return (model.get_flags(i) & RADICAL_MARK) || model.get_mmx_type(i) == 29;
}

bool WrittenAtoms::either_double(int k, int q) const
{
    const int i = model_index[k], j = model_index[q];
    return (model.get_flags(i) & EITHER_DOUBLE) && (model.get_flags(j) & EITHER_DOUBLE) && model.is_bond(i, j) &&
           model.bond_order(i, j) == 2;
}
