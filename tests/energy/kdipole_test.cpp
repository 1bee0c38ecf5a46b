// The bond-dipole assignment: the order of the dipole tables, the pi-bond
// rows only between two pi atoms, the dipole order of the atoms, bonds
// without a row, the cleared charges, renumbering and repetition.

#include "model/atomflags.h"
#include "tests/energy/dipole_fixture.h"

#include <gtest/gtest.h>

namespace {

// Types 1 and 2 get their "C" from the default branch, so a table row that uses a new type of
// another element needs its own case here.
const char* symbol_of(int type)
{
    switch (type) {
    case 5: return "H";
    case 6:
    case 7: return "O";
    case 8: return "N";
    default: return "C";
    }
}

struct Case {
    const char* name;
    int type0, type1;
    int flags0, flags1;
    double moment;
    // True in just those rows where type0 is larger than type1. For types 7 and 2 the lower type
    // sits on atom 1, so the expected order is (1, 0); equal types keep (0, 1).
    bool reversed;  // dipole order (1, 0)
};

const Case CASES[] = {
    {"BothPiTakeThePiBondRow", 2, 2, PI_ATOM, PI_ATOM, 0.11, false},
    {"OnePiAtomFallsToTheFiveRingRow", 2, 2, PI_ATOM, 0, 0.55, false},
    {"NoPiAtomTakesTheFiveRingRow", 2, 2, 0, 0, 0.55, false},
    {"PiRowKeyedByTheLowerTypeFirst", 7, 2, PI_ATOM, PI_ATOM, 0.27, true},
    {"FiveRingRowWithoutPi", 2, 7, 0, PI_ATOM, 0.57, false},
    {"FourRingBeforeThreeRingAndGeneral", 1, 2, PI_ATOM, PI_ATOM, 0.44, false},
    {"ThreeRingBeforeGeneralLowerTypeSecond", 6, 1, 0, 0, 0.36, true},
    {"FirstOfTwoGeneralRows", 1, 5, 0, 0, 0.95, false},
    {"RowWrittenLargerTypeFirstIsNeverFound", 8, 1, 0, 0, -0.18, true},
    {"GeneralRowOnly", 5, 6, 0, 0, 1.5, false},
};

class KDipoleTables : public testing::TestWithParam<Case> {};

// The name becomes part of the test's name, so each entry in CASES needs a unique one without
// spaces.
std::string case_name(const testing::TestParamInfo<Case>& info) { return info.param.name; }

}  // namespace

TEST_P(KDipoleTables, MomentFromTheFirstTableInOrderAndAtomsInDipoleOrder)
{
    const Case& c = GetParam();
    DipoleFixture f({kit_atom(symbol_of(c.type0), c.type0, 0, 0, 0, c.flags0),
                     kit_atom(symbol_of(c.type1), c.type1, 1.3, 0, 0, c.flags1)},
                    {{0, 1}});
    // Stops here if the bond is missing, because the checks below read bond 0.
    ASSERT_EQ(f.list->get_nbnd(), 1);
    // Exact comparison of doubles: the moment has to arrive as the table's own number, and any
    // scaling or rounding on the way would fail here.
    EXPECT_EQ(f.list->get_bmom(0), c.moment);
    EXPECT_EQ(f.list->get_idpl(0).a, c.reversed ? 1 : 0);
    EXPECT_EQ(f.list->get_idpl(0).b, c.reversed ? 0 : 1);
    EXPECT_TRUE(f.list->has_dipole(0));
}

INSTANTIATE_TEST_SUITE_P(Rows, KDipoleTables, testing::ValuesIn(CASES), case_name);

TEST(KDipole, BondWithoutARowHasNoDipole)
{
    DipoleFixture f({kit_atom("O", 6, 0, 0, 0), kit_atom("O", 7, 1.3, 0, 0)}, {{0, 1}});
    EXPECT_EQ(f.list->get_bmom(0), 0.0);
    // -1 cannot be confused with an atom, since atom indices start at 0.
    EXPECT_EQ(f.list->get_idpl(0).a, -1);
    EXPECT_EQ(f.list->get_idpl(0).b, -1);
    EXPECT_FALSE(f.list->has_dipole(0));
}

TEST(KDipole, EveryChargeIsClearedAlsoOfAtomsInNoBond)
{
    DipoleFixture f({kit_atom("C", 1, 0, 0, 0), kit_atom("O", 6, 1.4, 0, 0),
                     kit_atom("N", 8, 5, 0, 0)},
                    {{0, 1}});
    // Building the fixture already assigns the dipoles, as the tests above read them without
    // calling kdipole(). The charges 0.3, 0.6 and 0.9 are therefore set afterwards and need the
    // explicit second call to be cleared. Atom 2 is the one in no bond.
    for (int i = 0; i < 3; ++i)
        f.kit.atom().set_charge(i, 0.3 * (i + 1));
    f.list->kdipole();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(f.kit.atom().get_charge(i), 0.0) << i;
}

// The same molecule numbered backwards gives every bond the same moment and
// the same dipole atoms; a second assignment changes nothing.
TEST(KDipole, RenumberedOrRepeatedGivesTheSameDipoles)
{
    const std::vector<KitAtom> atoms = {kit_atom("C", 1, 0, 0, 0), kit_atom("O", 6, 1.4, 0, 0),
                                        kit_atom("C", 2, 2.1, 1.2, 0),
                                        kit_atom("O", 7, 3.3, 1.2, 0, PI_ATOM),
                                        kit_atom("H", 5, -0.6, 0.9, 0)};
    const std::vector<ModelBond> bonds = {{0, 1}, {1, 2}, {2, 3}, {0, 4}};
    const int n = static_cast<int>(atoms.size());
    const Backwards b(atoms, bonds);
    DipoleFixture f(atoms, bonds);
    DipoleFixture g(b.atoms, b.bonds);
    for (int k = 0; k < f.list->get_nbnd(); ++k) {
        const PAIR d = f.list->get_i12(k);
        // Atom i becomes n - 1 - i, so with five atoms bond (0, 1) turns into (4, 3). The bond is
        // looked up by its ends because its index k need not be the same in both lists.
        const int m = g.list->find_bond(n - 1 - d.a, n - 1 - d.b);
        ASSERT_GE(m, 0);
        EXPECT_EQ(g.list->get_bmom(m), f.list->get_bmom(k)) << k;
        // Without a dipole both ends are -1, and n - 1 - (-1) would give 5 instead of the -1
        // expected on the other side.
        if (f.list->has_dipole(k)) {
            EXPECT_EQ(g.list->get_idpl(m).a, n - 1 - f.list->get_idpl(k).a) << k;
            EXPECT_EQ(g.list->get_idpl(m).b, n - 1 - f.list->get_idpl(k).b) << k;
        }
    }
    // The moments are copied first, since the second kdipole() works on the same list that
    // get_bmom() reads.
    std::vector<double> moments;
    for (int k = 0; k < f.list->get_nbnd(); ++k)
        moments.push_back(f.list->get_bmom(k));
    f.list->kdipole();
    for (int k = 0; k < f.list->get_nbnd(); ++k)
        EXPECT_EQ(f.list->get_bmom(k), moments[k]);
}
