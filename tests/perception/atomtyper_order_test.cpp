#include "model/atom.h"
#include "perception/atomtyper.h"
#include "tests/support/model_builder.h"
#include "tests/support/typing_cases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

// Typing must not depend on how the atoms are numbered nor on whether the
// molecule was typed before.

namespace {
// The reader's types of a charged atom: MMX from the ion table, MMFF94 set after.
struct Charged {
    int atom;
    int mmx;
    int mmff;
};

struct Molecule {
    const char* name;
    std::vector<std::string> heavy;
    std::vector<ModelBond> bonds;
    std::vector<Charged> charged;
    // Hydrogens of the charged atoms, which get none by valence: atom, count.
    std::vector<std::pair<int, int>> extra_hydrogens;
    // Checked atom (heavy index, or -1 - k for the k-th hydrogen of heavy atom
    // `of`) and its expected MMFF94 type.
    int atom;
    int mmff;
    int of = -1;
};

// The molecule as a reader leaves it: heavy atoms, hydrogens, untyped.
std::unique_ptr<TestModel> build(const Molecule& mol)
{
    std::vector<ModelAtom> atoms;
    for (const std::string& s : mol.heavy)
        atoms.push_back({s});
    for (const Charged& c : mol.charged)
        atoms[c.atom].mmx = c.mmx;
    auto model = build_model(atoms, mol.bonds);
    std::vector<int> bare;
    for (const Charged& c : mol.charged) {
        model->atom.set_mmff_type(c.atom, c.mmff);
        bare.push_back(c.atom);
    }
    fill_hydrogens(model->atom, bare);
    for (const auto& [i, count] : mol.extra_hydrogens)
        add_hydrogens(model->atom, i, count);
    return model;
}

// A copy of the untyped model with atom order[k] made as atom k; bonds keep
// their order of making.
std::unique_ptr<TestModel> renumbered(const Atom& m, const std::vector<int>& order)
{
    std::vector<int> index(order.size());
    std::vector<ModelAtom> atoms;
    for (size_t k = 0; k < order.size(); ++k) {
        index[order[k]] = static_cast<int>(k);
        atoms.push_back({m.get_atom_symbol(order[k])});
    }
    std::vector<ModelBond> bonds;
    for (const auto& [i, j, o] : bonds_of(m))
        bonds.push_back({index[i], index[j], o});
    auto copy = build_model(atoms, bonds);
    for (size_t k = 0; k < order.size(); ++k)
        copy->atom.set_atomtype(static_cast<int>(k), m.get_mmx_type(order[k]), m.get_mm3_type(order[k]),
                                m.get_mmff_type(order[k]), m.get_opls_type(order[k]),
                                m.get_oplsua_type(order[k]));
    return copy;
}

std::vector<std::vector<int>> orders(const Atom& m)
{
    const int n = m.get_natom();
    std::vector<int> file(n);
    std::iota(file.begin(), file.end(), 0);
    std::vector<int> hydrogens_first;
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < n; ++i) {
            if ((m.get_atomnum(i) == 1) == (pass == 0))
                hydrogens_first.push_back(i);
        }
    }
    std::vector<int> reversed(file.rbegin(), file.rend());
    std::vector<std::vector<int>> all = {file, hydrogens_first, reversed};
    std::mt19937 random(7);
    for (int k = 0; k < 3; ++k) {
        std::vector<int> shuffled = file;
        std::shuffle(shuffled.begin(), shuffled.end(), random);
        all.push_back(shuffled);
    }
    return all;
}

const std::vector<Molecule>& molecules()
{
    static const std::vector<Molecule> all = {
        {"methanesulfonamide NH", {"C", "S", "O", "O", "N"},
         {{0, 1}, {1, 2, 2}, {1, 3, 2}, {1, 4}}, {}, {}, -1, 28, 4},
        {"acetone hydrazone NH", {"C", "N", "C", "C", "N"},
         {{0, 1, 2}, {0, 2}, {0, 3}, {1, 4}}, {}, {}, -1, 28, 4},
        {"acetamidinium NH", {"C", "C", "N", "N"}, {{0, 1}, {0, 2, 2}, {0, 3}},
         {{2, 41, 34}}, {{2, 2}}, -1, 36, 2},
        {"guanidinium NH", {"C", "N", "N", "N"}, {{0, 1, 2}, {0, 2}, {0, 3}},
         {{1, 41, 34}}, {{1, 2}}, -1, 36, 3},
        // 1,4-Dimethyl-1,2,4-triazolium: the charged and the neutral ring
        // nitrogen are not the first two nitrogens from every ring atom.
        {"triazolium carbon beside N2", {"N", "N", "C", "N", "C", "C", "C"},
         {{0, 1}, {1, 2, 2}, {2, 3}, {3, 4}, {4, 0, 2}, {0, 5}, {3, 6}}, {{0, 41, 34}}, {}, 2, 78},
        {"triazolium carbon between the nitrogens", {"N", "N", "C", "N", "C", "C", "C"},
         {{0, 1}, {1, 2, 2}, {2, 3}, {3, 4}, {4, 0, 2}, {0, 5}, {3, 6}}, {{0, 41, 34}}, {}, 4, 80},
        {"phenyl isocyanide ring carbon", {"C", "C", "C", "C", "C", "C", "N", "C"},
         {{0, 1, 2}, {1, 2}, {2, 3, 2}, {3, 4}, {4, 5, 2}, {5, 0}, {0, 6}, {6, 7, 3}},
         {{6, 41, 34}, {7, 48, -1}}, {}, 1, 37},
        {"phenyl isocyanide nitrogen", {"C", "C", "C", "C", "C", "C", "N", "C"},
         {{0, 1, 2}, {1, 2}, {2, 3, 2}, {3, 4}, {4, 5, 2}, {5, 0}, {0, 6}, {6, 7, 3}},
         {{6, 41, 34}, {7, 48, -1}}, {}, 6, 61},
        {"methanesulfonate oxo oxygen", {"C", "S", "O", "O", "O"},
         {{0, 1}, {1, 2, 2}, {1, 3, 2}, {1, 4}}, {{4, 42, 32}}, {}, 2, 32},
        {"nitromethane drawn charge-separated", {"C", "N", "O", "O"},
         {{0, 1}, {1, 2, 2}, {1, 3}}, {{1, 41, 34}, {3, 42, 32}}, {}, 3, 32},
        {"acetate", {"C", "C", "O", "O"}, {{0, 1}, {1, 2, 2}, {1, 3}}, {{3, 42, 32}}, {}, 2, 32},
        {"trimethylamine oxide", {"N", "C", "C", "C", "O"}, {{0, 1}, {0, 2}, {0, 3}, {0, 4}},
         {{0, 41, 34}, {4, 42, 32}}, {}, 4, 32},
    };
    return all;
}

// The checked atom's index in the model that build() makes.
int checked_atom(const Molecule& mol, const Atom& m)
{
    if (mol.atom >= 0)
        return mol.atom;
    int k = -1 - mol.atom;
    for (int i = static_cast<int>(mol.heavy.size()); i < m.get_natom(); ++i) {
        if (m.get_iat(i, 0) == mol.of && k-- == 0)
            return i;
    }
    return -1;
}
}  // namespace

TEST(TypingOrder, TypesDoNotDependOnNumberingNorOnTypingAgain)
{
    for (const Molecule& mol : molecules()) {
        auto original = build(mol);
        const int checked = checked_atom(mol, original->atom);
        ASSERT_GE(checked, 0) << mol.name;
        std::vector<Types> first;
        for (const std::vector<int>& order : orders(original->atom)) {
            auto model = renumbered(original->atom, order);
            Atom& m = model->atom;
            m.atomtyper->type();
            std::vector<Types> typed(order.size());
            for (size_t k = 0; k < order.size(); ++k)
                typed[order[k]] = types_of(m, static_cast<int>(k));
            EXPECT_EQ(typed[checked][2], mol.mmff) << mol.name;
            if (first.empty())
                first = typed;
            EXPECT_EQ(typed, first) << mol.name << ": renumbered";

            m.atomtyper->type();
            for (size_t k = 0; k < order.size(); ++k)
                EXPECT_EQ(types_of(m, static_cast<int>(k)), typed[order[k]]) << mol.name << ": typed again";
        }
    }
}

namespace {
struct IonCase {
    Molecule molecule;
    Types expected;
};
}  // namespace

// The five columns of the charged atom of every ion the readers make, typed
// as a structure reader types it. MMX, MM3, MMFF94 and OPLS-AA are never 0.
TEST(TypingOrder, IonsAndAnionsHaveATypeInEveryField)
{
    const IonCase cases[] = {
        {{"fluoride", {"F"}, {}, {{0, 81, 89}}, {}, 0, 0}, {81, 11, 89, 90, 24}},
        {{"chloride", {"Cl"}, {}, {{0, 82, 90}}, {}, 0, 0}, {82, 12, 90, 91, 25}},
        {{"bromide", {"Br"}, {}, {{0, 83, 91}}, {}, 0, 0}, {83, 13, 91, 92, 26}},
        {{"iodide", {"I"}, {}, {{0, 84, 103}}, {}, 0, 0}, {84, 14, 103, 93, 27}},
        {{"chloride beside water", {"Cl", "O"}, {}, {{0, 82, 90}}, {}, 0, 0}, {82, 12, 90, 91, 25}},
        {{"sodium", {"Na"}, {}, {}, {}, 0, 0}, {303, 303, 93, 303, 0}},
        {{"hydroxide", {"O"}, {}, {{0, 42, 32}}, {{0, 1}}, 0, 0}, {42, 6, 35, 52, 0}},
        {{"methoxide", {"C", "O"}, {{0, 1}}, {{1, 42, 32}}, {}, 1, 0}, {42, 6, 35, 52, 0}},
        {{"phenolate", {"C", "C", "C", "C", "C", "C", "O"},
          {{0, 1, 2}, {1, 2}, {2, 3, 2}, {3, 4}, {4, 5, 2}, {5, 0}, {0, 6}}, {{6, 42, 32}}, {}, 6, 0},
         {42, 6, 35, 52, 0}},
        {{"acetate", {"C", "C", "O", "O"}, {{0, 1}, {1, 2, 2}, {1, 3}}, {{3, 42, 32}}, {}, 3, 0},
         {66, 47, 32, 50, 0}},
        {{"methanesulfonate", {"C", "S", "O", "O", "O"}, {{0, 1}, {1, 2, 2}, {1, 3, 2}, {1, 4}},
          {{4, 42, 32}}, {}, 4, 0}, {66, 47, 32, 77, 0}},
        {{"nitrate", {"N", "O", "O", "O"}, {{0, 1, 2}, {0, 2}, {0, 3}},
          {{0, 41, 34}, {2, 42, 32}, {3, 42, 32}}, {}, 3, 0},
         {66, 7, 32, 71, 11}},
        // The oxide oxygen of an aromatic ring's nitrogen: MM3's amine oxide
        // oxygen, whose row with the ring's N-oxide nitrogen (69-143) is the
        // published one; a nitro or nitrate oxygen stays its carbonyl type.
        {{"pyridine N-oxide", {"N", "C", "C", "C", "C", "C", "O"},
          {{0, 1, 2}, {1, 2}, {2, 3, 2}, {3, 4}, {4, 5, 2}, {5, 0}, {0, 6}},
          {{0, 41, 34}, {6, 42, 32}}, {}, 6, 0},
         {66, 69, 32, 71, 0}},
        {{"tetrazolide", {"N", "N", "N", "N", "C", "C"},
          {{0, 1}, {1, 2, 2}, {2, 3}, {3, 4, 2}, {4, 0}, {4, 5}}, {{0, 77, 76}}, {}, 0, 0},
         {8, 8, 76, 53, 0}},
        {{"azide end", {"N", "N", "N", "C"}, {{0, 1, 2}, {1, 2, 2}, {0, 3}},
          {{1, 41, 34}, {2, 77, 76}}, {}, 2, 0},
         {37, 37, 47, 53, 0}},
        // MM3's azide centre, not its nitro nitrogen.
        {{"azide centre", {"N", "N", "N", "C"}, {{0, 1, 2}, {1, 2, 2}, {0, 3}},
          {{1, 41, 34}, {2, 77, 76}}, {}, 1, 0},
         {37, 45, 53, 56, 0}},
        {{"ammonium", {"N"}, {}, {{0, 41, 34}}, {{0, 4}}, 0, 0}, {41, 39, 34, 56, 0}},
        {{"methylammonium", {"C", "N"}, {{0, 1}}, {{1, 41, 34}}, {{1, 3}}, 1, 0}, {41, 39, 34, 56, 0}},
        {{"hydronium", {"O"}, {}, {{0, 46, 49}}, {{0, 3}}, 0, 0}, {79, 163, 49, 89, 0}},
        // MMFF94 has no carbanion or carbocation type: three neighbours make it type 2.
        {{"methyl anion", {"C"}, {}, {{0, 48, -1}}, {{0, 3}}, 0, 0}, {48, 1, 2, 74, 0}},
        {{"methyl cation", {"C"}, {}, {{0, 30, -1}}, {{0, 3}}, 0, 0}, {30, 30, 2, 73, 0}},
    };
    for (const IonCase& c : cases) {
        auto model = build(c.molecule);
        model->atom.atomtyper->type();
        const Types got = types_of(model->atom, c.molecule.atom);
        EXPECT_EQ(got, c.expected) << c.molecule.name;
        for (int column = 0; column < 4; ++column)
            EXPECT_NE(got[column], 0) << c.molecule.name << ", column " << column;
    }
}

namespace {
struct Drawings {
    const char* name;
    std::vector<std::string> heavy;
    std::vector<ModelBond> first, second;  // the same molecule in two Kekule drawings
    int group;                             // the exocyclic atom on ring atom 0
    int column, type;                      // its type in this column (1 MM3, 3 OPLS-AA)
    std::vector<ModelBond> extra = {};     // bonds beyond the ring and its group
    std::vector<std::pair<int, int>> charges = {};
    std::vector<int> bare = {};            // atoms that take no hydrogens
};
}  // namespace

// An aromatic ring's types do not depend on where its drawing puts the double
// bonds: an amino group beside a six-membered ring's nitrogen is an amidine's
// in both drawings, one on a carbon with no ring nitrogen beside it an
// enamine's; beside a pyridinium's or an N-oxide's nitrogen it is the same
// as beside a pyridine's, and an ether oxygen on a ring carbon beside a ring
// nitrogen is MM3's conjugated oxygen in both.
TEST(TypingOrder, TypesDoNotDependOnTheKekuleDrawing)
{
    // Ring atoms 0-5, the group's atom 6 on atom 0.
    const std::vector<ModelBond> a = {{0, 1, 2}, {1, 2}, {2, 3, 2}, {3, 4}, {4, 5, 2}, {5, 0}, {0, 6}};
    const std::vector<ModelBond> b = {{0, 1}, {1, 2, 2}, {2, 3}, {3, 4, 2}, {4, 5}, {5, 0, 2}, {0, 6}};
    const Drawings cases[] = {
        {"2-aminopyridine", {"C", "N", "C", "C", "C", "C", "N"}, a, b, 6, 3, 57},
        {"2-aminopyrimidine", {"C", "N", "C", "C", "C", "N", "N"}, a, b, 6, 3, 57},
        {"4-aminopyrimidine", {"C", "C", "C", "N", "C", "N", "N"}, a, b, 6, 3, 57},
        {"3-aminopyridine", {"C", "C", "N", "C", "C", "C", "N"}, a, b, 6, 3, 54},
        {"aniline", {"C", "C", "C", "C", "C", "C", "N"}, a, b, 6, 3, 54},
        {"2-aminopyridine N-oxide", {"C", "N", "C", "C", "C", "C", "N", "O"}, a, b, 6, 1, 8, {{1, 7}},
         {{1, 1}, {7, -1}}, {7}},
        {"2-aminopyridinium", {"C", "N", "C", "C", "C", "C", "N", "H"}, a, b, 6, 1, 8, {{1, 7}}, {{1, 1}}},
        {"2-methoxypyridine", {"C", "N", "C", "C", "C", "C", "O", "C"}, a, b, 6, 1, 41, {{6, 7}}},
        {"4-methoxypyrimidine", {"C", "C", "C", "N", "C", "N", "O", "C"}, a, b, 6, 1, 41, {{6, 7}}},
    };
    for (const Drawings& c : cases) {
        std::vector<ModelAtom> atoms;
        for (const std::string& s : c.heavy)
            atoms.push_back({s});
        std::vector<Types> typed[2];
        int k = 0;
        for (const auto* ring : {&c.first, &c.second}) {
            std::vector<ModelBond> bonds = *ring;
            bonds.insert(bonds.end(), c.extra.begin(), c.extra.end());
            auto model = build_model(atoms, bonds);
            for (auto [i, q] : c.charges)
                model->atom.set_formal_charge(i, q);
            fill_hydrogens(model->atom, c.bare);
            model->atom.atomtyper->type();
            for (int i = 0; i < model->atom.get_natom(); ++i)
                typed[k].push_back(types_of(model->atom, i));
            ++k;
        }
        EXPECT_EQ(typed[0], typed[1]) << c.name;
        EXPECT_EQ(typed[0][c.group][c.column], c.type) << c.name;
    }
}
