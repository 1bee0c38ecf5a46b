#include "model/atom.h"

#include <algorithm>

// For now packs the surviving atoms down over the blanked slots, keeping
// their order, columns and bonds; the coordination-bond list is not renumbered.
void Atom::reseq()
{
    std::vector<int> moved_to(max_atom, -1);
    int n = 0;
    for (int i = 0; i < max_atom; ++i) {
        if (atomnum[i] != 0)
            moved_to[i] = n++;
    }
    for (int i = 0; i < max_atom; ++i) {
        const int k = moved_to[i];
        if (k < 0 || k == i)
            continue;
        atom_symbol[k] = atom_symbol[i];
        atomnum[k] = atomnum[i];
        molecule[k] = molecule[i];
        use[k] = use[i];
        flags[k] = flags[i];
        type[k] = type[i];
        mmx_type[k] = mmx_type[i];
        mmff_type[k] = mmff_type[i];
        mm3_type[k] = mm3_type[i];
        opls_type[k] = opls_type[i];
        oplsua_type[k] = oplsua_type[i];
        tclass[k] = tclass[i];
        x[k] = x[i];
        y[k] = y[i];
        z[k] = z[i];
        atomwt[k] = atomwt[i];
        energy[k] = energy[i];
        charge[k] = charge[i];
        formal_charge[k] = formal_charge[i];
        radius[k] = radius[i];
        iat[k] = iat[i];
        bo[k] = bo[i];
    }
    for (int i = n; i < max_atom; ++i) {
        atomnum[i] = molecule[i] = flags[i] = 0;
        type[i] = mmx_type[i] = mmff_type[i] = mm3_type[i] = opls_type[i] = oplsua_type[i] = 0;
        tclass[i] = formal_charge[i] = 0;
        use[i] = false;
        x[i] = y[i] = z[i] = atomwt[i] = energy[i] = charge[i] = radius[i] = 0.0;
        iat[i].fill(-1);
        bo[i].fill(0);
    }
    for (int i = 0; i < n; ++i) {
        std::array<int, MAXBOND> partners;
        std::array<int, MAXBOND> orders{};
        partners.fill(-1);
        int s = 0;
        for (int k = 0; k < MAXBOND; ++k) {
            const int p = iat[i][k];
            if (p < 0 || moved_to[p] < 0)
                continue;
            partners[s] = moved_to[p];
            orders[s++] = bo[i][k];
        }
        iat[i] = partners;
        bo[i] = orders;
    }
    natom = n;
}
