/*
 * Builds test molecules from tables of atoms and bonds, and reads the bonds back in a form that
 * compares easily. The table helpers produce plain lists that build_model turns into a model,
 * atoms first, since bonds refer to them by index. build_numbered_model permutes both lists before
 * that same step. The hydrogen helpers work on a finished model and append their atoms, so
 * existing indices stay valid.
 */
#include "tests/support/model_builder.h"

#include <algorithm>
#include <map>

// The force field is declared first in the struct, so it exists when parameters and atom take its
// address. The field is chosen before atom.init() runs.
TestModel::TestModel(Field field) : parameters(&forcefield), atom(&parameters, &forcefield)
{
    forcefield.set_field(field);
    atom.init();
}

std::unique_ptr<TestModel> build_model(const std::vector<ModelAtom>& atoms,
                                       const std::vector<ModelBond>& bonds, Field field)
{
    auto model = std::make_unique<TestModel>(field);
    Atom& m = model->atom;
    m.nmolecule = 0;
    for (const ModelAtom& a : atoms) {
        if (a.mmx > 0)
            m.make_typed_atom(a.mmx, Field::MMX, a.x, a.y, a.z, a.symbol);
        else
            m.make_atom(a.symbol, a.x, a.y, a.z);
    }
    for (const ModelBond& b : bonds)
        m.make_bond(b.i, b.j, b.order);
    return model;
}

std::unique_ptr<TestModel> build_numbered_model(const std::vector<ModelAtom>& atoms,
                                                const std::vector<ModelBond>& bonds, const Numbering& numbering)
{
    std::vector<ModelAtom> numbered(atoms.size());
    // Reversed, three atoms 0, 1, 2 land in places 2, 1, 0, and a bond 0-1 becomes 2-1.
    // numbering.n must then equal atoms.size(), or an index falls outside the vector.
    for (size_t i = 0; i < atoms.size(); ++i)
        numbered[numbering.at(static_cast<int>(i))] = atoms[i];
    std::vector<ModelBond> renumbered;
    for (const ModelBond& b : bonds)
        renumbered.push_back({numbering.at(b.i), numbering.at(b.j), b.order});
    return build_model(numbered, renumbered);
}

std::vector<ModelAtom> atoms_of(const std::vector<std::string>& symbols)
{
    std::vector<ModelAtom> atoms;
    for (const std::string& s : symbols)
        atoms.push_back({s, 0.0, 0.0, 0.0});
    return atoms;
}

std::vector<ModelAtom> carbon_atoms(int n)
{
    return atoms_of(std::vector<std::string>(n, "C"));
}

std::vector<int> atom_range(int first, int count)
{
    std::vector<int> v(count);
    for (int k = 0; k < count; ++k)
        v[k] = first + k;
    return v;
}

std::vector<ModelBond> ring_bonds(const std::vector<int>& atoms, const std::vector<int>& orders)
{
    std::vector<ModelBond> bonds;
    const size_t n = atoms.size();
    // The modulo closes the ring: atoms {4, 5, 6} with orders {2} give 4-5 double, then 5-6 and
    // 6-4 single. Two atoms would give the same pair twice, and one atom a bond to itself.
    for (size_t k = 0; k < n; ++k)
        bonds.push_back({atoms[k], atoms[(k + 1) % n], k < orders.size() ? orders[k] : 1});
    return bonds;
}

void fill_hydrogens(Atom& atom, const std::vector<int>& bare)
{
    static const std::map<int, int> VALENCE = {{6, 4}, {7, 3}, {8, 2}, {16, 2}};
    // Taken before the loop, so the hydrogens appended below are not visited.
    const int heavy = atom.get_natom();
    for (int i = 0; i < heavy; ++i) {
        const auto v = VALENCE.find(atom.get_atomnum(i));
        if (v == VALENCE.end() || std::find(bare.begin(), bare.end(), i) != bare.end())
            continue;
        // Counting starts at the bond orders already present: a carbon with a sum of 3 gets one
        // hydrogen, and one at 4 or more gets none.
        for (int h = atom.count_bond_order(i); h < v->second; ++h) {
            const int n = atom.make_atom("H", atom.get_x(i), atom.get_y(i), atom.get_z(i) + 1.1);
            // make_atom's result is one above the new atom's index, hence n - 1; add_hydrogens
            // reads get_natom() beforehand instead.
            atom.make_bond(i, n - 1, 1);
        }
    }
}

void add_hydrogens(Atom& m, int i, int count)
{
    for (int k = 0; k < count; ++k) {
        const int h = m.get_natom();
        m.make_atom("H", 0, 0, 0);
        m.make_bond(i, h, 1);
    }
}

std::vector<std::tuple<int, int, int>> bonds_of(const Atom& atom)
{
    std::vector<std::tuple<int, int, int>> bonds;
    for (int i = 0; i < atom.get_natom(); ++i) {
        for (int s = 0; s < MAXBOND; ++s) {
            const int p = atom.get_iat(i, s);
            // A bond stands in the slots of both its atoms, so taking it from the lower one lists
            // it once. The test also skips empty slots, which hold a negative index.
            if (p > i)
                bonds.emplace_back(i, p, atom.get_bo(i, s));
        }
    }
    std::sort(bonds.begin(), bonds.end());
    return bonds;
}
