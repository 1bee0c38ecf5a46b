/*
 * Sets up models for the native format tests: the constructor fills the stored type tables, and
 * the helpers add atoms and bonds that use those types.
 */
#include "tests/io/qvx_fixture.h"

#include "forcefield/atom_k.h"
#include "forcefield/parameters.h"

#include <algorithm>

QvxModel::QvxModel(Field field) : model(field)
{
    store_test_types(model.parameters);
}

void store_test_types(Parameters& parameters)
{
    Atom_k& table = *parameters.atom_k;
    for (Field code : {Field::MMX, Field::MM3, Field::MMFF94, Field::OPLSUA, Field::OPLSAA}) {
        // One working table serves all five fields: it is emptied, refilled and saved under each
        // code in turn, so a type number means the same element everywhere.
        table.clear();
        table.make_atom_constant(1, "C", "carbon", 6, 12.011, 4, 1, 4, 0);
        table.make_atom_constant(5, "H", "hydrogen", 1, 1.008, 1, 5, 1, 0);
        table.make_atom_constant(6, "O", "oxygen", 8, 15.999, 2, 6, 2, 0);
        table.make_atom_constant(7, "O", "carbonyl oxygen", 8, 15.999, 1, 7, 2, 0);
        table.make_atom_constant(87, "Fe", "iron", 26, 55.847, 6, 87, 2, 0);
        table.make_atom_constant(301, "Fe", "iron", 26, 55.847, 6, 301, 2, 0);
        table.save_parameters(code);
    }
}

void add_typed_atoms(Atom& m, const std::vector<TypedAtom>& atoms, const std::vector<ModelBond>& bonds)
{
    // Bond indices count within the list, so they are shifted past the existing atoms: with 2
    // present, bond {0, 1} joins atoms 2 and 3.
    const int base = m.get_natom();
    for (const TypedAtom& a : atoms) {
        const int i = m.get_natom();
        m.make_atom(a.symbol, a.x, a.y, a.z);
        m.set_atomtype(i, a.type, a.type, a.type, a.type, a.type);
        m.set_flags(i, a.flags);
    }
    for (const ModelBond& b : bonds)
        m.make_bond(base + b.i, base + b.j, b.order);
}

std::string temp_file(const QTemporaryDir& dir, const std::string& name)
{
    return dir.filePath(QString::fromStdString(name)).toStdString();
}
