#include "model/atom.h"
#include "perception/atomtyper.h"
#include "tests/support/typing_cases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <utility>

// MMFF94 types of ordinary molecules beyond the published validation suite,
// as RDKit's MMFF94 gives them: small molecules drawn as a reader makes them
// (charged atoms with their ion types and formal charges), completed with
// hydrogens and typed by the driver, atom numbering as written and reversed.

namespace {

struct MmffCase {
    const char* name;
    std::vector<ModelAtom> atoms;  // heavy atoms; a charged one with its MMX ion type
    std::vector<ModelBond> bonds;
    std::vector<std::pair<int, int>> charges;  // atom, formal charge
    int atom;      // the atom, or -1 - k for the hydrogen on heavy atom k
    int expected;  // MMFF94 type
};

// The MMFF94 type of atom c.atom, with the heavy atoms numbered as written
// or in reverse (the hydrogens follow them either way).
int mmff_type(const MmffCase& c, bool reversed)
{
    const Numbering numbering{static_cast<int>(c.atoms.size()), reversed};
    auto at = [&](int i) { return numbering.at(i); };
    auto model = build_numbered_model(c.atoms, c.bonds, numbering);
    Atom& m = model->atom;
    std::vector<int> bare;
    for (const auto& [i, q] : c.charges) {
        m.set_formal_charge(at(i), q);
        bare.push_back(at(i));
    }
    fill_hydrogens(m, bare);
    m.atomtyper->type();
    if (c.atom >= 0)
        return m.get_mmff_type(at(c.atom));
    // The hydrogen on heavy atom -atom - 1.
    for (Partner p : m.partners(at(-c.atom - 1)))
        if (m.get_atomnum(p.atom) == 1)
            return m.get_mmff_type(p.atom);
    return -1;
}

void check_mmff(const std::vector<MmffCase>& cases)
{
    for (const MmffCase& c : cases) {
        EXPECT_EQ(mmff_type(c, false), c.expected) << c.name;
        EXPECT_EQ(mmff_type(c, true), c.expected) << c.name << ", numbered in reverse";
    }
}

const ModelAtom C = el("C"), N = el("N"), O = el("O"), S = el("S"), P = el("P"), Cl = el("Cl");
const ModelAtom CARBANION = el("C", 48), AMMONIUM = el("N", 41), OXIDE = el("O", 42);

}  // namespace

// MMFF94 counts an exocyclic double bond as a ring's pi electron only where
// an aromatic ring holds it, and takes six-membered rings of nitrogen and
// phosphorus, and rings fused to a cationic one, as they count.
TEST(MmffTypes, AromaticityByMmffRule)
{
    check_mmff({
        {"1,3-dithiol-2-ylidene malononitrile: ylidene carbon (not aromatic)",
         {S, C, C, S, C, C, C, N, C, N},
         {{0, 1}, {1, 2, 2}, {2, 3}, {3, 4}, {4, 0}, {4, 5, 2}, {5, 6}, {6, 7, 3}, {5, 8}, {8, 9, 3}},
         {}, 4, 2},
        {"1,3-dithiol-2-ylidene malononitrile: ring sulfur", {S, C, C, S, C, C, C, N, C, N},
         {{0, 1}, {1, 2, 2}, {2, 3}, {3, 4}, {4, 0}, {4, 5, 2}, {5, 6}, {6, 7, 3}, {5, 8}, {8, 9, 3}},
         {}, 0, 15},
        {"thiazol-2(3H)-ylidene malononitrile: ring NH (an enamine's, not aromatic)",
         {N, C, C, S, C, C, C, N, C, N},
         {{0, 1}, {1, 2, 2}, {2, 3}, {3, 4}, {4, 0}, {4, 5, 2}, {5, 6}, {6, 7, 3}, {5, 8}, {8, 9, 3}},
         {}, 0, 40},
        {"thiazol-2(3H)-ylidene malononitrile: the hydrogen on the ring NH",
         {N, C, C, S, C, C, C, N, C, N},
         {{0, 1}, {1, 2, 2}, {2, 3}, {3, 4}, {4, 0}, {4, 5, 2}, {5, 6}, {6, 7, 3}, {5, 8}, {8, 9, 3}},
         {}, -1, 28},
        {"hexachlorocyclotriphosphazene: ring nitrogen (aromatic)",
         {N, P, N, P, N, P, Cl, Cl, Cl, Cl, Cl, Cl},
         {{0, 1, 2}, {1, 2}, {2, 3, 2}, {3, 4}, {4, 5, 2}, {5, 0}, {1, 6}, {1, 7}, {3, 8}, {3, 9},
          {5, 10}, {5, 11}},
         {}, 2, 38},
        // 1-benzothiopyrylium drawn with two of its double bonds leaving the
        // benzo ring (C=S+ and C=C in the hetero ring): the benzo ring's
        // fusion atoms count them once the hetero ring is aromatic.
        {"1-benzothiopyrylium: benzo carbon (aromatic)", {C, C, C, S, C, C, C, C, C, C},
         {{0, 1}, {1, 2, 2}, {2, 3}, {3, 4, 2}, {4, 5}, {5, 6, 2}, {6, 7}, {7, 8, 2}, {8, 9}, {9, 4},
          {9, 0, 2}},
         {{3, 1}}, 6, 37},
    });
}

TEST(MmffTypes, NitrogenAndCarbonByRdkit)
{
    check_mmff({
        {"2,3-dihydro-1H-indolizinium: the pyridinium nitrogen a saturated ring closes over",
         {C, C, C, AMMONIUM, C, C, C, C, C},
         {{0, 1}, {1, 2}, {2, 3}, {3, 4, 2}, {4, 5}, {5, 6, 2}, {6, 7}, {7, 8, 2}, {8, 3}, {8, 0}},
         {{3, 1}}, 3, 58},
        {"tert-butyl anion: carbanion with three neighbours", {C, CARBANION, C, C},
         {{0, 1}, {1, 2}, {1, 3}}, {{1, -1}}, 1, 2},
        {"phenyl anion: carbanion of an aromatic ring", {CARBANION, C, C, C, C, C},
         {{0, 1, 2}, {1, 2}, {2, 3, 2}, {3, 4}, {4, 5, 2}, {5, 0}}, {{0, -1}}, 0, 37},
        {"vinyl anion: carbanion with two neighbours", {CARBANION, C}, {{0, 1, 2}}, {{0, -1}}, 0, 4},
        {"cyclic nitrone (N-oxide of a ring that is not aromatic)",
         {C, C, C, C, C, AMMONIUM, OXIDE},
         {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5, 2}, {5, 0}, {5, 6}}, {{5, 1}, {6, -1}}, 5, 67},
        {"N-methyl iminophosphorane nitrogen", {C, N, P, C, C, C},
         {{0, 1}, {1, 2, 2}, {2, 3}, {2, 4}, {2, 5}}, {}, 1, 62},
        {"N-methyl dimethylsulfilimine nitrogen", {C, S, N, C, C},
         {{0, 1}, {1, 2, 2}, {2, 3}, {1, 4}}, {}, 2, 62},
        {"N-sulfinyl imine: the sulfur", {C, S, O, N, C}, {{0, 1}, {1, 2, 2}, {1, 3}, {3, 4, 2}}, {}, 1,
         73},
        {"N-sulfinyl imine: the oxygen", {C, S, O, N, C}, {{0, 1}, {1, 2, 2}, {1, 3}, {3, 4, 2}}, {}, 2,
         32},
        {"ynamine nitrogen", {C, C, C, N, C, C}, {{0, 1}, {1, 2, 3}, {2, 3}, {3, 4}, {3, 5}}, {}, 3, 40},
        {"N-cyanoacetamide: cyanamide nitrogen beside the carbonyl", {C, C, O, N, C, N},
         {{0, 1}, {1, 2, 2}, {1, 3}, {3, 4}, {4, 5, 3}}, {}, 3, 43},
        {"cyanoguanidine: cyanamide nitrogen beside the imine", {N, C, N, N, C, N},
         {{0, 1}, {1, 2, 2}, {1, 3}, {3, 4}, {4, 5, 3}}, {}, 3, 43},
        {"nitric acid: the hydrogen on oxygen", {O, AMMONIUM, O, OXIDE},
         {{0, 1}, {1, 2, 2}, {1, 3}}, {{1, 1}, {3, -1}}, -1, 21},
        {"copper(I) ion", {el("Cu")}, {}, {{0, 1}}, 0, 97},
        {"copper(II) ion", {el("Cu")}, {}, {{0, 2}}, 0, 98},
        {"iron(III) ion", {el("Fe")}, {}, {{0, 3}}, 0, 88},
        {"iron(II) ion", {el("Fe")}, {}, {{0, 2}}, 0, 87},
        {"1,2-dimethylpyrazolium: carbon across from both nitrogens", {C, AMMONIUM, C, C, C, N, C},
         {{0, 1}, {1, 2, 2}, {2, 3}, {3, 4, 2}, {4, 5}, {5, 1}, {5, 6}}, {{1, 1}}, 3, 64},
        {"1,3-dimethyl-1,2,3-triazolium: nitrogen beside both", {C, N, C, C, AMMONIUM, C, N},
         {{0, 1}, {1, 2}, {2, 3, 2}, {3, 4}, {4, 5}, {4, 6, 2}, {6, 1}}, {{4, 1}}, 6, 65},
    });
}

// Rarer groups, each decided by MMFF94's published rules (and where they are
// silent as RDKit types them), in both numberings.
TEST(MmffTypes, RarerGroupsByTheRules)
{
    const ModelAtom CARBOCATION = el("C", 30), AMIDE_ANION = el("N", 77);
    // Imidazo[2,1-b]thiazolium: its bridgehead nitrogen lies in the cationic
    // ring and in the thiazole, whichever of the two the ring list names first.
    const std::vector<ModelAtom> fused = {C, AMMONIUM, C, C, N, C, C, S, C};
    const std::vector<ModelBond> fused_bonds = {{0, 1}, {1, 2}, {2, 3, 2}, {3, 4}, {4, 5}, {5, 6, 2},
                                                {6, 7}, {7, 8}, {8, 1, 2}, {8, 4}};
    // The same ring system with an NH in place of the N-methyl and the
    // charge drawn on the bridgehead.
    const std::vector<ModelAtom> fused_nh = {N, C, C, AMMONIUM, C, C, S, C};
    const std::vector<ModelBond> fused_nh_bonds = {{0, 1}, {1, 2, 2}, {2, 3}, {3, 7, 2}, {3, 4},
                                                   {4, 5, 2}, {5, 6}, {6, 7}, {7, 0}};
    // 2-methyl-5-oxo-isoxazolinium-like ring: N-H beside a ring N+=C.
    const std::vector<ModelAtom> nnc = {O, C, C, AMMONIUM, C, N, O};
    const std::vector<ModelBond> nnc_bonds = {{0, 1, 2}, {1, 2}, {2, 3, 2}, {3, 4}, {3, 5}, {5, 6}, {6, 1}};
    check_mmff({
        {"imidazo[2,1-b]thiazolium: bridgehead nitrogen", fused, fused_bonds, {{1, 1}}, 4, 81},
        {"imidazo[2,1-b]thiazolium: charged nitrogen", fused, fused_bonds, {{1, 1}}, 1, 81},
        {"imidazo[2,1-b]thiazolium: carbon between the nitrogens", fused, fused_bonds, {{1, 1}}, 8, 80},
        {"imidazo[2,1-b]thiazolium, NH: the hydrogen on the azolium nitrogen", fused_nh,
         fused_nh_bonds, {{3, 1}}, -1, 36},
        {"N-H beside a ring N+=C (NN=C)", nnc, nnc_bonds, {{3, 1}}, 5, 10},
        {"N-H beside a ring N+=C: its hydrogen (HNNC)", nnc, nnc_bonds, {{3, 1}}, -6, 28},
        {"pyrazolinium: ring NH beside the N+=C (its torsions are NN=C's)", {C, C, AMMONIUM, C, N, C, C},
         {{0, 1}, {1, 2, 2}, {2, 3}, {2, 4}, {4, 5}, {5, 6}, {6, 1}}, {{2, 1}}, 4, 10},
        {"hydrazonium: NH beside N+=C", {C, N, AMMONIUM, C, C, C},
         {{0, 1}, {1, 2}, {2, 3}, {2, 4, 2}, {4, 5}}, {{2, 1}}, 1, 10},
        {"acylmethylene trimethylphosphorane: four-connected ylide phosphorus", {C, C, O, C, P, C, C, C},
         {{0, 1}, {1, 2, 2}, {1, 3}, {3, 4, 2}, {4, 5}, {4, 6}, {4, 7}}, {}, 4, 25},
        {"phosphaalkene: two-connected P=C", {C, P, C}, {{0, 1, 2}, {1, 2}}, {}, 1, 75},
        {"ring carbocation with two neighbours", {C, C, C, C, O, C, C, CARBOCATION},
         {{0, 1}, {1, 2, 2}, {2, 3}, {3, 4, 2}, {3, 5}, {5, 6, 2}, {6, 7}, {7, 1}}, {{7, 1}}, 7, 4},
        {"tert-butyl cation", {C, CARBOCATION, C, C}, {{0, 1}, {1, 2}, {1, 3}}, {{1, 1}}, 1, 2},
        {"ketenimine anion: terminal nitrogen", {C, C, AMIDE_ANION}, {{0, 1, 2}, {1, 2, 2}}, {{2, -1}},
         2, 8},
        {"diazomethane: terminal nitrogen stays the azide's", {C, AMMONIUM, el("N", 77)},
         {{0, 1, 2}, {1, 2, 2}}, {{1, 1}, {2, -1}}, 2, 47},
        {"methanesulfonyl azide: nitrogen on the sulfur", {C, S, O, O, N, AMMONIUM, AMIDE_ANION},
         {{0, 1}, {1, 2, 2}, {1, 3, 2}, {1, 4}, {4, 5, 2}, {5, 6, 2}}, {{5, 1}, {6, -1}}, 4, 9},
        {"acetonitrile oxide: the oxygen", {C, C, AMMONIUM, OXIDE}, {{0, 1}, {1, 2, 3}, {2, 3}},
         {{2, 1}, {3, -1}}, 3, 35},
        // Imidazo[5,1-b]thiadiazolium-ide: the imidazolide ring makes the
        // fused carbon 78, the thiadiazolium ring 80; two rings that type it
        // otherwise make it 78, whichever the ring list names first.
        {"fused carbon between an azolium N+ and a ring N-", {S, N, C, AMIDE_ANION, C, AMMONIUM, C, C},
         {{2, 7, 2}, {7, 5}, {5, 1}, {1, 6, 2}, {6, 0}, {0, 4}, {4, 3}, {3, 2}, {4, 5, 2}}, {{5, 1}, {3, -1}}, 4,
         78},
        {"amidine beside a nitrone N+ (as the published suite types it)", {N, C, AMMONIUM, C, OXIDE},
         {{0, 1}, {1, 2, 2}, {2, 3}, {2, 4}}, {{2, 1}, {4, -1}}, 0, 40},
    });
}

// Nitrogens beside a ring N+=C or with two oxygens, by the rules and, where
// they are silent, as RDKit types them.
TEST(MmffTypes, NitrogensBesideCationsAndOxides)
{
    // 2-substituted 1-methylpyridinium: the nitrogen on C2 carries the group.
    const std::vector<ModelAtom> pyridinium = {AMMONIUM, C, C, C, C, C, C, N};
    const std::vector<ModelBond> ring = {{0, 1, 2}, {1, 2}, {2, 3, 2}, {3, 4}, {4, 5, 2}, {5, 0}, {0, 6}, {1, 7}};
    auto with = [&](std::vector<ModelAtom> more, std::vector<ModelBond> bonds) {
        std::vector<ModelAtom> atoms = pyridinium;
        atoms.insert(atoms.end(), more.begin(), more.end());
        std::vector<ModelBond> all = ring;
        all.insert(all.end(), bonds.begin(), bonds.end());
        return std::make_pair(atoms, all);
    };
    const auto amide = with({C, O, C}, {{7, 8}, {8, 9, 2}, {8, 10}});
    const auto sulfonamide = with({S, O, O, C}, {{7, 8}, {8, 9, 2}, {8, 10, 2}, {8, 11}});
    const auto amine = with({}, {});
    // Protonated pyrazolo[1,5-a]pyrimidine: the fused carbon between the
    // bridgehead nitrogen and the iminium N+ of the ring that is not aromatic.
    const std::vector<ModelAtom> fused = {C, C, N, N, C, C, C, AMMONIUM, C, el("H")};
    const std::vector<ModelBond> fused_bonds = {{0, 1}, {1, 2, 2}, {2, 3}, {3, 4}, {4, 5, 2}, {5, 6},
                                                {6, 7, 2}, {7, 8}, {8, 0, 2}, {8, 3}, {7, 9}};
    check_mmff({
        {"acetamide nitrogen on a pyridinium's C2 (an amide's)", amide.first, amide.second, {{0, 1}}, 7, 10},
        {"sulfonamide nitrogen on a pyridinium's C2", sulfonamide.first, sulfonamide.second, {{0, 1}}, 7, 43},
        {"amino nitrogen on a pyridinium's C2 (NC=N)", amine.first, amine.second, {{0, 1}}, 7, 40},
        {"protonated pyrazolo[1,5-a]pyrimidine: fused carbon", fused, fused_bonds, {{7, 1}}, 8, 80},
        {"nitronic ester nitrogen (a nitrone's)", {C, C, AMMONIUM, OXIDE, O, C},
         {{0, 1}, {1, 2, 2}, {2, 3}, {2, 4}, {4, 5}}, {{2, 1}, {3, -1}}, 2, 67},
        {"nitronate anion nitrogen (a nitro group's)", {C, C, AMMONIUM, OXIDE, OXIDE},
         {{0, 1}, {1, 2, 2}, {2, 3}, {2, 4}}, {{2, 1}, {3, -1}, {4, -1}}, 2, 45},
        // N+=O beside an ether oxygen: an N-oxide's nitrogen, neither an
        // amine's nor a nitro group's; a nitro group drawn N-OH stays one.
        {"N+=O beside a ring oxygen", {O, AMMONIUM, C, C, C, O}, {{0, 1, 2}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 1}},
         {{1, 1}}, 1, 67},
        {"N+=O beside an ether oxygen", {C, C, AMMONIUM, O, O, C}, {{0, 1}, {1, 2}, {2, 3, 2}, {2, 4}, {4, 5}},
         {{2, 1}}, 2, 67},
        {"nitro group drawn with N-OH", {C, AMMONIUM, O, O}, {{0, 1}, {1, 2, 2}, {1, 3}}, {{1, 1}}, 1, 45},
        // Not the N-oxide of an aromatic ring (69): an amine's nitrogen.
        {"dimethylaminoxide anion nitrogen", {C, N, C, OXIDE}, {{0, 1}, {1, 2}, {1, 3}}, {{3, -1}}, 1, 8},
        {"piperidine nitroxide radical nitrogen", {N, C, C, C, C, C, O},
         {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 0}, {0, 6}}, {{6, 0}}, 0, 8},
    });
}

// An amine on an aromatic ring's N+ and the carbon beside a bridgehead N+
// take one type in every Kekule structure the ring is drawn in, and in
// either numbering: the ring's double bond is the ring's, so the amine is a
// plain amine (8, its hydrogen 23), as the suite types one on an aromatic
// ring nitrogen; the carbon between the two nitrogens of an imidazolium
// ring that a six-membered ring shares is the ring's N-C-N carbon (80).
TEST(MmffTypes, AmineOnARingCationAndBridgeheadAzoliumInEveryKekuleStructure)
{
    // N-aminopyrimidinium and N-aminopyridinium: the amine N (0), the ring
    // N+ (1), then C6, C5, C4, N3 or C3, C2 (2 to 6); drawn with N1+=C6 or
    // with N1+=C2.
    auto amino_azinium = [](const ModelAtom& three, bool n1_c6) {
        std::vector<ModelBond> bonds = {{0, 1}};
        const std::vector<ModelBond> doubles =
            n1_c6 ? std::vector<ModelBond>{{1, 2, 2}, {2, 3}, {3, 4, 2}, {4, 5}, {5, 6, 2}, {6, 1}}
                  : std::vector<ModelBond>{{1, 2}, {2, 3, 2}, {3, 4}, {4, 5, 2}, {5, 6}, {6, 1, 2}};
        bonds.insert(bonds.end(), doubles.begin(), doubles.end());
        return std::make_pair(std::vector<ModelAtom>{N, AMMONIUM, C, C, C, three, C}, bonds);
    };
    // Imidazo[1,2-a]pyridinium: methyl (0), N1 (1), C2 (2), C3 (3), the
    // bridgehead N4+ (4), C5 to C8 (5 to 8) and the fused C8a (9), drawn with
    // N4+=C5 or with N4+=C8a.
    const std::vector<ModelAtom> bridged = {C, N, C, C, AMMONIUM, C, C, C, C, C};
    const std::vector<ModelBond> n4_c5 = {{0, 1}, {1, 2}, {2, 3, 2}, {3, 4}, {4, 5, 2}, {5, 6},
                                          {6, 7, 2}, {7, 8}, {8, 9, 2}, {9, 1}, {4, 9}};
    const std::vector<ModelBond> n4_c8a = {{0, 1}, {1, 2}, {2, 3, 2}, {3, 4}, {4, 5}, {5, 6, 2},
                                           {6, 7}, {7, 8, 2}, {8, 9}, {9, 1}, {4, 9, 2}};
    std::deque<std::string> names;
    auto named = [&names](const std::string& text) {
        names.push_back(text);
        return names.back().c_str();
    };
    std::vector<MmffCase> cases;
    for (const bool n1_c6 : {true, false}) {
        const std::string drawn = n1_c6 ? " (drawn N1+=C6)" : " (drawn N1+=C2)";
        for (const auto& [ring, three] : {std::make_pair("1-aminopyrimidinium", N), std::make_pair("1-aminopyridinium", C)}) {
            const auto [atoms, bonds] = amino_azinium(three, n1_c6);
            const std::string name = ring;
            cases.push_back({named(name + ": amine nitrogen" + drawn), atoms, bonds, {{1, 1}}, 0, 8});
            cases.push_back({named(name + ": the amine's hydrogen" + drawn), atoms, bonds, {{1, 1}}, -1, 23});
            cases.push_back({named(name + ": ring N+" + drawn), atoms, bonds, {{1, 1}}, 1, 58});
        }
    }
    for (const auto& [drawn, bonds] : {std::make_pair(" (drawn N4+=C5)", n4_c5), std::make_pair(" (drawn N4+=C8a)", n4_c8a)}) {
        const std::string name = "imidazo[1,2-a]pyridinium";
        cases.push_back({named(name + ": fused carbon" + drawn), bridged, bonds, {{4, 1}}, 9, 80});
        cases.push_back({named(name + ": bridgehead N+" + drawn), bridged, bonds, {{4, 1}}, 4, 81});
        cases.push_back({named(name + ": N-methyl nitrogen" + drawn), bridged, bonds, {{4, 1}}, 1, 81});
        cases.push_back({named(name + ": six-ring carbon" + drawn), bridged, bonds, {{4, 1}}, 6, 37});
    }
    check_mmff(cases);
}

// The typer gives an MMFF94 type outside the published table only where the
// table has none for the atom, and a skeleton that the quick typer types
// (a carbocation, a radical, a carbanion without their hydrogens) gets none.
TEST(MmffTypes, NoTypeOutsideThePublishedTable)
{
    struct Allowed {
        int z, type;
        bool allowed;
    };
    const Allowed table[] = {{6, 2, true},     {6, 108, false}, {6, 109, false}, {6, 110, false},
                             {6, 111, false},  {7, 83, false},  {7, 86, false},  {34, 114, true},
                             {6, 114, false},  {1, 107, true},  {5, 105, true},  {53, 103, true},
                             {26, 312, true},  {6, 312, false}, {8, 102, true},  {13, 112, true}};
    for (const Allowed& a : table)
        EXPECT_EQ(AtomTyper::mmff_type_allowed(a.z, a.type), a.allowed) << a.z << " " << a.type;
    for (const int mmx : {29, 30, 48}) {
        auto model = build_model({C, el("C", mmx), C, C}, {{0, 1}, {1, 2}, {1, 3}});
        Atom& m = model->atom;
        m.set_formal_charge(1, mmx == 30 ? 1 : mmx == 48 ? -1 : 0);
        m.atomtyper->type();
        for (int i = 0; i < m.get_natom(); ++i)
            EXPECT_TRUE(AtomTyper::mmff_type_allowed(m.get_atomnum(i), m.get_mmff_type(i)))
                << "MMX " << mmx << ", atom " << i << ": " << m.get_mmff_type(i);
    }
}
