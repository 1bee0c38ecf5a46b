#include "perception/chiral.h"

#include "model/atom.h"
#include "tests/support/stereo_models.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Centre {
    const char* what;
    std::vector<ModelAtom> atoms;
    std::vector<ModelBond> bonds;
    Field field;
    // The roots of ranks 1 to 4; empty when the centre stays undecided.
    std::vector<int> ranked;
};

int sign_of(const Atom& m, const std::vector<int>& r)
{
    return m.dihdrl(r[0], r[1], r[2], r[3]) > 0.0 ? 1 : -1;
}

std::vector<ModelAtom> with_lone_pair(std::vector<ModelAtom> atoms, int i)
{
    atoms[i].mmx = 20;
    return atoms;
}

const std::vector<Centre>& centres()
{
    static const std::vector<Centre> cases = {
        // Four elements: atomic numbers alone, whatever else the model holds.
        {"CHFClBr beside methane", atoms_of({"C", "Br", "Cl", "F", "H", "C", "H", "H", "H", "H"}),
         {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {5, 6}, {5, 7}, {5, 8}, {5, 9}}, Field::MMFF94, {1, 2, 3, 4}},
        // O, N, C and H: the atoms themselves decide; the fluorine beyond the
        // carbon does not lift it above the nitrogen.
        {"four elements", atoms_of({"C", "N", "O", "C", "H", "H", "H", "H", "F", "H", "H"}),
         {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 5}, {1, 6}, {2, 7}, {3, 8}, {3, 9}, {3, 10}}, Field::MMFF94,
         {2, 1, 3, 4}},
        // Tertiary amine under MMX: the nitrogen inverts through its lone
        // pair, so it is no stereocentre even with three different branches.
        {"tertiary amine with lone pair",
         with_lone_pair(atoms_of({"N", "C", "C", "LP", "C", "C", "C", "C"}), 3),
         {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {2, 5}, {4, 6}, {6, 7}}, Field::MMX, {}},
        // 3-methylpentane at C3: two ethyl branches alike through every sphere.
        {"3-methylpentane", atoms_of({"C", "C", "C", "C", "H", "C", "C"}),
         {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 5}, {2, 6}}, Field::MMFF94, {}},
        {"CHFClBr alone", atoms_of({"C", "Br", "Cl", "F", "H"}), {{0, 1}, {0, 2}, {0, 3}, {0, 4}}, Field::MMFF94,
         {1, 2, 3, 4}},
        {"two hydrogens", atoms_of({"C", "H", "H", "Cl", "F"}), {{0, 1}, {0, 2}, {0, 3}, {0, 4}}, Field::MMFF94,
         {}},
        {"three neighbours", atoms_of({"C", "Br", "Cl", "F"}), {{0, 1}, {0, 2}, {0, 3}}, Field::MMFF94, {}},
    };
    return cases;
}

}

TEST(Chiral, RanksBranchesAndMirrorImagesGiveOppositeSigns)
{
    for (const Centre& c : centres()) {
        for (bool mirror : {false, true}) {
            auto model = build_centre(c.atoms, c.bonds, mirror, c.field);
            Atom& m = model->atom;
            Chiral chiral(&m);
            const int want = c.ranked.empty() ? 0 : sign_of(m, c.ranked);
            EXPECT_EQ(chiral.get_chirality(0), want) << c.what << (mirror ? " mirrored" : "");
        }
    }
}

TEST(Chiral, MirrorPairsDifferInSign)
{
    for (const Centre& c : centres()) {
        if (c.ranked.empty())
            continue;
        auto plain = build_centre(c.atoms, c.bonds, false, c.field);
        auto mirrored = build_centre(c.atoms, c.bonds, true, c.field);
        const int a = Chiral(&plain->atom).get_chirality(0);
        const int b = Chiral(&mirrored->atom).get_chirality(0);
        EXPECT_NE(a, 0) << c.what;
        EXPECT_EQ(a, -b) << c.what;
    }
}

TEST(Chiral, R2ButanolIsPlusOneAndSIsMinusOne)
{
    EXPECT_EQ(butan_2_ol(false)->atom.find_chirality(0), 1);
    EXPECT_EQ(butan_2_ol(true)->atom.find_chirality(0), -1);
}

TEST(Chiral, CentreInRingSeesBothWaysRoundTheRingAlike)
{
    // Ring 0-1-2-3 with a bare carbon (4) and a hydrogen (5) on the centre:
    // both ring branches reach ring atom 2, so they tie and the centre,
    // whose mirror image is itself, is none.
    std::vector<ModelAtom> atoms = atoms_of({"C", "C", "C", "C", "C", "H", "H", "H", "H", "H"});
    std::vector<ModelBond> bonds = {{0, 1}, {0, 3}, {0, 4}, {0, 5}, {1, 2}, {2, 3},
                                    {1, 6}, {1, 7}, {3, 8}, {3, 9}};
    auto model = build_centre(atoms, bonds);
    Atom& m = model->atom;
    EXPECT_EQ(Chiral(&m).get_chirality(0), 0);
}

TEST(Chiral, AmineWithHydrogenAndLonePairIsNoCentreUnderMmx)
{
    std::vector<ModelAtom> atoms = with_lone_pair(atoms_of({"N", "C", "H", "LP", "C", "C"}), 3);
    auto model = build_centre(atoms, {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {4, 5}}, false, Field::MMX);
    EXPECT_EQ(model->atom.find_chirality(0), 0);
}
