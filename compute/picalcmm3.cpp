#include "compute/picalcmm3.h"

#include "forcefield/forcefield.h"
#include "forcefield/parameters.h"
#include "model/atom.h"

namespace {

constexpr double EV_PER_HARTREE = 27.21138583;
constexpr double V2OFF_ALKENE = -0.06;

}  // namespace

PicalcMM3::PicalcMM3(Atom* a, Bonds* b, Torsions* t, Nonbond* n, Parameters* p, ForceField* ff,
                     Finfo* fi)
    : atom(a), bonds(b), torsions(t), nonbond(n), parameters(p), forcefield(ff), finfo(fi)
{
    const std::vector<int> accepted = accept_pi_atoms(*forcefield, *atom, *parameters->atom_k);
    if (accepted.size() < 2)
        return;
    forcefield->set_use_picalc(1);
    find_pigroups(accepted);
    find_pibonds();
    find_pitors();
    find_piplane();
}

void PicalcMM3::find_pigroups(std::vector<int> list)
{
    pifrag = fragments_of<PIFRAG>(pi_groups(*atom, list));
}

void PicalcMM3::find_pibonds() { pibond = pi_bonds(*atom, *bonds, fragment_atoms(pifrag)); }

void PicalcMM3::find_pitors()
{
    pitor = pi_torsions(*atom, *torsions, fragment_atoms(pifrag), pibond, V2OFF_ALKENE);
}

void PicalcMM3::find_piplane() { piplane = pi_planes(*atom, fragment_atoms(pifrag)); }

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
    load_pibond_constants(*atom, *bonds, *parameters->bond_k, pibond, false);
    load_pitor_constants(*torsions, pitor);
}

void PicalcMM3::select_fragment(int f)
{
    if (f < 0 || f >= get_nfrag())
        return;
    fragatom = pifrag[f].atoms;
    npi = static_cast<int>(fragatom.size());
    select_fragment_lists(f, pibond, pitor, fragbond, fragtor);
    pfactor.assign(npi, std::vector<double>(npi, 0.0));
}

void PicalcMM3::dircos()
{
    std::vector<int> atoms;
    for (const PIATOM& a : fragatom)
        atoms.push_back(a.iatom);
    fill_pfactor(npi, pair_frames(*atom, atoms, piplane), pfactor);
}

void PicalcMM3::rotate(const int ids[8], double x[8], double y[8], double z[8]) const
{
    ::rotate(*atom, ids, x, y, z);
}

void PicalcMM3::diag(int n, const PiMatrix& a, PiMatrix& vectors, std::vector<double>& values)
{
    threshold_jacobi(n, a, 1e9, VectorLayout::COLUMNS, vectors, values);
}
