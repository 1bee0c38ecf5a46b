#include "perception/atomtyper.h"

#include "model/atom.h"
#include "model/atomflags.h"
#include "perception/aromatic.h"
#include "perception/atomtyper_slots.h"
#include "perception/mmff_aromatic.h"
#include "perception/rings.h"

#include <vector>

void AtomTyper::full_type()
{
    full_type_all();
    mmff_aromatic_retype();
}

// Heavy atoms first, in index order, then the hydrogens: the hydrogen rules
// read the new type of their heavy partner, which must not depend on whether
// the hydrogen happens to be numbered before it.
void AtomTyper::full_type_all()
{
    const int n = atom->get_natom();
    for (int i = 0; i < n; ++i) {
        if (atom->get_atomnum(i) != 1)
            full_type_atom(i);
    }
    for (int i = 0; i < n; ++i) {
        if (atom->get_atomnum(i) == 1)
            full_type_atom(i);
    }
}

// MMFF94 types follow MMFF94's own aromaticity, which differs from the shared
// perception on rings with exocyclic double bonds (a quinone methide, a
// dithiol-2-ylidene: not aromatic) and on rings fused to a cationic one (a
// phenothiazinium's benzo ring: aromatic). Where the two differ, the rules run
// once more on MMFF94's rings and only that run's MMFF94 column is kept.
void AtomTyper::mmff_aromatic_retype()
{
    Atom& m = *atom;
    const MmffAromatic mmff(m, *rings);
    const int n = m.get_natom();
    bool differs = false;
    for (int i = 0; i < n && !differs; ++i)
        differs = ((m.get_flags(i) & AROMATIC_ATOM) != 0) != mmff.atom_aromatic(i);
    for (int r = 0; r < rings->get_nring5() && !differs; ++r) {
        int ring[5];
        rings->get_ring5(r, ring);
        differs = m.aromatic->aromatic_5(ring) != mmff.ring5_aromatic(ring);
    }
    if (!differs)
        return;
    std::vector<AtomTypes> first(n);
    std::vector<int> flags(n);
    for (int i = 0; i < n; ++i) {
        first[i] = {m.get_mmx_type(i), m.get_mm3_type(i), m.get_mmff_type(i), m.get_opls_type(i),
                    m.get_oplsua_type(i)};
        flags[i] = m.get_flags(i);
        if (mmff.atom_aromatic(i))
            m.set_flags(i, AROMATIC_ATOM);
        else
            m.clear_flags(i, AROMATIC_ATOM);
    }
    mmff_rings = &mmff;
    full_type_all();
    mmff_rings = nullptr;
    for (int i = 0; i < n; ++i) {
        const AtomTypes& t = first[i];
        m.set_atomtype(i, t.mmx, t.mm3, m.get_mmff_type(i), t.opls, t.oplsua);
        m.zero_flags(i);
        m.set_flags(i, flags[i]);
    }
}

bool AtomTyper::ring5_aromatic(const int* ring) const
{
    return mmff_rings ? mmff_rings->ring5_aromatic(ring) : atom->aromatic->aromatic_5(ring);
}

bool AtomTyper::in_aromatic_ring5(int i) const
{
    const int count = rings->get_num_ring_size(i, 5);
    for (int r = 0; r < count; ++r) {
        int ring[5] = {-1, -1, -1, -1, -1};
        rings->get_rsize(i, 5, r, ring);
        if (ring5_aromatic(ring))
            return true;
    }
    return false;
}

void AtomTyper::full_type_atom(int i)
{
    Atom& m = *atom;
    AtomTypes t{m.get_mmx_type(i), m.get_mm3_type(i), m.get_mmff_type(i), m.get_opls_type(i),
                m.get_oplsua_type(i)};
    if (m.get_atomnum(i) == 0 || (m.get_flags(i) & TYPE_FIXED) || (t.mmx >= 100 && t.mmx <= 103))
        return;
    switch (m.get_atomnum(i)) {
    case 1:
        full_type_hydrogen(i, t);
        break;
    case 5:
        full_type_boron(i, t);
        break;
    case 6:
        full_type_carbon(i, t);
        break;
    case 7:
        full_type_nitrogen(i, t);
        break;
    case 8:
        full_type_oxygen(i, t);
        break;
    default:
        full_type_other(i, t);
        break;
    }
    keep_ion_type(i, t);
    m.set_atomtype(i, t.mmx, t.mm3, t.mmff, t.opls, t.oplsua);
}

// An atom that its file states charged (N-, O-, C-, C+) and that holds only
// single bonds outside an aromatic ring stays the ion it is: the element
// rules, which read bonds alone, would make an amide anion an amine. MMFF94
// keeps the type of its own rules, which know anions; the other fields take
// the ion's converted types, and an amide or anilide anion MM3's sp2 nitrogen.
void AtomTyper::keep_ion_type(int i, AtomTypes& t)
{
    const Atom& m = *atom;
    const int charge = m.get_formal_charge(i);
    int ion = -1;
    int mmff = -1;
    if (charge == 0 || !get_charge_type(m.get_atom_symbol(i), charge, &ion, &mmff))
        return;
    if (ion != 77 && ion != 42 && ion != 48 && ion != 30)
        return;
    if (t.mmx == ion || t.mmx == 66 || (m.get_flags(i) & AROMATIC_ATOM))
        return;
    bool conjugated = false;
    for (Partner p : m.partners(i)) {
        if (p.order == 9 || typing::is_lone_pair(m, p.atom))
            continue;
        if (p.order != 1 || typing::is_metal(m, p.atom))
            return;
        conjugated = conjugated || typing::count_slots_of_order(m, p.atom, 2) > 0 ||
                     (m.get_flags(p.atom) & AROMATIC_ATOM);
    }
    int mm3 = 0, converted_mmff = 0, opls = 0, oplsua = 0;
    mmx_to_other(ion, &mm3, &converted_mmff, &opls, &oplsua);
    if (ion == 77 && !conjugated)
        mm3 = 8;
    t.set(ion, mm3, AtomTypes::KEEP, opls, AtomTypes::KEEP);
}

void AtomTyper::full_type_boron(int i, AtomTypes& t)
{
    constexpr int K = AtomTypes::KEEP;
    if (t.mmx == 27 || atom->count_attachments_nolp(i) == 4)
        t.set(27, 27, 106, K, K);
    else
        t.set(26, 26, 105, K, K);
}
