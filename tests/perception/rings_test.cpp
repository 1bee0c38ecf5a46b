#include "model/atom.h"
#include "perception/rings.h"
#include "tests/support/model_builder.h"

#include <gtest/gtest.h>

#include <array>

namespace {
std::vector<int> ring6(const Rings& r, int k)
{
    std::vector<int> m(6);
    r.get_ring6(k, m.data());
    return m;
}

std::vector<int> ring5(const Rings& r, int k)
{
    std::vector<int> m(5);
    r.get_ring5(k, m.data());
    return m;
}

}  // namespace

TEST(Rings, BenzeneIsListedInPathOrderFromItsFirstAtom)
{
    auto model = build_model(carbon_atoms(6), {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 0}});
    Atom& m = model->atom;
    m.rings->find_small_rings();
    ASSERT_EQ(m.rings->get_nring6(), 1);
    EXPECT_EQ(m.rings->get_nring5(), 0);
    EXPECT_EQ(ring6(*m.rings, 0), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(m.get_flags(i), RING6) << i;

    // With atom 0's bond to 5 in its first slot the walk goes the other way.
    auto other = build_model(carbon_atoms(6), {{0, 5}, {0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}});
    other->atom.rings->find_small_rings();
    EXPECT_EQ(ring6(*other->atom.rings, 0), (std::vector<int>{0, 5, 4, 3, 2, 1}));
}

TEST(Rings, NaphthaleneHasTwoSixRingsAndNoLargerOne)
{
    auto model = build_model(carbon_atoms(10), {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 0},
                                           {4, 6}, {6, 7}, {7, 8}, {8, 9}, {9, 3}});
    Atom& m = model->atom;
    m.rings->find_small_rings();
    ASSERT_EQ(m.rings->get_nring6(), 2);
    EXPECT_EQ(ring6(*m.rings, 0), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(ring6(*m.rings, 1), (std::vector<int>{3, 4, 6, 7, 8, 9}));
    EXPECT_EQ(m.get_flags(3), RING6);
    EXPECT_EQ(m.get_flags(4), RING6);
}

TEST(Rings, NorbornaneHasTwoFiveRingsAndOneSixRing)
{
    // Bridgeheads 0 and 3; bridges 1-2, 4-5 and 6.
    auto model = build_model(carbon_atoms(7), {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 0},
                                          {0, 6}, {6, 3}});
    Atom& m = model->atom;
    m.rings->find_small_rings();
    EXPECT_EQ(m.rings->get_nring5(), 2);
    EXPECT_EQ(m.rings->get_nring6(), 1);
    EXPECT_EQ(ring5(*m.rings, 0), (std::vector<int>{0, 1, 2, 3, 6}));
    EXPECT_EQ(m.get_flags(0), RING5 | RING6);
    EXPECT_EQ(m.get_flags(6), RING5);
}

TEST(Rings, SmallRingBitsAndAnEarlierRunAreCleared)
{
    // Bicyclo[1.1.0]butane: two 3-rings sharing the bond 0-2.
    auto model = build_model(carbon_atoms(4), {{0, 1}, {1, 2}, {2, 0}, {2, 3}, {3, 0}});
    Atom& m = model->atom;
    m.set_flags(1, PI_ATOM | 0x200000);
    m.rings->find_small_rings();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(m.get_flags(i) & ~PI_ATOM, RING3 | RING4) << i;
    EXPECT_EQ(m.get_flags(1) & PI_ATOM, PI_ATOM);

    m.delete_bond(0, 2);
    m.delete_bond(0, 1);
    m.delete_bond(0, 3);
    m.rings->find_small_rings();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(m.get_flags(i) & ~PI_ATOM, 0) << i;
}

TEST(Rings, ChelateRingThroughCoordinationBondsIsListed)
{
    // Metal 0 held by the two nitrogens of ethylenediamine.
    auto model = build_model({{"Fe", 0, 0, 0}, {"N", 0, 0, 0}, {"C", 0, 0, 0}, {"C", 0, 0, 0},
                              {"N", 0, 0, 0}},
                             {{0, 1, 9}, {1, 2}, {2, 3}, {3, 4}, {4, 0, 9}});
    Atom& m = model->atom;
    m.rings->find_small_rings();
    ASSERT_EQ(m.rings->get_nring5(), 1);
    EXPECT_EQ(ring5(*m.rings, 0), (std::vector<int>{1, 0, 4, 3, 2}));
    EXPECT_EQ(m.get_flags(0), RING5);
}

namespace {
struct RingCounts {
    const char* name;
    int natom;
    std::vector<ModelBond> bonds;
    int n3, n4, n5, n6;
};

// Cubane: faces 0-1-2-3 and 4-5-6-7, edges i to i+4.
std::vector<ModelBond> cubane_bonds()
{
    std::vector<ModelBond> b = ring_bonds({0, 1, 2, 3});
    for (const ModelBond& e : ring_bonds({4, 5, 6, 7}))
        b.push_back(e);
    for (int i = 0; i < 4; ++i)
        b.push_back({i, i + 4});
    return b;
}

std::vector<ModelBond> naphthalene_bonds()
{
    return {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 0},
            {4, 6}, {6, 7}, {7, 8}, {8, 9}, {9, 3}};
}

std::vector<ModelBond> norbornane_bonds()
{
    return {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 0}, {0, 6}, {6, 3}};
}
}  // namespace

TEST(Rings, SmallRingCountsOfEveryCycleUpToSix)
{
    const RingCounts cases[] = {
        {"hexane", 6, {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}}, 0, 0, 0, 0},
        {"cyclooctane", 8, ring_bonds({0, 1, 2, 3, 4, 5, 6, 7}), 0, 0, 0, 0},
        {"benzene", 6, ring_bonds({0, 1, 2, 3, 4, 5}), 0, 0, 0, 1},
        {"naphthalene", 10, naphthalene_bonds(), 0, 0, 0, 2},
        {"norbornane", 7, norbornane_bonds(), 0, 0, 2, 1},
        {"bicyclobutane", 4, {{0, 1}, {1, 2}, {2, 0}, {2, 3}, {3, 0}}, 2, 1, 0, 0},
        {"cubane", 8, cubane_bonds(), 0, 6, 0, 16},
        {"tetrahedrane", 4, {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}, {2, 3}}, 4, 1, 0, 0},
    };
    for (const RingCounts& c : cases) {
        auto model = build_model(carbon_atoms(c.natom), c.bonds);
        Rings& r = *model->atom.rings;
        r.find_small_rings();
        EXPECT_EQ((std::array<int, 4>{r.get_nring3(), r.get_nring4(), r.get_nring5(),
                                      r.get_nring6()}),
                  (std::array<int, 4>{c.n3, c.n4, c.n5, c.n6}))
            << c.name;
    }
}

TEST(Rings, EveryCubaneAtomCarriesTheFourAndSixBits)
{
    auto model = build_model(carbon_atoms(8), cubane_bonds());
    model->atom.rings->find_small_rings();
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(model->atom.get_flags(i), RING4 | RING6) << i;
}

TEST(Rings, SmallRingsAreEveryCycleNotASmallestSet)
{
    // Norbornane has two independent cycles (8 bonds, 7 atoms), so a smallest
    // set holds its two five-membered rings; the list also holds the
    // six-membered ring that joins their outer edges.
    auto model = build_model(carbon_atoms(7), norbornane_bonds());
    Rings& r = *model->atom.rings;
    r.find_small_rings();
    EXPECT_EQ(r.get_nring5() + r.get_nring6(), 3);
    EXPECT_EQ(ring6(r, 0), (std::vector<int>{0, 1, 2, 3, 4, 5}));

    // Cubane has five independent cycles, but six four-membered rings.
    auto cube = build_model(carbon_atoms(8), cubane_bonds());
    cube->atom.rings->find_small_rings();
    EXPECT_EQ(cube->atom.rings->get_nring4(), 6);
}

TEST(Rings, CycleOfCoordinationBondsOnlyIsNotListed)
{
    // Two metals bridged by one ligand atom, all through coordination bonds.
    auto model = build_model({{"Fe", 0, 0, 0}, {"Fe", 0, 0, 0}, {"O", 0, 0, 0}},
                             {{0, 1, 9}, {1, 2, 9}, {2, 0, 9}});
    model->atom.rings->find_small_rings();
    EXPECT_EQ(model->atom.rings->get_nring3(), 0);
    EXPECT_EQ(model->atom.get_flags(2), 0);

    // One ordinary bond is enough to close it.
    auto closed = build_model({{"Fe", 0, 0, 0}, {"Fe", 0, 0, 0}, {"O", 0, 0, 0}},
                              {{0, 1}, {1, 2, 9}, {2, 0, 9}});
    closed->atom.rings->find_small_rings();
    EXPECT_EQ(closed->atom.rings->get_nring3(), 1);
}

TEST(Rings, IcompareComparesAtomSets)
{
    EXPECT_TRUE(Rings::icompare({3, 1, 2}, {1, 2, 3}));
    EXPECT_FALSE(Rings::icompare({1, 2, 3}, {1, 2, 4}));
    EXPECT_FALSE(Rings::icompare({1, 2, 3}, {1, 2, 3, 3}));
}

namespace {
// Norbornane (0-6), cyclopropane (7-9), cyclobutane (10-13) and a methyl
// carbon (14) on atom 1.
std::unique_ptr<TestModel> query_model()
{
    std::vector<ModelBond> bonds = norbornane_bonds();
    for (const ModelBond& b : ring_bonds({7, 8, 9}))
        bonds.push_back(b);
    for (const ModelBond& b : ring_bonds({10, 11, 12, 13}))
        bonds.push_back(b);
    bonds.push_back({1, 14});
    auto model = build_model(carbon_atoms(15), bonds);
    model->atom.rings->find_small_rings();
    return model;
}
}  // namespace

TEST(Rings, MembershipQueries)
{
    auto model = query_model();
    const Rings& r = *model->atom.rings;
    ASSERT_EQ(ring5(r, 0), (std::vector<int>{0, 1, 2, 3, 6}));
    ASSERT_EQ(ring5(r, 1), (std::vector<int>{0, 5, 4, 3, 6}));

    EXPECT_TRUE(r.isRing(6));
    EXPECT_TRUE(r.isRing(8));
    EXPECT_FALSE(r.isRing(14));
    EXPECT_TRUE(r.is_ring31(9));
    EXPECT_FALSE(r.is_ring31(0));
    EXPECT_TRUE(r.is_ring41(12));
    EXPECT_TRUE(r.is_ring51(6));
    EXPECT_FALSE(r.is_ring61(6));
    EXPECT_TRUE(r.is_ring32(7, 9));
    EXPECT_FALSE(r.is_ring32(7, 10));
    EXPECT_TRUE(r.is_ring42(10, 12));
    EXPECT_TRUE(r.is_ring52(1, 6));
    EXPECT_FALSE(r.is_ring52(1, 4));
    EXPECT_TRUE(r.is_ring62(1, 4));
    EXPECT_TRUE(r.is_ring43(10, 11, 13));
    EXPECT_FALSE(r.is_ring43(10, 11, 7));
    EXPECT_TRUE(r.is_ring53(0, 3, 6));
    EXPECT_FALSE(r.is_ring53(1, 3, 5));
    EXPECT_TRUE(r.is_ring54(0, 1, 2, 6));
    EXPECT_FALSE(r.is_ring54(0, 1, 4, 6));
}

TEST(Rings, RingCountsOfAtomsAndPairs)
{
    auto model = query_model();
    const Rings& r = *model->atom.rings;
    struct Case {
        int i, size, count;
    };
    for (const Case& c : {Case{0, 5, 2}, Case{1, 5, 1}, Case{0, 6, 1}, Case{6, 6, 0},
                          Case{8, 3, 1}, Case{11, 4, 1}, Case{14, 5, 0}, Case{0, 7, -1},
                          Case{0, 2, -1}})
        EXPECT_EQ(r.get_num_ring_size(c.i, c.size), c.count) << c.i << " " << c.size;

    struct PairCase {
        int i, j, size, count;
    };
    for (const PairCase& c : {PairCase{0, 3, 5, 2}, PairCase{1, 6, 5, 1}, PairCase{1, 4, 5, 0},
                              PairCase{7, 8, 3, 1}, PairCase{10, 12, 4, 1},
                              PairCase{0, 3, 6, 0}, PairCase{7, 8, 2, 0}})
        EXPECT_EQ(r.get_num_ring_size2(c.i, c.j, c.size), c.count)
            << c.i << " " << c.j << " " << c.size;
}

TEST(Rings, CopiedRingsAreTheFirstInListOrder)
{
    auto model = query_model();
    const Rings& r = *model->atom.rings;
    std::vector<int> got(6, -7);

    // Atom 4 lies only in the second five-membered ring.
    r.get_ring51(4, got.data());
    EXPECT_EQ(got, (std::vector<int>{0, 5, 4, 3, 6, -7}));
    r.get_ring51(0, got.data());
    EXPECT_EQ(got, (std::vector<int>{0, 1, 2, 3, 6, -7}));

    got.assign(6, -7);
    r.get_ring31(8, got.data());
    EXPECT_EQ(got, (std::vector<int>{7, 8, 9, -7, -7, -7}));

    r.get_ring61(2, got.data());
    EXPECT_EQ(got, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    got.assign(6, -7);
    r.get_ring62(1, 4, got.data());
    EXPECT_EQ(got, (std::vector<int>{0, 1, 2, 3, 4, 5}));

    // No ring of the size holds the atoms: the array stays as it was.
    got.assign(6, -7);
    r.get_ring61(6, got.data());
    r.get_ring31(0, got.data());
    r.get_ring62(1, 7, got.data());
    r.get_ring51(14, got.data());
    EXPECT_EQ(got, std::vector<int>(6, -7));
}

TEST(Rings, GetRsizeCopiesTheNthRingOrNothing)
{
    auto model = query_model();
    const Rings& r = *model->atom.rings;
    std::vector<int> got(6, -7);
    r.get_rsize(0, 5, 1, got.data());
    EXPECT_EQ(got, (std::vector<int>{0, 5, 4, 3, 6, -7}));

    // Atom 1 lies in one five-membered ring only; sizes outside 3 to 6 give nothing.
    got.assign(6, -7);
    r.get_rsize(1, 5, 1, got.data());
    r.get_rsize(0, 7, 0, got.data());
    EXPECT_EQ(got, std::vector<int>(6, -7));

    r.get_rsize(11, 4, 0, got.data());
    EXPECT_EQ(got, (std::vector<int>{10, 11, 12, 13, -7, -7}));
}
