/*
 * Supplies pi-atom rows by storing them in a model's parameters, builds a butadiene that carries
 * them, and reads back which atoms have the pi flag.
 */
#include "tests/perception/pi_fixtures.h"

#include "model/atomflags.h"

void store_pi_types(TestModel& model)
{
    Parameters& p = model.parameters;
    for (const auto& [code, types] : {std::pair{Field::MMX, std::vector<int>{2, 3, 4, 40}},
                                      std::pair{Field::MM3, std::vector<int>{2, 50}}}) {
        // Clearing first keeps MMX types 3, 4 and 40 out of the MM3 record, which is saved from
        // the same working data.
        p.zero_data();
        for (int t : types)
            p.atom_k->make_piatom_constant(t, 1, 1, 2, 3, 4, 5, 6, 7, 8);
        p.save_parameters(code);
    }
    // The working rows are cleared again, leaving these types in the saved records.
    p.zero_data();
}

std::vector<int> pi_marked(const Atom& m)
{
    std::vector<int> marked;
    for (int i = 0; i < m.get_natom(); ++i) {
        if (m.get_flags(i) & PI_ATOM)
            marked.push_back(i);
    }
    return marked;
}

std::unique_ptr<TestModel> butadiene()
{
    std::vector<ModelAtom> atoms = {{"C", 0, 0, 0, 2}, {"C", 0, 0, 0, 2}, {"C", 0, 0, 0, 2},
                                    {"C", 0, 0, 0, 2}};
    auto model = build_model(atoms, {{0, 1, 2}, {1, 2}, {2, 3, 2}}, Field::MMX);
    add_hydrogens(model->atom, 0, 2);
    add_hydrogens(model->atom, 1, 1);
    add_hydrogens(model->atom, 2, 1);
    add_hydrogens(model->atom, 3, 2);
    store_pi_types(*model);
    return model;
}
