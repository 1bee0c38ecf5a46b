/*
 * Exercises the list of coordination bonds, first alone, on a CoordBonds built with a null
 * pointer, and then through a model whose bonds are entered with make_read_bond. Pairs are
 * appended, read back by index, looked up by atom or by pair, and cleared with init, after which
 * lookups answer as for an empty list.
 */
#include "model/coordbonds.h"
#include "tests/support/model_builder.h"

#include <gtest/gtest.h>

TEST(CoordBonds, KeepsPairsInOrderWithDuplicates)
{
    CoordBonds list(nullptr);
    int a = 0, b = 0;
    list.get_coord_bond(0, &a, &b);
    EXPECT_EQ(a, -1);
    EXPECT_EQ(b, -1);

    list.make_new_coord_bond(5, 2);
    list.make_new_coord_bond(5, 7);
    list.make_new_coord_bond(5, 7);
    ASSERT_EQ(list.get_ncoord(), 3);
    list.get_coord_bond(0, &a, &b);
    EXPECT_EQ(a, 5);
    EXPECT_EQ(b, 2);
    list.get_coord_bond(2, &a, &b);
    EXPECT_EQ(a, 5);
    EXPECT_EQ(b, 7);
    // Three entries fill indices 0 to 2, so 3 is the first past the end. a and b still hold 5 and
    // 7 from the read before, so the -1 values show that a miss overwrites its outputs.
    list.get_coord_bond(3, &a, &b);
    EXPECT_EQ(a, -1);
    EXPECT_EQ(b, -1);
    for (int i : {5, 2, 7})
        EXPECT_TRUE(list.has_coord_bond(i)) << i;
    EXPECT_FALSE(list.has_coord_bond(3));

    list.init();
    EXPECT_EQ(list.get_ncoord(), 0);
    EXPECT_FALSE(list.has_coord_bond(5));
    list.get_coord_bond(0, &a, &b);
    EXPECT_EQ(a, -1);
}

TEST(CoordBonds, PairIsFoundInEitherOrder)
{
    CoordBonds list(nullptr);
    list.make_new_coord_bond(5, 2);
    EXPECT_TRUE(list.has_coord_pair(5, 2));
    EXPECT_TRUE(list.has_coord_pair(2, 5));
    EXPECT_FALSE(list.has_coord_pair(5, 7));
    EXPECT_FALSE(list.has_coord_pair(2, 2));
}

TEST(CoordBonds, PartnersOfAnAtomInTheOrderAppendedAndNoneAfterInit)
{
    CoordBonds list(nullptr);
    list.make_new_coord_bond(5, 2);
    list.make_new_coord_bond(7, 5);
    list.make_new_coord_bond(5, 7);
    // Atom 5 stands first in (5, 2) and (5, 7) and second in (7, 5). The reversed pair is an entry
    // of its own, so 7 appears twice.
    EXPECT_EQ(list.coord_partners(5), (std::vector<int>{2, 7, 7}));
    EXPECT_EQ(list.coord_partners(2), (std::vector<int>{5}));
    for (int i : {-1, 0, 3, 8, 100})
        EXPECT_TRUE(list.coord_partners(i).empty()) << i;
    EXPECT_TRUE(list.has_coord_pair(7, 5));
    list.init();
    EXPECT_TRUE(list.coord_partners(5).empty());
    EXPECT_FALSE(list.has_coord_pair(5, 2));
}

// A coordination bond that a file states, once or twice and from either end,
// stands in the bond slots and once in the list that the coordination term
// reads; other orders leave the list alone.
TEST(CoordBonds, BondReadFromAFileIsListedOnce)
{
    auto model = build_model({{"Mg", 0, 0, 0}, {"O", 2.0, 0, 0}, {"C", 3.2, 0, 0}});
    Atom& m = model->atom;
    make_read_bond(m, 1, 2, 2);
    make_read_bond(m, 0, 1, 9);
    make_read_bond(m, 1, 0, 9);
    ASSERT_EQ(m.coordbonds->get_ncoord(), 1);
    EXPECT_TRUE(m.coordbonds->has_coord_pair(0, 1));
    EXPECT_FALSE(m.coordbonds->has_coord_pair(1, 2));
    EXPECT_EQ(m.get_bo(0, 0), 9);
}
