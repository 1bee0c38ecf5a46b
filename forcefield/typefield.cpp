/*
 * Defines the table that ties each force field to the Atom and Atom_k methods serving it, so that
 * code can loop over the fields and call through member pointers instead of branching on the
 * field.
 */
#include "forcefield/typefield.h"

// Entries are matched to TypeField by position. A row left out while NTYPE_FIELDS stays 5 would
// compile and leave null pointers at the end.
const TypeField TYPE_FIELDS[NTYPE_FIELDS] = {
    {"MMX", Field::MMX, &Atom::get_mmx_type, &Atom::set_mmx_type, &Atom_k::mmx_get_type,
     &Atom_k::mmx_get_description},
    {"MM3", Field::MM3, &Atom::get_mm3_type, &Atom::set_mm3_type, &Atom_k::mm3_get_type,
     &Atom_k::mm3_get_description},
    {"MMFF94", Field::MMFF94, &Atom::get_mmff_type, &Atom::set_mmff_type, &Atom_k::mmff_get_type,
     &Atom_k::mmff_get_description},
    {"OPLS_AA", Field::OPLSAA, &Atom::get_opls_type, &Atom::set_opls_type, &Atom_k::oplsaa_get_type,
     &Atom_k::oplsaa_get_description},
    {"United Atom", Field::OPLSUA, &Atom::get_oplsua_type, &Atom::set_oplsua_type, &Atom_k::oplsua_get_type,
     &Atom_k::oplsua_get_description},
};
