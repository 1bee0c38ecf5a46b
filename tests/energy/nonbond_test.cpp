#include "model/coordbonds.h"
#include "tests/energy/vdw_params.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

std::string plain_params()
{
    return rule_params("MMX", "R-MIN", "RADIUS", "ARITHMETIC", "ARITHMETIC");
}

// Carbons of type 1 at the origin.
std::vector<KitAtom> carbons(int n)
{
    return std::vector<KitAtom>(n, KitAtom{"C", 0, 0, 0, 1});
}

std::vector<int> list13(const Nonbond& nb, int i)
{
    std::vector<int> l;
    for (int k = 0; k < nb.get_count13(i); ++k)
        l.push_back(nb.get_list13(i, k));
    return l;
}

std::vector<int> list14(const Nonbond& nb, int i)
{
    std::vector<int> l;
    for (int k = 0; k < nb.get_count14(i); ++k)
        l.push_back(nb.get_list14(i, k));
    return l;
}

// The marks of the van der Waals steps (reset, 1-2, 1-3, 1-4) from atom i.
std::vector<int> marks_from(Nonbond& nb, int i, int natom)
{
    nb.mark_reset();
    nb.mark_bonded(i);
    nb.mark_13(i);
    nb.mark_14(i);
    std::vector<int> m(natom);
    for (int j = 0; j < natom; ++j)
        m[j] = nb.get_pair_mark(j);
    return m;
}

std::vector<ModelBond> ring(int n)
{
    std::vector<ModelBond> b;
    for (int k = 0; k < n; ++k)
        b.push_back({k, (k + 1) % n});
    return b;
}

}  // namespace

TEST(Nonbond, ChainListsAndMarks)
{
    VdwFixture f(plain_params(), carbons(5), {{0, 1}, {1, 2}, {2, 3}, {3, 4}}, false);
    const Nonbond& nb = *f.nonbond;
    EXPECT_EQ(list13(nb, 0), std::vector<int>({2}));
    EXPECT_EQ(list14(nb, 0), std::vector<int>({3}));
    EXPECT_EQ(list13(nb, 2), std::vector<int>({0, 4}));
    EXPECT_EQ(list14(nb, 1), std::vector<int>({4}));
    EXPECT_EQ(marks_from(*f.nonbond, 0, 5), std::vector<int>({-1, 6, 6, -6, -1}));
}

TEST(Nonbond, SmallRingsRepeatEntriesWithoutChangingMarks)
{
    VdwFixture butane(plain_params(), carbons(4), ring(4), false);
    EXPECT_EQ(list13(*butane.nonbond, 0), std::vector<int>({2, 2}));
    EXPECT_TRUE(list14(*butane.nonbond, 0).empty());
    EXPECT_EQ(marks_from(*butane.nonbond, 0, 4), std::vector<int>({-1, 5, 5, 5}));

    VdwFixture benzene(plain_params(), carbons(6), ring(6), false);
    EXPECT_EQ(list13(*benzene.nonbond, 0), std::vector<int>({2, 4}));
    EXPECT_EQ(list14(*benzene.nonbond, 0), std::vector<int>({3, 3}));
    EXPECT_EQ(marks_from(*benzene.nonbond, 0, 6), std::vector<int>({-1, 7, 7, -7, 7, 7}));
}

TEST(Nonbond, CrowdedOrMetalMiddleAtomsMakeNoOneThreePairs)
{
    // Atom 0 has seven bonds (1 to 7); 1-8-9 and 2-10 go on from it.
    std::vector<ModelBond> bonds;
    for (int k = 1; k <= 7; ++k)
        bonds.push_back({0, k});
    bonds.push_back({1, 8});
    bonds.push_back({8, 9});
    bonds.push_back({2, 10});
    VdwFixture crowded(plain_params(), carbons(11), bonds, false);
    const Nonbond& nb = *crowded.nonbond;
    EXPECT_EQ(list13(nb, 1), std::vector<int>({9}));
    // The 1-4 paths through it stay, and its other neighbours are not
    // excluded from atom 1.
    EXPECT_EQ(list14(nb, 1), std::vector<int>({10}));
    const std::vector<int> m = marks_from(*crowded.nonbond, 1, 11);
    EXPECT_EQ(m[2], -1);
    EXPECT_EQ(m[10], -12);

    // A metal (type 300) between two carbons, one of which goes on to a third.
    std::vector<KitAtom> atoms = carbons(4);
    atoms[0] = {"Fe", 0, 0, 0, 300};
    VdwFixture metal(plain_params(), atoms, {{0, 1}, {0, 2}, {2, 3}}, false);
    EXPECT_TRUE(list13(*metal.nonbond, 1).empty());
    EXPECT_TRUE(list14(*metal.nonbond, 1).empty());
    EXPECT_TRUE(list14(*metal.nonbond, 3).empty());
    // The metal itself may end a path.
    EXPECT_EQ(list13(*metal.nonbond, 3), std::vector<int>({0}));
}

TEST(Nonbond, ListsGrowPastAnyFixedRowLength)
{
    // A centre with eight neighbours, each with five more, each of those
    // with four more: 40 atoms two bonds and 160 three bonds away.
    std::vector<ModelBond> bonds;
    int middle = 9;
    int outer = 49;
    for (int b = 1; b <= 8; ++b) {
        bonds.push_back({0, b});
        for (int k = 0; k < 5; ++k, ++middle) {
            bonds.push_back({b, middle});
            for (int t = 0; t < 4; ++t)
                bonds.push_back({middle, outer++});
        }
    }
    VdwFixture f(plain_params(), carbons(outer), bonds, false);
    EXPECT_EQ(f.nonbond->get_count13(0), 40);
    EXPECT_EQ(f.nonbond->get_count14(0), 160);
    const std::vector<int> m = marks_from(*f.nonbond, 0, outer);
    EXPECT_EQ(std::count(m.begin(), m.end(), -(outer + 1)), 160);
    EXPECT_EQ(std::count(m.begin(), m.end(), outer + 1), 48);
}

TEST(Nonbond, CoordinationPartnerInTheOneFourListEndsAsOneFour)
{
    VdwFixture f(plain_params(), carbons(5), {{0, 1}, {1, 2}, {2, 3}, {0, 3, 9}, {3, 4}}, false);
    f.kit.atom().coordbonds->make_new_coord_bond(0, 3);
    Nonbond& nb = *f.nonbond;
    EXPECT_EQ(list14(nb, 0), std::vector<int>({3}));
    // Atom 4 is 1-3 to atom 0 through the coordination bond 3-0, seen from
    // either atom.
    EXPECT_EQ(marks_from(nb, 0, 5), std::vector<int>({-1, 6, 6, -6, 6}));
    EXPECT_EQ(marks_from(nb, 4, 5)[0], 6);
    EXPECT_EQ(nb.iscoord_bond(0, 3), 1);
    EXPECT_EQ(nb.iscoord_bond(3, 0), 1);
    EXPECT_EQ(nb.iscoord_bond(0, 1), 0);
    nb.mark_reset();
    nb.mark_coord_bonds(0);
    EXPECT_EQ(nb.get_pair_mark(3), 6);
    EXPECT_EQ(nb.get_pair_mark(1), -1);
    // From the other end the partner before it is marked too.
    nb.mark_reset();
    nb.mark_coord_bonds(3);
    EXPECT_EQ(nb.get_pair_mark(0), 6);
    EXPECT_EQ(nb.get_pair_mark(4), -1);

    VdwFixture none(plain_params(), carbons(2), {{0, 1}}, false);
    EXPECT_EQ(none.nonbond->iscoord_bond(0, 1), 0);
}

TEST(Nonbond, HydrogenBondPairsOfPolarHydrogensAndLonePairs)
{
    // 0 O-H 1 (MMX 21); 2 O with lone pair 3; 4 C-H 5 (MMX 5); 6 a lone
    // pair on oxygen 0; 7 an unbonded polar hydrogen. The test only reads
    // MMX types, so the lone pairs are made as atoms of MMX type 20.
    const std::vector<KitAtom> atoms = {
        {"O", 0, 0, 0, 6, 0, 6},   {"H", 1, 0, 0, 21, 0, 21}, {"O", 4, 0, 0, 6, 0, 6},
        {"H", 5, 0, 0, 20, 0, 20}, {"C", 8, 0, 0, 1, 0, 1},  {"H", 9, 0, 0, 5, 0, 5},
        {"H", 0, 1, 0, 20, 0, 20}, {"H", 0, 9, 0, 21, 0, 21}};
    VdwFixture f(plain_params(), atoms, {{0, 1}, {2, 3}, {4, 5}, {0, 6}}, false);
    Nonbond& nb = *f.nonbond;
    EXPECT_EQ(nb.ishbond(1, 3), 1);
    EXPECT_EQ(nb.ishbond(3, 1), 1);
    EXPECT_EQ(nb.ishbond(1, 6), 0);  // its own oxygen's lone pair
    EXPECT_EQ(nb.ishbond(5, 3), 0);  // a hydrogen on carbon
    EXPECT_EQ(nb.ishbond(1, 2), 0);
    // A hydrogen without a parent is no pair of the hydrogen-bond term,
    // which leaves it out: the van der Waals term takes it.
    EXPECT_EQ(nb.ishbond(7, 3), 0);
    nb.mark_reset();
    nb.mark_hbond_pairs(1);
    EXPECT_EQ(nb.get_pair_mark(3), 9);
    EXPECT_EQ(nb.get_pair_mark(6), -1);
    // Only partners after the atom; a lone pair marks the polar hydrogens.
    nb.mark_reset();
    nb.mark_hbond_pairs(3);
    EXPECT_EQ(nb.get_pair_mark(7), -1);
    EXPECT_EQ(nb.get_pair_mark(1), -1);
    nb.mark_reset();
    nb.mark_hbond_pairs(4);
    for (int j = 0; j < 8; ++j)
        EXPECT_EQ(nb.get_pair_mark(j), -1) << j;
}

TEST(Nonbond, MetalAngleMarksCoverAllThreeAtoms)
{
    std::vector<KitAtom> atoms = carbons(5);
    atoms[0] = {"Fe", 0, 0, 0, 300};
    VdwFixture f(plain_params(), atoms, {{0, 1}, {0, 2}, {2, 3}}, false);
    Nonbond& nb = *f.nonbond;
    nb.set_metal_angles({{1, 0, 2}});
    for (int from : {0, 1, 2}) {
        nb.mark_reset();
        nb.mark_metal_angles(from);
        for (int j : {0, 1, 2})
            EXPECT_EQ(nb.get_pair_mark(j), 6);
        EXPECT_EQ(nb.get_pair_mark(3), -1);
    }
    nb.mark_reset();
    nb.mark_metal_angles(3);
    EXPECT_EQ(nb.get_pair_mark(1), -1);
}

TEST(Nonbond, RelationsDoNotDependOnNumbering)
{
    // A branched molecule with a ring: 0-1-2-3-4-5-0 and 2-6-7, 7-8.
    const std::vector<ModelBond> bonds = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5},
                                          {5, 0}, {2, 6}, {6, 7}, {7, 8}};
    const int n = 9;
    const std::vector<int> perm = {4, 8, 0, 6, 2, 7, 1, 5, 3};  // old -> new
    std::vector<ModelBond> renumbered;
    for (const ModelBond& b : bonds)
        renumbered.push_back({perm[b.i], perm[b.j]});
    VdwFixture a(plain_params(), carbons(n), bonds, false);
    VdwFixture b(plain_params(), carbons(n), renumbered, false);
    for (int i = 0; i < n; ++i) {
        const std::vector<int> ma = marks_from(*a.nonbond, i, n);
        const std::vector<int> mb = marks_from(*b.nonbond, perm[i], n);
        for (int j = 0; j < n; ++j)
            EXPECT_EQ(ma[j], mb[perm[j]]) << i << " " << j;
    }
}

TEST(Nonbond, EmptyMoleculeHasOneTypeRow)
{
    VdwFixture f(plain_params(), {}, {}, true);
    EXPECT_EQ(f.nonbond->get_vdw_types().get_ntypes(), 1);
}
