/*
 * Exercises how an Atom model is split into molecules and what is kept for each: number, formula,
 * weight, title and visibility. Most tests build their model from small pieces laid out in list
 * order, so an expected vector can be read off by atom index. Finding molecules fills the formula
 * and weight lists, and grouping then reads those lists, so the tests call them in that order.
 * Molecule numbers start at 0, and the model's molecule counter holds the highest number, with -1
 * for none.
 */
#include "model/atom.h"
#include "tests/support/note_capture.h"
#include "tests/support/model_builder.h"

#include <gtest/gtest.h>

namespace {
// Atoms of one element each, bonded as a star to the first: enough for the
// formula, which reads only elements and molecule numbers.
struct Piece {
    std::vector<std::string> symbols;
};

// Appends one piece after the atoms already there. With water placed first, methane starts at
// first = 3, takes atoms 3 to 7 and gets bonds 3-4, 3-5, 3-6 and 3-7.
void add_piece(std::vector<ModelAtom>& atoms, std::vector<ModelBond>& bonds, const Piece& p,
               double offset)
{
    // Must be read before the loop appends, because every bond of the piece starts from this
    // index.
    const int first = static_cast<int>(atoms.size());
    for (std::size_t k = 0; k < p.symbols.size(); ++k) {
        atoms.push_back({p.symbols[k], offset, 1.0 * k, 0.0});
        if (k > 0)
            bonds.push_back({first, first + static_cast<int>(k)});
    }
}

std::unique_ptr<TestModel> pieces(const std::vector<Piece>& list)
{
    std::vector<ModelAtom> atoms;
    std::vector<ModelBond> bonds;
    for (std::size_t k = 0; k < list.size(); ++k)
        add_piece(atoms, bonds, list[k], 10.0 * k);
    return build_model(atoms, bonds);
}

const Piece WATER{{"O", "H", "H"}};
const Piece METHANE{{"C", "H", "H", "H", "H"}};
// Ethanol and dimethyl ether both come to C2H6O and 46, so they show that grouping does not tell
// isomers apart.
const Piece ETHANOL{{"C", "C", "O", "H", "H", "H", "H", "H", "H"}};
const Piece DIMETHYL_ETHER{{"O", "C", "C", "H", "H", "H", "H", "H", "H"}};

std::vector<int> molecule_numbers(const Atom& m)
{
    std::vector<int> numbers;
    for (int i = 0; i < m.get_natom(); ++i)
        numbers.push_back(m.get_molecule(i));
    return numbers;
}
}  // namespace

// A lone hydrogen keeps its count, as in CH1N, while other single elements drop the 1, as in CO.
// Lone pairs (LP) are left out, so a molecule of nothing else has an empty formula.
TEST(MoleculeFormula, ListsCarbonThenHydrogenThenSymbolsInByteOrder)
{
    struct Case {
        std::vector<std::string> symbols;
        const char* formula;
    };
    const Case cases[] = {
        {{"O", "H", "H"}, "H2O"},
        {{"C", "H", "H", "H", "H"}, "CH4"},
        {{"C", "C", "C", "C", "C", "C", "H", "H", "H", "H", "H", "H"}, "C6H6"},
        {{"C", "H", "Cl", "Cl", "Cl"}, "CH1Cl3"},
        {{"C", "O", "O"}, "CO2"},
        {{"C", "H", "N"}, "CH1N"},
        {{"C", "O"}, "CO"},
        {{"Na", "Cl"}, "ClNa"},
        {{"Fe"}, "Fe"},
        {{"O", "H", "H", "LP", "LP"}, "H2O"},
        {{"C", "Br", "Cl", "F", "I"}, "CBrClFI"},
        {{"C", "C", "S", "N", "O", "H", "H"}, "C2H2NOS"},
        {{"H", "H"}, "H2"},
        {{"LP"}, ""},
    };
    for (const Case& c : cases) {
        std::vector<ModelAtom> atoms;
        for (const std::string& s : c.symbols)
            atoms.push_back({s, 0, 0, 0, s == "LP" ? 20 : 0});
        // No bonds are passed, so the formula has to come from the atoms' molecule number alone,
        // which is 0 straight after building.
        auto model = build_model(atoms, {}, Field::MMX);
        EXPECT_EQ(model->atom.molecule_formula(0), c.formula) << c.formula;
    }
}

TEST(MoleculeFormula, EmptyAndForeignMoleculesGiveNothing)
{
    auto model = pieces({WATER});
    EXPECT_EQ(model->atom.molecule_formula(1), "");
    EXPECT_DOUBLE_EQ(model->atom.molecule_weight(1), 0.0);
}

// The counter starts at -1, and each call titles the new entry with the value from before the
// step. Two calls therefore append "molecule -1" and "molecule 0" behind "untitled", while the
// counter ends at 1.
TEST(IncrementMolecule, AppendsTitleOfThePreviousNumber)
{
    TestModel model;
    Atom& m = model.atom;
    m.increment_molecule();
    m.increment_molecule();
    EXPECT_EQ(m.get_nmolecule(), 1);
    EXPECT_EQ(m.struct_title, (std::vector<std::string>{"untitled", "molecule -1", "molecule 0"}));
    EXPECT_EQ(m.get_nvisible(), 2);
    EXPECT_TRUE(m.get_molecule_visible(1));
    // make_atom returns the index plus one, hence n - 1 below. The new atom joins the molecule the
    // counter stands at.
    const int n = m.make_atom("C", 0, 0, 0);
    EXPECT_EQ(m.get_molecule(n - 1), 1);
}

TEST(FindAllMolecules, NumbersPiecesByLowestAtomWithFormulasAndWeights)
{
    auto model = pieces({WATER, METHANE});
    Atom& m = model->atom;
    // Switched off beforehand to show that finding molecules turns every atom's use flag back on.
    m.set_use(0, false);
    m.find_all_molecules();
    EXPECT_EQ(molecule_numbers(m), (std::vector<int>{0, 0, 0, 1, 1, 1, 1, 1}));
    EXPECT_EQ(m.get_nmolecule(), 1);
    EXPECT_EQ(m.mol_formula, (std::vector<std::string>{"H2O", "CH4"}));
    EXPECT_EQ(m.mol_wt, (std::vector<int>{18, 16}));
    EXPECT_EQ(m.struct_title, (std::vector<std::string>{"molecule -1", "molecule 0"}));
    for (int i = 0; i < m.get_natom(); ++i)
        EXPECT_TRUE(m.get_use(i)) << i;

    // Rebuilding the lists titles each molecule by its own number, where finding left the titles
    // one behind.
    m.rebuild_molecule_lists();
    EXPECT_EQ(m.struct_title, (std::vector<std::string>{"molecule 0", "molecule 1"}));
    EXPECT_EQ(m.molecule_visible, (std::vector<bool>{true, true}));

    auto swapped = pieces({METHANE, WATER});
    swapped->atom.find_all_molecules();
    EXPECT_EQ(molecule_numbers(swapped->atom), (std::vector<int>{0, 0, 0, 0, 0, 1, 1, 1}));
    EXPECT_EQ(swapped->atom.mol_formula, (std::vector<std::string>{"CH4", "H2O"}));
}

TEST(FindAllMolecules, CoordinationBondsJoinAndChainsNumberedBackwardsAreFound)
{
    // A chain whose bonds run from high to low indices, with a metal held by
    // a coordination bond at its end.
    std::vector<ModelAtom> atoms;
    std::vector<ModelBond> bonds;
    for (int i = 0; i < 6; ++i)
        atoms.push_back({"C", 1.5 * i, 0, 0});
    atoms.push_back({"Fe", 0, 3, 0});
    for (int i = 5; i > 0; --i)
        bonds.push_back({i, i - 1});
    // Order 9 is the coordination bond. It ties Fe (atom 6) to carbon 5, so atoms 0 to 6 share
    // number 0 and the unbonded oxygen gets 1.
    bonds.push_back({5, 6, 9});
    atoms.push_back({"O", 20, 0, 0});
    auto model = build_model(atoms, bonds);
    model->atom.find_all_molecules();
    EXPECT_EQ(molecule_numbers(model->atom), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(model->atom.mol_formula, (std::vector<std::string>{"C6Fe", "O"}));
}

// Atoms 0-2 are the first water, 3-7 methane and 8-10 the second water. Number 4 spreads from the
// given start, atom 3, and also from atom 9, which already carries it; the first water touches
// neither and stays at -1.
TEST(FindMolecules, SpreadsFromTheStartAndFromAtomsAlreadyNumbered)
{
    auto model = pieces({WATER, METHANE, WATER});
    Atom& m = model->atom;
    for (int i = 0; i < m.get_natom(); ++i)
        m.set_molecule(i, -1);
    m.set_molecule(9, 4);  // second water's hydrogen
    m.find_molecules(3, 4);  // methane carbon, itself not numbered
    EXPECT_EQ(molecule_numbers(m), (std::vector<int>{-1, -1, -1, 4, 4, 4, 4, 4, 4, 4, 4}));
}

TEST(RebuildGroupLists, GroupsEqualWeightAndFormulaInOrderOfLowestMember)
{
    auto model = pieces({WATER, WATER, WATER, METHANE});
    Atom& m = model->atom;
    m.find_all_molecules();
    m.rebuild_group_lists();
    ASSERT_EQ(m.get_nmol_group(), 2);
    EXPECT_EQ(m.get_mol_group(0).weight, 18);
    EXPECT_EQ(m.get_mol_group(0).formula, "H2O");
    EXPECT_EQ(m.get_mol_group(0).molecules, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(m.get_mol_group(1).weight, 16);
    EXPECT_EQ(m.get_mol_group(1).formula, "CH4");
    EXPECT_EQ(m.get_mol_group(1).molecules, (std::vector<int>{3}));
    // ngroup is the index of the last group, one less than the number of groups.
    EXPECT_EQ(m.ngroup, 1);

    auto mixed = pieces({METHANE, WATER, ETHANOL, WATER, DIMETHYL_ETHER, METHANE});
    Atom& x = mixed->atom;
    x.find_all_molecules();
    x.rebuild_group_lists();
    ASSERT_EQ(x.get_nmol_group(), 3);
    EXPECT_EQ(x.get_mol_group(0).molecules, (std::vector<int>{0, 5}));
    EXPECT_EQ(x.get_mol_group(1).molecules, (std::vector<int>{1, 3}));
    EXPECT_EQ(x.get_mol_group(2).formula, "C2H6O");
    EXPECT_EQ(x.get_mol_group(2).weight, 46);
    EXPECT_EQ(x.get_mol_group(2).molecules, (std::vector<int>{2, 4}));
    EXPECT_EQ(x.ngroup, 2);
}

TEST(RebuildGroupLists, OneMoleculeKeepsGroupsAndMismatchedListsLeaveNone)
{
    auto model = pieces({WATER});
    Atom& m = model->atom;
    m.find_all_molecules();
    // With a single molecule the rebuild returns the groups untouched, so this made-up group and
    // the ngroup of 3 must survive.
    m.add_mol_group({1, "X", {7}});
    m.ngroup = 3;
    m.rebuild_group_lists();
    EXPECT_EQ(m.get_nmol_group(), 1);
    EXPECT_EQ(m.ngroup, 3);

    auto two = pieces({WATER, METHANE});
    Atom& t = two->atom;
    t.find_all_molecules();
    // A third weight against two formulas makes the lists disagree; the rebuild then drops all
    // groups and writes a note instead of pairing wrong entries.
    t.mol_wt.push_back(5);
    NoteCapture out;
    t.rebuild_group_lists();
    EXPECT_EQ(t.get_nmol_group(), 0);
    EXPECT_EQ(t.ngroup, 0);
    EXPECT_EQ(out.text(), "Molecule lists differ in length: 3 weights, 2 formulas; no groups made\n");

    auto empty = pieces({WATER, METHANE});
    empty->atom.molecule_reset();
    empty->atom.rebuild_group_lists();
    EXPECT_EQ(empty->atom.get_nmol_group(), 0);
}

TEST(GetMoleculeVisible, OutOfRangeNumbersAnswerVisibleWithoutReading)
{
    auto model = pieces({WATER, WATER, WATER});
    Atom& m = model->atom;
    m.rebuild_molecule_lists();
    m.set_molecule_visible(1, 0);
    EXPECT_FALSE(m.get_molecule_visible(1));
    EXPECT_TRUE(m.get_molecule_visible(2));
    {
        NoteCapture out;
        EXPECT_TRUE(m.get_molecule_visible(5));
        EXPECT_EQ(out.text(), "Molecule 5 is not registered; it is drawn\n");
    }
    EXPECT_TRUE(m.get_molecule_visible(3));
    EXPECT_TRUE(m.get_molecule_visible(-1));
    // Asking about 5, 3 or -1 must not lengthen the list.
    EXPECT_EQ(m.get_nvisible(), 3);

    // On a fresh model, asking about molecule 0 registers it: the counter goes from -1 to 0 and a
    // second title appears.
    TestModel fresh;
    EXPECT_TRUE(fresh.atom.get_molecule_visible(0));
    EXPECT_EQ(fresh.atom.get_nmolecule(), 0);
    EXPECT_EQ(fresh.atom.struct_title.size(), 2u);
    TestModel negative;
    EXPECT_TRUE(negative.atom.get_molecule_visible(-1));
}

TEST(DeleteMolecule, RemovesOneMoleculeAndPacksTheRestKeepingNumbers)
{
    auto model = pieces({WATER, METHANE, WATER});
    Atom& m = model->atom;
    m.find_all_molecules();
    m.delete_molecule(1);
    ASSERT_EQ(m.get_natom(), 6);
    // Methane's atoms 3-7 go and the second water moves from 8-10 down to 3-5, with its bonds
    // renumbered to match. It keeps number 2, so numbers may have gaps afterwards and the counter
    // stays at 2.
    EXPECT_EQ(molecule_numbers(m), (std::vector<int>{0, 0, 0, 2, 2, 2}));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(m.get_atomnum(i), i % 3 == 0 ? 8 : 1) << i;
    EXPECT_EQ(m.get_nbond(), 4);
    EXPECT_EQ(m.get_bond(2).i, 3);
    EXPECT_EQ(m.get_bond(3).j, 5);
    EXPECT_EQ(m.get_nmolecule(), 2);
}

TEST(MoleculeReset, EmptiesPerMoleculeListsButKeepsGroupsAndAtoms)
{
    auto model = pieces({WATER, METHANE});
    Atom& m = model->atom;
    m.find_all_molecules();
    m.rebuild_group_lists();
    m.molecule_reset();
    EXPECT_EQ(m.get_nmolecule(), -1);
    EXPECT_EQ(m.get_nmol_formula(), 0);
    EXPECT_TRUE(m.mol_wt.empty());
    EXPECT_TRUE(m.struct_title.empty());
    EXPECT_EQ(m.get_nvisible(), 0);
    EXPECT_EQ(m.get_nmol_group(), 2);
    // The atoms still carry their old numbers after a reset, although the lists those numbers
    // index are empty.
    EXPECT_EQ(m.get_molecule(4), 1);
}

// A structure emptied of its atoms keeps one title, as a fresh model, so the
// title accessors have an entry to read and write.
TEST(FindAllMolecules, EmptyModelKeepsTheUntitledTitle)
{
    auto m = pieces({WATER, METHANE});
    m->atom.find_all_molecules();
    // Set to 1 so that the return to 0 is visible; a current molecule left at 1 would point past
    // the single remaining title.
    m->atom.set_current_molecule(1);
    for (int i = m->atom.get_natom() - 1; i >= 0; --i)
        m->atom.delete_atom(i);
    m->atom.reseq();
    m->atom.find_all_molecules();
    EXPECT_EQ(m->atom.get_nmolecule(), -1);
    EXPECT_EQ(m->atom.get_current_molecule(), 0);
    EXPECT_EQ(m->atom.get_struct_title(), "untitled");
    m->atom.set_struct_title("benzene");
    EXPECT_EQ(m->atom.get_struct_title(), "benzene");
}
