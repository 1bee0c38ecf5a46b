/*
 * Checks the search for small rings on hand-made bond graphs. A test builds a model from an atom
 * list and a bond list, runs find_small_rings(), and then reads the ring lists from m.rings and
 * the ring bits from the atom flags. The order of the bond list matters: it fills the atoms'
 * neighbour slots, and those decide in which direction a ring is listed. The expected vectors
 * therefore fix order as well as membership.
 */
#include "model/atom.h"
#include "perception/rings.h"
#include "tests/support/model_builder.h"

#include <gtest/gtest.h>

namespace {
std::vector<int> ring6(const Rings& r, int k)
{
    // get_ring6 writes through a bare pointer, so the six places must exist before the call.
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

// The carbons all sit at the origin, so bonds alone can tell the rings apart.
std::vector<ModelAtom> carbons(int n)
{
    return std::vector<ModelAtom>(n, ModelAtom{"C", 0, 0, 0});
}
}  // namespace

TEST(Rings, BenzeneIsListedInPathOrderFromItsFirstAtom)
{
    auto model = build_model(carbons(6), {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 0}});
    Atom& m = model->atom;
    m.rings->find_small_rings();
    // ASSERT rather than EXPECT: ring 0 is read below and must exist first.
    ASSERT_EQ(m.rings->get_nring6(), 1);
    EXPECT_EQ(m.rings->get_nring5(), 0);
    EXPECT_EQ(ring6(*m.rings, 0), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(m.get_flags(i), RING6) << i;

    // With atom 0's bond to 5 in its first slot the walk goes the other way.
    auto other = build_model(carbons(6), {{0, 5}, {0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}});
    other->atom.rings->find_small_rings();
    EXPECT_EQ(ring6(*other->atom.rings, 0), (std::vector<int>{0, 5, 4, 3, 2, 1}));
}

TEST(Rings, NaphthaleneHasTwoSixRingsAndNoLargerOne)
{
    auto model = build_model(carbons(10), {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 0},
                                           {4, 6}, {6, 7}, {7, 8}, {8, 9}, {9, 3}});
    Atom& m = model->atom;
    m.rings->find_small_rings();
    ASSERT_EQ(m.rings->get_nring6(), 2);
    EXPECT_EQ(ring6(*m.rings, 0), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    // The second ring starts at its lowest atom, 3, and goes to 4 before 9 because bond 3-4 comes
    // before 9-3 in the list.
    EXPECT_EQ(ring6(*m.rings, 1), (std::vector<int>{3, 4, 6, 7, 8, 9}));
    EXPECT_EQ(m.get_flags(3), RING6);
    EXPECT_EQ(m.get_flags(4), RING6);
}

TEST(Rings, NorbornaneHasTwoFiveRingsAndOneSixRing)
{
    // Bridgeheads 0 and 3; bridges 1-2, 4-5 and 6.
    auto model = build_model(carbons(7), {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 0},
                                          {0, 6}, {6, 3}});
    Atom& m = model->atom;
    m.rings->find_small_rings();
    EXPECT_EQ(m.rings->get_nring5(), 2);
    EXPECT_EQ(m.rings->get_nring6(), 1);
    EXPECT_EQ(ring5(*m.rings, 0), (std::vector<int>{0, 1, 2, 3, 6}));
    // Atom 0 lies on the six-ring 0-1-2-3-4-5 and on both five-rings; atom 6 is on the five-rings
    // alone.
    EXPECT_EQ(m.get_flags(0), RING5 | RING6);
    EXPECT_EQ(m.get_flags(6), RING5);
}

TEST(Rings, SmallRingBitsAndAnEarlierRunAreCleared)
{
    // Bicyclo[1.1.0]butane: two 3-rings sharing the bond 0-2.
    auto model = build_model(carbons(4), {{0, 1}, {1, 2}, {2, 0}, {2, 3}, {3, 0}});
    Atom& m = model->atom;
    // PI_ATOM must survive the run. The comparison below masks out nothing else, so another stale
    // bit on atom 1 would show.
    m.set_flags(1, PI_ATOM | 0x200000);
    m.rings->find_small_rings();
    // The outer path 0-1-2-3 is a 4-ring, so the four atoms carry RING4 besides the RING3 of their
    // triangles.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(m.get_flags(i) & ~PI_ATOM, RING3 | RING4) << i;
    EXPECT_EQ(m.get_flags(1) & PI_ATOM, PI_ATOM);

    // Without its three bonds atom 0 is alone and 1-2-3 is an open chain, so the second run has to
    // remove the bits set by the first.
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
    // The listing starts at nitrogen 1, not at metal 0, and passes through the metal first because
    // that bond fills the nitrogen's first slot.
    EXPECT_EQ(ring5(*m.rings, 0), (std::vector<int>{1, 0, 4, 3, 2}));
    EXPECT_EQ(m.get_flags(0), RING5);
}

TEST(Rings, FirstFiveRingOfAnAtomIsTheFirstInListOrderHoldingIt)
{
    // Two cyclopentanes, atoms 0-4 and 5-9, and a lone atom 10.
    auto model = build_model(carbons(11), {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 0},
                                           {5, 6}, {6, 7}, {7, 8}, {8, 9}, {9, 5}});
    Atom& m = model->atom;
    m.rings->find_small_rings();
    std::vector<int> ring(5, -1);
    // The argument is an atom index; the ring still comes back from its own start, atom 5.
    EXPECT_TRUE(m.rings->is_ring51(7));
    m.rings->get_ring51(7, ring.data());
    EXPECT_EQ(ring, (std::vector<int>{5, 6, 7, 8, 9}));

    // The -1 filling shows that the call leaves the buffer untouched for an atom outside any
    // five-ring.
    std::vector<int> none(5, -1);
    EXPECT_FALSE(m.rings->is_ring51(10));
    m.rings->get_ring51(10, none.data());
    EXPECT_EQ(none, std::vector<int>(5, -1));
}
