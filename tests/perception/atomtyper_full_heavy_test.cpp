/*
 * Checks the full typer through tables in which each row draws a molecule, names one atom by its
 * index and gives the types expected for it. The expected columns stand in the order MMX, MM3,
 * MMFF94 and then the two OPLS columns. A row's last entry is a set-up function that prepares the
 * drawn atoms before typing: it adds hydrogens, finds rings, marks aromatic atoms and, in some
 * rows, sets a type, a charge or a coordination bond. Many rows differ from a neighbour in one
 * feature, so comparing their columns shows what that feature changes.
 */
#include "model/atom.h"
#include "model/coordbonds.h"
#include "perception/aromatic.h"
#include "perception/atomtyper.h"
#include "perception/rings.h"
#include "tests/support/typing_cases.h"

#include <gtest/gtest.h>

// Full typing of carbon, nitrogen, oxygen and the other elements: small
// molecules completed with hydrogens and perceived as the typing driver
// perceives them, five columns of one atom each.

namespace {
// Passing full_type itself keeps the driver's choice between the quick and the full typer out of
// these tests, so a row fails only over the full typer's rules or its set-up.
void check_full_typing(const std::vector<TypingCase>& cases)
{
    check_typing(cases, &AtomTyper::full_type);
}

// Hydrogens on every atom short of its valence except the ions in bare,
// then rings and aromaticity.
std::function<void(Atom&)> complete(std::vector<int> bare = {})
{
    // The list is captured by value because the returned function outlives this call. The steps
    // depend on each other: the aromaticity search works on the rings found before it, and it
    // should see the molecule with its hydrogens on. In the carboxylate rows complete({3}) leaves
    // the singly bound oxygen 3 bare; filled up, it would turn the molecule into the acid, which
    // has a row and types of its own.
    return [bare](Atom& m) {
        fill_hydrogens(m, bare);
        m.rings->find_small_rings();
        m.aromatic->find_aromaticity();
    };
}

// Elements without a preset type; a row that needs one passes it as el's second argument, as in
// el("C", 40). Hydrogens are listed by hand only where filling to the normal valence would not add
// them, as on the nitrogen of pyridinium, which has four bonds with its hydrogen.
const ModelAtom C = el("C"), N = el("N"), O = el("O"), S = el("S"), H = el("H"), P = el("P"), F = el("F");

// Six-membered ring of the atoms 0..5 with alternating double bonds from
// atom 0, then the given bonds.
std::vector<ModelBond> six_ring(std::vector<ModelBond> more = {})
{
    // The last order closes the ring from atom 5 to atom 0. Each ring atom then has bond order
    // three, which leaves a carbon room for one substituent or hydrogen and a nitrogen none, so a
    // further bond on a nitrogen draws a cation.
    std::vector<ModelBond> bonds = ring_bonds(atom_range(0, 6), {2, 1, 2, 1, 2, 1});
    bonds.insert(bonds.end(), more.begin(), more.end());
    return bonds;
}

// Five-membered ring of the atoms 0..4: 0-1, 1=2, 2-3, 3=4, 4-0 (pyrrole,
// furan and thiophene drawn from their heteroatom 0), then the given bonds.
std::vector<ModelBond> five_ring(std::vector<ModelBond> more = {})
{
    // Atom 0 has two single bonds, so a nitrogen there is filled up to an NH, while a nitrogen at
    // 1 or 2 already has its three bonds and stays without hydrogen. With nitrogens at 0 and 2
    // this is imidazole, and the extra bond {2, 5} to a listed hydrogen makes it imidazolium.
    std::vector<ModelBond> bonds = ring_bonds(atom_range(0, 5), {1, 2, 1, 2, 1});
    bonds.insert(bonds.end(), more.begin(), more.end());
    return bonds;
}
}  // namespace

// An expected 0 in an OPLS column can mean that the typer assigned nothing and left the starting
// value, as in the cyclopropane row. Presets matter too: MMX types 40 and 29 are expected to
// survive typing, while the MMFF94 column is still worked out from the surroundings.
TEST(FullTypeCarbon, EdgeCases)
{
    const std::vector<ModelAtom> benzene(6, C);
    // The pyrimidine rows type three carbons of one molecule, and only the fourth column moves: 19
    // between the nitrogens, 8 next to one, 7 away from both. In the rows next to an alkyne that
    // column goes 25, 26, 27 as carbon 2 is left with two, one and no hydrogens.
    check_full_typing({
        {"MMX type 40 in a five-membered ring", {el("C", 40), C, C, C, C}, ring_bonds(atom_range(0, 5)), 0,
         {40, 113, 37, 7, 9}, complete()},
        // MMFF94 has no radical type: the carbon's three neighbours make it 2.
        {"MMX type 29 whatever its neighbours", {el("C", 29), O}, {{0, 1, 2}}, 0, {29, 29, 2, 0, 0},
         complete()},
        {"benzene", benzene, six_ring(), 0, {2, 2, 37, 7, 5}, complete()},
        {"pyrimidine carbon between the nitrogens", {C, N, C, C, C, N}, six_ring(), 0, {2, 2, 37, 19, 5},
         complete()},
        {"pyrimidine carbon next to one nitrogen", {C, N, C, C, C, N}, six_ring(), 2, {2, 2, 37, 8, 5},
         complete()},
        {"pyrimidine carbon away from the nitrogens", {C, N, C, C, C, N}, six_ring(), 3, {2, 2, 37, 7, 5},
         complete()},
        {"furan carbon next to the oxygen: alpha", {O, C, C, C, C}, five_ring(), 1, {2, 2, 63, 14, 5},
         complete()},
        {"furan carbon across from the oxygen: beta", {O, C, C, C, C}, five_ring(), 2, {2, 2, 64, 22, 5},
         complete()},
        {"imidazole carbon between the nitrogens", {N, C, N, C, C}, five_ring(), 1, {2, 2, 63, 15, 5},
         complete()},
        {"imidazole carbon across from the NH", {N, C, N, C, C}, five_ring(), 3, {2, 2, 64, 13, 5},
         complete()},
        {"imidazolium carbon between the nitrogens", {N, C, N, C, C, H}, five_ring({{2, 5}}), 1,
         {2, 2, 80, 7, 5}, complete()},
        {"guanidinium carbon", {C, N, N, N, H, H}, {{0, 1, 2}, {0, 2}, {0, 3}, {1, 4}, {1, 5}}, 0,
         {2, 2, 57, 8, 8}, complete()},
        {"ketone carbonyl carbon", {C, C, O, C}, {{0, 1}, {1, 2, 2}, {1, 3}}, 1, {3, 3, 3, 5, 8}, complete()},
        {"cyclobutanone carbonyl carbon", {C, C, C, C, O}, {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 4, 2}}, 0,
         {3, 58, 3, 5, 8}, complete()},
        {"carboxylate carbon", {C, C, O, el("O", 42)}, {{0, 1}, {1, 2, 2}, {1, 3}}, 1, {3, 3, 41, 5, 8},
         complete({3})},
        {"alkyne carbon", {C, C, C}, {{0, 1, 3}, {1, 2}}, 1, {4, 4, 4, 24, 0}, complete()},
        {"carbon triply bound to a metal", {C, el("Fe"), C}, {{0, 1, 3}, {0, 2}}, 0, {62, 4, 4, 24, 0},
         complete()},
        {"cumulated carbon", {C, C, C}, {{0, 1, 2}, {1, 2, 2}}, 1, {4, 68, 4, 0, 7}, complete()},
        {"methylene next to an alkyne", {C, C, C, C}, {{0, 1, 3}, {1, 2}, {2, 3}}, 2, {1, 1, 1, 25, 2},
         complete()},
        {"methine next to an alkyne", {C, C, C, C, C}, {{0, 1, 3}, {1, 2}, {2, 3}, {2, 4}}, 2,
         {1, 1, 1, 26, 2}, complete()},
        {"quaternary carbon next to an alkyne", {C, C, C, C, C, C},
         {{0, 1, 3}, {1, 2}, {2, 3}, {2, 4}, {2, 5}}, 2, {1, 1, 1, 27, 2}, complete()},
        {"acetal carbon", {C, O, O, C, C}, {{0, 1}, {0, 2}, {1, 3}, {2, 4}}, 0, {1, 1, 1, 21, 2}, complete()},
        {"cyclopropane carbon keeps its OPLS columns", {C, C, C}, ring_bonds(atom_range(0, 3)), 0,
         {22, 22, 22, 0, 0}, complete()},
        {"cyclopropene carbon", {C, C, C}, ring_bonds(atom_range(0, 3), {2, 1, 1}), 0, {2, 38, 2, 0, 0},
         complete()},
        {"cyclobutane carbon", {C, C, C, C}, ring_bonds(atom_range(0, 4)), 0, {56, 56, 20, 1, 2}, complete()},
        {"isonitrile carbon drawn as an anion", {C, el("N", 41), el("C", 48)}, {{0, 1}, {1, 2, 3}}, 2,
         {85, 4, 60, 0, 0}, complete({1, 2})},
    });
}

// Written out because three atoms of one molecule are compared. Atoms 1 and 2 lie in one ring only
// and take the plain types, 63 next to the sulfur and 64 two positions away. Atom 4 would earn
// both, one from each ring, and is expected to get 78 in their place.
TEST(FullTypeCarbon, CarbonWithBothMarksOfFusedThiophenes)
{
    // Thieno[3,2-b]thiophene: atom 4 is next to sulfur 0 in one ring and two
    // positions from sulfur 5 in the other.
    const std::vector<ModelBond> bonds{{0, 1}, {1, 2, 2}, {2, 3}, {3, 4, 2}, {4, 0},
                                       {3, 5}, {5, 6}, {6, 7, 2}, {7, 4}};
    auto model = build_model({S, C, C, C, C, S, C, C}, bonds);
    Atom& m = model->atom;
    // full_type() is called directly, so the hydrogens, rings and aromatic marks it relies on have
    // to be there first.
    complete()(m);
    m.atomtyper->full_type();
    EXPECT_EQ(m.get_mmff_type(4), 78);
    EXPECT_EQ(m.get_mmff_type(1), 63);
    EXPECT_EQ(m.get_mmff_type(2), 64);
}

// In the five-membered rings the MMFF94 type of a bare nitrogen follows its distance from atom 0,
// be that NH or oxygen: 65 next to it, 66 two positions away. The last two rows add a lone-pair
// atom as fourth neighbour. The amine then loses only its OPLS type, 53 becoming 0, while the
// nitrogen preset to 41 gets MMFF94 type 8 where real ammonium has 34.
TEST(FullTypeNitrogen, EdgeCases)
{
    check_full_typing({
        {"trialkylamine", {N, C, C, C}, {{0, 1}, {0, 2}, {0, 3}}, 0, {8, 8, 8, 53, 0}, complete()},
        {"ammonium", {N, C, C, C, C}, {{0, 1}, {0, 2}, {0, 3}, {0, 4}}, 0, {41, 39, 34, 56, 0}, complete()},
        {"amine oxide", {N, C, C, C, O}, {{0, 1}, {0, 2}, {0, 3}, {0, 4}}, 0, {41, 39, 68, 56, 0},
         complete({4})},
        {"amide", {N, C, O}, {{0, 1}, {1, 2, 2}}, 0, {9, 9, 10, 55, 0}, complete()},
        {"thioamide: an amide's nitrogen", {N, C, S}, {{0, 1}, {1, 2, 2}}, 0, {9, 9, 10, 55, 0}, complete()},
        {"aniline", {C, C, C, C, C, C, N}, six_ring({{0, 6}}), 6, {9, 8, 40, 54, 0}, complete()},
        {"sulfonamide", {N, S, O, O, C}, {{0, 1}, {1, 2, 2}, {1, 3, 2}, {1, 4}}, 0, {9, 155, 43, 0, 0},
         complete()},
        {"pyridine", {N, C, C, C, C, C}, six_ring(), 0, {37, 37, 38, 60, 0}, complete()},
        {"pyrrole", {N, C, C, C, C}, five_ring(), 0, {9, 40, 39, 58, 0}, complete()},
        {"pyridinium", {N, C, C, C, C, C, H}, six_ring({{0, 6}}), 0, {41, 111, 58, 61, 0}, complete()},
        {"pyrazole: next to the NH", {N, N, C, C, C}, five_ring(), 1, {37, 37, 65, 59, 0}, complete()},
        {"isoxazole: next to the oxygen", {O, N, C, C, C}, five_ring(), 1, {37, 37, 65, 59, 0}, complete()},
        {"imidazole: two positions from the NH", {N, C, N, C, C}, five_ring(), 2, {37, 37, 66, 59, 0},
         complete()},
        {"oxazole: two positions from the oxygen", {O, C, N, C, C}, five_ring(), 2, {37, 37, 66, 59, 0},
         complete()},
        {"nitrile", {C, C, N}, {{0, 1}, {1, 2, 3}}, 2, {10, 10, 42, 72, 0}, complete()},
        {"nitrile-like nitrogen on a metal", {N, el("Fe")}, {{0, 1, 3}}, 0, {65, 10, 42, 72, 0}, complete()},
        {"isonitrile nitrogen", {C, N, C}, {{0, 1}, {1, 2, 3}}, 1, {68, 10, 61, 0, 0}, complete()},
        {"nitro", {C, N, O, el("O", 42)}, {{0, 1}, {1, 2, 2}, {1, 3}}, 1, {41, 46, 45, 70, 0}, complete({3})},
        {"nitrate", {C, O, N, O, el("O", 42)}, {{0, 1}, {1, 2}, {2, 3, 2}, {2, 4}}, 2, {41, 46, 45, 70, 0},
         complete({4})},
        {"guanidinium, the doubly bound nitrogen", {C, N, N, N, H, H},
         {{0, 1, 2}, {0, 2}, {0, 3}, {1, 4}, {1, 5}}, 1, {41, 110, 56, 57, 0}, complete()},
        {"amidinium, the doubly bound nitrogen", {C, C, N, N, H, H},
         {{0, 1}, {1, 2, 2}, {1, 3}, {2, 4}, {2, 5}}, 2, {37, 37, 55, 57, 0}, complete()},
        {"iminium", {C, N, C, C}, {{0, 1, 2}, {1, 2}, {1, 3}}, 1, {41, 37, 54, 57, 0}, complete()},
        {"amine with a lone-pair atom: four attachments, so the fallback keeps every column",
         {N, C, C, C, el("LP", 20)}, {{0, 1}, {0, 2}, {0, 3}, {0, 4}}, 0, {8, 8, 8, 0, 0}, complete()},
        {"ammonium-typed nitrogen with a lone-pair atom takes the fallback",
         {N, C, C, C, el("LP", 20)}, {{0, 1}, {0, 2}, {0, 3}, {0, 4}}, 0, {41, 39, 8, 0, 0},
         all_of({complete(), set_mmx(0, 41)})},
    });
}

// Among the C=O rows outside the carboxylate only the MM3 column varies: 7 for ketone and amide,
// 81 for the enone, 78 for the ester, 77 for the acid and 80 for the acyl chloride. The conjugated
// acyl chloride also expects 80, so the halide outranks the conjugation. Both carboxylate oxygens
// expect the same five types, although one is drawn doubly bound and the other as the anion.
TEST(FullTypeOxygen, EdgeCases)
{
    const std::vector<ModelAtom> phenol{C, C, C, C, C, C, O};
    check_full_typing({
        {"ketone", {C, C, O, C}, {{0, 1}, {1, 2, 2}, {1, 3}}, 2, {7, 7, 7, 49, 0}, complete()},
        {"enone", {C, C, O, C, C}, {{0, 1}, {1, 2, 2}, {1, 3}, {3, 4, 2}}, 2, {7, 81, 7, 49, 0}, complete()},
        {"amide", {N, C, O}, {{0, 1}, {1, 2, 2}}, 2, {7, 7, 7, 49, 0}, complete()},
        {"carboxylate, double bond", {C, C, O, el("O", 42)}, {{0, 1}, {1, 2, 2}, {1, 3}}, 2,
         {66, 47, 32, 50, 0}, complete({3})},
        {"carboxylate, anion", {C, C, O, el("O", 42)}, {{0, 1}, {1, 2, 2}, {1, 3}}, 3, {66, 47, 32, 50, 0},
         complete({3})},
        {"ester carbonyl", {C, C, O, O, C}, {{0, 1}, {1, 2, 2}, {1, 3}, {3, 4}}, 2, {7, 78, 7, 49, 0},
         complete()},
        {"acid carbonyl", {C, C, O, O}, {{0, 1}, {1, 2, 2}, {1, 3}}, 2, {7, 77, 7, 49, 0}, complete()},
        // MM3's acyl halide oxygen, and an oxime's hydroxyl as its sp2 oxygen.
        {"acyl chloride", {C, C, O, el("Cl")}, {{0, 1}, {1, 2, 2}, {1, 3}}, 2, {7, 80, 7, 49, 0},
         complete()},
        {"conjugated acyl chloride", {C, C, O, el("Cl"), C}, {{0, 1}, {1, 2, 2}, {1, 3}, {0, 4, 2}}, 2,
         {7, 80, 7, 49, 0}, complete()},
        {"oxime", {C, N, O}, {{0, 1, 2}, {1, 2}}, 2, {6, 41, 6, 44, 0}, complete()},
        {"hydroxylamine", {C, N, O}, {{0, 1}, {1, 2}}, 2, {6, 145, 6, 44, 0}, complete()},
        {"water", {O}, {}, 0, {6, 6, 70, 51, 0}, complete()},
        {"alcohol", {C, O}, {{0, 1}}, 1, {6, 6, 6, 44, 0}, complete()},
        {"phenol", phenol, six_ring({{0, 6}}), 6, {6, 41, 6, 44, 0}, complete()},
        {"dialkyl ether", {C, O, C}, {{0, 1}, {1, 2}}, 1, {6, 6, 6, 47, 0}, complete()},
        {"epoxide", {C, C, O}, ring_bonds(atom_range(0, 3)), 2, {6, 49, 6, 0, 0}, complete()},
        {"furan", {O, C, C, C, C}, five_ring(), 0, {6, 41, 59, 47, 0}, complete()},
        {"oxonium", {O, C, C, C}, {{0, 1}, {0, 2}, {0, 3}}, 0, {79, 163, 49, 89, 0}, complete()},
        {"oxonium with a double bond", {O, C, C}, {{0, 1, 2}, {0, 2}}, 0, {79, 163, 51, 89, 0}, complete()},
    });
}

TEST(FullTypeOtherElements, EdgeCases)
{
    // Halogens without a bond are expected as halide ions though no charge is set. Sodium is less
    // simple: without a charge it keeps the OPLS pair 7 and 8 set beforehand, and with charge 1 it
    // gets 95 and 0. The coordination bond is made through coordbonds and not listed among the
    // bonds; it turns the MMFF94 type from 93 into 303, the number in the MMX column.
    check_full_typing({
        {"phosphorus pentafluoride", {P, F, F, F, F, F}, {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}}, 0,
         {47, 60, 25, 67, 0}, complete()},
        {"phosphine", {P, C, C, C}, {{0, 1}, {0, 2}, {0, 3}}, 0, {25, 25, 26, 66, 0}, complete()},
        {"phosphorus doubly bound to carbon", {P, C, C}, {{0, 1, 2}, {0, 2}}, 0, {67, 25, 75, 67, 0},
         complete()},
        {"thiol", {C, S}, {{0, 1}}, 1, {15, 15, 15, 68, 0}, complete()},
        {"sulfide", {C, S, C}, {{0, 1}, {1, 2}}, 1, {15, 15, 15, 69, 0}, complete()},
        {"sulfoxide", {C, S, O, C}, {{0, 1}, {1, 2, 2}, {1, 3}}, 1, {17, 17, 17, 75, 0}, complete()},
        {"sulfone", {C, S, O, O, C}, {{0, 1}, {1, 2, 2}, {1, 3, 2}, {1, 4}}, 1, {18, 18, 18, 76, 0},
         complete()},
        {"thiophene", {S, C, C, C, C}, five_ring(), 0, {15, 42, 44, 69, 0}, complete()},
        {"thiocarbonyl", {C, C, S, C}, {{0, 1}, {1, 2, 2}, {1, 3}}, 2, {38, 74, 16, 69, 0}, complete()},
        {"thiolate", {C, S}, {{0, 1}}, 1, {15, 15, 72, 69, 0}, complete({1})},
        {"lone chloride", {el("Cl")}, {}, 0, {82, 12, 90, 91, 25}, complete()},
        {"lone fluoride", {F}, {}, 0, {81, 11, 89, 90, 24}, complete()},
        {"sodium ion keeps its OPLS columns", {el("Na")}, {}, 0, {303, 303, 93, 7, 8},
         all_of({complete(), set_opls(0, 7, 8)})},
        // OPLS-AA's free ions: a metal bound to nothing and drawn with the
        // charge of the published ion takes the ion's type; drawn otherwise it
        // stays a metal centre.
        {"sodium ion drawn with its charge", {el("Na")}, {}, 0, {303, 303, 93, 95, 0},
         all_of({complete(), [](Atom& m) { m.set_formal_charge(0, 1); }})},
        {"magnesium ion drawn with its charge", {el("Mg")}, {}, 0, {304, 304, 99, 99, 0},
         all_of({complete(), [](Atom& m) { m.set_formal_charge(0, 2); }})},
        {"magnesium drawn with another charge", {el("Mg")}, {}, 0, {304, 304, 99, 0, 0},
         all_of({complete(), [](Atom& m) { m.set_formal_charge(0, 1); }})},
        {"sodium ion with a coordination bond", {el("Na"), O}, {}, 0, {303, 303, 303, 0, 0},
         all_of({complete(), [](Atom& m) { m.coordbonds->make_new_coord_bond(0, 1); }})},
    });
}

// MMFF94 types that the published validation suite gives where the rules as
// first written gave others.
TEST(FullTypeMended, TypesOfTheMmffSuite)
{
    // Used for singly bound oxygens that carry a negative charge. Their indices also go into
    // complete(), and so does the sulfur in charge-separated drawings, where single bonds to
    // oxygen leave it short of the bonds of the S=O form. The sulfonamide drawn this way expects
    // the same types as the one with two S=O bonds in the nitrogen table.
    const ModelAtom O42 = el("O", 42);
    // For an amine nitrogen on a C=N nitrogen the atoms on that carbon decide: with only carbons
    // there, as in the hydrazone, MMFF94 gives 10, and with a further nitrogen, sulfur or oxygen
    // it gives 8. In the cationic rings the two-bonded nitrogen of the triazolium gets 79, while
    // the one next to the thiadiazolium's sulfur keeps 65, the type it has in pyrazole.
    check_full_typing({
        {"phosphonamide nitrogen: the phosphorus carries two oxygens of its own",
         {C, N, P, O, O42, C}, {{0, 1}, {1, 2}, {2, 3, 2}, {2, 4}, {2, 5}}, 1, {9, 155, 43, 0, 0},
         complete({4})},
        {"sulfonamide nitrogen, sulfonyl drawn charge-separated", {C, N, S, O42, O42, C},
         {{0, 1}, {1, 2}, {2, 3}, {2, 4}, {2, 5}}, 1, {9, 155, 43, 0, 0}, complete({2, 3, 4})},
        {"aminoguanidine: amine nitrogen on the C=N nitrogen", {N, N, C, N, N},
         {{0, 1}, {1, 2, 2}, {2, 3}, {2, 4}}, 0, {9, 9, 8, 55, 0}, complete()},
        {"hydrazone: amine nitrogen on the C=N nitrogen", {N, N, C, C, C},
         {{0, 1}, {1, 2, 2}, {2, 3}, {2, 4}}, 0, {9, 9, 10, 55, 0}, complete()},
        {"1,3,4-thiadiazoline: ring NH beside the C=N shared with sulfur", {C, N, N, C, S},
         {{0, 1, 2}, {1, 2}, {2, 3}, {3, 4}, {4, 0}}, 2, {9, 9, 8, 55, 0}, complete()},
        {"1,3,4-thiadiazoline: the hydrogen on its ring NH", {C, N, N, C, S, H},
         {{0, 1, 2}, {1, 2}, {2, 3}, {3, 4}, {4, 0}, {2, 5}}, 5, {23, 23, 23, 38, 22},
         complete()},
        {"S-methyl thiohydrazonate: NH on the C=N nitrogen, sulfur on the carbon",
         {N, N, C, S, C, C}, {{0, 1}, {1, 2, 2}, {2, 3}, {3, 4}, {0, 5}}, 0, {9, 9, 8, 55, 0},
         complete()},
        {"methyl hydrazonate: oxygen on the carbon", {N, N, C, O, C, C},
         {{0, 1}, {1, 2, 2}, {2, 3}, {3, 4}, {0, 5}}, 0, {9, 9, 8, 55, 0}, complete()},
        {"sulfilimine nitrogen on a sulfonyl drawn charge-separated", {C, S, N, S, O42, O42, C},
         {{0, 1}, {1, 2, 2}, {2, 3}, {3, 4}, {3, 5}, {3, 6}}, 2, {9, 155, 43, 0, 0}, complete({1, 3, 4, 5})},
        {"thiosulfinate sulfur drawn charge-separated", {C, S, O42, S}, {{0, 1}, {1, 2}, {1, 3}}, 1,
         {17, 17, 73, 75, 0}, complete({1, 2, 3})},
        {"sulfinate sulfur", {C, S, O, O42}, {{0, 1}, {1, 2, 2}, {1, 3}}, 1, {17, 17, 73, 75, 0},
         complete({3})},
        {"cationic triazolium ring: two-bonded nitrogen", {N, N, C, N, C, C, C},
         {{0, 1}, {1, 2, 2}, {2, 3}, {3, 4}, {4, 0, 2}, {0, 5}, {3, 6}}, 1, {37, 37, 79, 59, 0}, complete()},
        {"thiadiazolium keeps its marks: next to the sulfur", {S, N, C, N, C, C},
         {{0, 1}, {1, 2, 2}, {2, 3}, {3, 4, 2}, {4, 0}, {3, 5}}, 1, {37, 37, 65, 59, 0}, complete()},
    });
}
