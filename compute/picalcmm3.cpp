#include "compute/picalcmm3.h"

#include "forcefield/parameters.h"
#include "model/atom.h"

namespace {

constexpr double EV_PER_HARTREE = 27.21138583;
constexpr double V2OFF_ALKENE = -0.06;

}  // namespace

PicalcMM3::PicalcMM3(Atom* a, Bonds* b, Torsions* t, Nonbond* n, Parameters* p, ForceField* ff,
                     Finfo* fi)
    : PiSystem(a, b, t, n, p, ff, fi, V2OFF_ALKENE)
{
}

void PicalcMM3::korbit()
{
    const Atom_k& table = *parameters->atom_k;
    for (PIFRAG& f : pifrag) {
        for (PIATOM& a : f.atoms) {
            const int r = piatom_row(table, atom->get_type(a.iatom), atom->get_tclass(a.iatom));
            if (r < 0)
                continue;
            a.q = table.get_q(r);
            a.ion = table.get_ion(r) / EV_PER_HARTREE;
            a.emz = table.get_emz(r) / EV_PER_HARTREE;
            a.zz = table.get_zz(r);
        }
    }
    load_bond_constants(false);
}

void PicalcMM3::dircos() { pair_frames(); }
