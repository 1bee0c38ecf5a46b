/*
 * Checks the quick typer on small hand-built molecules, with one table of cases per element or
 * group of elements. A case names its atoms, their bonds, the index of the atom looked at and the
 * five types expected there, in the order MMX, MM3, MMFF94, OPLS-AA and OPLS united atom. Some
 * cases end with a change to make to the built molecule, such as a preset type or a deleted bond.
 * A small helper hands each table to the shared case runner along with the method under test. The
 * last test holds the opposite rule: certain atoms must come out with the columns they went in
 * with.
 */
#include "model/atom.h"
#include "model/charge_read.h"
#include "perception/atomtyper.h"
#include "tests/support/typing_cases.h"

#include <gtest/gtest.h>

namespace {
void check_quick_typing(const std::vector<TypingCase>& cases)
{
    // The method goes in as a member pointer, so the runner is not tied to one typer. What the
    // tables expect is quick_type's answer, which may differ from the full typer's, as the notes
    // on nitro and sulfonyl groups say.
    check_typing(cases, &AtomTyper::quick_type);
}
}  // namespace

// The united-atom column follows the carbon's bond-order sum, and free valence is 4 minus that
// sum. With single bonds only, sums 1 to 4 give 1 to 4; with a double bond to carbon, sums 2, 3
// and 4 give 5, 6 and 7. A drawn hydrogen counts as a bond like any other. Three hydrogens give
// sum 3 and column 3; a further bond of order 9 to sodium makes the sum 12 and the column 2, while
// a lone pair leaves it at 3.
TEST(QuickType, Carbon)
{
    // A second argument to el, as in el("C", 2), presets the atom's MMX type; these plain atoms
    // keep the helper's default. A bond written without a third number is a single bond.
    const ModelAtom C = el("C"), H = el("H"), O = el("O"), N = el("N");
    // Presets 2, 22 and 56 are checked against the structure: 2 with single bonds only, or 22 on
    // an open chain, falls back to 1. A saturated carbon gets 22 in a three-membered ring and 56
    // in a four-membered one, but a double bond outranks the ring, so the cyclopropene carbon
    // gives 2. Presets 40, 29, 30 and 48 stay and select their own row.
    check_quick_typing({
        {"type 2, three single bonds (free valence 1)", {el("C", 2), H, H, H}, {{0, 1}, {0, 2}, {0, 3}},
         0, {1, 1, 1, 1, 3}},
        {"type 2, one single bond (free valence 3)", {el("C", 2), H}, {{0, 1}}, 0, {1, 1, 1, 1, 1}},
        {"type 2, four single bonds (free valence 0)", {el("C", 2), H, H, H, H},
         {{0, 1}, {0, 2}, {0, 3}, {0, 4}}, 0, {1, 1, 1, 1, 4}},
        {"two single bonds (free valence 2)", {C, C, C}, {{0, 1}, {0, 2}}, 0, {1, 1, 1, 1, 2}},
        {"cyclopropane", {C, C, C}, {{0, 1}, {1, 2}, {2, 0}}, 0, {22, 22, 22, 28, 2}},
        // Typing again gives the same columns.
        {"cyclopropane carbon already of type 22", {el("C", 22), C, C}, {{0, 1}, {1, 2}, {2, 0}}, 0,
         {22, 22, 22, 28, 2}},
        {"cyclobutane carbon already of type 56", {el("C", 56), C, C, C}, {{0, 1}, {1, 2}, {2, 3}, {3, 0}},
         0, {56, 56, 20, 1, 2}},
        {"open-chain carbon left at type 22", {el("C", 22), C, C}, {{0, 1}, {0, 2}}, 0, {1, 1, 1, 1, 2}},
        {"cyclobutane", {C, C, C, C}, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}, 0, {56, 56, 20, 1, 2}},
        {"cyclopropene double-bond carbon keeps type 2", {C, C, C}, {{0, 1, 2}, {1, 2}, {2, 0}}, 0,
         {2, 2, 2, 10, 6}},
        {"carbon dioxide", {C, O, O}, {{0, 1, 2}, {0, 2, 2}}, 0, {4, 4, 4, 4, 0}},
        {"hydrogen cyanide carbon", {C, N, H}, {{0, 1, 3}, {0, 2}}, 0, {85, 4, 4, 4, 0}},
        {"alkyne carbon", {C, C, H}, {{0, 1, 3}, {0, 2}}, 0, {4, 4, 4, 4, 0}},
        // Without a hydrogen to unite, the united atom is the nitrile's carbon.
        {"acetonitrile carbon", {C, N, C}, {{0, 1, 3}, {0, 2}}, 0, {85, 4, 4, 4, 30}},
        {"disubstituted alkyne carbon", {C, C, C}, {{0, 1, 3}, {0, 2}}, 0, {4, 4, 4, 4, 30}},
        {"formaldehyde carbon", {C, O, H, H}, {{0, 1, 2}, {0, 2}, {0, 3}}, 0, {3, 3, 3, 5, 8}},
        {"double bond, free valence 2", {C, C}, {{0, 1, 2}}, 0, {2, 2, 2, 10, 5}},
        {"double bond, free valence 1", {C, C, H}, {{0, 1, 2}, {0, 2}}, 0, {2, 2, 2, 10, 6}},
        {"ethylene carbon, free valence 0", {C, C, H, H}, {{0, 1, 2}, {0, 2}, {0, 3}}, 0,
         {2, 2, 2, 10, 7}},
        {"allene centre", {C, C, C}, {{1, 0, 2}, {1, 2, 2}}, 1, {4, 4, 4, 4, 0}},
        {"type 40", {el("C", 40), H}, {{0, 1}}, 0, {40, 50, 37, 7, 9}},
        {"type 29", {el("C", 29), O}, {{0, 1, 2}}, 0, {29, 29, 108, 0, 0}},
        // Ion carbons are united atoms of their shape: the cation trigonal, the anion tetrahedral.
        {"type 30", {el("C", 30), O}, {{0, 1, 2}}, 0, {30, 0, 109, 0, 6}},
        {"type 48", {el("C", 48), O}, {{0, 1, 2}}, 0, {48, 0, 110, 0, 3}},
        {"a coordination bond counts 9 in the sum", {C, H, H, H, el("Na")},
         {{0, 1}, {0, 2}, {0, 3}, {0, 4, 9}}, 0, {1, 1, 1, 1, 2}},
        {"a lone pair does not count in the sum", {C, H, H, H, el("LP", 20)},
         {{0, 1}, {0, 2}, {0, 3}, {0, 4}}, 0, {1, 1, 1, 1, 3}},
    });
}

// A bond-order sum of 2 or more gives type 79 whatever the neighbours are: 1 + 1 = 2 between two
// carbons, 1 + 9 = 10 with a metal. Otherwise the element in the first bond slot decides:
// nitrogen, phosphorus and sulfur give 23, oxygen and the halogens 21, and carbon, boron or no
// neighbour 5.
TEST(QuickType, Hydrogen)
{
    const ModelAtom H = el("H"), C = el("C");
    // In the last row, deleting the bond to fluorine leaves slot 0 empty and the oxygen in slot 1.
    // The hydrogen must get 5, not the 21 of a bonded oxygen. If delete_bond moved the remaining
    // bonds down, this row would change.
    check_quick_typing({
        {"bridging two carbons (sum 2)", {H, C, C}, {{0, 1}, {0, 2}}, 0, {79, 5, 5, 29, 21}},
        {"on carbon with a coordination bond to a metal", {H, C, el("Na")}, {{0, 1}, {0, 2, 9}}, 0,
         {79, 5, 5, 29, 21}},
        {"on nitrogen", {H, el("N")}, {{0, 1}}, 0, {23, 23, 23, 38, 22}},
        {"on phosphorus", {H, el("P")}, {{0, 1}}, 0, {23, 23, 23, 38, 22}},
        {"on sulfur", {H, el("S")}, {{0, 1}}, 0, {23, 23, 23, 38, 23}},
        {"on oxygen", {H, el("O")}, {{0, 1}}, 0, {21, 21, 21, 36, 21}},
        {"on fluorine", {H, el("F")}, {{0, 1}}, 0, {21, 21, 21, 36, 21}},
        {"on chlorine", {H, el("Cl")}, {{0, 1}}, 0, {21, 21, 21, 36, 21}},
        {"on bromine", {H, el("Br")}, {{0, 1}}, 0, {21, 21, 21, 36, 21}},
        {"on iodine", {H, el("I")}, {{0, 1}}, 0, {21, 21, 21, 36, 21}},
        {"on carbon", {H, C}, {{0, 1}}, 0, {5, 5, 5, 29, 21}},
        {"on boron", {H, el("B")}, {{0, 1}}, 0, {5, 5, 5, 29, 21}},
        {"alone", {H}, {}, 0, {5, 5, 5, 29, 21}},
        {"first slot empty, oxygen in the second", {H, el("F"), el("O")}, {{0, 1}, {0, 2}}, 0,
         {5, 5, 5, 29, 21}, [](Atom& m) { m.delete_bond(0, 1); }},
    });
}

// The sum separates the nitro drawings: 2 + 1 + 1 = 4 gives MMX 41 like ammonium, 2 + 2 + 1 = 5
// gives 37 like an imine, and three single bonds give the amine's 8. The OPLS-AA column is 70 for
// both drawings that have a double bond.
TEST(QuickType, Nitrogen)
{
    const ModelAtom N = el("N"), C = el("C"), H = el("H"), O = el("O");
    // A preset MMX type can outweigh the sum: type 41 with three single bonds, sum 3, still gets
    // ammonium's row. For an amine, an MMFF94 type already present is kept, so 40 stays, and 8 is
    // filled in only where it was 0.
    check_quick_typing({
        {"ammonium (sum 4)", {N, H, H, H, H}, {{0, 1}, {0, 2}, {0, 3}, {0, 4}}, 0,
         {41, 39, 34, 56, 17}},
        {"type 41 with three bonds", {el("N", 41), C, C, C}, {{0, 1}, {0, 2}, {0, 3}}, 0,
         {41, 39, 34, 56, 17}},
        {"type 77", {N, C, C}, {{0, 1}, {0, 2}}, 0, {77, 8, 47, 53, 14}, set_mmx(0, 77)},
        {"imine", {N, C, H}, {{0, 1, 2}, {0, 2}}, 0, {37, 37, 9, 53, 16}},
        // OPLS-AA's nitrile, amide and nitro nitrogens are the full typer's.
        {"nitrile", {N, C}, {{0, 1, 3}}, 0, {10, 10, 42, 72, 31}},
        {"amide (neighbour doubly bound to oxygen)", {N, C, O, H, H}, {{0, 1}, {1, 2, 2}, {0, 3}, {0, 4}},
         0, {9, 9, 9, 55, 15}},
        {"nitro (sum 4)", {N, O, O, C}, {{0, 1, 2}, {0, 2}, {0, 3}}, 0, {41, 39, 34, 70, 29}},
        {"nitro with two double bonds", {N, O, O, C}, {{0, 1, 2}, {0, 2, 2}, {0, 3}}, 0,
         {37, 37, 9, 70, 29}},
        {"N(O)O of single bonds is no nitro", {N, O, O, C}, {{0, 1}, {0, 2}, {0, 3}}, 0,
         {8, 8, 8, 53, 14}},
        {"amine keeps its MMFF94 type", {N, C, C, C}, {{0, 1}, {0, 2}, {0, 3}}, 0, {8, 8, 40, 53, 14},
         set_mmff(0, 40)},
        {"amine without MMFF94 type", {N, C, C, C}, {{0, 1}, {0, 2}, {0, 3}}, 0, {8, 8, 8, 53, 14},
         set_mmff(0, 0)},
    });
}

// A sum of 3 gives hydronium and carbon monoxide the same row, although one has three bonds and
// the other a single triple bond. A coordination bond beside the triple bond makes 3 + 9 = 12 and
// gives 79. Presets 46 and 79 on a singly bound oxygen both give 46, with united atom 11 instead
// of hydronium's 12.
TEST(QuickType, Oxygen)
{
    const ModelAtom O = el("O"), C = el("C"), H = el("H"), N = el("N");
    // A singly bound oxygen on nitrogen becomes 42 when that nitrogen carries two such oxygens,
    // but stays 6 in a nitrate unless preset to 66. Only the first nitrogen in bond order is
    // looked at: in the row with two nitrogens, atom 1 holds one oxygen and atom 2 holds two, so
    // the result is 6.
    check_quick_typing({
        {"hydronium (sum 3)", {O, H, H, H}, {{0, 1}, {0, 2}, {0, 3}}, 0, {46, 163, 49, 89, 12}},
        {"type 46", {el("O", 46), C}, {{0, 1}}, 0, {46, 163, 49, 89, 11}},
        {"type 79", {O, C}, {{0, 1}}, 0, {46, 163, 49, 89, 11}, set_mmx(0, 79)},
        {"type 42", {el("O", 42), C}, {{0, 1}}, 0, {42, 6, 32, 44, 11}},
        // A carboxylate's singly bound oxygen is a united-atom C=O oxygen, as its partner is.
        {"carboxylate oxygen, type 42", {el("O", 42), C, O, C}, {{0, 1}, {1, 2, 2}, {1, 3}}, 0,
         {42, 6, 32, 44, 13}},
        {"carboxylate oxygen", {O, C, O, C}, {{0, 1}, {1, 2, 2}, {1, 3}}, 0, {6, 6, 6, 44, 13}},
        {"carbonyl", {O, C}, {{0, 1, 2}}, 0, {7, 7, 7, 49, 13}},
        {"carbon monoxide (sum 3)", {O, C}, {{0, 1, 3}}, 0, {46, 163, 49, 89, 12}},
        {"triple bond and a coordination bond", {O, C, el("Fe")}, {{0, 1, 3}, {0, 2, 9}}, 0,
         {79, 163, 102, 89, 11}},
        {"nitro, both oxygens singly bound", {N, O, O, C}, {{0, 1}, {0, 2}, {0, 3}}, 2,
         {42, 6, 32, 44, 11}},
        {"nitrate, type 6", {N, O, O, O}, {{0, 1}, {0, 2}, {0, 3}}, 1, {6, 6, 6, 44, 11}},
        // OPLS-AA's nitro and sulfonyl oxygens are the full typer's.
        {"nitro oxygen", {O, N, O, C}, {{0, 1, 2}, {1, 2}, {1, 3}}, 0, {7, 7, 7, 71, 28}},
        {"sulfoxide oxygen", {O, el("S"), C, C}, {{0, 1, 2}, {1, 2}, {1, 3}}, 0, {7, 7, 7, 77, 13}},
        {"sulfonate oxygen singly bound", {O, el("S"), O, O, C}, {{0, 1}, {1, 2, 2}, {1, 3, 2}, {1, 4}},
         0, {6, 6, 6, 77, 11}},
        // A file stated both oxygens neutral: hydroxyls (N(O)O of a SMILES line).
        {"file's N(O)O", {N, O, O, C}, {{0, 1}, {0, 2}, {0, 3}}, 2, {6, 6, 6, 44, 11},
         [](Atom& m) {
             // Atoms and bonds equal those of the row where both nitro oxygens are singly bound,
             // which gives 42. These two flags alone turn the result into 6.
             m.set_flags(1, CHARGE_READ);
             m.set_flags(2, CHARGE_READ);
         }},
        {"nitrate, type 66", {N, el("O", 66), O, O}, {{0, 1}, {0, 2}, {0, 3}}, 1, {42, 6, 32, 44, 11}},
        {"hydroxylamine: one oxygen on the nitrogen", {O, N, H}, {{0, 1}, {0, 2}}, 0,
         {6, 6, 6, 44, 11}},
        {"only the first nitrogen neighbour counts", {O, N, N, O}, {{0, 1}, {0, 2}, {2, 3}}, 0,
         {6, 6, 6, 44, 11}},
        {"ether without MMFF94 type", {O, C, C}, {{0, 1}, {0, 2}}, 0, {6, 6, 6, 44, 11},
         set_mmff(0, 0)},
        {"ether with a lone pair: the pair is not in the sum", {O, C, C, el("LP", 20)},
         {{0, 1}, {0, 2}, {0, 3}}, 0, {6, 6, 6, 44, 11}},
    });
}

// The 7 and 8 preset in the OPLS columns are marks. A row that expects them back shows that typing
// left those columns alone, as for the selenide; one that expects 0, 0 shows that they were
// cleared, as for boron preset to type 5.
TEST(QuickType, BoronSiliconSulfurSelenium)
{
    const ModelAtom B = el("B"), H = el("H"), C = el("C"), O = el("O"), S = el("S"), Se = el("Se");
    // Double bonds to oxygen set the MMX type of sulfur: one gives 17, two give 18, three fall
    // back to 15. The charge-separated sulfoxide has none and gives 15, yet its OPLS-AA type is 75
    // in either drawing. Selenium keeps MMX 34 with one or two such bonds and differs only in
    // MMFF94, 116 against 117.
    check_quick_typing({
        {"borane, type 26", {B, H, H, H}, {{0, 1}, {0, 2}, {0, 3}}, 0, {26, 26, 105, 0, 0}},
        {"type 27, three bonds", {el("B", 27), H, H, H}, {{0, 1}, {0, 2}, {0, 3}}, 0,
         {27, 26, 106, 0, 0}},
        {"borohydride (sum 4)", {B, H, H, H, H}, {{0, 1}, {0, 2}, {0, 3}, {0, 4}}, 0,
         {27, 27, 106, 0, 0}},
        {"boron of another type gets zeros", {B, H}, {{0, 1}}, 0, {0, 0, 0, 0, 0},
         all_of({set_mmx(0, 5), set_opls(0, 7, 8)})},
        {"silane", {el("Si"), H, H, H, H}, {{0, 1}, {0, 2}, {0, 3}, {0, 4}}, 0, {19, 19, 19, 88, 0}},
        {"hydrogen sulfide", {S, H, H}, {{0, 1}, {0, 2}}, 0, {15, 15, 15, 68, 18}},
        {"sulfur with one bond", {S, H}, {{0, 1}}, 0, {15, 15, 15, 68, 19}},
        {"thiocarbonyl", {S, C}, {{0, 1, 2}}, 0, {38, 15, 16, 68, 18}},
        // OPLS-AA's sulfoxide and sulfonyl sulfurs are the full typer's,
        // however the S-O bonds are drawn.
        {"sulfoxide", {S, C, C, O}, {{0, 1}, {0, 2}, {0, 3, 2}}, 0, {17, 17, 17, 75, 18}},
        {"sulfoxide drawn charge-separated", {S, C, C, O}, {{0, 1}, {0, 2}, {0, 3}}, 0,
         {15, 15, 15, 75, 18}},
        {"sulfone", {S, C, C, O, O}, {{0, 1}, {0, 2}, {0, 3, 2}, {0, 4, 2}}, 0, {18, 18, 18, 76, 18}},
        {"sulfur trioxide keeps the start values", {S, O, O, O}, {{0, 1, 2}, {0, 2, 2}, {0, 3, 2}}, 0,
         {15, 15, 15, 75, 18}},
        {"sulfur of type 16", {el("S", 16), C, C}, {{0, 1}, {0, 2}}, 0, {16, 16, 16, 68, 18}},
        {"hydrogen selenide keeps its MMFF94 type", {Se, H, H}, {{0, 1}, {0, 2}}, 0,
         {34, 0, 34, 0, 0}},
        {"selenide without MMFF94 type", {Se, H, H}, {{0, 1}, {0, 2}}, 0, {34, 0, 114, 7, 8},
         all_of({set_mmff(0, 0), set_opls(0, 7, 8)})},
        {"selenocarbonyl", {Se, C}, {{0, 1, 2}}, 0, {39, 0, 115, 0, 0}},
        {"selenoxide", {Se, C, C, O}, {{0, 1}, {0, 2}, {0, 3, 2}}, 0, {34, 34, 116, 0, 0}},
        {"selenone", {Se, C, C, O, O}, {{0, 1}, {0, 2}, {0, 3, 2}, {0, 4, 2}}, 0,
         {34, 34, 117, 0, 0}},
    });
}

// Halide ions are recognised by their preset MMX type, 81 to 84, not by the lack of bonds.
// Phosphorus gets 47 from five bonds, or keeps it when preset even with three.
TEST(QuickType, OtherElements)
{
    const ModelAtom H = el("H"), C = el("C"), F = el("F"), Cl = el("Cl");
    // The marks 7 and 8 show that elements differ in which OPLS columns they write: tin clears
    // both, fluorine, lithium and zinc leave both, and iron writes 312 to OPLS-AA but leaves the
    // united-atom 8.
    check_quick_typing({
        {"phosphine", {el("P"), H, H, H}, {{0, 1}, {0, 2}, {0, 3}}, 0, {25, 25, 25, 66, 0}},
        {"phosphorus pentafluoride", {el("P"), F, F, F, F, F}, {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}},
         0, {47, 25, 25, 67, 0}},
        {"phosphorus of type 47", {el("P", 47), C, C, C}, {{0, 1}, {0, 2}, {0, 3}}, 0,
         {47, 25, 25, 67, 0}},
        {"aluminium type 44", {el("Al"), Cl, Cl, Cl}, {{0, 1}, {0, 2}, {0, 3}}, 0, {44, 12, 112, 30, 0}},
        {"aluminium type 58", {el("Al"), Cl}, {{0, 1}}, 0, {58, 12, 113, 30, 0}, set_mmx(0, 58)},
        {"aluminium of another type", {el("Al"), Cl}, {{0, 1}}, 0, {5, 0, 0, 7, 8},
         all_of({set_mmx(0, 5), set_opls(0, 7, 8)})},
        {"chloromethane chlorine", {Cl, C}, {{0, 1}}, 0, {12, 12, 12, 30, 25}},
        {"chloride, type 82", {Cl}, {}, 0, {82, 12, 90, 30, 25}, set_mmx(0, 82)},
        {"bridging chlorine", {Cl, C, C}, {{0, 1}, {0, 2}}, 0, {74, 12, 12, 30, 25}},
        {"chlorine without MMFF94 type", {Cl, C}, {{0, 1}}, 0, {12, 12, 12, 30, 25}, set_mmff(0, 0)},
        {"tin", {el("Sn"), C}, {{0, 1}}, 0, {32, 32, 104, 0, 0}, set_opls(0, 7, 8)},
        {"fluorine", {F, C}, {{0, 1}}, 0, {11, 11, 11, 7, 8}, set_opls(0, 7, 8)},
        {"fluoride, type 81", {F}, {}, 0, {81, 11, 89, 0, 0}, set_mmx(0, 81)},
        {"bromine", {el("Br"), C}, {{0, 1}}, 0, {13, 0, 13, 0, 0}},
        {"bromide, type 83", {el("Br")}, {}, 0, {83, 0, 91, 0, 0}, set_mmx(0, 83)},
        {"iodine", {el("I"), C}, {{0, 1}}, 0, {14, 0, 14, 0, 0}},
        {"iodide, type 84", {el("I")}, {}, 0, {84, 0, 103, 0, 0}, set_mmx(0, 84)},
        {"iron", {el("Fe")}, {}, 0, {312, 312, 87, 312, 8}, set_opls(0, 7, 8)},
        {"lithium", {el("Li")}, {}, 0, {301, 0, 92, 7, 8}, set_opls(0, 7, 8)},
        {"sodium", {el("Na")}, {}, 0, {303, 0, 93, 0, 0}},
        {"potassium", {el("K")}, {}, 0, {305, 0, 94, 0, 0}},
        {"calcium", {el("Ca")}, {}, 0, {306, 0, 96, 0, 0}},
        {"copper", {el("Cu")}, {}, 0, {315, 0, 97, 0, 0}},
        {"magnesium", {el("Mg")}, {}, 0, {304, 0, 99, 0, 0}},
        {"zinc keeps its types", {el("Zn")}, {}, 0, {316, 316, 316, 7, 8}, set_opls(0, 7, 8)},
    });
}

// Each row has just one reason to be skipped. The fixed atom has atomic number 6 and a non-zero
// MMX type, and the other two rows leave the flag unset, so losing any one of the three checks
// fails its own row.
TEST(QuickType, SkippedAtomsKeepEveryColumn)
{
    // Five different numbers that no carbon row above has together, so a rewritten or swapped
    // column shows.
    const Types preset{2, 3, 4, 5, 6};
    // The other four columns stay non-zero, to show that an MMX type of 0 neither clears nor
    // refills them.
    const Types untyped{0, 3, 4, 5, 6};
    const std::vector<ModelAtom> atoms{el("C"), el("O")};
    check_quick_typing({
        {"type fixed by the user", atoms, {{0, 1, 2}}, 0, preset, set_atom(0, preset, TYPE_FIXED, 6)},
        {"atomic number 0", atoms, {{0, 1, 2}}, 0, preset, set_atom(0, preset, 0, 0)},
        {"MMX type 0", atoms, {{0, 1, 2}}, 0, untyped, set_atom(0, untyped, 0, 6)},
    });
}
