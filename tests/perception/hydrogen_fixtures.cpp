/*
 * Fills a model's parameter table with atom-type rows and measures the partners and angles around
 * one atom.
 */
#include "tests/perception/hydrogen_fixtures.h"

#include "forcefield/atom_k.h"
#include "model/atom.h"

void add_mmx_types(TestModel& model, const std::vector<MmxTypeRow>& rows)
{
    Atom_k& table = *model.parameters.atom_k;
    for (const MmxTypeRow& r : rows)
        table.make_atom_constant(r.type, r.symbol, "test", r.number, 1.0, r.ligands, 0, r.valency,
                                 0);
    // Has to follow the loop, since it stores the table as filled so far.
    table.save_parameters(Field::MMX);
}

std::vector<int> partners_of(const Atom& m, int i)
{
    std::vector<int> list;
    for (int k = 0; k < MAXBOND; ++k)
        if (m.get_iat(i, k) >= 0)
            list.push_back(m.get_iat(i, k));
    return list;
}

std::vector<double> angles_around(const Atom& m, int i)
{
    const std::vector<int> p = partners_of(m, i);
    std::vector<double> angles;
    // Takes each unordered pair once: four partners give six angles, fewer than two give none.
    for (std::size_t a = 0; a < p.size(); ++a)
        for (std::size_t b = a + 1; b < p.size(); ++b)
            angles.push_back(m.angljm(p[a], i, p[b]));
    return angles;
}
