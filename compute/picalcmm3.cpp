#include "compute/picalcmm3.h"

#include "forcefield/parameters.h"
#include "model/atom.h"
#include "model/partners.h"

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
    // The row of a polar double bond (C=O, C=N) holds the bond in its own
    // group: the two atoms and the atoms that give it a lone pair (an
    // ester's or acid's oxygen, an amide's nitrogen), whose pi order there
    // is below 1 (a ketone's C=O 0.92, an acid's 0.85). The orders of a
    // larger conjugated system are taken against that one; against 1, a
    // conjugated C=O came out 0.03-0.06 A longer than an isolated one.
    std::vector<const PIATOM*> record(atom->get_natom(), nullptr);
    for (const PIFRAG& f : pifrag)
        for (const PIATOM& a : f.atoms)
            record[a.iatom] = &a;
    auto centre = [&](int i) {
        return PiCentre{atom->get_atomnum(i), record[i]->q, record[i]->ion, record[i]->emz,
                        atom->get_coord(i)};
    };
    for (PIBOND& b : pibond) {
        b.order0 = 1.0;
        const PIATOM* i = record[b.iatom];
        const PIATOM* j = record[b.jatom];
        if (!i || !j || i->q != 1.0 || j->q != 1.0 ||
            (atom->get_atomnum(b.iatom) == atom->get_atomnum(b.jatom) && i->ion == j->ion))
            continue;
        std::vector<PiCentre> group = {centre(b.iatom), centre(b.jatom)};
        std::vector<std::pair<int, int>> links = {{0, 1}};
        for (int end = 0; end < 2; ++end)
            for (const Partner p : atom->partners(end == 0 ? b.iatom : b.jatom)) {
                if (p.atom == b.iatom || p.atom == b.jatom || !record[p.atom] ||
                    record[p.atom]->q != 2.0)
                    continue;
                links.push_back({end, static_cast<int>(group.size())});
                group.push_back(centre(p.atom));
            }
        b.order0 = group_orders(group, links)[0];
    }
}

void PicalcMM3::dircos() { pair_frames(); }
