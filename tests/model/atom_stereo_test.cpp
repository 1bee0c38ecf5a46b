/*
 * Checks how Atom handles stereochemistry on small hand-built molecules. The epimer tests record
 * positions relative to the centre before and after the call, because epimer also leaves the
 * centre at the origin, and they tell the two mirror forms apart by the sign of a triple product.
 * The attachment tests pin the exact numbers built from neighbouring atomic numbers. The final
 * test joins epimer and find_chirality: inverting the centre must flip the reported sign.
 */
#include "model/atom.h"
#include "tests/support/model_builder.h"
#include "tests/support/stereo_models.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

namespace {

// CHFClBr with the carbon (atom 0) away from the origin: H 1, F 2, Cl 3, Br 4.
std::unique_ptr<TestModel> chfclbr()
{
    const Eigen::Vector3d c(1.0, 2.0, 3.0);
    // Alternate corners of a cube, which gives four directions at tetrahedral angles. The bond
    // lengths all differ, so a substituent that ends up at another one's distance is noticed.
    const Eigen::Vector3d dirs[4] = {{1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}};
    const char* symbols[4] = {"H", "F", "Cl", "Br"};
    const double lengths[4] = {1.09, 1.35, 1.77, 1.94};
    std::vector<ModelAtom> atoms = {{"C", c.x(), c.y(), c.z()}};
    for (int k = 0; k < 4; ++k) {
        const Eigen::Vector3d p = c + lengths[k] * dirs[k].normalized();
        atoms.push_back({symbols[k], p.x(), p.y(), p.z()});
    }
    return build_model(atoms, {{0, 1}, {0, 2}, {0, 3}, {0, 4}});
}

// Triple product of the vectors from the centre to p, q and r. Its sign flips when the arrangement
// is mirrored and it is zero when the three vectors are coplanar, so the order of p, q and r must
// stay the same between calls that are compared.
double signed_volume(const Atom& m, int centre, int p, int q, int r)
{
    const Eigen::Vector3d o = m.get_coord(centre);
    return (m.get_coord(p) - o).dot((m.get_coord(q) - o).cross(m.get_coord(r) - o));
}

std::vector<Eigen::Vector3d> relative_to(const Atom& m, int centre)
{
    std::vector<Eigen::Vector3d> v;
    for (int i = 0; i < m.get_natom(); ++i)
        v.push_back(m.get_coord(i) - m.get_coord(centre));
    return v;
}

}

TEST(Epimer, InvertsTheCentreKeepingDistancesAndOrientation)
{
    auto model = chfclbr();
    Atom& m = model->atom;
    const double volume = signed_volume(m, 0, 2, 3, 4);
    const auto before = relative_to(m, 0);

    m.epimer(0, 2, 3);

    EXPECT_LT(m.get_coord(0).norm(), 1e-9);
    // For F, Cl, Br the volume starts near -3.57, so a negative product means it is now positive.
    // The next check rules out a centre that was flattened or distorted on the way.
    EXPECT_LT(signed_volume(m, 0, 2, 3, 4) * volume, 0.0);
    EXPECT_NEAR(std::fabs(signed_volume(m, 0, 2, 3, 4)), std::fabs(volume), 1e-9);
    const auto after = relative_to(m, 0);
    for (int i = 1; i < 5; ++i)
        EXPECT_NEAR(after[i].norm(), before[i].norm(), 1e-9) << i;
    // Hydrogen and bromine do not take part: the former orientation is back.
    for (int i : {1, 4})
        EXPECT_LT((after[i] - before[i]).norm(), 1e-9) << i;
    // Only the second of the two exchanged neighbours carries the mark.
    EXPECT_TRUE(m.get_flags(3) & EPIMER_MARK);
    EXPECT_FALSE(m.get_flags(2) & EPIMER_MARK);
}

// Neighbours 1 and 4 are also connected through 2 and 3, so neither branch can turn without the
// other. The shape must stay as it was, with just the shift of the centre to the origin.
TEST(Epimer, BranchesJoinedInARingOnlyMoveTheStructure)
{
    // Cyclopentane-like ring 0-1-2-3-4 with a methyl 5 on the centre 0.
    auto model = build_model({{"C", 0, 0, 0.2}, {"C", 1.2, 0.9, 0}, {"C", 0.8, 2.3, -0.3},
                              {"C", -0.8, 2.3, 0.3}, {"C", -1.2, 0.9, 0}, {"C", 0.1, -0.6, 1.5}},
                             {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 0}, {0, 5}});
    Atom& m = model->atom;
    const auto before = relative_to(m, 0);
    m.epimer(0, 1, 4);
    const auto after = relative_to(m, 0);
    EXPECT_LT(m.get_coord(0).norm(), 1e-9);
    for (int i = 0; i < m.get_natom(); ++i)
        EXPECT_LT((after[i] - before[i]).norm(), 1e-9) << i;
}

TEST(FindChirality, NoStereocentreWithThreeNeighboursOrTwoHydrogens)
{
    auto three = build_model({{"C", 0, 0, 0}, {"F", 1, 0, 0}, {"Cl", 0, 1, 0}, {"Br", 0, 0, 1}},
                             {{0, 1}, {0, 2}, {0, 3}});
    EXPECT_EQ(three->atom.find_chirality(0), 0);
    auto two_h = build_model({{"C", 0, 0, 0}, {"H", 1, 0, 0}, {"H", 0, 1, 0}, {"Br", 0, 0, 1}, {"F", -1, 0, 0}},
                             {{0, 1}, {0, 2}, {0, 3}, {0, 4}});
    EXPECT_EQ(two_h->atom.find_chirality(0), 0);
}

// The result packs up to four atomic numbers as decimal digits, largest first and padded with
// zeros. The atom looked from is left out and a neighbour counts once per bond order: the carbonyl
// gives 8, 8, 6, 0. In the sulfone the two oxygens fill all four places and the carbon drops out.
TEST(AttachCount, CountsBondOrdersAndKeepsTheFourLargest)
{
    struct Case {
        const char* what;
        std::vector<ModelAtom> atoms;
        std::vector<ModelBond> bonds;
        int want;
    };
    const Case cases[] = {
        {"carbonyl", {{"C"}, {"C"}, {"O"}, {"C"}}, {{0, 1}, {1, 2, 2}, {1, 3}}, 8860},
        {"nitrile", {{"C"}, {"C"}, {"N"}}, {{0, 1}, {1, 2, 3}}, 7770},
        {"sulfone", {{"C"}, {"S"}, {"O"}, {"O"}, {"C"}}, {{0, 1}, {1, 2, 2}, {1, 3, 2}, {1, 4}}, 8888},
        {"lone end", {{"C"}, {"Cl"}}, {{0, 1}}, 0},
    };
    for (const Case& c : cases) {
        auto model = build_model(c.atoms, c.bonds);
        EXPECT_EQ(model->atom.get_attach_count(0, 1), c.want) << c.what;
    }
}

TEST(AttachCount, ThirdAndFourthLevelsSumOneAndTwoBondsFurther)
{
    // X(0)-C1(1); C1 carries C2(2) with hydrogens 3-5 and O(6)-C3(7) with hydrogens 8-10.
    auto model = build_model({{"F"}, {"C"}, {"C"}, {"H"}, {"H"}, {"H"}, {"O"}, {"C"}, {"H"}, {"H"}, {"H"}},
                             {{0, 1}, {1, 2}, {2, 3}, {2, 4}, {2, 5}, {1, 6}, {6, 7}, {7, 8}, {7, 9}, {7, 10}});
    const Atom& m = model->atom;
    // C2 seen from C1: 1110; O seen from C1: 6000.
    EXPECT_EQ(m.get_third_level(0, 1), 1110 + 6000);
    // One bond further only C3 seen from O has attachments: 1110.
    EXPECT_EQ(m.get_fourth_level(0, 1), 1110);
}

// Equal values keep their input order here: the two 3s bring partners 11 and then 13.
TEST(Ksort2, SortsDescendingAndCarriesPartners)
{
    auto model = build_model({});
    int values[] = {1, 3, 2, 3};
    int partner[] = {10, 11, 12, 13};
    model->atom.ksort2(4, values, partner);
    EXPECT_EQ(std::vector<int>(values, values + 4), (std::vector<int>{3, 3, 2, 1}));
    EXPECT_EQ(std::vector<int>(partner, partner + 4), (std::vector<int>{11, 13, 12, 10}));
}

TEST(FindChirality, EpimerTurnsRIntoS)
{
    auto model = butan_2_ol();
    Atom& m = model->atom;
    // The starting sign has to be certain, or the -1 below would not prove an inversion.
    ASSERT_EQ(m.find_chirality(0), 1);
    // Swapping the ethyl (2) and the methyl (3) through the centre.
    m.epimer(0, 2, 3);
    EXPECT_EQ(m.find_chirality(0), -1);
}
