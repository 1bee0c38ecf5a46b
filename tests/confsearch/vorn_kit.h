#ifndef QUARVEX_TESTS_VORN_KIT_H
#define QUARVEX_TESTS_VORN_KIT_H

// A conformer search engine over a test model, and the molecules its tests
// move, check and compare.

#include "confsearch/query_atoms.h"
#include "confsearch/vorn.h"
#include "tests/support/model_builder.h"

#include <Eigen/Core>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

struct VornModel {
    explicit VornModel(std::unique_ptr<TestModel> m) : model(std::move(m)), vorn(&model->atom, nullptr, nullptr) {}
    Atom& atom() { return model->atom; }
    std::unique_ptr<TestModel> model;
    Vorn vorn;
};

// The bonds of a followed by those of b.
inline std::vector<ModelBond> join(std::vector<ModelBond> a, const std::vector<ModelBond>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Bond orders of a Kekule six-ring for ring_bonds.
inline const std::vector<int> kekule = {2, 1, 2, 1, 2, 1};

// A zigzag chain of n carbons, a little out of plane so that no torsion is 0 or 180.
inline std::unique_ptr<TestModel> carbon_chain(int n)
{
    std::vector<ModelAtom> atoms;
    std::vector<ModelBond> bonds;
    for (int k = 0; k < n; ++k) {
        atoms.push_back({"C", 1.25 * k, (k % 2) * 0.9, 0.3 * std::sin(1.7 * k)});
        if (k > 0)
            bonds.push_back({k - 1, k});
    }
    return build_model(atoms, bonds);
}

// A chair cyclohexane of carbons 0 to 5 in ring order, radius r and pucker
// h: every C-C bond is sqrt(r^2 + 4h^2) long; mirror flips the pucker.
inline std::unique_ptr<TestModel> chair(double h = 0.25, bool with_hydrogens = false)
{
    std::vector<ModelAtom> atoms;
    const double r = 1.45;
    for (int k = 0; k < 6; ++k) {
        const double a = k * M_PI / 3.0;
        atoms.push_back({"C", r * std::cos(a), r * std::sin(a), (k % 2 ? -h : h)});
    }
    auto model = build_model(atoms, ring_bonds(atom_range(0, 6)));
    if (with_hydrogens) {
        for (int k = 0; k < 6; ++k) {
            const Eigen::Vector3d c = model->atom.get_coord(k);
            const Eigen::Vector3d out(c.x() / r, c.y() / r, 0.0);
            const Eigen::Vector3d axial(0.0, 0.0, k % 2 ? -1.0 : 1.0);
            for (const Eigen::Vector3d& dir : {Eigen::Vector3d(1.09 * axial),
                                               Eigen::Vector3d(1.09 * (0.94 * out - 0.33 * axial))}) {
                const Eigen::Vector3d p = c + dir;
                const int n = model->atom.make_atom("H", p.x(), p.y(), p.z());
                model->atom.make_bond(k, n - 1, 1);
            }
        }
    }
    return model;
}

// The n-th value (from 1) of the generator's sequence after srand(seed).
inline int nth_rand(unsigned seed, int n)
{
    std::srand(seed);
    int v = 0;
    for (int k = 0; k < n; ++k)
        v = std::rand();
    return v;
}

inline std::vector<Eigen::Vector3d> coords(const Atom& atom)
{
    std::vector<Eigen::Vector3d> p;
    for (int i = 0; i < atom.get_natom(); ++i)
        p.push_back(atom.get_coord(i));
    return p;
}

inline Vorn::Coords coords_of(const Atom& atom)
{
    Vorn::Coords c;
    for (int i = 0; i < atom.get_natom(); ++i)
        c.push_back({atom.get_x(i), atom.get_y(i), atom.get_z(i)});
    return c;
}

// Heavy atoms and their bonds; hydrogens are filled in.
inline std::unique_ptr<TestModel> heavy(const std::vector<ModelAtom>& atoms, const std::vector<ModelBond>& bonds)
{
    auto model = build_model(atoms, bonds);
    fill_hydrogens(model->atom);
    return model;
}

// A row of the bond finders' tables: the bonds found, then those found
// after ticking the alkene box, or the amide box when amide_box is set.
struct FinderRow {
    const char* name;
    std::unique_ptr<TestModel> model;
    std::vector<std::pair<int, int>> plain;
    std::vector<std::pair<int, int>> widened;
    bool amide_box;
};

// Molecules of the bond finders' tables, hydrogens filled in.
inline std::unique_ptr<TestModel> hex_3_ene()
{
    return heavy(carbon_atoms(6), {{0, 1}, {1, 2}, {2, 3, 2}, {3, 4}, {4, 5}});
}
inline std::unique_ptr<TestModel> ethylacetamide()
{
    return heavy({{"C"}, {"C", 0, 0, 0, 3}, {"O"}, {"N", 0, 0, 0, 9}, {"C"}, {"C"}},
                 {{0, 1}, {1, 2, 2}, {1, 3}, {3, 4}, {4, 5}});
}
inline std::unique_ptr<TestModel> ethylcyclohexane()
{
    return heavy(carbon_atoms(8), join(ring_bonds(atom_range(0, 6)), {{0, 6}, {6, 7}}));
}
inline std::unique_ptr<TestModel> biphenyl()
{
    return heavy(carbon_atoms(12),
                 join(join(ring_bonds(atom_range(0, 6), kekule), ring_bonds(atom_range(6, 6), kekule)), {{0, 6}}));
}

// The six carbons of the regular chair.
inline Vorn::Coords coords_of_chair()
{
    return coords_of(chair()->atom);
}

// The atoms of every query, coupling constants, distances, angles and
// dihedrals in turn (the order of the job file).
inline std::vector<std::vector<int>> query_rows(const Vorn& v)
{
    std::vector<std::vector<int>> rows;
    for (const PAIR& p : v.pmr_queries)
        rows.push_back(query_atoms(p));
    for (const PAIR& p : v.dist_queries)
        rows.push_back(query_atoms(p));
    for (const TRIPLE& t : v.ang_queries)
        rows.push_back(query_atoms(t));
    for (const QUAD& d : v.dihed_queries)
        rows.push_back(query_atoms(d));
    return rows;
}

#endif
