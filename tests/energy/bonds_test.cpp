/*
 * Checks the bond list, its access functions, and its lengths and force constants. A fixture
 * builds a molecule of carbon atoms that differ only in their type numbers, then fills the list;
 * the constants stay zero until a test calls kbond() or a setter. Bonds are reached by their
 * number in the list, by atom pair or by type pair, and the tests include numbers and pairs that
 * match nothing.
 */
#include "energy/bonds.h"
#include "tests/energy/term_kit.h"

#include <gtest/gtest.h>

namespace {

struct ListFixture {
    ListFixture(const std::vector<KitAtom>& atoms, const std::vector<ModelBond>& bonds)
        : kit(fixture_text("bond_mmx.prm"))
    {
        kit.build(atoms, bonds);
        list = std::make_unique<Bonds>(&kit.atom(), &kit.parameters(), &kit.forcefield(),
                                       kit.derivs.get(), &kit.fixed, kit.logname);
        list->get_bonds();
    }
    // Declared before list, so it is destroyed after it: list is given pointers into the kit.
    TermFixture kit;
    std::unique_ptr<Bonds> list;
};

std::vector<KitAtom> carbons(const std::vector<int>& types)
{
    std::vector<KitAtom> atoms;
    for (int t : types)
        atoms.push_back({"C", 0.0, 0.0, 0.0, t});
    return atoms;
}

}  // namespace

TEST(Bonds, ListHoldsEachBondOnceLowerAtomFirstWithoutCoordinationBonds)
{
    // The input is out of order and mixes directions. 2-0 and 3-1 must come out as 0-2 and 1-3,
    // sorted by the lower atom, and 1-2 drops out for its order of 9.
    ListFixture f(carbons({1, 1, 1, 1}), {{2, 0}, {3, 1, 2}, {0, 1}, {1, 2, 9}});
    ASSERT_EQ(f.list->get_nbnd(), 3);
    const std::vector<std::pair<int, int>> expected = {{0, 1}, {0, 2}, {1, 3}};
    for (int n = 0; n < 3; ++n) {
        EXPECT_EQ(f.list->get_i12(n).a, expected[n].first);
        EXPECT_EQ(f.list->get_i12(n).b, expected[n].second);
        EXPECT_EQ(f.list->get_bk(n), 0.0);
        EXPECT_EQ(f.list->get_bl(n), 0.0);
        EXPECT_EQ(f.list->get_bmom(n), 0.0);
        EXPECT_EQ(f.list->get_index(n), 0);
        EXPECT_EQ(f.list->get_idpl(n).a, 0);
    }
    EXPECT_EQ(f.list->find_bond(1, 2), -1);
    EXPECT_EQ(f.list->find_bond(3, 1), f.list->find_bond(1, 3));
    EXPECT_EQ(f.list->find_bond(3, 1), 2);
}

TEST(Bonds, OutOfRangeNumbersChangeNothingAndHaveNoIndex)
{
    ListFixture empty(carbons({1}), {});
    {
        EXPECT_EQ(empty.list->get_index(0), -1);
    }
    ListFixture f(carbons({1, 1}), {{0, 1}});
    // With one bond, -1 and 1 are the numbers just outside the list. The zeros read back
    // afterwards show that neither write landed on bond 0.
    for (int n : {-1, 1}) {
        f.list->set_bl(n, 9.0);
        f.list->set_bk(n, 9.0);
        f.list->set_bmom(n, 9.0);
    }
    EXPECT_EQ(f.list->get_bl(0), 0.0);
    EXPECT_EQ(f.list->get_bk(0), 0.0);
    EXPECT_EQ(f.list->get_bmom(0), 0.0);
    f.list->set_bl(0, 1.2);
    f.list->set_bk(0, 3.4);
    f.list->set_bmom(0, 0.5);
    EXPECT_EQ(f.list->get_bl(0), 1.2);
    EXPECT_EQ(f.list->get_bk(0), 3.4);
    EXPECT_EQ(f.list->get_bmom(0), 0.5);
    EXPECT_EQ(f.list->get_index(-1), -1);
}

TEST(Bonds, TableLengthUsesGeneralRowsOnlyElse153)
{
    // Types 1-1 in a cyclopropane: the general row, not the ring row.
    ListFixture f(carbons({1, 1, 1, 40, 3, 60}), {{0, 1}, {1, 2}, {2, 0}, {3, 4}, {4, 5}});
    EXPECT_EQ(f.list->get_bondlength(0, 1), 1.523);
    EXPECT_EQ(f.list->get_bondlength(4, 3), 1.477);
    // Atoms 4 and 5 have types 3 and 60, a pair that gets the default length.
    EXPECT_EQ(f.list->get_bondlength(4, 5), 1.53);
}

TEST(Bonds, ConstantsByTypesComeFromTheFirstSuchBond)
{
    // A 1-1 bond in a cyclopropane first, then an open-chain 1-1 bond.
    ListFixture f(carbons({1, 1, 1, 1, 1}), {{0, 1}, {1, 2}, {2, 0}, {3, 4}});
    ASSERT_EQ(f.list->kbond(), 1);
    EXPECT_EQ(f.list->get_bk(f.list->find_bond(3, 4)), 4.4);
    for (auto types : {std::pair<int, int>{1, 1}}) {
        double k = 0.0, l = 0.0;
        f.list->get_bond_constants(types.first, types.second, &k, &l);
        EXPECT_EQ(k, 3.03);
        EXPECT_EQ(l, 1.503);
    }
    // Starting from 1.0 shows that a type pair absent from the molecule sets both outputs to zero.
    double k = 1.0, l = 1.0;
    f.list->get_bond_constants(1, 5, &k, &l);
    EXPECT_EQ(k, 0.0);
    EXPECT_EQ(l, 0.0);
}
