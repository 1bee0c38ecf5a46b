#include "io/written_atoms.h"

#include "model/atom.h"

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

bool WrittenAtoms::partner(int k, int s, int* pos, int* order) const
{
    const int i = model_index[k];
    *pos = position(model.get_iat(i, s));
    *order = model.get_bo(i, s);
    return *pos >= 0;
}
