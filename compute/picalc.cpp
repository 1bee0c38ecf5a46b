/*
 * Prepares the input of the MMX pi calculation: parameter rows become atom constants in hartree,
 * and the frames of atom pairs become flat lists. The constructor looks for a radical centre among
 * the atoms the base class has already listed. The constants have to be loaded before the SCF
 * runs, since electron counts and orbital exponents start from them. The pair lists describe the
 * selected fragment alone and are rebuilt after each selection.
 */
#include "compute/picalc.h"

#include "forcefield/parameters.h"
#include "model/atom.h"

namespace {

constexpr double EV_PER_HARTREE = 27.21138583;
constexpr double V2OFF_ALKENE = -0.09;
constexpr int MMX_RADICAL = 29;

// Types whose electron count the calculation sequence sets itself.
bool one_electron_type(int t) { return t == 30 || t == 42 || t == 48 || t == 66 || t == 77; }

}  // namespace

Picalc::Picalc(Atom* a, Bonds* b, Torsions* t, Nonbond* n, Parameters* p, ForceField* ff, Finfo* fi)
    : PiSystem(a, b, t, n, p, ff, fi, V2OFF_ALKENE)
{
    for (const PIFRAG& f : pifrag)
        for (const PIATOM& x : f.atoms)
            radical = radical || atom->get_mmx_type(x.iatom) == MMX_RADICAL;
}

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
            // Applies even when no row was found. count_electrons later adds one electron for MMX
            // types 42, 48 and 77 and removes one for 30, so q = 1 ends as 2 or 0 electrons.
            if (one_electron_type(t))
                a.q = 1.0;
        }
    }
    load_bond_constants(true);
}

void Picalc::dircos()
{
    // The loop below appends, so without this the pairs of an earlier fragment would stay in
    // front.
    for (auto* list : {&rbohr, &dc1x, &dc1y, &dc1z, &dc2x, &dc2y, &dc2z})
        list->clear();
    for (const PairFrame& f : pair_frames()) {
        rbohr.push_back(f.rbohr);
        dc1x.push_back(f.d1.x());
        dc1y.push_back(f.d1.y());
        dc1z.push_back(f.d1.z());
        dc2x.push_back(f.d2.x());
        dc2y.push_back(f.d2.y());
        dc2z.push_back(f.d2.z());
    }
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
