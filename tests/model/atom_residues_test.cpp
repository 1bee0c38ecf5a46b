/*
 * Checks how Atom finds the residues of a peptide and divides them into chains. There are two ways
 * in: make_calpha sorts atoms into the backbone lists by flags set beforehand, while find_calpha
 * walks the bonds from residue to residue and sets flags itself. Both fill calpha, namide, ccarb
 * and ocarb, and both supply chain limits if none are there yet. Chain limits count C-alpha atoms,
 * not atom indices. The last test covers the accessors of the stored strand points.
 */
#include "model/atom.h"
#include "tests/support/model_builder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Ints = std::vector<int>;

// Ala-Gly-Ser with a free amine and a free acid, heavy atoms only, numbered
// from the N-terminus:
//  Ala 0 N, 1 CA, 2 CB, 3 C, 4 O;  Gly 5 N, 6 CA, 7 C, 8 O;
//  Ser 9 N, 10 CA, 11 CB, 12 OG, 13 C, 14 O, 15 OXT.
std::unique_ptr<TestModel> ala_gly_ser()
{
    const std::vector<std::string> symbols = {"N", "C", "C", "C", "O", "N", "C", "C",
                                              "O", "N", "C", "C", "O", "C", "O", "O"};
    std::vector<ModelAtom> atoms;
    for (std::size_t i = 0; i < symbols.size(); ++i)
        atoms.push_back({symbols[i], 1.0 * i, 0.0, 0.0});
    const std::vector<ModelBond> bonds = {{0, 1},  {1, 2},   {1, 3},   {3, 4, 2},  {3, 5},
                                          {5, 6},  {6, 7},   {7, 8, 2}, {7, 9},    {9, 10},
                                          {10, 11}, {11, 12}, {10, 13}, {13, 14, 2}, {13, 15}};
    return build_model(atoms, bonds);
}

// Moves every partner of atom i one slot up, leaving a hole in slot 0.
void open_hole_in_first_slot(Atom& m, int i)
{
    // Runs from the top slot down so that each entry is copied before it is overwritten: a, b, c
    // become -1, a, b, c. Partner and bond order move together. An entry in the last slot would be
    // lost.
    for (int k = MAXBOND - 1; k > 0; --k) {
        m.set_iat(i, k, m.get_iat(i, k - 1));
        m.set_bo(i, k, m.get_bo(i, k - 1));
    }
    m.set_iat(i, 0, -1);
    m.set_bo(i, 0, 0);
}

void expect_backbone(const Atom& m, const Ints& calpha, const Ints& namide, const Ints& ccarb,
                     const Ints& ocarb)
{
    EXPECT_EQ(m.calpha, calpha);
    EXPECT_EQ(m.namide, namide);
    EXPECT_EQ(m.ccarb, ccarb);
    EXPECT_EQ(m.ocarb, ocarb);
    EXPECT_EQ(m.get_nresidue(), static_cast<int>(calpha.size()));
}

// Carbons at distinct places, each flagged as the table says.
std::unique_ptr<TestModel> flagged_atoms(const Ints& masks)
{
    // The atoms get no bonds, so the flags alone can decide the lists.
    std::vector<ModelAtom> atoms;
    for (std::size_t i = 0; i < masks.size(); ++i)
        atoms.push_back({"C", 1.0 * i, 0.0, 0.0});
    auto model = build_model(atoms);
    for (std::size_t i = 0; i < masks.size(); ++i)
        model->atom.set_flags(static_cast<int>(i), masks[i]);
    return model;
}

}  // namespace

TEST(ResidueChains, PdbCallSequenceGivesTwoChainsAroundTer)
{
    auto model = build_model({});
    Atom& m = model->atom;
    m.initialize_chain();
    for (int i = 0; i < 150; ++i) {
        m.make_atom("C", 1.0 * i, 0.0, 0.0);
        m.set_flags(i, BACKBONE_CA);
        // Called after atom 99 has its flag, so 100 C-alpha atoms are counted: the first chain
        // ends at 100 and the next starts at 101. finalize_chain then closes that one at 150.
        if (i == 99)
            m.increment_chain();
    }
    m.finalize_chain();
    m.make_calpha();
    EXPECT_EQ(m.chain_start, (Ints{0, 101}));
    EXPECT_EQ(m.chain_end, (Ints{100, 150}));
    EXPECT_EQ(m.get_nchain(), 2);
    EXPECT_EQ(m.get_nresidue(), 150);
    EXPECT_EQ(m.get_chain_start(1), 101);
    EXPECT_EQ(m.get_chain_end(1), 150);
}

TEST(ResidueChains, ChainLimitsOutsideTheListAreMinusOne)
{
    auto model = flagged_atoms({BACKBONE_CA, BACKBONE_CA});
    Atom& m = model->atom;
    m.make_calpha();
    // For two C-alpha atoms make_calpha writes two entries to each chain list, so 2 is the first
    // index past the end.
    for (int k : {-1, 2, 100}) {
        EXPECT_EQ(m.get_chain_start(k), -1) << k;
        EXPECT_EQ(m.get_chain_end(k), -1) << k;
    }
    EXPECT_EQ(m.get_calpha(-1), -1);
    EXPECT_EQ(m.get_calpha(m.get_ncalpha()), -1);
    EXPECT_EQ(m.get_calpha(1), 1);
}

TEST(ResidueChains, CounterCountsOnlyCalphaFlags)
{
    auto model = flagged_atoms({BACKBONE_CA, BACKBONE_N, BACKBONE_CA | BACKBONE_C, BACKBONE_O});
    Atom& m = model->atom;
    m.initialize_chain();
    m.increment_chain();
    // Two of the four atoms carry the C-alpha flag, one of them along with another flag. None
    // follow the increment, so the second chain starts at 3 and ends at 2, which makes it empty.
    m.finalize_chain();
    EXPECT_EQ(m.chain_start, (Ints{0, 3}));
    EXPECT_EQ(m.chain_end, (Ints{2, 2}));
}

TEST(MakeCalpha, TwelveFlaggedCalphaWithoutChainsFormOneChain)
{
    auto model = flagged_atoms(Ints(12, BACKBONE_CA));
    Atom& m = model->atom;
    m.make_calpha();
    EXPECT_EQ(m.get_nresidue(), 12);
    EXPECT_EQ(m.chain_start, (Ints{0, 13}));
    EXPECT_EQ(m.chain_end, (Ints{12, 13}));
}

TEST(MakeCalpha, EachAtomGoesToTheFirstListItsFlagsName)
{
    // The flags are tried in the order C-alpha, N, C, O: atom 1 goes to calpha, atom 5 to namide
    // and atom 2 to ccarb. Atom 4 has no flag and is in no list.
    auto model = flagged_atoms({BACKBONE_N, BACKBONE_CA | BACKBONE_N, BACKBONE_C | BACKBONE_O,
                                BACKBONE_O, 0, BACKBONE_N | BACKBONE_C, BACKBONE_CA});
    Atom& m = model->atom;
    // A leftover entry, which must be gone after the lists are rebuilt.
    m.namide = {42};
    m.make_calpha();
    expect_backbone(m, {1, 6}, {0, 5}, {2}, {3});
}

TEST(MakeCalpha, ChainsReadFromTheFileAreKept)
{
    auto model = flagged_atoms({BACKBONE_CA, BACKBONE_CA, BACKBONE_CA});
    Atom& m = model->atom;
    m.chain_start = {0, 2};
    m.chain_end = {1, 3};
    m.make_calpha();
    EXPECT_EQ(m.chain_start, (Ints{0, 2}));
    EXPECT_EQ(m.chain_end, (Ints{1, 3}));
}

TEST(BackboneTests, TripeptideRoles)
{
    auto model = ala_gly_ser();
    const Atom& m = model->atom;
    Ints calpha, ccarb, namide, ocarb;
    for (int i = 0; i < m.get_natom(); ++i) {
        if (m.is_calpha(i))
            calpha.push_back(i);
        if (m.is_ccarb(i))
            ccarb.push_back(i);
        if (m.is_namide(i))
            namide.push_back(i);
        if (m.is_ocarb(i))
            ocarb.push_back(i);
    }
    EXPECT_EQ(calpha, (Ints{1, 6, 10}));
    EXPECT_EQ(ccarb, (Ints{3, 7, 13}));
    // Atom 0 is missing because it is a free amine, bonded to no carbonyl carbon. Likewise the
    // single-bonded oxygens 12 and 15 are not carbonyl oxygens.
    EXPECT_EQ(namide, (Ints{5, 9}));
    EXPECT_EQ(ocarb, (Ints{4, 8, 14}));
}

TEST(FindCalpha, AlaGlySerWalksFromTheNTerminus)
{
    auto model = ala_gly_ser();
    Atom& m = model->atom;
    m.find_calpha();
    expect_backbone(m, {1, 6, 10}, {5, 9}, {3, 7, 13}, {4, 8, 14});
    // Three residues give the chain 0 to 3, followed by a closing entry with 4 as both start and
    // end.
    EXPECT_EQ(m.chain_start, (Ints{0, 4}));
    EXPECT_EQ(m.chain_end, (Ints{3, 4}));
    EXPECT_TRUE(m.get_flags(1) & BACKBONE_CA);
    EXPECT_TRUE(m.get_flags(5) & BACKBONE_N);
    EXPECT_FALSE(m.get_flags(0) & BACKBONE_N);
    EXPECT_TRUE(m.get_flags(13) & BACKBONE_C);
    EXPECT_TRUE(m.get_flags(14) & BACKBONE_O);
}

TEST(FindCalpha, HolesInTheBondSlotsAreSkipped)
{
    auto model = ala_gly_ser();
    Atom& m = model->atom;
    // These are atoms the walk passes through; an empty slot 0 must not be taken for the end of
    // their partners.
    for (int i : {1, 3, 5, 6, 7, 10, 13})
        open_hole_in_first_slot(m, i);
    m.find_calpha();
    expect_backbone(m, {1, 6, 10}, {5, 9}, {3, 7, 13}, {4, 8, 14});
}

TEST(FindCalpha, CyclicPeptideStopsAtTheFirstNitrogen)
{
    // cyclo-(Gly)3: residue r is N 4r, CA 4r+1, C 4r+2, O 4r+3.
    std::vector<ModelAtom> atoms;
    std::vector<ModelBond> bonds;
    for (int r = 0; r < 3; ++r) {
        for (const char* s : {"N", "C", "C", "O"})
            atoms.push_back({s, 1.0 * atoms.size(), 0.0, 0.0});
        bonds.push_back({4 * r, 4 * r + 1});
        bonds.push_back({4 * r + 1, 4 * r + 2});
        bonds.push_back({4 * r + 2, 4 * r + 3, 2});
        // For r = 2 this bonds carbon 10 to nitrogen 0 and closes the ring. Nitrogen 0 is then an
        // amide too, so namide has three entries here, not two.
        bonds.push_back({4 * r + 2, (4 * r + 4) % 12});
    }
    auto model = build_model(atoms, bonds);
    Atom& m = model->atom;
    m.find_calpha();
    expect_backbone(m, {1, 5, 9}, {0, 4, 8}, {2, 6, 10}, {3, 7, 11});
}

TEST(FindCalpha, RingClosingOnALaterResidueEnds)
{
    // Acetyl (0 CH3, 1 C, 2 O) caps residue 1 (N 3, CA 4, C 5, O 6); residues
    // 2 to 4 (N, CA, C, O from 7 on) form a ring whose last carbonyl bonds
    // back to the nitrogen of residue 2, never to the first nitrogen.
    std::vector<ModelAtom> atoms = {{"C"}, {"C"}, {"O"}};
    std::vector<ModelBond> bonds = {{0, 1}, {1, 2, 2}, {1, 3}};
    for (int r = 0; r < 4; ++r) {
        const int n = 3 + 4 * r;
        for (const char* s : {"N", "C", "C", "O"})
            atoms.push_back({s, 1.0 * atoms.size(), 0.0, 0.0});
        bonds.push_back({n, n + 1});
        bonds.push_back({n + 1, n + 2});
        bonds.push_back({n + 2, n + 3, 2});
        // The last carbonyl, 17, bonds back to nitrogen 7. A walk that watched for its first
        // nitrogen, 3, alone would go round 7, 11, 15 without end.
        bonds.push_back({n + 2, r == 3 ? 7 : n + 4});
    }
    auto model = build_model(atoms, bonds);
    Atom& m = model->atom;
    m.find_calpha();
    expect_backbone(m, {4, 8, 12, 16}, {3, 7, 11, 15}, {5, 9, 13, 17}, {6, 10, 14, 18});
}

TEST(FindCalpha, CalphaWithoutCarbonylEndsTheListsWithMinusOne)
{
    // Gly whose amide nitrogen (4) leads to a C-alpha (5) without a carbonyl,
    // both flagged beforehand as a PDB reader would: 0 N, 1 CA, 2 C, 3 O, 6 CH3.
    auto model = build_model({{"N"}, {"C"}, {"C"}, {"O"}, {"N"}, {"C"}, {"C"}},
                             {{0, 1}, {1, 2}, {2, 3, 2}, {2, 4}, {4, 5}, {5, 6}});
    Atom& m = model->atom;
    // Atom 5 has no carbonyl neighbour, so its place in the chain rests on these flags. The -1
    // keeps ccarb as long as calpha, while ocarb gets no such entry.
    m.set_flags(4, BACKBONE_N);
    m.set_flags(5, BACKBONE_CA);
    m.find_calpha();
    expect_backbone(m, {1, 5}, {4}, {2, -1}, {3});
}

TEST(FindCalpha, WithoutCalphaListsStayEmptyAndChainsAreKept)
{
    auto model = build_model({{"C"}, {"O"}}, {{0, 1, 2}});
    Atom& m = model->atom;
    // A stale count, which must drop to 0 along with the empty lists.
    m.nresidue = 7;
    m.find_calpha();
    expect_backbone(m, {}, {}, {}, {});
    EXPECT_EQ(m.chain_start, (Ints{0, 1}));
    EXPECT_EQ(m.chain_end, (Ints{0, 1}));

    // Limits already present survive a second call, even though it finds no residue to match them.
    m.chain_start = {0, 5};
    m.chain_end = {4, 9};
    m.find_calpha();
    EXPECT_EQ(m.chain_start, (Ints{0, 5}));
    EXPECT_EQ(m.chain_end, (Ints{4, 9}));
}

TEST(Strands, AccessorsReadTheStoredPoints)
{
    auto model = build_model({});
    Atom& m = model->atom;
    m.strand1 = {{1, 2, 3}};
    m.strand2 = {{0, 0, 0}, {4, 5, 6}};
    m.strand3 = {};
    m.strand4 = {{7, 8, 9}};
    EXPECT_EQ(m.get_strand1_size(), 1);
    EXPECT_EQ(m.get_strand2_size(), 2);
    EXPECT_EQ(m.get_strand3_size(), 0);
    EXPECT_EQ(m.get_strand4_size(), 1);
    EXPECT_EQ(m.get_strand1_z(0), 3);
    EXPECT_EQ(m.get_strand2_x(1), 4);
    EXPECT_EQ(m.get_strand2_y(1), 5);
    EXPECT_EQ(m.get_strand4_y(0), 8);
    m.clear_data();
    EXPECT_EQ(m.get_strand2_size(), 0);
}
