// The far charge rows of a pass of Nonbond's charge terms
// (far_charges.h): gathered before the pass, their blocks' shares added
// after it.

#include "energy/nonbond.h"

#include "model/atom.h"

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
