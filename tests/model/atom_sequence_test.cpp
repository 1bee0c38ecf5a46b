#include "model/atom.h"
#include "model/coordbonds.h"
#include "tests/support/model_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

namespace {

using BondSet = std::set<std::array<int, 3>>;  // (i, j, order) with i < j

// Every bond as read from the slots, checking that the slots of each atom are
// packed and that each bond stands on both sides with the same order.
BondSet read_bonds(const Atom& m)
{
    BondSet bonds;
    for (int i = 0; i < m.get_natom(); ++i) {
        bool gap = false;
        for (int k = 0; k < MAXBOND; ++k) {
            const int p = m.get_iat(i, k);
            if (p < 0) {
                gap = true;
                EXPECT_EQ(m.get_bo(i, k), 0) << i;
                continue;
            }
            EXPECT_FALSE(gap) << "slot " << k << " of atom " << i << " follows an empty slot";
            EXPECT_LT(p, m.get_natom()) << "atom " << i << " names a slot past the atoms";
            EXPECT_NE(p, i);
            if (p < 0 || p >= m.get_natom())
                continue;
            EXPECT_EQ(m.bond_order(p, i), m.get_bo(i, k)) << i << "-" << p << " is one-sided";
            bonds.insert({std::min(i, p), std::max(i, p), m.get_bo(i, k)});
        }
    }
    return bonds;
}

void expect_empty_past_atoms(const Atom& m)
{
    for (int i = m.get_natom(); i < m.max_atom; ++i) {
        ASSERT_EQ(m.get_atomnum(i), 0) << i;
        for (int k = 0; k < MAXBOND; ++k)
            ASSERT_EQ(m.get_iat(i, k), -1) << i;
    }
}

}

TEST(Reseq, DeletingTheMiddleOfAChainMovesTheRestDown)
{
    auto model = build_model({{"C", 0, 0, 0}, {"O", 1, 0, 0}, {"N", 2, 0, 0}, {"S", 3, 1, 2}},
                             {{0, 1}, {1, 2}, {2, 3, 2}});
    Atom& m = model->atom;
    m.set_charge(3, -0.25);
    m.set_energy(3, 4.5);
    m.set_tclass(3, 7);
    m.set_flags(3, AROMATIC_ATOM);
    m.formal_charge[3] = -1;
    m.molecule[3] = 2;
    m.set_use(3, false);
    m.set_opls_type(3, 101);
    m.set_oplsua_type(3, 202);
    const double radius = m.get_radius(3);
    const double mass = m.get_atomwt(3);

    m.delete_atom(1);
    m.reseq();

    ASSERT_EQ(m.get_natom(), 3);
    EXPECT_EQ(m.get_atom_symbol(1), "N");
    EXPECT_EQ(m.get_atom_symbol(2), "S");
    EXPECT_EQ(m.get_atomnum(2), 16);
    EXPECT_EQ(m.get_x(2), 3.0);
    EXPECT_EQ(m.get_y(2), 1.0);
    EXPECT_EQ(m.get_z(2), 2.0);
    EXPECT_EQ(m.get_charge(2), -0.25);
    EXPECT_EQ(m.get_energy(2), 4.5);
    EXPECT_EQ(m.get_tclass(2), 7);
    EXPECT_EQ(m.get_flags(2), AROMATIC_ATOM);
    EXPECT_EQ(m.get_formal_charge(2), -1);
    EXPECT_EQ(m.get_molecule(2), 2);
    EXPECT_FALSE(m.get_use(2));
    EXPECT_EQ(m.get_opls_type(2), 101);
    EXPECT_EQ(m.get_oplsua_type(2), 202);
    EXPECT_EQ(m.get_radius(2), radius);
    EXPECT_EQ(m.get_atomwt(2), mass);
    EXPECT_EQ(read_bonds(m), (BondSet{{1, 2, 2}}));
    EXPECT_EQ(m.get_iat(0, 0), -1);
    // The vacated slot is blank, as init leaves it, but keeps its symbol text.
    EXPECT_EQ(m.get_atomnum(3), 0);
    EXPECT_EQ(m.get_charge(3), 0.0);
    EXPECT_TRUE(m.get_use(3));
    EXPECT_EQ(m.get_atom_symbol(3), "S");
    expect_empty_past_atoms(m);
}

namespace {
// C-O-N whose atoms carry charges, energies, classes and use flags of their
// own, none of them the values a fresh slot has.
std::unique_ptr<TestModel> chain_with_own_columns()
{
    auto model = build_model({{"C", 0, 0, 0}, {"O", 1, 0, 0}, {"N", 2, 0, 0}}, {{0, 1}, {1, 2}});
    Atom& m = model->atom;
    for (int i = 0; i < 3; ++i) {
        m.set_charge(i, 0.5 + i);
        m.set_energy(i, 2.0 + i);
        m.set_tclass(i, 7 + i);
        m.set_use(i, false);
        m.formal_charge[i] = 1;
    }
    return model;
}
}  // namespace

// Whether its slot was vacated by a move, deleted in place at the end, never
// used or added by growth, a new atom starts from the values init gives.
TEST(Reseq, NewAtomInAFreedSlotInheritsNothing)
{
    struct Case {
        const char* name;
        int remove;  // atom deleted before packing, -1 for none
        int grow;    // atoms made before the checked one, to force growth
    };
    const Case cases[] = {
        {"slot vacated by a move", 0, 0},
        {"last atom deleted in place", 2, 0},
        {"never used", -1, 0},
        {"added by growth", -1, 4995},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = chain_with_own_columns();
        Atom& m = model->atom;
        if (c.remove >= 0) {
            m.delete_atom(c.remove);
            m.reseq();
        }
        for (int k = 0; k < c.grow; ++k)
            m.make_atom("C", 10.0 * k, 0, 0);
        const int slot = m.get_natom();
        if (c.remove < 0) {
            // Left in a free slot by scratch work past the last atom.
            m.set_charge(slot, 9.0);
            m.set_use(slot, false);
            m.set_tclass(slot, 3);
        }
        EXPECT_EQ(m.make_atom("S", 5, 5, 5), slot + 1);
        EXPECT_TRUE(m.get_use(slot));
        EXPECT_EQ(m.get_charge(slot), 0.0);
        EXPECT_EQ(m.get_energy(slot), 0.0);
        EXPECT_EQ(m.get_tclass(slot), 0);
        EXPECT_EQ(m.get_formal_charge(slot), 0);
        EXPECT_EQ(m.make_typed_atom(1, Field::MMX, 6, 6, 6, "C"), slot + 2);
        EXPECT_TRUE(m.get_use(slot + 1));
        EXPECT_EQ(m.get_charge(slot + 1), 0.0);
        EXPECT_EQ(m.get_tclass(slot + 1), 0);
    }
}

// Every column of a slot reseq frees reads as after init, whether the slot
// was vacated by a move or its atom was deleted in place.
TEST(Reseq, FreedSlotsGetTheInitValues)
{
    for (int removed : {0, 2}) {
        SCOPED_TRACE(removed);
        auto model = chain_with_own_columns();
        Atom& m = model->atom;
        m.delete_atom(removed);
        m.reseq();
        ASSERT_EQ(m.get_natom(), 2);
        EXPECT_TRUE(m.get_use(2));
        EXPECT_EQ(m.get_charge(2), 0.0);
        EXPECT_EQ(m.get_energy(2), 0.0);
        EXPECT_EQ(m.get_tclass(2), 0);
        EXPECT_EQ(m.get_formal_charge(2), 0);
        EXPECT_EQ(m.get_atomwt(2), 0.0);
        EXPECT_EQ(m.get_radius(2), 0.0);
        EXPECT_EQ(m.get_molecule(2), 0);
    }
}

TEST(Reseq, DeletingTheLastAtomMovesNothing)
{
    auto model = build_model({{"C", 0, 0, 0}, {"C", 1.5, 0, 0}, {"C", 3, 0, 0}}, {{0, 1}, {1, 2}});
    Atom& m = model->atom;
    m.delete_atom(2);
    m.reseq();
    EXPECT_EQ(m.get_natom(), 2);
    EXPECT_EQ(read_bonds(m), (BondSet{{0, 1, 1}}));
    EXPECT_EQ(m.get_x(1), 1.5);
}

TEST(Reseq, ArgonWithWorkingTypeZeroMovesLikeAnyAtom)
{
    auto model = build_model({{"C", 0, 0, 0}, {"Ar", 4, 0, 0}});
    Atom& m = model->atom;
    m.set_type(1, 0);
    m.delete_atom(0);
    m.reseq();
    ASSERT_EQ(m.get_natom(), 1);
    EXPECT_EQ(m.get_atom_symbol(0), "Ar");
    EXPECT_EQ(m.get_atomnum(0), 18);
    EXPECT_EQ(m.get_x(0), 4.0);
}

TEST(Reseq, CoordinationPairsAreRenumberedOrDropped)
{
    std::vector<ModelAtom> atoms;
    for (int i = 0; i < 11; ++i)
        atoms.push_back({i == 5 ? "Fe" : "N", 2.0 * i, 0, 0});
    auto model = build_model(atoms, {{5, 9, 9}, {5, 10, 9}, {5, 3, 9}});
    Atom& m = model->atom;
    m.coordbonds->make_new_coord_bond(5, 9);
    m.coordbonds->make_new_coord_bond(5, 10);
    m.coordbonds->make_new_coord_bond(3, 5);
    m.delete_atom(2);
    m.delete_atom(10);
    m.reseq();
    ASSERT_EQ(m.coordbonds->get_ncoord(), 2);
    int a = 0, b = 0;
    m.coordbonds->get_coord_bond(0, &a, &b);
    EXPECT_EQ(a, 4);
    EXPECT_EQ(b, 8);
    m.coordbonds->get_coord_bond(1, &a, &b);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 4);
    EXPECT_EQ(read_bonds(m), (BondSet{{2, 4, 9}, {4, 8, 9}}));
}

TEST(Reseq, UnknownSymbolAtomLeavesNoBondToItsSuccessor)
{
    // A reader makes an atom of an unknown element (atomic number 0) and bonds to it.
    auto model = build_model({{"C", 0, 0, 0}, {"Qq", 1, 0, 0, 1}, {"O", 2, 0, 0}, {"N", 3, 0, 0}},
                             {{0, 1}, {1, 2}, {2, 3}});
    Atom& m = model->atom;
    ASSERT_EQ(m.get_atomnum(1), 0);
    ASSERT_EQ(m.get_natom(), 4);
    m.reseq();
    ASSERT_EQ(m.get_natom(), 3);
    EXPECT_EQ(m.get_atom_symbol(1), "O");
    // Old atom 0 named the vanished atom 1; slot 1 now holds the oxygen.
    EXPECT_EQ(read_bonds(m), (BondSet{{1, 2, 1}}));
    EXPECT_EQ(m.count_attachments(0), 0);
    EXPECT_EQ(m.count_attachments(1), 1);
}

TEST(Reseq, DeletedHydrogenLeavesNoBondFromItsOtherPartner)
{
    // A hydrogen bridging 0 and 2; deleting 0 blanks the hydrogen too, but
    // atom 2 still names it until reseq.
    auto model = build_model({{"B", 0, 0, 0}, {"H", 1, 0, 0}, {"B", 2, 0, 0}, {"C", 3, 0, 0}},
                             {{0, 1}, {1, 2}, {2, 3}});
    Atom& m = model->atom;
    m.delete_atom(0);
    ASSERT_EQ(m.get_atomnum(1), 0);
    m.reseq();
    ASSERT_EQ(m.get_natom(), 2);
    EXPECT_EQ(m.get_atom_symbol(0), "B");
    EXPECT_EQ(m.get_atom_symbol(1), "C");
    EXPECT_EQ(read_bonds(m), (BondSet{{0, 1, 1}}));
    EXPECT_EQ(m.count_attachments(0), 1);
}

TEST(Reseq, RandomDeletionsKeepOrderBondsAndCoordinationPairs)
{
    for (unsigned seed : {1u, 7u, 42u, 2026u}) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        const int n = 80;
        std::vector<ModelAtom> atoms;
        for (int i = 0; i < n; ++i) {
            const int kind = std::uniform_int_distribution<int>(0, 5)(rng);
            atoms.push_back({kind == 0 ? "H" : (kind == 1 ? "Fe" : "C"), 1.0 * i, 0.5 * i, 0});
        }
        // A random tree plus extra bonds, some double, some coordination bonds.
        std::map<std::pair<int, int>, int> want;
        std::vector<ModelBond> bonds;
        auto add = [&](int i, int j, int order) {
            if (i == j || want.count({std::min(i, j), std::max(i, j)}))
                return;
            want[{std::min(i, j), std::max(i, j)}] = order;
            bonds.push_back({i, j, order});
        };
        for (int i = 1; i < n; ++i)
            add(std::uniform_int_distribution<int>(0, i - 1)(rng), i, 1);
        for (int e = 0; e < 40; ++e) {
            const int i = std::uniform_int_distribution<int>(0, n - 1)(rng);
            const int j = std::uniform_int_distribution<int>(0, n - 1)(rng);
            add(i, j, std::uniform_int_distribution<int>(0, 3)(rng) == 0 ? 9 : 2);
        }
        auto model = build_model(atoms, bonds);
        Atom& m = model->atom;
        std::vector<std::pair<int, int>> coord;
        for (const auto& [pair, order] : want) {
            if (order == 9) {
                m.coordbonds->make_new_coord_bond(pair.first, pair.second);
                coord.push_back(pair);
            }
        }
        for (int i = 0; i < n; ++i)
            m.set_charge(i, i);  // identity tag carried by reseq
        read_bonds(m);  // built symmetric

        for (int d = 0; d < 15; ++d)
            m.delete_atom(std::uniform_int_distribution<int>(0, n - 1)(rng));
        std::vector<int> new_index(n, -1);
        int survivors = 0;
        for (int i = 0; i < n; ++i) {
            if (m.get_atomnum(i) != 0)
                new_index[i] = survivors++;
        }
        m.reseq();

        ASSERT_EQ(m.get_natom(), survivors);
        for (int i = 0; i < n; ++i) {
            if (new_index[i] >= 0) {
                EXPECT_EQ(m.get_charge(new_index[i]), i);
            }
        }
        BondSet expected;
        for (const auto& [pair, order] : want) {
            const int a = new_index[pair.first], b = new_index[pair.second];
            if (a >= 0 && b >= 0)
                expected.insert({a, b, order});
        }
        EXPECT_EQ(read_bonds(m), expected);
        std::vector<std::pair<int, int>> expected_coord;
        for (const auto& [a, b] : coord) {
            if (new_index[a] >= 0 && new_index[b] >= 0)
                expected_coord.push_back({new_index[a], new_index[b]});
        }
        std::vector<std::pair<int, int>> got_coord;
        for (int k = 0; k < m.coordbonds->get_ncoord(); ++k) {
            int a = 0, b = 0;
            m.coordbonds->get_coord_bond(k, &a, &b);
            got_coord.push_back({a, b});
        }
        EXPECT_EQ(got_coord, expected_coord);
        expect_empty_past_atoms(m);
    }
}

// Selections hold atom numbers: after a deletion they must still name the
// atoms the user chose, and entries of deleted atoms go.
TEST(Reseq, SelectionsFollowTheirAtoms)
{
    auto model = build_model(carbon_atoms(5), {{0, 1}, {1, 2}, {2, 3}, {3, 4}});
    Atom& m = model->atom;
    for (int i = 0; i < 5; ++i)
        m.set_x(i, i);
    m.add_selatom(4);
    m.add_selatom(2);
    m.add_selatom(1);
    m.add_selbnd({3, 4});
    m.add_selbnd({1, 2});
    m.add_selbnd({0, 1});
    m.delete_atom(2);
    m.reseq();
    ASSERT_EQ(m.get_nselatom(), 2);
    EXPECT_EQ(m.get_x(m.get_selatom(0)), 4);
    EXPECT_EQ(m.get_x(m.get_selatom(1)), 1);
    ASSERT_EQ(m.get_nselbnd(), 2);
    EXPECT_EQ(m.get_selbnd(0).a, 2);
    EXPECT_EQ(m.get_selbnd(0).b, 3);
    EXPECT_EQ(m.get_selbnd(1).a, 0);
    EXPECT_EQ(m.get_selbnd(1).b, 1);
    EXPECT_EQ(m.get_renumbering()[4], 3);
    EXPECT_EQ(m.get_renumbering()[2], -1);
}
