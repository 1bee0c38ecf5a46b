#include "compute/picalc.h"

#include "forcefield/forcefield.h"
#include "forcefield/parameters.h"
#include "model/atom.h"

namespace {

constexpr double EV_PER_HARTREE = 27.21138583;
constexpr double V2OFF_ALKENE = -0.09;
constexpr int MMX_RADICAL = 29;

// Types whose electron count the calculation sequence sets itself.
bool one_electron_type(int t) { return t == 30 || t == 42 || t == 48 || t == 66; }

}  // namespace

Picalc::Picalc(Atom* a, Bonds* b, Torsions* t, Nonbond* n, Parameters* p, ForceField* ff, Finfo* fi)
    : atom(a), bonds(b), torsions(t), nonbond(n), parameters(p), forcefield(ff), finfo(fi)
{
    const std::vector<int> accepted = accept_pi_atoms(*forcefield, *atom, *parameters->atom_k);
    for (int i : accepted)
        radical = radical || atom->get_mmx_type(i) == MMX_RADICAL;
    if (accepted.size() < 2)
        return;
    forcefield->set_use_picalc(1);
    find_pigroups(accepted);
    find_pibonds();
    find_pitors();
    find_piplane();
}

void Picalc::find_pigroups(std::vector<int> list)
{
    pifrag = fragments_of<PIFRAG>(pi_groups(*atom, list));
}

void Picalc::find_pibonds() { pibond = pi_bonds(*atom, *bonds, fragment_atoms(pifrag)); }

void Picalc::find_pitors()
{
    pitor = pi_torsions(*atom, *torsions, fragment_atoms(pifrag), pibond, V2OFF_ALKENE);
}

void Picalc::find_piplane() { piplane = pi_planes(*atom, fragment_atoms(pifrag)); }

void Picalc::korbit()
{
    const Atom_k& table = *parameters->atom_k;
    for (PIFRAG& f : pifrag) {
        for (PIATOM& a : f.atoms) {
            const int t = atom->get_type(a.iatom);
            const int r = piatom_row(table, t, -1);
            if (r >= 0) {
                a.q = table.get_q(r);
                a.ion = table.get_ion(r) / EV_PER_HARTREE;
                a.emz = table.get_emz(r) / EV_PER_HARTREE;
                a.zor = table.get_zor(r);
                a.zz = table.get_zz(r);
                a.w2 = table.get_w2(r) / EV_PER_HARTREE;
                a.w3 = table.get_w3(r) / EV_PER_HARTREE;
                a.qp = table.get_qp(r);
            }
            if (one_electron_type(t))
                a.q = 1.0;
        }
    }
    load_pibond_constants(*atom, *bonds, *parameters->bond_k, pibond, true);
    load_pitor_constants(*torsions, pitor);
}

void Picalc::select_fragment(int f)
{
    if (f < 0 || f >= get_nfrag())
        return;
    fragatom = pifrag[f].atoms;
    npi = static_cast<int>(fragatom.size());
    select_fragment_lists(f, pibond, pitor, fragbond, fragtor);
    pfactor.assign(npi, std::vector<double>(npi, 0.0));
}

void Picalc::dircos()
{
    std::vector<int> atoms;
    for (const PIATOM& a : fragatom)
        atoms.push_back(a.iatom);
    const std::vector<PairFrame> frames = pair_frames(*atom, atoms, piplane);
    for (auto* list : {&rbohr, &dc1x, &dc1y, &dc1z, &dc2x, &dc2y, &dc2z})
        list->clear();
    for (const PairFrame& f : frames) {
        rbohr.push_back(f.rbohr);
        dc1x.push_back(f.d1.x());
        dc1y.push_back(f.d1.y());
        dc1z.push_back(f.d1.z());
        dc2x.push_back(f.d2.x());
        dc2y.push_back(f.d2.y());
        dc2z.push_back(f.d2.z());
    }
    fill_pfactor(npi, frames, pfactor);
}

void Picalc::rotate(const int ids[8], double x[8], double y[8], double z[8]) const
{
    ::rotate(*atom, ids, x, y, z);
}

void Picalc::diag(int n, const PiMatrix& a, PiMatrix& vectors, std::vector<double>& values)
{
    threshold_jacobi(n, a, 1e8, VectorLayout::ROWS, vectors, values);
}

std::vector<Eigen::Vector3d> Picalc::get_dc1() const
{
    std::vector<Eigen::Vector3d> d;
    for (std::size_t k = 0; k < dc1x.size(); ++k)
        d.emplace_back(dc1x[k], dc1y[k], dc1z[k]);
    return d;
}

std::vector<Eigen::Vector3d> Picalc::get_dc2() const
{
    std::vector<Eigen::Vector3d> d;
    for (std::size_t k = 0; k < dc2x.size(); ++k)
        d.emplace_back(dc2x[k], dc2y[k], dc2z[k]);
    return d;
}
