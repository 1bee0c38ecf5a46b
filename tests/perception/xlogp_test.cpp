#include "model/atom.h"
#include "perception/rings.h"
#include "tests/support/model_builder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Atoms of one element with one MMX type each.
std::vector<ModelAtom> typed(const std::vector<std::pair<std::string, int>>& atoms)
{
    std::vector<ModelAtom> out;
    for (const auto& [symbol, mmx] : atoms)
        out.push_back({symbol, 0.0, 0.0, 0.0, mmx});
    return out;
}

// The single-precision corrections of the scheme.
double hydrophobic(int h) { return 0.19f * static_cast<float>(h); }
double halogen_pairs(int k) { return -0.26f * static_cast<float>(k); }

// Benzene in one Kekule form, atoms 0-5, hydrogens 6-11; the ring atoms are
// pi-marked when asked.
std::unique_ptr<TestModel> benzene(bool pi, const std::string& first = "C", int first_type = 2)
{
    std::vector<std::pair<std::string, int>> atoms = {{first, first_type}, {"C", 2}, {"C", 2},
                                                      {"C", 2}, {"C", 2}, {"C", 2}};
    auto bonds = ring_bonds({0, 1, 2, 3, 4, 5}, {2, 1, 2, 1, 2, 1});
    for (int i = 0; i < 6; ++i) {
        if (atoms[i].first == "C") {
            bonds.push_back({i, static_cast<int>(atoms.size())});
            atoms.push_back({"H", 5});
        }
    }
    auto model = build_model(typed(atoms), bonds);
    if (pi) {
        for (int i = 0; i < 6; ++i)
            model->atom.set_flags(i, PI_ATOM);
    }
    return model;
}

// Pyridine: N 0 double-bonded to C 1, then C2=C3, C4=C5.
std::unique_ptr<TestModel> pyridine(bool pi) { return benzene(pi, "N", 37); }

}

TEST(Xlogp, EmptyModelGivesZero)
{
    TestModel model;
    EXPECT_EQ(model.atom.xlogp(), 0.0);
}

TEST(Xlogp, PublishedSmallMoleculesBitExact)
{
    auto methane = build_model(typed({{"C", 1}, {"H", 5}, {"H", 5}, {"H", 5}, {"H", 5}}),
                               {{0, 1}, {0, 2}, {0, 3}, {0, 4}});
    EXPECT_DOUBLE_EQ(methane->atom.xlogp(), 0.184);

    auto ethane = build_model(typed({{"C", 1}, {"C", 1}, {"H", 5}, {"H", 5}, {"H", 5}, {"H", 5},
                                     {"H", 5}, {"H", 5}}),
                              {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 5}, {1, 6}, {1, 7}});
    EXPECT_NEAR(ethane->atom.xlogp(), 1.6239999952, 5e-11);
    EXPECT_EQ(ethane->atom.xlogp(), 2 * 0.484 + 6 * 0.046 + hydrophobic(2));

    auto dcm = build_model(typed({{"C", 1}, {"Cl", 12}, {"Cl", 12}, {"H", 5}, {"H", 5}}),
                           {{0, 1}, {0, 2}, {0, 3}, {0, 4}});
    EXPECT_NEAR(dcm->atom.xlogp(), 1.4130000095, 5e-11);
    EXPECT_EQ(dcm->atom.xlogp(), -0.439 + 2 * 0.046 + 2 * 1.01 + halogen_pairs(1));
}

TEST(Xlogp, BenzeneAndPyridineByHand)
{
    // Pi-marked CH with two carbons: class 26, not hydrophobic.
    EXPECT_EQ(benzene(true)->atom.xlogp(), 6 * 0.281 + 6 * 0.046);
    // Unmarked: the alkene CH of class 19, hydrophobic.
    EXPECT_EQ(benzene(false)->atom.xlogp(), 6 * 0.236 + 6 * 0.046 + hydrophobic(6));
    // Marked: the carbons beside nitrogen are class 27, the others 26; the
    // pyridine nitrogen has no class.
    EXPECT_EQ(pyridine(true)->atom.xlogp(), 2 * 0.142 + 3 * 0.281 + 5 * 0.046);
    // Unmarked: C1 double-bonded to N is class 21, C5 beside N class 20,
    // C2, C3 and C4 class 19.
    EXPECT_EQ(pyridine(false)->atom.xlogp(),
              3 * 0.236 + -0.166 + 1.726 + 5 * 0.046 + hydrophobic(3));
}

TEST(Xlogp, PiCarbonClassDoesNotDependOnSlotOrder)
{
    auto model = benzene(true);
    Atom& m = model->atom;
    const double before = m.xlogp();
    // Carbon 0: slot 0 moved to slot 5, leaving the first slot empty.
    m.set_iat(0, 5, m.get_iat(0, 0));
    m.set_bo(0, 5, m.get_bo(0, 0));
    m.set_iat(0, 0, -1);
    m.set_bo(0, 0, 0);
    EXPECT_EQ(m.xlogp(), before);
}

TEST(Xlogp, HalogenCorrections)
{
    // CH2F2: class 7 carbon, two F, two H and one fluorine-pair correction.
    auto cf2 = build_model(typed({{"C", 1}, {"F", 11}, {"F", 11}, {"H", 5}, {"H", 5}}),
                           {{0, 1}, {0, 2}, {0, 3}, {0, 4}});
    EXPECT_EQ(cf2->atom.xlogp(), -0.439 + 2 * 0.046 + 2 * 0.493 + 0.08);
    // CHFClBr: class 11 carbon; fluorine with another halogen counts as kF.
    auto mixed = build_model(typed({{"C", 1}, {"F", 11}, {"Cl", 12}, {"Br", 13}, {"H", 5}}),
                             {{0, 1}, {0, 2}, {0, 3}, {0, 4}});
    EXPECT_EQ(mixed->atom.xlogp(), -0.454 + 0.046 + 0.493 + 1.01 + 1.187 + 0.08);
}

TEST(Xlogp, LonePairsChangeNothing)
{
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, int>> atoms;
        std::vector<ModelBond> bonds;
        std::vector<int> lone_pair_on;
    };
    const Case cases[] = {
        {"methanol", {{"C", 1}, {"O", 6}, {"H", 5}, {"H", 5}, {"H", 5}, {"H", 21}},
         {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 5}}, {1, 1}},
        // Each nitrogen has one heteroatom neighbour; its lone pair must not
        // count as a second.
        {"hydrazine", {{"N", 8}, {"N", 8}, {"H", 23}, {"H", 23}, {"H", 23}, {"H", 23}},
         {{0, 1}, {0, 2}, {0, 3}, {1, 4}, {1, 5}}, {0, 1}},
    };
    for (const Case& c : cases) {
        auto model = build_model(typed(c.atoms), c.bonds, Field::MMX);
        Atom& m = model->atom;
        const double bare = m.xlogp();
        for (int i : c.lone_pair_on) {
            const int lp = m.make_typed_atom(20, Field::MMX, 0.0, 0.0, 0.0, "LP") - 1;
            m.make_bond(i, lp, 1);
        }
        EXPECT_EQ(m.xlogp(), bare) << c.what;
    }
}

TEST(Xlogp, AtomsWithoutClassAddNothing)
{
    // An sp2 carbon with no double bond, silicon, boron and a metal.
    auto model = build_model(typed({{"C", 2}, {"Si", 19}, {"B", 26}, {"Fe", 300}}), {{0, 1}});
    EXPECT_EQ(model->atom.xlogp(), 0.0);
}

TEST(Xlogp, SulfurClasses)
{
    // Dimethyl sulfide (S not in a ring: class 67, carbons class 3) and
    // dimethyl sulfoxide (class 70).
    auto sulfide = build_model(typed({{"S", 15}, {"C", 1}, {"C", 1}}), {{0, 1}, {0, 2}});
    add_hydrogens(sulfide->atom, 1, 3);
    add_hydrogens(sulfide->atom, 2, 3);
    EXPECT_EQ(sulfide->atom.xlogp(), 2 * -0.181 + 6 * 0.046 + 1.071);
    auto sulfoxide = build_model(typed({{"S", 17}, {"C", 1}, {"C", 1}, {"O", 7}}),
                                 {{0, 1}, {0, 2}, {0, 3, 2}});
    add_hydrogens(sulfoxide->atom, 1, 3);
    add_hydrogens(sulfoxide->atom, 2, 3);
    // The oxygen of type 7 with no carbon but one heteroatom: class 45.
    EXPECT_EQ(sulfoxide->atom.xlogp(), 2 * -0.181 + 6 * 0.046 + 0.218 + -1.214);
    // A ring sulfur between two pi-marked carbons: class 68.
    auto ring = build_model(typed({{"S", 15}, {"C", 1}, {"C", 1}, {"C", 1}}),
                            ring_bonds({0, 1, 2, 3}));
    Atom& m = ring->atom;
    m.rings->find_small_rings();
    m.set_flags(1, PI_ATOM);
    m.set_flags(3, PI_ATOM);
    // The bare ring carbons match no row: only the sulfur counts.
    EXPECT_EQ(m.xlogp(), 0.964);
}

TEST(Hybrid, FromMmxType)
{
    for (int t : {2, 3, 7, 9, 25, 26, 29, 30, 37, 38, 40, 57})
        EXPECT_EQ(build_model(typed({{"C", t}}))->atom.get_hybrid(0), 2) << t;
    for (int t : {4, 10})
        EXPECT_EQ(build_model(typed({{"C", t}}))->atom.get_hybrid(0), 3) << t;
    for (int t : {1, 5, 6, 8, 22, 300})
        EXPECT_EQ(build_model(typed({{"C", t}}))->atom.get_hybrid(0), 1) << t;
}

TEST(Xlogp, HeteroatomClassesByHand)
{
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, int>> atoms;
        std::vector<ModelBond> bonds;
        std::vector<std::pair<int, int>> hydrogens;  // atom, count
        double want;                                 // classes added in class order
    };
    const Case cases[] = {
        // Methyl 1, nitrile carbon 77, nitrile nitrogen none.
        {"acetonitrile", {{"C", 1}, {"C", 10}, {"N", 10}}, {{0, 1}, {1, 2, 3}}, {{0, 3}},
         0.484 + 3 * 0.046 + -0.256 + hydrophobic(1)},
        // Methyl 1, carbonyl carbon 24, carbonyl oxygen 44, amide nitrogen 63.
        {"acetamide", {{"C", 1}, {"C", 3}, {"O", 7}, {"N", 9}}, {{0, 1}, {1, 2, 2}, {1, 3}},
         {{0, 3}, {3, 2}}, 0.484 + 1.637 + 5 * 0.046 + -2.057 + -0.791 + hydrophobic(1)},
        // Methyl 1, CH2 beside oxygen 6, hydroxyl 38.
        {"ethanol", {{"C", 1}, {"C", 1}, {"O", 6}}, {{0, 1}, {1, 2}}, {{0, 3}, {1, 2}, {2, 1}},
         0.484 + -0.344 + 6 * 0.046 + -0.399 + hydrophobic(1)},
    };
    for (const Case& c : cases) {
        auto model = build_model(typed(c.atoms), c.bonds);
        for (const auto& [atom, count] : c.hydrogens)
            add_hydrogens(model->atom, atom, count);
        EXPECT_EQ(model->atom.xlogp(), c.want) << c.what;
    }
}
