/*
 * Checks which torsions kstrtor() puts on the stretch-torsion list and with which constant. A
 * TorsionFixture supplies the torsions and bonds, and kstrtor() then adds an entry for each
 * torsion whose two central types have a row and whose outer atoms do not rule it out. An entry
 * joins the torsion's index to that of its central bond. The energy passes read this list, so they
 * run after kstrtor().
 */
#include "tests/energy/torsion_fixture.h"

#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <sstream>

namespace {

// Types other than 5, 7 and 9 count as carbon, which covers the types 1, 2, 3, 4 and 57 used in
// the chains below.
const char* symbol_of(int type)
{
    return type == 5 ? "H" : type == 7 ? "O" : type == 9 ? "N" : "C";
}

// A chain 0-1-2-3 of the given MM3 types: one torsion, b = 1, c = 2.
std::vector<KitAtom> chain(const std::vector<int>& types)
{
    std::vector<KitAtom> atoms;
    // There are four positions, so types may hold at most four entries; the ethane test passes
    // three.
    const double at[4][3] = {{-0.6, 1.3, 0.1}, {0, 0, 0}, {1.5, 0, 0}, {2.1, 0.4, 1.2}};
    for (size_t k = 0; k < types.size(); ++k)
        atoms.push_back({symbol_of(types[k]), at[k][0], at[k][1], at[k][2], types[k]});
    return atoms;
}

const std::vector<ModelBond> CHAIN_BONDS = {{0, 1}, {1, 2}, {2, 3}};

}  // namespace

// The key is made of the two central types, the smaller first, so 5-1-2-5 and 5-2-1-5 both find
// 0.2. Then each central atom is checked against its own outer neighbour, a for b and d for c, and
// a match there rules the torsion out.
TEST(Kstrtor, KeyOrderFirstRowAndExclusionsByEachCentralAtomsOwnNeighbour)
{
    struct Case {
        const char* name;
        std::vector<int> types;  // a, b, c, d
        double k;                // 0: no entry
    };
    // For example, 3-2-1-5 has the carbonyl carbon next to the trigonal b and gets nothing, while
    // in 5-2-1-3 the same carbon is next to the saturated c and the constant 0.2 stays.
    const std::vector<Case> cases = {
        {"smaller type first, either way", {5, 1, 2, 5}, 0.2},
        {"smaller type first, reversed", {5, 2, 1, 5}, 0.2},
        {"equal central types", {5, 2, 2, 1}, 0.22},
        {"no row for the key", {5, 1, 4, 5}, 0.0},
        {"trigonal b next to a carbonyl carbon", {3, 2, 1, 5}, 0.0},
        {"trigonal b next to an imine nitrogen", {9, 57, 1, 5}, 0.0},
        {"trigonal c next to an imine nitrogen", {5, 1, 57, 9}, 0.0},
        {"trigonal c next to a trigonal carbon", {5, 1, 2, 57}, 0.0},
        {"trigonal c next to a saturated carbon", {5, 1, 57, 1}, 0.57},
        {"carbonyl b next to its oxygen", {7, 3, 1, 5}, 0.0},
        {"carbonyl b next to a trigonal carbon", {2, 3, 1, 5}, 0.3},
        {"carbonyl c next to its oxygen", {5, 1, 3, 7}, 0.0},
        {"rules never look across the bond", {2, 1, 2, 5}, 0.2},
        {"carbonyl carbon outside a trigonal centre", {5, 2, 1, 3}, 0.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TorsionFixture f(fixture_text("strtor_mm3.prm"), chain(c.types), CHAIN_BONDS);
        ASSERT_EQ(f.torsions->get_ntor(), 1);
        f.torsions->kstrtor();
        // A torsion that is ruled out must be absent from the list, not present with a constant of
        // 0.
        if (c.k == 0.0) {
            EXPECT_EQ(f.torsions->get_nstrtor(), 0);
            continue;
        }
        ASSERT_EQ(f.torsions->get_nstrtor(), 1);
        EXPECT_EQ(f.torsions->get_ist(0).a, 0);
        EXPECT_EQ(f.torsions->get_ist(0).b, f.bond_list->find_bond(1, 2));
        // Backs up the comparison above, which would also hold if both sides were the same
        // negative index.
        EXPECT_GE(f.torsions->get_ist(0).b, 0);
        EXPECT_EQ(f.torsions->get_kst(0), c.k);
    }
}

TEST(Kstrtor, ListInTorsionOrderOncePerTorsionAndTheSameWhenBuiltAgain)
{
    // Pentane's carbon chain with hydrogens on both ends: torsions about the
    // 1-1 bonds (key 001001) and none other with a row but C-C.
    const std::vector<KitAtom> atoms = {{"C", 0, 0, 0, 1},        {"C", 1.5, 0.1, 0, 1},
                                        {"C", 2.1, 1.5, 0.1, 1},  {"C", 3.6, 1.6, 0.3, 1},
                                        {"H", -0.4, -0.5, 0.9, 5}, {"H", 4.0, 2.6, 0.4, 5}};
    // The bonds make the chain 4-0-1-2-3-5 with the three torsions 4-0-1-2, 0-1-2-3 and 1-2-3-5.
    // The two middle atoms of each are of type 1.
    TorsionFixture f(fixture_text("strtor_mm3.prm"), atoms, {{0, 1}, {1, 2}, {2, 3}, {0, 4}, {3, 5}});
    f.torsions->kstrtor();
    // Copies the list as it is at the time of the call, so the first result can be compared after
    // the second run.
    auto entries = [&f] {
        std::vector<std::array<int, 2>> out;
        for (int e = 0; e < f.torsions->get_nstrtor(); ++e)
            out.push_back({f.torsions->get_ist(e).a, f.torsions->get_ist(e).b});
        return out;
    };
    const std::vector<std::array<int, 2>> first = entries();
    ASSERT_EQ(static_cast<int>(first.size()), f.torsions->get_ntor());
    for (size_t e = 0; e < first.size(); ++e) {
        // Since every torsion here gets an entry, entry e must belong to torsion e.
        EXPECT_EQ(first[e][0], static_cast<int>(e));
        const QUAD q = f.torsions->get_i14(first[e][0]);
        EXPECT_EQ(first[e][1], f.bond_list->find_bond(q.b, q.c));
    }
    f.torsions->kstrtor();
    EXPECT_EQ(entries(), first);
}

TEST(Kstrtor, EmptyWithoutRowsOrWithoutTorsions)
{
    std::string p = fixture_text("strtor_mm3.prm");
    std::string no_rows;
    std::istringstream lines(p);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("strtors", 0) != 0)
            no_rows += line + "\n";
    // The chain's central types 1-1 do have a row in the full text, so the empty list comes from
    // the rows taken out.
    TorsionFixture f(no_rows, chain({1, 1, 1, 1}), CHAIN_BONDS);
    f.torsions->kstrtor();
    EXPECT_EQ(f.torsions->get_nstrtor(), 0);

    // Three atoms and two bonds form no torsion, so the rows, all present this time, have nothing
    // to serve.
    TorsionFixture ethane(p, chain({5, 1, 1}), {{0, 1}, {1, 2}});
    ethane.torsions->kstrtor();
    EXPECT_EQ(ethane.torsions->get_nstrtor(), 0);
}

TEST(Kstrtor, AlleneTorsionsGetNoEntryForTheyHaveNoCentralBond)
{
    // H3, H4 on C0; C0=C1=C2; H5, H6 on C2. The allene torsions H-C0...C2-H
    // have the key of row "2 2", and no walk turns about a bond of the
    // linear centre C1, so the list has no other torsion.
    const std::vector<KitAtom> atoms = {
        {"C", 0, 0, 0, 2, 0, 2},          {"C", 1.31, 0, 0, 4, 0, 4},
        {"C", 2.62, 0, 0, 2, 0, 2},       {"H", -0.55, 0.95, 0, 5, 0, 5},
        {"H", -0.55, -0.95, 0, 5, 0, 5},  {"H", 3.17, 0, 0.95, 5, 0, 5},
        {"H", 3.17, 0, -0.95, 5, 0, 5}};
    TorsionFixture f(fixture_text("strtor_mm3.prm"), atoms,
                     {{1, 0, 2}, {1, 2, 2}, {0, 3}, {0, 4}, {2, 5}, {2, 6}});
    // Two hydrogens at either end give 2 * 2 = 4 torsions. The check makes sure that the empty
    // list below is not due to a molecule without any.
    ASSERT_EQ(f.torsions->get_nallene(), 4);
    f.torsions->kstrtor();
    EXPECT_EQ(f.torsions->get_nstrtor(), 0);
    // Every pass runs over the list without a central bond to miss.
    f.torsions->estrtor();
    f.torsions->estrtor1();
    // One call for each of the seven atoms.
    for (int p = 0; p < 7; ++p)
        f.torsions->estrtor2(p);
    f.torsions->estrtor3();
    EXPECT_TRUE(std::isfinite(f.kit.derivs->e_strtor));
}
