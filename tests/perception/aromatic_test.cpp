#include "model/atom.h"
#include "perception/aromatic.h"
#include "perception/atomtyper.h"
#include "perception/rings.h"
#include "tests/support/model_builder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {
std::vector<ModelBond> join(std::vector<ModelBond> a, const std::vector<ModelBond>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The heavy atoms as drawn, filled up with hydrogens, with rings perceived.
std::unique_ptr<TestModel> molecule(const std::vector<std::string>& symbols,
                                    const std::vector<ModelBond>& bonds)
{
    auto model = build_model(atoms_of(symbols), bonds);
    fill_hydrogens(model->atom);
    model->atom.rings->find_small_rings();
    return model;
}

std::vector<int> aromatic_atoms(const Atom& m)
{
    std::vector<int> got;
    for (int i = 0; i < m.get_natom(); ++i) {
        if (m.get_flags(i) & AROMATIC_ATOM)
            got.push_back(i);
    }
    return got;
}

const std::vector<std::string> C6 = {"C", "C", "C", "C", "C", "C"};

// Naphthalene with a single bond between the fusion atoms 3 and 4: ring
// 0-5 (listed first) has two double bonds, ring 3-4-6-7-8-9 three.
std::vector<ModelBond> naphthalene_two_then_three()
{
    return {{0, 1}, {1, 2, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 0, 2},
            {4, 6, 2}, {6, 7}, {7, 8, 2}, {8, 9}, {9, 3, 2}};
}

// Anthracene, rings listed outer (0-3, 12, 13), outer (4-7, 10, 11), middle
// (8, 9 and the fusion atoms 10-13): three double bonds in the second outer
// ring, two in each of the others.
std::vector<ModelBond> anthracene()
{
    return {{12, 0}, {0, 1, 2}, {1, 2}, {2, 3, 2}, {3, 13}, {13, 12},
            {12, 8, 2}, {8, 10}, {10, 11}, {11, 9}, {9, 13, 2},
            {10, 4, 2}, {4, 5}, {5, 6, 2}, {6, 7}, {7, 11, 2}};
}

// Indole with a single bond between the fusion atoms 3 and 8.
std::vector<ModelBond> indole()
{
    return {{0, 1}, {1, 2, 2}, {2, 3}, {3, 8}, {8, 0},
            {3, 4, 2}, {4, 5}, {5, 6, 2}, {6, 7}, {7, 8, 2}};
}

// Pyrene: perimeter 0-13 with the inner atoms 14 (bound to 13 and 3) and 15
// (bound to 6 and 10). Drawn with its inner bond double and the perimeter
// alternating, only one ring has three double bonds, and each further ring
// counts 6 only once a neighbour is marked.
std::vector<ModelBond> pyrene(int shift)
{
    std::vector<ModelBond> bonds;
    for (int i = 0; i < 14; ++i)
        bonds.push_back({i, (i + 1) % 14, (i + shift) % 2 == 0 ? 2 : 1});
    for (ModelBond b : std::vector<ModelBond>{{14, 13}, {14, 3}, {14, 15, 2}, {15, 6}, {15, 10}})
        bonds.push_back(b);
    return bonds;
}

std::vector<ModelBond> renumbered(const std::vector<ModelBond>& bonds, const std::vector<int>& index)
{
    std::vector<ModelBond> out;
    for (const ModelBond& b : bonds)
        out.push_back({index[b.i], index[b.j], b.order});
    return out;
}

struct AromaticCase {
    const char* name;
    std::vector<std::string> symbols;
    std::vector<ModelBond> bonds;
    std::vector<int> aromatic;
};
}  // namespace

TEST(Aromatic, RingsMarkedAromaticFromTheirKekuleForms)
{
    const std::vector<int> r5 = atom_range(0, 5);
    const std::vector<int> r6 = atom_range(0, 6);
    const std::vector<ModelBond> kekule6 = ring_bonds(r6, {2, 1, 2, 1, 2, 1});
    const std::vector<ModelBond> kekule5 = ring_bonds(r5, {1, 2, 1, 2, 1});
    const AromaticCase cases[] = {
        {"benzene", C6, kekule6, r6},
        {"pyridine", {"N", "C", "C", "C", "C", "C"}, kekule6, r6},
        {"pyrimidine", {"N", "C", "N", "C", "C", "C"}, kekule6, r6},
        {"pyrrole", {"N", "C", "C", "C", "C"}, kekule5, r5},
        {"furan", {"O", "C", "C", "C", "C"}, kekule5, r5},
        {"thiophene", {"S", "C", "C", "C", "C"}, kekule5, r5},
        {"imidazole", {"N", "C", "N", "C", "C"}, kekule5, r5},
        {"cyclopentadiene", {"C", "C", "C", "C", "C"}, kekule5, {}},
        {"cyclohexadiene", C6, ring_bonds(r6, {2, 1, 2, 1, 1, 1}), {}},
        {"2-pyridone", {"N", "C", "C", "C", "C", "C", "O"},
         join(ring_bonds(r6, {1, 1, 2, 1, 2, 1}), {{1, 6, 2}}), {}},
        {"pyranone", {"O", "C", "C", "C", "C", "C", "O"},
         join(ring_bonds(r6, {1, 1, 2, 1, 2, 1}), {{1, 6, 2}}), {}},
        {"two NH nitrogens and an exocyclic methylene", {"N", "N", "C", "C", "C", "C"},
         join(ring_bonds(r5, {1, 1, 2, 1, 1}), {{4, 5, 2}}), {}},
        {"silabenzene", {"Si", "C", "C", "C", "C", "C"}, kekule6, {}},
        {"phosphinine", {"P", "C", "C", "C", "C", "C"}, kekule6, {}},
        {"naphthalene", {"C", "C", "C", "C", "C", "C", "C", "C", "C", "C"},
         naphthalene_two_then_three(), atom_range(0, 10)},
        {"anthracene", std::vector<std::string>(14, "C"), anthracene(), atom_range(0, 14)},
        {"indole", {"N", "C", "C", "C", "C", "C", "C", "C", "C"}, indole(), atom_range(0, 9)},
    };
    for (const AromaticCase& c : cases) {
        auto model = molecule(c.symbols, c.bonds);
        model->atom.aromatic->find_aromaticity();
        EXPECT_EQ(aromatic_atoms(model->atom), c.aromatic) << c.name;
    }
}

TEST(Aromatic, FusedRingCountsItsOutgoingDoubleBondsOnlyOnceTheOtherRingIsMarked)
{
    // Naphthalene: ring 0-5 lists first and fails until its neighbour is marked.
    auto naph = molecule(std::vector<std::string>(10, "C"), naphthalene_two_then_three());
    const int first[6] = {0, 1, 2, 3, 4, 5};
    EXPECT_FALSE(naph->atom.aromatic->aromatic_6(first));
    for (int i : {3, 4, 6, 7, 8, 9})
        naph->atom.set_flags(i, AROMATIC_ATOM);
    EXPECT_TRUE(naph->atom.aromatic->aromatic_6(first));

    // Indole: the pyrrole ring counts 6 only with the benzene ring marked.
    auto ind = molecule({"N", "C", "C", "C", "C", "C", "C", "C", "C"}, indole());
    int pyrrole[5];
    ind->atom.rings->get_ring5(0, pyrrole);
    EXPECT_FALSE(ind->atom.aromatic->aromatic_5(pyrrole));
    for (int i : {3, 4, 5, 6, 7, 8})
        ind->atom.set_flags(i, AROMATIC_ATOM);
    EXPECT_TRUE(ind->atom.aromatic->aromatic_5(pyrrole));
}

TEST(Aromatic, FiveRingWhoseAtomsAreAllMarkedIsAromaticWhateverItsCount)
{
    auto model = molecule({"C", "C", "C", "C", "C"}, ring_bonds(atom_range(0, 5)));
    const int ring[5] = {0, 1, 2, 3, 4};
    EXPECT_FALSE(model->atom.aromatic->aromatic_5(ring));
    for (int i = 0; i < 5; ++i)
        model->atom.set_flags(i, AROMATIC_ATOM);
    EXPECT_TRUE(model->atom.aromatic->aromatic_5(ring));
    model->atom.clear_flags(2, AROMATIC_ATOM);
    EXPECT_FALSE(model->atom.aromatic->aromatic_5(ring));
}

TEST(Aromatic, RerunClearsTheBitOfARingThatNoLongerCounts)
{
    // Naphthalene drawn with ring 0-5 holding three double bonds.
    auto model = molecule(std::vector<std::string>(10, "C"),
                          {{0, 1, 2}, {1, 2}, {2, 3, 2}, {3, 4}, {4, 5, 2}, {5, 0},
                           {4, 6}, {6, 7, 2}, {7, 8}, {8, 9, 2}, {9, 3}});
    Atom& m = model->atom;
    m.aromatic->find_aromaticity();
    ASSERT_EQ(aromatic_atoms(m), atom_range(0, 10));

    // A hydride on atom 7 and a single bond 6-7 break the second ring.
    const int h = m.make_atom("H", 0, 0, 0) - 1;
    m.make_bond(7, h, 1);
    for (auto [a, b] : {std::pair<int, int>{6, 7}, {7, 6}}) {
        for (int k = 0; k < MAXBOND; ++k) {
            if (m.get_iat(a, k) == b)
                m.set_bo(a, k, 1);
        }
    }
    m.aromatic->find_aromaticity();
    EXPECT_EQ(aromatic_atoms(m), atom_range(0, 6));
}

TEST(Aromatic, TypingPerceivesRingsAndAromaticity)
{
    auto model = build_model(atoms_of({"N", "C", "C", "C", "C", "C"}),
                             ring_bonds(atom_range(0, 6), {2, 1, 2, 1, 2, 1}));
    fill_hydrogens(model->atom);
    model->atom.set_flags(6, AROMATIC_ATOM);
    model->atom.atomtyper->type();
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(model->atom.get_flags(i), RING6 | AROMATIC_ATOM) << i;
    EXPECT_EQ(model->atom.get_flags(6), 0) << "stale bit of a hydrogen";
}

TEST(Aromatic, PyreneInEitherPerimeterKekuleFormUnderAnyNumbering)
{
    // The rings are listed in an order that follows the numbering; in some
    // orders the marks take more than two rounds to spread over the four rings.
    std::vector<std::vector<int>> numberings = {atom_range(0, 16)};
    std::vector<int> reversed = atom_range(0, 16);
    std::reverse(reversed.begin(), reversed.end());
    numberings.push_back(reversed);
    for (int turn : {3, 7, 10}) {
        std::vector<int> turned;
        for (int i = 0; i < 14; ++i)
            turned.push_back((i + turn) % 14);
        turned.push_back(turn % 2 == 0 ? 14 : 15);
        turned.push_back(turn % 2 == 0 ? 15 : 14);
        numberings.push_back(turned);
    }
    for (int shift : {0, 1}) {
        for (const std::vector<int>& index : numberings) {
            auto model = molecule(std::vector<std::string>(16, "C"), renumbered(pyrene(shift), index));
            model->atom.aromatic->find_aromaticity();
            EXPECT_EQ(aromatic_atoms(model->atom), atom_range(0, 16))
                << "shift " << shift << ", first " << index[0];
        }
    }
}

TEST(Aromatic, LonePairAtomsLeaveTheRingsAsTheyWere)
{
    // MMX draws lone pairs as atoms on ring nitrogens, oxygens and sulfurs;
    // they are no partners in the ring's pi count.
    const std::vector<int> r5 = atom_range(0, 5), r6 = atom_range(0, 6);
    const std::vector<ModelBond> kekule5 = ring_bonds(r5, {1, 2, 1, 2, 1});
    const struct {
        const char* name;
        std::vector<std::string> symbols;
        std::vector<ModelBond> bonds;
        std::vector<int> lone_pairs;  // one per listed atom
    } cases[] = {
        {"thiazole", {"S", "C", "N", "C", "C"}, kekule5, {0, 0, 2}},
        {"oxazole", {"O", "C", "N", "C", "C"}, kekule5, {0, 0, 2}},
        {"imidazole", {"N", "C", "N", "C", "C"}, kekule5, {2}},
        {"furan", {"O", "C", "C", "C", "C"}, kekule5, {0, 0}},
        {"pyridine", {"N", "C", "C", "C", "C", "C"}, ring_bonds(r6, {2, 1, 2, 1, 2, 1}), {0}},
    };
    for (const auto& c : cases) {
        auto model = molecule(c.symbols, c.bonds);
        Atom& m = model->atom;
        const int ring_size = static_cast<int>(c.symbols.size());
        m.aromatic->find_aromaticity();
        ASSERT_EQ(aromatic_atoms(m), atom_range(0, ring_size)) << c.name;
        for (int heavy : c.lone_pairs)
            m.make_bond(heavy, m.make_atom("LP", 0, 0, 0) - 1, 1);
        m.aromatic->find_aromaticity();
        EXPECT_EQ(aromatic_atoms(m), atom_range(0, ring_size)) << c.name;
    }
}
