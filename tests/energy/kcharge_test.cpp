// Partial charges of MMFF94 (formal-charge groups, sharing, bond
// increments; against RDKit's MMFF94 for whole molecules), MMX (bond
// dipoles, type-66 and ionic rules, per-type charges), Gasteiger charges of
// OPLS united atom, user charges and the kept sigma charges.

#include "energy/bonds.h"
#include "energy/derivs.h"
#include "energy/gastype.h"
#include "energy/partial_charges.h"
#include "model/atomflags.h"
#include "perception/atomtyper.h"
#include "tests/checks/mmff_suite.h"
#include "tests/checks/v2000_reader.h"
#include "tests/energy/term_kit.h"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

namespace {

// A molecule of the kit with its bond list (lengths as given) and its charges.
struct ChargeRun {
    ChargeRun(const std::string& params, const std::vector<KitAtom>& atoms,
              const std::vector<ModelBond>& bonds, const std::vector<std::pair<int, int>>& user = {},
              double length = 1.4)
        : kit(params)
    {
        kit.build(atoms, bonds);
        // As a calculation makes the field's copy live (listing the MMFF94 rows).
        const Field code = kit.forcefield().field();
        kit.parameters().save_parameters(code);
        kit.parameters().get_parameters(code);
        for (const auto& [i, q] : user)
            kit.atom().add_user_charge(i, q);
        list = std::make_unique<Bonds>(&kit.atom(), &kit.parameters(), &kit.forcefield(),
                                       kit.derivs.get(), &kit.fixed, kit.logname);
        list->get_bonds();
        for (int n = 0; n < list->get_nbnd(); ++n)
            list->set_bl(n, length);
        charges = std::make_unique<PartialCharges>(&kit.atom(), &kit.parameters(),
                                                   &kit.forcefield(), list.get());
        charges->kcharge();
    }
    double q(int i) { return kit.atom().get_charge(i); }
    double formal(int i) { return charges->get_formal_charge(i); }
    // Every kept charge equals the charge kcharge left.
    void expect_kept()
    {
        for (int i = 0; i < kit.atom().get_natom(); ++i)
            EXPECT_EQ(charges->get_sigma_charge(i), q(i)) << i;
    }
    TermFixture kit;
    std::unique_ptr<Bonds> list;
    std::unique_ptr<PartialCharges> charges;
};

KitAtom at(const std::string& symbol, int type, double x = 0.0, int flags = 0, int mmx = 0)
{
    return {symbol, x, 0.3 * x, 0.0, type, flags, mmx};
}

// MMFF94 types of the group rules; mmffchrg rows give the sharing factor
// and the formal charge (the formal charge of type 32 may be replaced).
std::string mmff_params(const std::string& type32 = "0.5 -0.5", const std::string& extra = "")
{
    std::string t = "forcefield MMFF94\n";
    t += atom_record(1, "C", 6, 12.0, 4, 4, 1) + atom_record(2, "C", 6, 12.0, 3, 3, 2) +
         atom_record(5, "H", 1, 1.008, 1, 1, 5) + atom_record(7, "O", 8, 16.0, 1, 2, 7) +
         atom_record(18, "S", 16, 32.06, 4, 4, 18) + atom_record(25, "P", 15, 30.97, 4, 4, 25) +
         atom_record(32, "O", 8, 16.0, 1, 1, 32) + atom_record(41, "C", 6, 12.0, 3, 3, 41) +
         atom_record(45, "N", 7, 14.0, 3, 3, 45) + atom_record(72, "S", 16, 32.06, 1, 1, 72) +
         atom_record(73, "S", 16, 32.06, 3, 3, 73) + atom_record(80, "C", 6, 12.0, 3, 3, 80) +
         atom_record(81, "N", 7, 14.0, 3, 3, 81) + atom_record(109, "C", 6, 12.0, 3, 3, 2) +
         atom_record(110, "C", 6, 12.0, 3, 4, 1) + atom_record(350, "Zn", 30, 65.4, 4, 4, 350) +
         atom_record(37, "C", 6, 12.0, 3, 3, 37) + atom_record(42, "N", 7, 14.0, 1, 2, 42) +
         atom_record(60, "C", 6, 12.0, 1, 2, 60) + atom_record(61, "N", 7, 14.0, 2, 2, 61) +
         atom_record(76, "N", 7, 14.0, 2, 3, 76);
    t += "mmffchrg 32 -0.7 " + type32 + "\n";
    t += "mmffchrg 18 -0.1 0.0 1.0\n"  // a formal charge that sulfur never keeps
         "mmffchrg 72 -0.5 0.5 -0.5\n"
         "mmffchrg 81 -0.5 0.0 0.5\n"
         "mmffchrg 109 0.0 0.0 1.0\n"
         "mmffchrg 110 0.0 0.25 -1.0\n"
         "mmffchrg 350 0.0 0.3 2.0\n"
         "mmffchrg 61 0.0 0.0 0.0\n"
         "mmffchrg 76 -0.5 0.0 -0.25\n";
    return t + extra;
}

}  // namespace

// ---- MMFF94 formal charges and their sharing ----

TEST(KchargeMmff, CarboxylateSharesItsChargeOverBothOxygens)
{
    // C41 with a single- and a double-bonded O32 and a methyl carbon.
    ChargeRun r(mmff_params(), {at("C", 41), at("O", 32, 1), at("O", 32, 2), at("C", 1, 3)},
                {{0, 1, 1}, {0, 2, 2}, {0, 3}});
    EXPECT_DOUBLE_EQ(r.formal(1), -0.5);
    EXPECT_DOUBLE_EQ(r.formal(2), -0.5);
    // (1 - M u) q0 on each oxygen; the carbon takes u q0 of both.
    EXPECT_DOUBLE_EQ(r.q(1), -0.25);
    EXPECT_DOUBLE_EQ(r.q(2), -0.25);
    EXPECT_DOUBLE_EQ(r.q(0), -0.5);
    EXPECT_DOUBLE_EQ(r.q(3), 0.0);
    r.expect_kept();
}

struct GroupCase {
    const char* what;
    std::vector<KitAtom> atoms;
    std::vector<ModelBond> bonds;
    std::vector<double> formal;  // of every atom, after the charges are made
};

TEST(KchargeMmff, FormalChargeGroups)
{
    const std::vector<GroupCase> cases = {
        {"nitro: two O32 on nitrogen", {at("N", 45), at("O", 32, 1), at("O", 32, 2)},
         {{0, 1, 1}, {0, 2, 2}}, {0, 0, 0}},
        {"one O32 on a type-7 centre", {at("O", 7), at("O", 32, 1)}, {{0, 1}}, {0, -1}},
        {"one O32 on a carbon", {at("C", 1), at("O", 32, 1)}, {{0, 1}}, {0, 0}},
        // No charge stated: a sulfonyl radical, typed as the sulfinate its
        // bonds resemble, is no anion.
        {"two double-bonded O32 on type 73", {at("S", 73), at("O", 32, 1), at("O", 32, 2)},
         {{0, 1, 2}, {0, 2, 2}}, {0, 0, 0}},
        {"two double-bonded O32 on phosphorus", {at("P", 25), at("O", 32, 1), at("O", 32, 2)},
         {{0, 1, 2}, {0, 2, 2}}, {0, -0.5, -0.5}},
        {"sulfone: two double-bonded O32 on sulfur", {at("S", 18), at("O", 32, 1), at("O", 32, 2)},
         {{0, 1, 2}, {0, 2, 2}}, {0, 0, 0}},
        {"sulfonate: three O32, one single", {at("S", 18), at("O", 32, 1), at("O", 32, 2),
                                              at("O", 32, 3)},
         {{0, 1, 1}, {0, 2, 2}, {0, 3, 2}}, {0, -1.0 / 3, -1.0 / 3, -1.0 / 3}},
        {"one S72 on carbon", {at("C", 1), at("S", 72, 1)}, {{0, 1}}, {0, -1}},
        {"one S72 on phosphorus", {at("P", 25), at("S", 72, 1)}, {{0, 1}}, {0, 0}},
        {"two S72 on carbon", {at("C", 41), at("S", 72, 1), at("S", 72, 2)}, {{0, 1}, {0, 2, 2}},
         {0, -0.5, -0.5}},
        {"amidinium: N81-C80-N81", {at("N", 81), at("C", 80, 1), at("N", 81, 2)},
         {{0, 1}, {1, 2, 2}}, {0.5, 0, 0.5}},
        {"N81 pair without a type-80 carbon: the one of bond order sum 4 keeps the charge",
         {at("N", 81), at("C", 1, 1), at("C", 2, 2), at("N", 81, 3)}, {{0, 1}, {0, 2, 2}, {0, 3}},
         {1, 0, 0, 0}},
        {"allyl anion: C110-C2=C2", {at("C", 110), at("C", 2, 1), at("C", 2, 2)},
         {{0, 1}, {1, 2, 2}}, {-0.5, 0, -0.5}},
        {"allyl cation: C109-C2=C2", {at("C", 109), at("C", 2, 1), at("C", 2, 2)},
         {{0, 1}, {1, 2, 2}}, {0.5, 0, 0.5}},
        {"C110 without a valency-3 path", {at("C", 110), at("C", 1, 1)}, {{0, 1}}, {-1, 0}},
        {"diazonium: C37-N61#N42", {at("C", 37), at("N", 61, 1), at("N", 42, 2)},
         {{0, 1}, {1, 2, 3}}, {0, 1, 0}},
        {"isonitrile: C1-N61#C60", {at("C", 1), at("N", 61, 1), at("C", 60, 2)},
         {{0, 1}, {1, 2, 3}}, {0, 0, 0}},
        {"thiophosphate: S72 and O32 on phosphorus", {at("P", 25), at("S", 72, 1), at("O", 32, 2)},
         {{0, 1}, {0, 2, 2}}, {0, -0.5, -0.5}},
        {"imidazolate: two N76 in the ring", {at("N", 76), at("C", 37, 1), at("N", 76, 2),
                                              at("C", 37, 3), at("C", 37, 4)},
         ring_bonds({0, 1, 2, 3, 4}, {1, 2, 1, 2, 1}), {-0.5, 0, -0.5, 0, 0}},
        {"triazolate: three N76 in the ring", {at("N", 76), at("N", 76, 1), at("N", 76, 2),
                                               at("C", 37, 3), at("C", 37, 4)},
         ring_bonds({0, 1, 2, 3, 4}, {1, 2, 1, 2, 1}), {-1.0 / 3, -1.0 / 3, -1.0 / 3, 0, 0}},
        {"tetrazolate: four N76 in the ring", {at("N", 76), at("N", 76, 1), at("N", 76, 2),
                                               at("N", 76, 3), at("C", 37, 4)},
         ring_bonds({0, 1, 2, 3, 4}, {1, 2, 1, 2, 1}), {-0.25, -0.25, -0.25, -0.25, 0}},
    };
    for (const GroupCase& c : cases) {
        ChargeRun r(mmff_params(), c.atoms, c.bonds);
        for (size_t i = 0; i < c.formal.size(); ++i)
            EXPECT_NEAR(r.formal(static_cast<int>(i)), c.formal[i], 1e-15) << c.what << " " << i;
        r.expect_kept();
    }
}

// MMFF94 has no type for a sulfonium or a carbocation: when the types'
// formal charges miss the charge the structure states, such an atom keeps
// the charge stated on it. Groups drawn with separated charges keep their
// types' charges, and a nitrile oxide's N+ balances its oxide oxygen; an
// ylide's N- carries the same charges drawn N=S or N=P as drawn S+ N-; a
// sulfinate's oxygens share the anion stated on the group, which a sulfonyl
// radical lacks.
TEST(KchargeMmff, StatedIonsThatNoTypeCarriesKeepTheirCharge)
{
    struct StatedCase {
        GroupCase group;
        std::vector<std::pair<int, int>> stated;  // atom, formal charge of the structure
        double total;                             // the molecule's charge
    };
    const std::string extra = atom_record(17, "S", 16, 32.06, 3, 3, 17) +
                              atom_record(35, "O", 8, 16.0, 1, 1, 35) + "mmffchrg 35 -0.456 0.5 -1.0\n" +
                              atom_record(62, "N", 7, 14.0, 2, 2, 62) + "mmffchrg 62 -0.125 0.25 -1.0\n" +
                              atom_record(6, "O", 8, 16.0, 2, 2, 6);
    const std::vector<StatedCase> cases = {
        {{"trimethylsulfonium", {at("S", 17), at("C", 1, 1), at("C", 1, 2), at("C", 1, 3)},
          {{0, 1}, {0, 2}, {0, 3}}, {1, 0, 0, 0}},
         {{0, 1}}, 1},
        {{"allyl cation typed as an alkene", {at("C", 2), at("C", 2, 1), at("C", 2, 2)},
          {{0, 1}, {1, 2, 2}}, {1, 0, 0}},
         {{0, 1}}, 1},
        {{"sulfone drawn with S2+ and double bonds: neutral", {at("S", 18), at("O", 32, 1), at("O", 32, 2)},
          {{0, 1, 2}, {0, 2, 2}}, {0, 0, 0}},
         {{0, 2}}, 0},
        {{"sulfoxide drawn as S+ O-: no sulfonium", {at("S", 17), at("O", 32, 1), at("C", 1, 2), at("C", 1, 3)},
          {{0, 1}, {0, 2}, {0, 3}}, {0, 0, 0, 0}},
         {{0, 1}, {1, -1}}, 0},
        {{"acetonitrile oxide", {at("C", 1), at("N", 61, 1), at("O", 35, 2)}, {{0, 1, 3}, {1, 2}}, {0, 1, -1}},
         {{1, 1}, {2, -1}}, 0},
        {{"fulminate: the carbon's anion beside a nitrile oxide's N+", {at("C", 60), at("N", 61, 1), at("O", 35, 2)},
          {{0, 1, 3}, {1, 2}}, {-1, 1, -1}},
         {{0, -1}, {1, 1}, {2, -1}}, -1},
        {{"nitronate: the anion shared by both oxygens", {at("C", 2), at("N", 45, 1), at("O", 32, 2), at("O", 32, 3)},
          {{0, 1, 2}, {1, 2}, {1, 3}}, {0, 0, -0.5, -0.5}},
         {{1, 1}, {2, -1}, {3, -1}}, -1},
        {{"nitro group drawn with separated charges: neutral", {at("C", 1), at("N", 45, 1), at("O", 32, 2), at("O", 32, 3)},
          {{0, 1}, {1, 2, 2}, {1, 3}}, {0, 0, 0, 0}},
         {{1, 1}, {3, -1}}, 0},
        {{"sulfinate drawn S(=O)O-", {at("C", 1), at("S", 73, 1), at("O", 32, 2), at("O", 32, 3)},
          {{0, 1}, {1, 2, 2}, {1, 3}}, {0, 0, -0.5, -0.5}},
         {{3, -1}}, -1},
        {{"sulfinate drawn S-(=O)=O", {at("C", 1), at("S", 73, 1), at("O", 32, 2), at("O", 32, 3)},
          {{0, 1}, {1, 2, 2}, {1, 3, 2}}, {0, 0, -0.5, -0.5}},
         {{1, -1}}, -1},
        {{"sulfonyl radical drawn S(=O)=O: neutral", {at("C", 1), at("S", 73, 1), at("O", 32, 2), at("O", 32, 3)},
          {{0, 1}, {1, 2, 2}, {1, 3, 2}}, {0, 0, 0, 0}},
         {}, 0},
        {{"protonated nitro group: the N+ keeps its charge", {at("C", 1), at("N", 45, 1), at("O", 32, 2), at("O", 6, 3)},
          {{0, 1}, {1, 2, 2}, {1, 3}}, {0, 1, 0, 0}},
         {{1, 1}}, 1},
        {{"sulfilimine drawn N=S: the sulfur balances the N-", {at("S", 17), at("C", 1, 1), at("C", 1, 2), at("N", 62, 3), at("C", 1, 4)},
          {{0, 1}, {0, 2}, {0, 3, 2}, {3, 4}}, {1, 0, 0, -1, 0}},
         {}, 0},
        {{"sulfilimine drawn S+ N-", {at("S", 17), at("C", 1, 1), at("C", 1, 2), at("N", 62, 3), at("C", 1, 4)},
          {{0, 1}, {0, 2}, {0, 3}, {3, 4}}, {1, 0, 0, -1, 0}},
         {{0, 1}, {3, -1}}, 0},
        {{"iminophosphorane drawn P=N", {at("P", 25), at("C", 1, 1), at("C", 1, 2), at("C", 1, 3), at("N", 62, 4), at("C", 1, 5)},
          {{0, 1}, {0, 2}, {0, 3}, {0, 4, 2}, {4, 5}}, {1, 0, 0, 0, -1, 0}},
         {}, 0},
    };
    for (const StatedCase& c : cases) {
        ChargeRun r(mmff_params("0.5 -0.5", extra), c.group.atoms, c.group.bonds);
        for (const auto& [i, q] : c.stated)
            r.kit.atom().set_formal_charge(i, q);
        r.charges->kcharge();
        double sum = 0.0;
        for (size_t i = 0; i < c.group.formal.size(); ++i) {
            EXPECT_NEAR(r.formal(static_cast<int>(i)), c.group.formal[i], 1e-15) << c.group.what << " " << i;
            sum += r.q(static_cast<int>(i));
        }
        EXPECT_NEAR(sum, c.total, 1e-12) << c.group.what;
    }
}

TEST(KchargeMmff, TypeWithoutFormalChargeIsNeverGrouped)
{
    ChargeRun r(mmff_params("0.5 0.0"), {at("C", 41), at("O", 32, 1), at("O", 32, 2)},
                {{0, 1, 1}, {0, 2, 2}});
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(r.formal(i), 0.0);
        EXPECT_EQ(r.q(i), 0.0);
    }
}

TEST(KchargeMmff, OnlyNegativeFormalChargesAreSharedWithNeighbours)
{
    // The N81 pair keeps its positive charge; the allyl anion's ends give
    // u(110) q0 to their neighbour, a metal keeps its whole formal charge.
    ChargeRun cation(mmff_params(), {at("N", 81), at("C", 80, 1), at("N", 81, 2)},
                     {{0, 1}, {1, 2, 2}});
    EXPECT_DOUBLE_EQ(cation.q(0), 0.5);
    EXPECT_DOUBLE_EQ(cation.q(1), 0.0);
    ChargeRun anion(mmff_params(), {at("C", 110), at("C", 2, 1), at("C", 2, 2)},
                    {{0, 1}, {1, 2, 2}});
    // M = 3 ligands of type 110, u = 0.25; type 2 has no sharing factor.
    EXPECT_DOUBLE_EQ(anion.q(0), (1.0 - 3 * 0.25) * -0.5);
    EXPECT_DOUBLE_EQ(anion.q(1), 0.25 * -0.5);
    ChargeRun metal(mmff_params(), {at("Zn", 350), at("O", 32, 1), at("C", 1, 2)},
                    {{0, 1}, {1, 2}});
    EXPECT_DOUBLE_EQ(metal.q(0), 2.0 + 0.5 * metal.formal(1));
}

TEST(KchargeMmff, SulfurAndPhosphorusNeverKeepAFormalChargeOfTheirOwn)
{
    ChargeRun r(mmff_params(), {at("S", 18), at("C", 1, 1)}, {{0, 1}});
    EXPECT_EQ(r.formal(0), 0.0);
    EXPECT_EQ(r.q(0), 0.0);
}

TEST(KchargeMmff, BondIncrementPassesFromTheSmallerTypeAndEqualTypesToTheFirstAtom)
{
    const std::string rows = "bndchrg 1 5 0.1\nbndchrg 1 1 0.05\n";
    // H first: the carbon (type 1 < 5) still loses the increment.
    ChargeRun ch(mmff_params("0.5 -0.5", rows), {at("H", 5), at("C", 1, 1)}, {{0, 1}});
    EXPECT_DOUBLE_EQ(ch.q(1), -0.1);
    EXPECT_DOUBLE_EQ(ch.q(0), 0.1);
    // Equal types: the bond's second atom (the higher index) loses it.
    ChargeRun cc(mmff_params("0.5 -0.5", rows), {at("C", 1), at("C", 1, 1)}, {{1, 0}});
    EXPECT_DOUBLE_EQ(cc.q(0), 0.05);
    EXPECT_DOUBLE_EQ(cc.q(1), -0.05);
    // No row: nothing, and no fall-back.
    ChargeRun none(mmff_params("0.5 -0.5", rows), {at("C", 1), at("O", 7, 1)}, {{0, 1}});
    EXPECT_EQ(none.q(0), 0.0);
    EXPECT_EQ(none.q(1), 0.0);
    none.expect_kept();
}

TEST(KchargeMmff, UserChargeIsAddedAndTheLaterEntryWins)
{
    ChargeRun r(mmff_params("0.5 -0.5", "bndchrg 1 5 0.1\n"), {at("C", 1), at("H", 5, 1)},
                {{0, 1}}, {{0, 2}, {1, 3}, {1, 1}});
    EXPECT_DOUBLE_EQ(r.q(0), 2.0 - 0.1);
    EXPECT_DOUBLE_EQ(r.q(1), 1.0 + 0.1);
    r.expect_kept();
    // A second assignment starts again from the user charges.
    r.charges->kcharge();
    EXPECT_DOUBLE_EQ(r.q(0), 2.0 - 0.1);
    EXPECT_DOUBLE_EQ(r.q(1), 1.0 + 0.1);
}

namespace {

// The MMFF94 charges of the fixture molecules: RDKit's types and charges
// (tests/data/energy/mmff_charges.tsv, tools/make_mmff_charge_fixtures.py).
std::map<std::string, std::vector<std::pair<int, double>>> rdkit_charges()
{
    std::map<std::string, std::vector<std::pair<int, double>>> rows;
    std::istringstream in(fixture_text("mmff_charges.tsv"));
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream f(line);
        std::string name, atom, type, charge;
        std::getline(f, name, '\t');
        std::getline(f, atom, '\t');
        std::getline(f, type, '\t');
        std::getline(f, charge, '\t');
        rows[name].push_back({std::stoi(type), std::stod(charge)});
    }
    return rows;
}

}  // namespace

// Every molecule comes twice, the second time with its atoms reversed.
TEST(KchargeMmff, MoleculesMatchTheReferenceImplementationInAnyNumbering)
{
    const auto reference = rdkit_charges();
    std::ifstream sdf(QUARVEX_SOURCE_DIR "/tests/data/energy/mmff_charge_mols.sdf");
    ASSERT_TRUE(sdf);
    V2000Reader reader(sdf);
    int molecules = 0;
    while (true) {
        auto model = std::make_unique<TestModel>(Field::MMFF94);
        load_mmff94(*model);
        model->atom.nmolecule = 0;
        std::string name;
        if (!reader.read_record(model->atom, &name))
            break;
        ++molecules;
        const auto ref = reference.find(name);
        ASSERT_NE(ref, reference.end()) << name;
        Atom& m = model->atom;
        ASSERT_EQ(m.get_natom(), static_cast<int>(ref->second.size())) << name;
        model->atom.atomtyper->type();
        ASSERT_TRUE(mmff94_charges(*model)) << name;
        for (int i = 0; i < m.get_natom(); ++i) {
            EXPECT_EQ(m.get_type(i), ref->second[i].first) << name << " atom " << i + 1;
            EXPECT_NEAR(m.get_charge(i), ref->second[i].second, 5e-5) << name << " atom " << i + 1;
        }
    }
    EXPECT_EQ(molecules, static_cast<int>(reference.size()));
}

// ---- MMX ----

namespace {

std::string mmx_params(const std::string& extra = "")
{
    std::string t = "forcefield MMX\n";
    for (int type : {1, 2, 3, 5, 6, 11, 12, 16, 18, 25, 27, 30, 41, 42, 46, 48, 58, 66, 81})
        t += atom_record(type, "C", 6, 12.0, 4, 4, type);
    t += atom_record(350, "Zn", 30, 65.4, 4, 4, 350);
    return t + extra;
}

std::vector<KitAtom> mmx_atoms(const std::vector<int>& types, int flags = 0)
{
    std::vector<KitAtom> atoms;
    for (size_t i = 0; i < types.size(); ++i)
        atoms.push_back(at("C", types[i], 1.4 * static_cast<double>(i), flags, types[i]));
    return atoms;
}

}  // namespace

TEST(KchargeMmx, BondDipoleGivesChargesOfPointFourTwoMuOverLength)
{
    ChargeRun r(mmx_params("dipole 1 6 0.44\n"), mmx_atoms({6, 1}), {{0, 1}}, {}, 1.43);
    const double q = 0.42 * 0.44 / 1.43;
    // The atom of the smaller key type gains half.
    EXPECT_DOUBLE_EQ(r.q(1), q / 2.0);
    EXPECT_DOUBLE_EQ(r.q(0), -q / 2.0);
    r.expect_kept();
}

// The bond dipole of an oxygen's or sulfur's lone pair makes no charges (its
// charges overbound hydrogen bonds); the parent's other bonds make theirs as
// before. A nitrogen's lone pair keeps its dipole.
TEST(KchargeMmx, OnlyANitrogensLonePairBondDipoleMakesCharges)
{
    struct Case {
        const char* symbol;
        int type, number;
        bool charged;
    };
    for (const Case& c : {Case{"O", 6, 8, false}, Case{"S", 15, 16, false}, Case{"N", 8, 7, true}}) {
        const std::string type = std::to_string(c.type);
        std::string rows = atom_record(20, "LP", 104, 0.0001, 1, 1, 20);
        if (c.type != 6)
            rows += atom_record(c.type, c.symbol, c.number, 2.0 * c.number, 3, 3, c.type);
        rows += "dipole 1 " + type + " 0.44\ndipole " + type + " 20 0.6\n";
        const std::vector<KitAtom> atoms = {at(c.symbol, c.type, 0.0, 0, c.type), at("C", 1, 1.4, 0, 1),
                                            at("LP", 20, 2.8, 0, 20)};
        ChargeRun r(mmx_params(rows), atoms, {{0, 1}, {0, 2}}, {}, 1.43);
        const double q = 0.42 * 0.44 / 1.43;
        // The parent, of the smaller type, gains half of the lone pair's.
        const double lp = c.charged ? 0.42 * 0.6 / 1.43 : 0.0;
        EXPECT_DOUBLE_EQ(r.q(0), -q / 2.0 + lp / 2.0) << c.symbol;
        EXPECT_DOUBLE_EQ(r.q(1), q / 2.0) << c.symbol;
        EXPECT_DOUBLE_EQ(r.q(2), -lp / 2.0) << c.symbol;
        r.expect_kept();
    }
}

TEST(KchargeMmx, MetalIsKeyedAsThreeHundredAndAromaticCarbonAsTwo)
{
    ChargeRun metal(mmx_params("dipole 1 300 0.9\n"), mmx_atoms({350, 1}), {{0, 1}});
    EXPECT_DOUBLE_EQ(metal.q(1), 0.42 * 0.9 / 1.4 / 2.0);
    // Type 40 next to an oxygen is keyed as 2; next to a carbon of type 2 it is not.
    const std::string rows = atom_record(40, "C", 6, 12.0, 3, 3, 40) +
                             "dipole 2 6 0.5\ndipole 2 40 0.7\n";
    ChargeRun aryl(mmx_params(rows), mmx_atoms({40, 6}), {{0, 1}});
    EXPECT_DOUBLE_EQ(aryl.q(0), 0.42 * 0.5 / 1.4 / 2.0);
    ChargeRun ring(mmx_params(rows), mmx_atoms({40, 2}), {{0, 1}});
    EXPECT_DOUBLE_EQ(ring.q(1), 0.42 * 0.7 / 1.4 / 2.0);
}

TEST(KchargeMmx, PiBondsTakeOnlyThePiBondTable)
{
    const std::string dipole = "dipole 1 6 0.44\n";
    ChargeRun pi(mmx_params(dipole), mmx_atoms({6, 1}, PI_ATOM), {{0, 1}});
    EXPECT_EQ(pi.q(0), 0.0);
    EXPECT_EQ(pi.q(1), 0.0);
    ChargeRun row(mmx_params(dipole + "pibond 1 6 9.0 1.3 0.8 0.0 0.0\n"),
                  mmx_atoms({6, 1}, PI_ATOM), {{0, 1}});
    EXPECT_DOUBLE_EQ(row.q(1), 0.42 * 0.8 / 1.4 / 2.0);
}

TEST(KchargeMmx, TypeSixtySixCorrectionsAndIonicCharges)
{
    struct Case {
        const char* what;
        std::vector<int> types;
        std::vector<ModelBond> bonds;
        int atom;
        double q;
    };
    const std::vector<Case> cases = {
        {"66 on type 3", {66, 3}, {{0, 1}}, 0, -0.5},
        {"66 on type 18", {18, 66}, {{0, 1}}, 1, -0.33},
        {"16", {16}, {}, 0, 1.0},
        {"30", {30}, {}, 0, 1.0},
        {"58", {58}, {}, 0, 1.0},
        {"41 on carbon", {41, 1}, {{0, 1}}, 0, 1.0},
        {"41 on 42", {41, 42}, {{0, 1}}, 0, 0.0},
        {"42 on 41", {41, 42}, {{0, 1}}, 1, -1.0},
        {"46 single", {46, 1}, {{0, 1}}, 0, 1.0},
        {"46 triple", {46, 1}, {{0, 1, 3}}, 0, 0.0},
        {"27", {27}, {}, 0, -1.0},
        {"48", {48}, {}, 0, -1.0},
        {"81", {81}, {}, 0, -1.0},
        {"halide alone", {11}, {}, 0, -1.0},
        {"halide bonded", {11, 1}, {{0, 1}}, 0, 0.0},
        {"25 with six neighbours", {25, 12, 12, 12, 12, 12, 12},
         {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}}, 0, -1.0},
        {"25 with five neighbours", {25, 12, 12, 12, 12, 12},
         {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}}, 0, 0.0},
    };
    for (const Case& c : cases) {
        ChargeRun r(mmx_params(), mmx_atoms(c.types), c.bonds);
        EXPECT_DOUBLE_EQ(r.q(c.atom), c.q) << c.what;
        r.expect_kept();
    }
    // A pi atom gets no ionic charge.
    ChargeRun pi(mmx_params(), mmx_atoms({16}, PI_ATOM), {});
    EXPECT_EQ(pi.q(0), 0.0);
}

TEST(KchargeMmx, PerTypeChargeReplacesEverythingElse)
{
    ChargeRun r(mmx_params("dipole 1 6 0.44\ncharge 6 -0.3\n"), mmx_atoms({6, 1, 5}),
                {{0, 1}, {1, 2}}, {{0, 1}, {2, 1}});
    EXPECT_DOUBLE_EQ(r.q(0), -0.3);
    // No row for type 5: its user charge stands.
    EXPECT_DOUBLE_EQ(r.q(2), 1.0);
    EXPECT_DOUBLE_EQ(r.q(1), 0.42 * 0.44 / 1.4 / 2.0);
    r.expect_kept();
}

TEST(KchargeOther, MM3TakesPerTypeChargesAndKeepsUserCharges)
{
    const std::string params = "forcefield MM3-2000\n" + atom_record(1, "C", 6, 12.0, 4, 4, 1) +
                               atom_record(5, "H", 1, 1.008, 1, 1, 5) + "charge 1 0.2\n";
    ChargeRun r(params, {at("C", 1), at("H", 5, 1)}, {{0, 1}}, {{0, 1}, {1, -1}});
    EXPECT_DOUBLE_EQ(r.q(0), 0.2);
    EXPECT_DOUBLE_EQ(r.q(1), -1.0);
    r.expect_kept();
}

// ---- Gasteiger charges (OPLS united atom) ----

namespace {

std::string oplsua_params() { return "forcefield OPLSUA\n"; }

// The Gasteiger-Marsili transfer along one bond between atoms of
// electronegativity chi(q) = a + b q + c q^2; d is the divisor.
std::pair<double, double> diatomic(const double p[3], const double e[3], double divisor)
{
    double qp = 0.0;
    double chip = p[0];
    double chie = e[0];
    double f = 1.0;
    for (int pass = 0; pass < 6; ++pass) {
        f *= 0.5;
        const double dq = (chie - chip) / divisor * f;
        qp += dq;
        if (std::fabs(dq) >= 0.001) {
            chip = p[0] + p[1] * qp + p[2] * qp * qp;
            chie = e[0] - e[1] * qp + e[2] * qp * qp;
        }
        if (!(std::fabs(dq) > 0.001))
            break;
    }
    return {2.0 * qp, -2.0 * qp};
}

}  // namespace

TEST(Gasteiger, TableRowsOfTheMmxTypes)
{
    const auto& t = Gastchrg();
    EXPECT_EQ(t[0].type, 1);
    EXPECT_DOUBLE_EQ(t[0].a + t[0].b + t[0].c, 18.96);
    EXPECT_EQ(t[102].type, 103);
    EXPECT_DOUBLE_EQ(t[65].a, 14.18);   // type 66
    EXPECT_DOUBLE_EQ(t[37].c, 1.38);    // type 38
    EXPECT_DOUBLE_EQ(t[18].a, 0.0);     // type 19: none
    for (const Gastype& g : t)
        EXPECT_EQ(g.chi_plus, 0.0);
}

TEST(Gasteiger, BondsToHydrogenUseTheFixedDivisorOthersTheWeakerAtomsIon)
{
    const double o[3] = {14.18, 12.92, 1.39};
    const double h[3] = {7.17, 6.24, -0.56};
    const double c[3] = {7.98, 9.18, 1.8};
    ChargeRun oh(oplsua_params(), {at("O", 1, 0, 0, 6), at("H", 2, 1, 0, 21)}, {{0, 1}});
    const auto [qo, qh] = diatomic(o, h, 20.02);
    EXPECT_NEAR(oh.q(0), qo, 1e-14);
    EXPECT_NEAR(oh.q(1), qh, 1e-14);
    EXPECT_LT(qo, 0.0);
    ChargeRun oc(oplsua_params(), {at("O", 1, 0, 0, 6), at("C", 2, 1, 0, 1)}, {{0, 1}});
    const auto [qo2, qc] = diatomic(o, c, 18.96);
    EXPECT_NEAR(oc.q(0), qo2, 1e-14);
    EXPECT_NEAR(oc.q(1), qc, 1e-14);
    oc.expect_kept();
}

TEST(Gasteiger, MetalKeepsItsUserChargeAndTakesNoPart)
{
    // A zinc with user charge +2 bonded to an oxygen, and a user charge on
    // the oxygen, which the transfer replaces.
    ChargeRun r(oplsua_params(), {at("Zn", 1, 0, 0, 350), at("O", 2, 1, 0, 6)}, {{0, 1}},
                {{0, 2}, {1, -1}});
    EXPECT_EQ(r.q(0), 2.0);
    EXPECT_EQ(r.q(1), 0.0);
    r.expect_kept();
    // Repeated, the metal's charge is still the user's, not doubled again.
    r.charges->kcharge();
    EXPECT_EQ(r.q(0), 2.0);
}

TEST(Gasteiger, AtomsWithoutParametersKeepTheirStartAndTransferNothing)
{
    // A lone pair (type 20) on an oxygen, an atom of type 19 and of a type
    // beyond the table.
    ChargeRun r(oplsua_params(),
                {at("O", 1, 0, 0, 6), at("LP", 2, 1, 0, 20), at("Si", 3, 5, 0, 19),
                 at("C", 4, 9, 0, 150)},
                {{0, 1}}, {{2, 1}});
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(r.q(i), 0.0) << i;
    // A lone type-66 atom starts from -0.5 and keeps it: only the charge
    // moved between atoms is doubled, so that an ion keeps its charge.
    ChargeRun ion(oplsua_params(), {at("O", 1, 0, 0, 66)}, {});
    EXPECT_EQ(ion.q(0), -0.5);
}

TEST(Gasteiger, ChargeIsConservedAndIndependentOfNumbering)
{
    // Acetic acid with its MMX types; the reversed numbering gives each atom
    // the same charge.
    const std::vector<KitAtom> atoms = {at("C", 1, 0, 0, 1), at("C", 2, 1, 0, 3),
                                        at("O", 3, 2, 0, 7), at("O", 4, 3, 0, 6),
                                        at("H", 5, 4, 0, 21)};
    const std::vector<ModelBond> bonds = {{0, 1}, {1, 2, 2}, {1, 3}, {3, 4}};
    ChargeRun r(oplsua_params(), atoms, bonds);
    double total = 0.0;
    for (int i = 0; i < 5; ++i)
        total += r.q(i);
    EXPECT_NEAR(total, 0.0, 1e-14);
    EXPECT_LT(r.q(2), 0.0);
    EXPECT_GT(r.q(4), 0.0);
    std::vector<KitAtom> back(atoms.rbegin(), atoms.rend());
    std::vector<ModelBond> back_bonds;
    for (const ModelBond& b : bonds)
        back_bonds.push_back({4 - b.i, 4 - b.j, b.order});
    ChargeRun rb(oplsua_params(), back, back_bonds);
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(rb.q(4 - i), r.q(i), 1e-14) << i;
}
