/*
 * Runs AtomTyper::full_type over small hand-built molecules and compares the force field types of
 * one chosen atom with a literal expectation. A table row gives a name, atoms, bonds, the index of
 * the checked atom, its five expected types and, where needed, a setup step run on the model
 * before typing. The five types stand in the order MMX, MM3, MMFF94, OPLS-AA, OPLS-UA. Tables go
 * through check_full_typing, while tests that look at flags, the current type or several atoms
 * build their models directly. Since hydrogen types depend on the types of their neighbours, some
 * tests pin the heavy atoms first and others let both be typed in one run.
 */
#include "model/atom.h"
#include "perception/atomtyper.h"
#include "tests/support/typing_cases.h"

#include <gtest/gtest.h>

namespace {
// Runs full_type alone, not type(), so a result comes from this one pass and the starting state
// that the row gives.
void check_full_typing(const std::vector<TypingCase>& cases)
{
    check_typing(cases, &AtomTyper::full_type);
}

// Imidazole ring 0..4 (N1, C2, N3, C4, C5) drawn N1-C2, C2=N3, N3-C4,
// C4=C5, C5-N1, a hydrogen (5) on N1, then the given bonds.
std::vector<ModelBond> imidazole_bonds(std::vector<ModelBond> more = {})
{
    // A bond with no third number is single. With nothing added, N3 (atom 2) has two neighbours
    // and counts as neutral; adding {2, 6} gives it a third and makes the ring an imidazolium.
    std::vector<ModelBond> bonds{{0, 1}, {1, 2, 2}, {2, 3}, {3, 4, 2}, {4, 0}, {0, 5}};
    // Added bonds go last and may name atoms from 6 upward, which the caller must list after the
    // ring and its hydrogen.
    bonds.insert(bonds.end(), more.begin(), more.end());
    return bonds;
}
}  // namespace

// Each row expects exactly the types it started with, so a rule that writes even one column of a
// skipped atom fails the test. The rows differ in what causes the skip: the fixed flag, the atomic
// number or the MMX type.
TEST(FullType, SkippedAtomsKeepEveryColumn)
{
    // Five different numbers show which column was overwritten. None of the last four is what a
    // water hydrogen normally gets (21, 21, 31, 41, 21), so typing the atom by mistake cannot go
    // unnoticed.
    const Types preset{5, 6, 7, 8, 9};
    const std::vector<ModelAtom> water{el("H"), el("O"), el("H")};
    const std::vector<ModelBond> bonds{{0, 1}, {1, 2}};
    // Changes the MMX column only; the same value then serves as both the starting types and the
    // expected ones.
    auto with_mmx = [preset](int mmx) { return Types{mmx, preset[1], preset[2], preset[3], preset[4]}; };
    check_full_typing({
        {"type fixed by the user", water, bonds, 0, preset, set_atom(0, preset, TYPE_FIXED, 1)},
        {"atomic number 0", water, bonds, 0, preset, set_atom(0, preset, 0, 0)},
        {"MMX type 100", water, bonds, 0, with_mmx(100), set_atom(0, with_mmx(100), 0, 1)},
        {"MMX type 103", water, bonds, 0, with_mmx(103), set_atom(0, with_mmx(103), 0, 1)},
        {"boron of MMX type 101", {el("B"), el("H")}, {{0, 1}}, 0, with_mmx(101),
         set_atom(0, with_mmx(101), 0, 5)},
    });
}

// Built directly rather than through the table because it also checks the atom's flags and its
// current type.
TEST(FullType, CapLinkHydrogenIsFlaggedAndTyped)
{
    // The hydrogen starts at MMX type 60, which selects the rule; on an ordinary carbon hydrogen
    // the result would be 5, 5, 5, 29, 21.
    auto model = build_model({{"H", 0, 0, 0, 60}, {"C"}}, {{0, 1}});
    Atom& m = model->atom;
    m.atomtyper->full_type();
    EXPECT_EQ(types_of(m, 0), (Types{60, 200, 5, 29, 21}));
    // Compares the whole flag value, so a further flag set by typing would fail here too.
    EXPECT_EQ(m.get_flags(0), FG_MARK);
    // The columns hold 60 for MMX and 200 for MM3, so 5 can't have come from either of those.
    EXPECT_EQ(m.get_type(0), 5);  // MMFF94 is the current field
}

TEST(FullType, HydrogenOfOwnTypeOrBridging)
{
    const ModelAtom H = el("H"), C = el("C");
    // The bridging row seeds the OPLS columns with 7 and 8 so that "kept" can be observed: typing
    // changes MMX to 70 and must leave both seeds. With a lone pair as the other neighbour the
    // hydrogen has one real partner and gets the same types as methane's.
    check_full_typing({
        {"type 36", {el("H", 36), C}, {{0, 1}}, 0, {36, 36, 107, 36, 21}},
        {"bridging two carbons: MMX 70, the rest kept", {H, C, C}, {{0, 1}, {0, 2}}, 0,
         {70, 5, 5, 7, 8}, set_opls(0, 7, 8)},
        {"a lone pair is no second partner", {H, C, el("LP", 20)}, {{0, 1}, {0, 2}}, 0,
         {5, 5, 5, 29, 21}},
    });
}

// Nearly all the variation is in the OPLS-AA column; MMX, MMFF94 and OPLS-UA stay at 5, 5 and 21
// throughout, and MM3 leaves 5 only for acetylene (124).
TEST(FullType, HydrogenOnCarbon)
{
    const ModelAtom H = el("H"), C = el("C"), N = el("N"), O = el("O");
    // Aromaticity is set by hand on the listed atoms, so a row needs no complete ring. It changes
    // the outcome for equal bonds: a hydrogen on a C=O carbon gets OPLS-AA 29 in formaldehyde but
    // 32 once the carbon is marked aromatic. Nitrogen neighbours matter as well: one with two
    // bonds gives 34, one with three gives 42, and two nitrogens give 43.
    check_full_typing({
        {"methane", {C, H, H, H, H}, {{0, 1}, {0, 2}, {0, 3}, {0, 4}}, 1, {5, 5, 5, 29, 21}},
        {"acetylene", {C, C, H, H}, {{0, 1, 3}, {0, 2}, {1, 3}}, 2, {5, 124, 5, 33, 21}},
        {"ethylene", {C, C, H, H}, {{0, 1, 2}, {0, 2}, {0, 3}}, 2, {5, 5, 5, 30, 21}},
        {"cyclopropene double-bond carbon", {C, C, C, H}, {{0, 1, 2}, {1, 2}, {2, 0}, {0, 3}}, 3,
         {5, 5, 5, 30, 21}},
        {"formaldimine carbon", {C, N, H, H}, {{0, 1, 2}, {0, 2}, {0, 3}}, 2, {5, 5, 5, 31, 21}},
        {"formaldehyde carbon", {C, O, H, H}, {{0, 1, 2}, {0, 2}, {0, 3}}, 2, {5, 5, 5, 29, 21}},
        {"benzene: three attachments, no heteroatom",
         {C, C, C, C, C, C, H},
         {{0, 1, 2}, {1, 2}, {2, 3, 2}, {3, 4}, {4, 5, 2}, {5, 0}, {0, 6}}, 6, {5, 5, 5, 34, 21},
         set_aromatic({0, 1, 2, 3, 4, 5})},
        {"aromatic carbon doubly bound to oxygen", {C, O, C, H}, {{0, 1, 2}, {0, 2}, {0, 3}}, 3,
         {5, 5, 5, 32, 21}, set_aromatic({0})},
        {"aromatic carbon next to a two-bonded nitrogen", {C, N, C, H, C},
         {{0, 1, 2}, {0, 2}, {0, 3}, {1, 4}}, 3, {5, 5, 5, 34, 21}, set_aromatic({0, 1})},
        {"aromatic carbon next to a three-bonded nitrogen", {C, N, C, H, C, H},
         {{0, 1}, {0, 2, 2}, {0, 3}, {1, 4}, {1, 5}}, 3, {5, 5, 5, 42, 21}, set_aromatic({0, 1})},
        {"aromatic carbon between two nitrogens", {C, N, N, H}, {{0, 1}, {0, 2, 2}, {0, 3}}, 3,
         {5, 5, 5, 43, 21}, set_aromatic({0, 1, 2})},
        {"carbon of three single bonds (an ethyl anion's)", {C, C, H, H}, {{0, 1}, {0, 2}, {0, 3}},
         2, {5, 5, 5, 29, 21}},
    });
}

// The heavy atoms keep the types the cases give them, so that the hydrogen
// rules read exactly those.
std::vector<TypingCase> with_heavy_atoms_fixed(std::vector<TypingCase> cases)
{
    for (TypingCase& c : cases) {
        // Copied before c.prepare is replaced, so the new step can still call the old one without
        // calling itself or referring to a row that has since been moved.
        auto given = c.prepare;
        c.prepare = [given](Atom& m) {
            // Rows without a setup step leave this empty, and calling it then would fail.
            if (given)
                given(m);
            for (int i = 0; i < m.get_natom(); ++i) {
                // Hydrogens stay free because they are what is being checked. All other atoms are
                // skipped by full_type, so a type given by the row, such as MMFF94 55 on the
                // nitrogen, is still there when the hydrogen rules read it.
                if (m.get_atomnum(i) != 1)
                    m.set_flags(i, TYPE_FIXED);
            }
        };
    }
    return cases;
}

// Several rows share one drawing and differ only in the nitrogen's MMFF94 type, which shows that
// the hydrogen rule reads that type and not just the bonds. Cyanamide gives MMFF94 23 with
// nitrogen type 8 and 28 with type 9; the H-N-C=O drawing gives 28 as it stands but 23 with type
// 62.
TEST(FullType, HydrogenOnNitrogen)
{
    const ModelAtom H = el("H"), C = el("C"), N = el("N"), O = el("O"), S = el("S"), P = el("P");
    // Without the pinning, the nitrogen's own rules would run first and could replace the types
    // set here, as the later test with a stale 56 shows.
    check_full_typing(with_heavy_atoms_fixed({
        {"ammonium", {N, H, H, H, H}, {{0, 1}, {0, 2}, {0, 3}, {0, 4}}, 1, {24, 48, 36, 40, 22}},
        {"ammonium bound to a metal", {N, H, H, H, el("Na")}, {{0, 1}, {0, 2}, {0, 3}, {0, 4}}, 1,
         {23, 23, 36, 40, 22}},
        {"N-oxide of an ammonium", {N, H, H, H, O}, {{0, 1}, {0, 2}, {0, 3}, {0, 4}}, 1,
         {24, 48, 23, 40, 22}},
        {"imidazolium: the other ring nitrogen carries hydrogen",
         {N, C, N, C, C, H, H}, imidazole_bonds({{2, 6}}), 5, {23, 23, 36, 38, 22},
         set_aromatic({0, 1, 2, 3, 4})},
        // MMFF94's HIM+ whatever the charged nitrogen carries.
        {"N-methylimidazolium: the other ring nitrogen carries no hydrogen",
         {N, C, N, C, C, H, C}, imidazole_bonds({{2, 6}}), 5, {23, 23, 36, 38, 22},
         set_aromatic({0, 1, 2, 3, 4})},
        // MMFF94's own aromaticity finds this ring, drawn with one double
        // bond, not aromatic: its MMFF94 column is an enamine hydrogen's.
        {"the other ring nitrogen carries hydrogen and an oxide oxygen",
         {N, C, N, C, C, H, H, O}, {{0, 1}, {1, 2}, {2, 3}, {3, 4, 2}, {4, 0}, {0, 5}, {2, 6}, {2, 7}},
         5, {23, 23, 28, 38, 22}, set_aromatic({0, 1, 2, 3, 4})},
        {"imidazole: the other ring nitrogen is neutral", {N, C, N, C, C, H}, imidazole_bonds(), 5,
         {23, 23, 23, 38, 22}, set_aromatic({0, 1, 2, 3, 4})},
        {"pyrrole: one ring nitrogen", {N, C, C, C, C, H},
         {{0, 1}, {1, 2, 2}, {2, 3}, {3, 4, 2}, {4, 0}, {0, 5}}, 5, {23, 23, 23, 38, 22},
         set_aromatic({0, 1, 2, 3, 4})},
        {"nitrogen of MMFF94 type 55", {N, H, C}, {{0, 1}, {0, 2}}, 1, {23, 23, 36, 38, 22},
         set_mmff(0, 55)},
        {"nitrogen of MMFF94 type 56", {N, H, C}, {{0, 1}, {0, 2}}, 1, {23, 23, 36, 38, 22},
         set_mmff(0, 56)},
        {"nitrogen of MMFF94 type 81", {N, H, C}, {{0, 1}, {0, 2}}, 1, {23, 23, 36, 38, 22},
         set_mmff(0, 81)},
        {"nitrogen of MMFF94 type 62", {N, H, C, O}, {{0, 1}, {0, 2}, {2, 3, 2}}, 1,
         {23, 23, 23, 38, 22}, set_mmff(0, 62)},
        // MM3 types the hydrogen of H-N-C=O 28, that of amines and imines 23.
        {"amide", {N, H, C, O}, {{0, 1}, {0, 2}, {2, 3, 2}}, 1, {23, 28, 28, 38, 22}},
        {"thioamide", {N, H, C, S}, {{0, 1}, {0, 2}, {2, 3, 2}}, 1, {23, 23, 28, 38, 22}},
        {"enamine", {N, H, C, C}, {{0, 1}, {0, 2}, {2, 3, 2}}, 1, {23, 23, 28, 38, 22}},
        {"amidinium: the doubly bound nitrogen has sum 4", {N, H, C, N, H, H},
         {{0, 1}, {0, 2}, {2, 3, 2}, {3, 4}, {3, 5}}, 1, {23, 23, 36, 38, 22}},
        {"three other nitrogens on the carbon", {N, H, C, N, N, N},
         {{0, 1}, {0, 2}, {2, 3, 2}, {2, 4}, {2, 5}}, 1, {23, 23, 23, 38, 22}},
        {"diazene", {N, H, N, H}, {{0, 1}, {0, 2, 2}, {2, 3}}, 1, {23, 23, 27, 38, 22}},
        {"doubly bound to sulfur", {N, H, S}, {{0, 1}, {0, 2, 2}}, 1, {23, 23, 28, 38, 23}},
        {"doubly bound to phosphorus", {N, H, P}, {{0, 1}, {0, 2, 2}}, 1, {23, 23, 28, 38, 22}},
        {"on a sulfur of MMFF94 type 18", {N, H, S}, {{0, 1}, {0, 2}}, 1, {23, 23, 28, 38, 22},
         set_mmff(2, 18)},
        {"on a phosphoryl with one oxygen", {N, H, P, O}, {{0, 1}, {0, 2}, {2, 3, 2}}, 1,
         {23, 28, 23, 38, 22}},
        {"on a phosphoryl with two oxygens", {N, H, P, O, O}, {{0, 1}, {0, 2}, {2, 3, 2}, {2, 4}}, 1,
         {23, 28, 28, 38, 22}},
        {"on a phosphoryl drawn charge-separated", {N, H, P, O, O}, {{0, 1}, {0, 2}, {2, 3}, {2, 4}}, 1,
         {23, 28, 28, 38, 22}},
        {"cyanamide, nitrogen of MMFF94 type 8", {N, H, C, N}, {{0, 1}, {0, 2}, {2, 3, 3}}, 1,
         {23, 23, 23, 38, 22}},
        {"cyanamide, nitrogen of another MMFF94 type", {N, H, C, N}, {{0, 1}, {0, 2}, {2, 3, 3}}, 1,
         {23, 23, 28, 38, 22}, set_mmff(0, 9)},
        {"ethynylamine", {N, H, C, C}, {{0, 1}, {0, 2}, {2, 3, 3}}, 1, {23, 23, 28, 38, 22}},
        {"nitrosamine", {N, H, N, O}, {{0, 1}, {0, 2}, {2, 3, 2}}, 1, {23, 28, 28, 39, 22}},
        {"sulfinamide: a sulfinyl group is no carbonyl", {N, H, S, O, C},
         {{0, 1}, {0, 2}, {2, 3, 2}, {2, 4}}, 1, {23, 23, 23, 38, 22}},
        {"on the nitrogen of an imine", {N, H, C, C}, {{0, 1}, {0, 2, 2}, {2, 3}}, 1, {23, 23, 27, 38, 22}},
        {"aminopyridinium: amine hydrogen", {N, C, C, C, C, C, H, N, H},
         {{0, 1, 2}, {1, 2}, {2, 3, 2}, {3, 4}, {4, 5, 2}, {5, 0}, {0, 6}, {1, 7}, {7, 8}}, 8,
         {23, 23, 28, 38, 22}, set_aromatic({0, 1, 2, 3, 4, 5})},
        {"hydrazone", {N, H, N, C}, {{0, 1}, {0, 2}, {2, 3, 2}}, 1, {23, 23, 23, 38, 22}},
        {"hydrazone, nitrogen of another MMFF94 type", {N, H, N, C}, {{0, 1}, {0, 2}, {2, 3, 2}}, 1,
         {23, 23, 28, 38, 22}, set_mmff(0, 9)},
        {"methylamine", {N, H, C}, {{0, 1}, {0, 2}}, 1, {23, 23, 23, 38, 22}},
        // A lactam's hydrogen is H-N-C=O whichever ring carbon the nitrogen
        // lists first, its ring drawn aromatic or not (2-pyridone).
        {"2-pyridone, the carbonyl carbon first", {N, C, C, C, C, C, O, H},
         {{0, 1}, {0, 5}, {1, 6, 2}, {1, 2}, {2, 3, 2}, {3, 4}, {4, 5, 2}, {0, 7}}, 7,
         {23, 28, 28, 38, 22}, set_aromatic({0, 1, 2, 3, 4, 5})},
        {"2-pyridone, the ring C=C carbon first", {N, C, C, C, C, C, O, H},
         {{0, 5}, {0, 1}, {1, 6, 2}, {1, 2}, {2, 3, 2}, {3, 4}, {4, 5, 2}, {0, 7}}, 7,
         {23, 28, 28, 38, 22}, set_aromatic({0, 1, 2, 3, 4, 5})},
        {"2-pyridone drawn as a lactam", {N, C, C, C, C, C, O, H},
         {{0, 5}, {0, 1}, {1, 6, 2}, {1, 2}, {2, 3, 2}, {3, 4}, {4, 5, 2}, {0, 7}}, 7,
         {23, 28, 28, 38, 22}},
    }));
}

// The heavy atoms are not pinned here, so the oxygen is typed in the same run as its hydrogen.
// Water stands apart in OPLS-AA with 41 against 36 in the other rows.
TEST(FullType, HydrogenOnOxygen)
{
    const ModelAtom H = el("H"), C = el("C"), N = el("N"), O = el("O");
    // For MMFF94 the oxygen's bonding comes into play: three neighbours give 50 and a double bond
    // to the oxygen gives 52. With a plain two-bonded oxygen the group beyond decides, for example
    // 24 for an acid, 29 for an enol and 21 for an alcohol.
    check_full_typing({
        {"water", {O, H, H}, {{0, 1}, {0, 2}}, 1, {21, 21, 31, 41, 21}},
        {"water, hydrogen in the oxygen's second slot", {O, H, H}, {{0, 1}, {0, 2}}, 2,
         {21, 21, 31, 41, 21}},
        {"hydronium", {O, H, H, H}, {{0, 1}, {0, 2}, {0, 3}}, 1, {24, 21, 50, 36, 21}},
        {"on phosphorus", {O, H, el("P")}, {{0, 1}, {0, 2}}, 1, {24, 24, 24, 36, 21}},
        {"on sulfur", {O, H, el("S")}, {{0, 1}, {0, 2}}, 1, {24, 24, 33, 36, 21}},
        {"protonated ether", {O, H, C, C}, {{0, 1}, {0, 2}, {0, 3}}, 1, {24, 21, 50, 36, 21}},
        {"carboxylic acid", {O, H, C, O}, {{0, 1}, {0, 2}, {2, 3, 2}}, 1, {24, 24, 24, 36, 21}},
        // MMFF94's HOCO is the hydrogen of a carbonyl's acid only.
        {"nitric acid", {O, H, N, O, O}, {{0, 1}, {0, 2}, {2, 3, 2}, {2, 4}}, 1, {24, 24, 21, 36, 21}},
        {"enol", {O, H, C, C}, {{0, 1}, {0, 2}, {2, 3, 2}}, 1, {28, 73, 29, 36, 21}},
        // An oxime's is no enol's but for MM3, whose published oxime rows
        // take the enol hydrogen.
        {"oxime: the double bond of a nitrogen does not count", {O, H, N, C}, {{0, 1}, {0, 2}, {2, 3, 2}},
         1, {21, 73, 21, 36, 21}},
        {"alcohol", {O, H, C}, {{0, 1}, {0, 2}}, 1, {21, 21, 21, 36, 21}},
        {"protonated carbonyl", {O, H, C}, {{0, 1}, {0, 2, 2}}, 1, {24, 21, 52, 36, 21}},
        {"hydroxide: no other partner", {O, H}, {{0, 1}}, 1, {21, 21, 21, 36, 21}},
    });
}

// The hydrogen is atom 0, and its partner's element decides the types.
TEST(FullType, HydrogenOnOtherElements)
{
    const ModelAtom H = el("H");
    // Seeds of 7 and 8 reveal which OPLS columns a rule writes: on boron 7 becomes 37 while 8
    // stays, and on silicon both stay. In the last row the bond to fluorine is deleted before
    // typing, which leaves oxygen in the second slot; the result equals that of a lone hydrogen,
    // so the partner is taken from the first slot only.
    check_full_typing({
        {"on boron", {H, el("B")}, {{0, 1}}, 0, {23, 5, 23, 37, 8}, set_opls(0, 7, 8)},
        {"on fluorine", {H, el("F")}, {{0, 1}}, 0, {21, 5, 21, 37, 8}, set_opls(0, 7, 8)},
        {"on chlorine", {H, el("Cl")}, {{0, 1}}, 0, {21, 5, 21, 37, 0}},
        {"on bromine", {H, el("Br")}, {{0, 1}}, 0, {21, 5, 21, 37, 0}},
        {"on iodine", {H, el("I")}, {{0, 1}}, 0, {21, 5, 21, 37, 0}},
        {"on sulfur", {H, el("S")}, {{0, 1}}, 0, {21, 44, 71, 37, 23}},
        {"on phosphorus", {H, el("P")}, {{0, 1}}, 0, {5, 5, 71, 36, 0}},
        {"on silicon", {H, el("Si")}, {{0, 1}}, 0, {5, 5, 5, 7, 8}, set_opls(0, 7, 8)},
        {"alone", {H}, {}, 0, {5, 5, 5, 7, 8}, set_opls(0, 7, 8)},
        {"first slot empty, oxygen in the second", {H, el("F"), el("O")}, {{0, 1}, {0, 2}}, 0,
         {5, 5, 5, 7, 8}, all_of({[](Atom& m) { m.delete_bond(0, 1); }, set_opls(0, 7, 8)})},
    });
}

// Four attachments give 27, 27, 106 and three give 26, 26, 105 in the first three columns. A boron
// that already has type 27 keeps the four-attachment types even with three bonds, and a lone pair
// is not counted as an attachment.
TEST(FullType, Boron)
{
    const ModelAtom B = el("B"), H = el("H");
    check_full_typing({
        {"borane", {B, H, H, H}, {{0, 1}, {0, 2}, {0, 3}}, 0, {26, 26, 105, 7, 8}, set_opls(0, 7, 8)},
        {"type 27 with three bonds", {el("B", 27), H, H, H}, {{0, 1}, {0, 2}, {0, 3}}, 0,
         {27, 27, 106, 27, 0}},
        {"borohydride", {B, H, H, H, H}, {{0, 1}, {0, 2}, {0, 3}, {0, 4}}, 0, {27, 27, 106, 7, 8},
         set_opls(0, 7, 8)},
        {"a lone pair is no fourth attachment", {B, H, H, H, el("LP", 20)},
         {{0, 1}, {0, 2}, {0, 3}, {0, 4}}, 0, {26, 26, 105, 0, 0}},
    });
}

// Hydrogens are typed after every heavy atom: a hydrogen reads the type that
// its nitrogen's rules have just given, wherever it is numbered, and a stale
// type from an earlier typing leaks into neither.
TEST(FullType, HydrogenReadsItsNitrogensNewTypeWhereverNumbered)
{
    // Dimethylamine-like: an earlier typing left the nitrogen at MMFF94 56.
    auto before = build_model({{"H"}, {"N"}, {"C"}, {"C"}}, {{1, 0}, {1, 2}, {1, 3}});
    // A hydrogen on a nitrogen of MMFF94 type 56 would get 36, so the stale value would be visible
    // in the hydrogen's result. The nitrogen is not fixed and must itself be retyped.
    before->atom.set_mmff_type(1, 56);
    before->atom.atomtyper->full_type();

    // The same molecule with the nitrogen numbered first and the hydrogen last. The nitrogen's
    // bonds are still made in the same order, so only the numbering differs between the models.
    auto after = build_model({{"N"}, {"C"}, {"C"}, {"H"}}, {{0, 3}, {0, 1}, {0, 2}});
    after->atom.set_mmff_type(0, 56);
    after->atom.atomtyper->full_type();

    EXPECT_EQ(before->atom.get_mmff_type(1), 8);
    EXPECT_EQ(after->atom.get_mmff_type(0), 8);
    // This is the harder case: the hydrogen is atom 0, and a single pass in number order would
    // reach it while its nitrogen still held 56. Getting 23 requires the new type 8.
    EXPECT_EQ(before->atom.get_mmff_type(0), 23);
    EXPECT_EQ(after->atom.get_mmff_type(3), 23);
}

// Types the same water under four fields and checks that get_type returns the column belonging to
// the model's field, for example 31 under MMFF94 and 41 under OPLS-AA.
TEST(FullType, StoresWorkingTypesOfTheCurrentField)
{
    for (Field field : {Field::MMX, Field::MM3, Field::MMFF94, Field::OPLSAA}) {
        auto model = build_model({{"O"}, {"H"}, {"H"}}, {{0, 1}, {0, 2}}, field);
        Atom& m = model->atom;
        m.atomtyper->full_type();
        // Indexed by field code minus one, with MMX, MM3, MMFF94 and OPLS-AA at codes 1, 3, 7 and
        // 9. The zeros only fill the codes not tested, so a change to the numbering of the fields
        // must be followed here.
        const int column[] = {m.get_mmx_type(1), 0, m.get_mm3_type(1), 0, 0, 0, m.get_mmff_type(1),
                              0, m.get_opls_type(1)};
        EXPECT_EQ(m.get_type(1), column[field_code(field) - 1]) << field;
    }
}
