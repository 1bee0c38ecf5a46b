#include "forcefield/typefield.h"

const TypeField TYPE_FIELDS[NTYPE_FIELDS] = {
    {"MMX", 1, &Atom::get_mmx_type, &Atom::set_mmx_type, &Atom_k::mmx_get_type,
     &Atom_k::mmx_get_description},
    {"MM3", 3, &Atom::get_mm3_type, &Atom::set_mm3_type, &Atom_k::mm3_get_type,
     &Atom_k::mm3_get_description},
    {"MMFF94", 7, &Atom::get_mmff_type, &Atom::set_mmff_type, &Atom_k::mmff_get_type,
     &Atom_k::mmff_get_description},
    {"OPLS_AA", 9, &Atom::get_opls_type, &Atom::set_opls_type, &Atom_k::oplsaa_get_type,
     &Atom_k::oplsaa_get_description},
    {"United Atom", 8, &Atom::get_oplsua_type, &Atom::set_oplsua_type, &Atom_k::oplsua_get_type,
     &Atom_k::oplsua_get_description},
};
