#include "tests/support/model_builder.h"

TestModel::TestModel(int field) : parameters(&forcefield), atom(&parameters, &forcefield)
{
    forcefield.set_field(field);
    atom.init();
}

std::unique_ptr<TestModel> build_model(const std::vector<ModelAtom>& atoms,
                                       const std::vector<ModelBond>& bonds, int field)
{
    auto model = std::make_unique<TestModel>(field);
    Atom& m = model->atom;
    m.nmolecule = 0;
    for (const ModelAtom& a : atoms) {
        if (a.mmx > 0)
            m.make_typed_atom(a.mmx, 1, a.x, a.y, a.z, a.symbol);
        else
            m.make_atom(a.symbol, a.x, a.y, a.z);
    }
    for (const ModelBond& b : bonds)
        m.make_bond(b.i, b.j, b.order);
    return model;
}

void add_hydrogens(Atom& m, int i, int count)
{
    for (int k = 0; k < count; ++k) {
        const int h = m.get_natom();
        m.make_atom("H", 0, 0, 0);
        m.make_bond(i, h, 1);
    }
}
