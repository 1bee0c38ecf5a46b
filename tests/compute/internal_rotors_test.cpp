// The internal rotors of the heat of formation, over skeletons of heavy atoms
// filled up with hydrogens.

#include "compute/internal_rotors.h"

#include "tests/support/model_builder.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* name;
    std::vector<std::string> atoms;
    std::vector<ModelBond> bonds;
    int rotors;
};

// Ring bonds of a Kekule benzene through the atoms from first.
std::vector<ModelBond> benzene(int first)
{
    return ring_bonds(atom_range(first, 6), {2, 1, 2, 1, 2, 1});
}

std::vector<ModelBond> join(std::vector<ModelBond> a, const std::vector<ModelBond>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

const std::vector<Case>& cases()
{
    static const std::vector<Case> table = {
        {"ethane", {"C", "C"}, {{0, 1}}, 0},
        {"n-butane", {"C", "C", "C", "C"}, {{0, 1}, {1, 2}, {2, 3}}, 1},
        {"n-hexane", {"C", "C", "C", "C", "C", "C"}, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}}, 3},
        // Bonds to methyl groups never count.
        {"neopentane", {"C", "C", "C", "C", "C"}, {{0, 1}, {0, 2}, {0, 3}, {0, 4}}, 0},
        {"2,2,3,3-tetramethylbutane", {"C", "C", "C", "C", "C", "C", "C", "C"},
         {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {4, 5}, {4, 6}, {4, 7}}, 1},
        {"cyclohexane", {"C", "C", "C", "C", "C", "C"}, ring_bonds(atom_range(0, 6)), 0},
        {"ethylcyclohexane", {"C", "C", "C", "C", "C", "C", "C", "C"},
         join(ring_bonds(atom_range(0, 6)), {{0, 6}, {6, 7}}), 1},
        {"biphenyl", std::vector<std::string>(12, "C"), join(join(benzene(0), benzene(6)), {{0, 6}}), 1},
        // Nor do bonds to linear groups.
        {"propionitrile", {"C", "C", "C", "N"}, {{0, 1}, {1, 2}, {2, 3, 3}}, 0},
        {"2-pentyne", {"C", "C", "C", "C", "C"}, {{0, 1}, {1, 2, 3}, {2, 3}, {3, 4}}, 0},
        {"1,2-butadiene", {"C", "C", "C", "C"}, {{0, 1, 2}, {1, 2, 2}, {2, 3}}, 0},
        {"ethanol", {"C", "C", "O"}, {{0, 1}, {1, 2}}, 0},
        {"diethyl ether", {"C", "C", "O", "C", "C"}, {{0, 1}, {1, 2}, {2, 3}, {3, 4}}, 2},
        {"methyl acetate", {"C", "C", "O", "O", "C"}, {{0, 1}, {1, 2, 2}, {1, 3}, {3, 4}}, 1},
        {"1,2-dibromoethane", {"Br", "C", "C", "Br"}, {{0, 1}, {1, 2}, {2, 3}}, 1},
        {"1,3-butadiene", {"C", "C", "C", "C"}, {{0, 1, 2}, {1, 2}, {2, 3, 2}}, 1},
    };
    return table;
}

std::unique_ptr<TestModel> filled(const Case& c)
{
    auto m = build_model(atoms_of(c.atoms), c.bonds, Field::MMX);
    fill_hydrogens(m->atom);
    return m;
}

}  // namespace

TEST(InternalRotors, CountsSingleBondsBetweenHeavyEndsOutsideRings)
{
    for (const Case& c : cases()) {
        auto m = filled(c);
        EXPECT_EQ(internal_rotors(m->atom).size(), static_cast<std::size_t>(c.rotors)) << c.name;
    }
}

// The atoms numbered backwards: the same number of rotors.
TEST(InternalRotors, AtomOrderDoesNotMatter)
{
    for (const Case& c : cases()) {
        const int n = static_cast<int>(c.atoms.size());
        Case reversed{c.name, {c.atoms.rbegin(), c.atoms.rend()}, {}, c.rotors};
        for (const ModelBond& b : c.bonds)
            reversed.bonds.push_back({n - 1 - b.i, n - 1 - b.j, b.order});
        auto m = filled(reversed);
        EXPECT_EQ(internal_rotors(m->atom).size(), static_cast<std::size_t>(c.rotors)) << c.name;
    }
}

// MMX lone pairs are not heavy neighbours: methyl ether's C-O bond stays no
// rotor with them, and a coordination bond neither counts nor closes a ring.
TEST(InternalRotors, LonePairsAndCoordinationBondsAreNoHeavyNeighbours)
{
    auto m = build_model({{"C"}, {"O"}, {"C"}, {"LP", 0, 0, 0, 20}, {"LP", 0, 0, 0, 20}},
                         {{0, 1}, {1, 2}, {1, 3}, {1, 4}}, Field::MMX);
    fill_hydrogens(m->atom);
    EXPECT_TRUE(internal_rotors(m->atom).empty());

    // Ethylenediamine whose nitrogens both hold a metal: the C-C bond is
    // still a rotor, and the N-C bonds end in no other heavy neighbour.
    auto chelate = build_model(atoms_of({"N", "C", "C", "N", "Cu"}),
                               {{0, 1}, {1, 2}, {2, 3}, {0, 4, 9}, {3, 4, 9}}, Field::MMX);
    fill_hydrogens(chelate->atom, {4});
    EXPECT_EQ(internal_rotors(chelate->atom), (std::vector<std::pair<int, int>>{{1, 2}}));
}
