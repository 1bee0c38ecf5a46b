#ifndef QUARVEX_TYPEFIELD_H
#define QUARVEX_TYPEFIELD_H

// The five force fields as the atom-type viewer and editor show them, in
// their order: name, field, the field's type column of the molecule, and the
// field's stored atom-type rows.

#include "forcefield/atom_k.h"
#include "model/atom.h"

#include <string>

struct TypeField {
    const char* name;
    Field field;
    int (Atom::*get_type)(int) const;
    void (Atom::*set_type)(int, int);
    int (Atom_k::*stored_type)(int) const;  // the type when the field has it, else 0
    std::string (Atom_k::*description)(int) const;
};

constexpr int NTYPE_FIELDS = 5;
extern const TypeField TYPE_FIELDS[NTYPE_FIELDS];

#endif
