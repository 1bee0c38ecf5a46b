#include "io/written_atoms.h"

#include "model/atom.h"
#include "model/atomflags.h"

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

int WrittenAtoms::charge(int k) const
{
    // Partial charges never become formal ones: a calculation's charges of
    // 1 or more in size (N in ammonia, C in carbon dioxide) say nothing about
    // the electrons the structure holds.
    const int i = model_index[k];
    if (const int formal = model.get_formal_charge(i); formal != 0)
        return formal;
    const int t = model.get_mmx_type(i);
    if (t == 41 || t == 30 || t == 46)
        return 1;
    if (t == 42 || t == 48 || t == 77 || (t >= 81 && t <= 84))
        return -1;
    if (t == 66 && !(model.get_flags(i) & RADICAL_MARK)) {
        // An oxide oxygen has one written partner, bonded singly; an oxygen
        // with an unpaired electron (a nitroxide) is neutral.
        int partners = 0, order = 0;
        for (const Partner p : model.partners(i)) {
            if (position(p.atom) >= 0) {
                ++partners;
                order = p.order;
            }
        }
        return partners == 1 && order == 1 ? -1 : 0;
    }
    return 0;
}

bool WrittenAtoms::radical(int k) const
{
    const int i = model_index[k];
    return (model.get_flags(i) & RADICAL_MARK) || model.get_mmx_type(i) == 29;
}
