// MMFF94's empirical bond and torsion rules, for bonds and torsions that the
// published tables have no row for: against RDKit's MMFF94 on the checked
// cases of the reference folder and on the fixture's cases
// (tests/data/energy/mmff_rule_cases.tsv, tools/make_mmff_rule_fixtures.py).

#include "energy/bonds.h"
#include "energy/derivs.h"
#include "energy/mmff_bond_rule.h"
#include "energy/torsions.h"
#include "model/fixed.h"
#include "perception/atomtyper.h"
#include "tests/checks/mmff_suite.h"
#include "tests/checks/v2000_reader.h"
#include "tests/energy/term_kit.h"
#include "tests/support/message_recorder.h"
#include "tests/support/refdata.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>

namespace {

std::vector<int> numbers(const std::string& text)
{
    std::vector<int> v;
    std::istringstream in(text);
    std::string piece;
    while (std::getline(in, piece, ','))
        v.push_back(std::stoi(piece));
    return v;
}

// One bond or torsion with RDKit's types and parameters; all zero for a
// torsion that RDKit drops.
struct RuleCase {
    std::string kind;
    std::string molecule;
    std::vector<int> atoms;
    std::vector<int> types;
    double values[3] = {0.0, 0.0, 0.0};
};

double number_or_zero(const std::string& text)
{
    try {
        return std::stod(text);
    } catch (...) {
        return 0.0;
    }
}

// Rows of kind, molecule, atoms, types, then the values from column `first`.
std::vector<RuleCase> read_cases(const std::string& text, int first)
{
    std::vector<RuleCase> cases;
    std::istringstream in(text);
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::istringstream fields(line);
        std::string field;
        while (std::getline(fields, field, '\t'))
            f.push_back(field);
        if (f.size() < 4)
            continue;
        RuleCase c;
        c.kind = f[0];
        c.molecule = f[1];
        c.atoms = numbers(f[2]);
        c.types = numbers(f[3]);
        for (int v = 0; v < 3 && first + v < static_cast<int>(f.size()); ++v)
            c.values[v] = number_or_zero(f[first + v]);
        cases.push_back(c);
    }
    return cases;
}

// One typed molecule of the fixture with its MMFF94 bond and torsion parameters.
struct RuleMolecule {
    std::unique_ptr<TestModel> model = std::make_unique<TestModel>(Field::MMFF94);
    std::unique_ptr<Derivs> derivs;
    Fixed fixed;
    std::unique_ptr<Bonds> bonds;
    std::unique_ptr<Torsions> torsions;
    bool assigned = false;

    void assign()
    {
        Atom& m = model->atom;
        use_mmff94_types(m);
        derivs = std::make_unique<Derivs>(m.get_natom());
        bonds = std::make_unique<Bonds>(&m, &model->parameters, &model->forcefield, derivs.get(),
                                        &fixed, "");
        bonds->get_bonds();
        assigned = bonds->kbond() == 1;
        torsions = std::make_unique<Torsions>(&m, &model->parameters, &model->forcefield,
                                              derivs.get(), bonds.get(), &fixed, "");
        torsions->get_torsions();
        torsions->ktorsion();
    }
};

std::map<std::string, std::unique_ptr<RuleMolecule>> rule_molecules()
{
    std::map<std::string, std::unique_ptr<RuleMolecule>> molecules;
    std::ifstream sdf(test_data_dir() + "/energy/mmff_rule_mols.sdf");
    V2000Reader reader(sdf);
    while (true) {
        auto molecule = std::make_unique<RuleMolecule>();
        load_mmff94(*molecule->model);
        molecule->model->atom.nmolecule = 0;
        std::string name;
        if (!reader.read_record(molecule->model->atom, &name))
            break;
        molecule->model->atom.atomtyper->type();
        molecule->assign();
        molecules[name] = std::move(molecule);
    }
    return molecules;
}

// Compares the case with our parameters. The rules are checked on RDKit's
// types: where our typing of the case's atoms differs, they take RDKit's and
// the molecule's name goes into *retyped.
void expect_case(RuleMolecule& molecule, const RuleCase& c, std::set<std::string>* retyped)
{
    Atom& m = molecule.model->atom;
    const std::string where = c.kind + " " + c.molecule + " " + std::to_string(c.atoms[0]);
    bool differs = false;
    for (size_t a = 0; a < c.atoms.size(); ++a)
        if (m.get_mmff_type(c.atoms[a]) != c.types[a]) {
            m.set_mmff_type(c.atoms[a], c.types[a]);
            differs = true;
        }
    if (differs) {
        retyped->insert(c.molecule);
        molecule.assign();
    }
    ASSERT_TRUE(molecule.assigned) << where;
    if (c.kind == "bond") {
        const int n = molecule.bonds->find_bond(c.atoms[0], c.atoms[1]);
        ASSERT_GE(n, 0) << where;
        EXPECT_NEAR(molecule.bonds->get_bk(n), c.values[0], 2e-6) << where;
        EXPECT_NEAR(molecule.bonds->get_bl(n), c.values[1], 2e-6) << where;
        return;
    }
    const Torsions& t = *molecule.torsions;
    for (int n = 0; n < t.get_ntor(); ++n) {
        const QUAD q = t.get_i14(n);
        const std::vector<int> forward{q.a, q.b, q.c, q.d}, backward{q.d, q.c, q.b, q.a};
        if (forward != c.atoms && backward != c.atoms)
            continue;
        EXPECT_NEAR(t.get_v1(n), c.values[0], 2e-6) << where;
        EXPECT_NEAR(t.get_v2(n), c.values[1], 2e-6) << where;
        EXPECT_NEAR(t.get_v3(n), c.values[2], 2e-6) << where;
        return;
    }
    // Torsions about a linear atom are not listed at all: RDKit drops them too.
    EXPECT_TRUE(c.values[0] == 0.0 && c.values[1] == 0.0 && c.values[2] == 0.0)
        << where << ": no such torsion";
}

// The molecules whose typing differs from RDKit's on the atoms of a case.
std::set<std::string> expect_cases(const std::vector<RuleCase>& cases)
{
    auto molecules = rule_molecules();
    std::set<std::string> retyped;
    for (const RuleCase& c : cases) {
        const auto found = molecules.find(c.molecule);
        EXPECT_NE(found, molecules.end()) << c.molecule;
        if (found != molecules.end())
            expect_case(*found->second, c, &retyped);
    }
    return retyped;
}

}  // namespace

TEST(MmffRules, CheckedCasesOfTheReferenceFolderAgreeWithRdkit)
{
    const std::string dir = reference_data_dir();
    std::ifstream in(dir + "/mmff94-rules/check_cases.tsv");
    if (dir.empty() || !in)
        GTEST_SKIP() << "no mmff94-rules in the reference folder";
    std::stringstream text;
    text << in.rdbuf();
    const std::vector<RuleCase> cases = read_cases(text.str(), 5);
    EXPECT_EQ(cases.size(), 63u);
    // Every case is typed as RDKit types it.
    EXPECT_EQ(expect_cases(cases), std::set<std::string>{});
}

TEST(MmffRules, BondsAndTorsionsWithoutRowsAgreeWithRdkit)
{
    const std::vector<RuleCase> cases = read_cases(fixture_text("mmff_rule_cases.tsv"), 4);
    int bonds = 0, torsions = 0;
    for (const RuleCase& c : cases)
        ++(c.kind == "bond" ? bonds : torsions);
    EXPECT_GE(bonds, 20);
    EXPECT_GE(torsions, 20);
    EXPECT_EQ(expect_cases(cases), std::set<std::string>{});
}

// Carbon dioxide's C=O bonds have no row: the rule's length is RDKit's
// minimum, so the stretch there is zero.
TEST(MmffRules, CarbonDioxideTakesTheRuleLength)
{
    auto molecules = rule_molecules();
    RuleMolecule& co2 = *molecules.at("O=C=O");
    for (int n = 0; n < co2.bonds->get_nbnd(); ++n) {
        EXPECT_NEAR(co2.bonds->get_bl(n), 1.405, 1e-9);
        EXPECT_NEAR(co2.bonds->get_bk(n), 5.129116, 2e-6);
    }
}

TEST(MmffRules, ElementsWithoutRadiusHaveNoRule)
{
    TestModel model(Field::MMFF94);
    load_mmff94(model);
    double r = 0.0, k = 0.0;
    EXPECT_FALSE(mmff_bond_rule(6, 54, *model.parameters.bond_k, &r, &k));
    EXPECT_FALSE(mmff_bond_rule(5, 7, *model.parameters.bond_k, &r, &k));
    EXPECT_TRUE(mmff_bond_rule(15, 14, *model.parameters.bond_k, &r, &k));
    EXPECT_NEAR(r, 2.222756, 1e-6);
    EXPECT_NEAR(k, 1.613746, 1e-6);
}

// Xenon has no MMFF94 type; the carbon type that stands in for it must not
// bring the C-C parameters along.
TEST(MmffRules, XenonBondIsRefusedWithTheMissingParameterMessage)
{
    TestModel model(Field::MMFF94);
    load_mmff94(model);
    Atom& m = model.atom;
    m.nmolecule = 0;
    std::stringstream sdf("xenon\n\n\n  3  2  0  0  0  0  0  0  0  0999 V2000\n"
                          "    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
                          "    2.0000    0.0000    0.0000 Xe  0  0  0  0  0  0  0  0  0  0  0  0\n"
                          "    4.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0\n"
                          "  1  2  1  0\n  2  3  1  0\nM  END\n$$$$\n");
    V2000Reader reader(sdf);
    std::string name;
    ASSERT_TRUE(reader.read_record(m, &name));
    m.atomtyper->type();
    use_mmff94_types(m);
    Derivs derivs(m.get_natom());
    Fixed fixed;
    Bonds bonds(&m, &model.parameters, &model.forcefield, &derivs, &fixed, "");
    bonds.get_bonds();
    MessageRecorder boxes;
    EXPECT_EQ(bonds.kbond(), 0);
    ASSERT_EQ(boxes.messages.size(), 1u);
    EXPECT_EQ(boxes.messages[0].title, "Missing Bond Parameters");
}
