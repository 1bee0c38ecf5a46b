#include "perception/atomtyper.h"

#include "model/atom.h"
#include "perception/atomtyper_slots.h"

// Heavy atoms first, in index order, then the hydrogens: the hydrogen rules
// read the new type of their heavy partner, which must not depend on whether
// the hydrogen happens to be numbered before it.
void AtomTyper::full_type()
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
    m.set_atomtype(i, t.mmx, t.mm3, t.mmff, t.opls, t.oplsua);
}

void AtomTyper::full_type_boron(int i, AtomTypes& t)
{
    constexpr int K = AtomTypes::KEEP;
    if (t.mmx == 27 || atom->count_attachments_nolp(i) == 4)
        t.set(27, 27, 106, K, K);
    else
        t.set(26, 26, 105, K, K);
}
