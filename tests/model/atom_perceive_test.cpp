#include "model/atom.h"
#include "model/elements.h"
#include "perception/atomtyper.h"
#include "tests/support/note_capture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/model_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

namespace {
struct Bond {
    int i;
    int j;
    int order;
    bool operator==(const Bond& o) const { return i == o.i && j == o.j && order == o.order; }
};

std::ostream& operator<<(std::ostream& os, const Bond& b)
{
    return os << b.i << "-" << b.j << ":" << b.order;
}

// Perceives the whole model and lists its bonds (i < j) with their orders.
std::vector<Bond> perceive(const std::vector<ModelAtom>& atoms, std::unique_ptr<TestModel>* keep = nullptr)
{
    auto model = build_model(atoms);
    Atom& m = model->atom;
    m.mopaco(0, m.get_natom());
    m.generate_bonds();
    std::vector<Bond> bonds;
    for (int k = 0; k < m.get_nbond(); ++k)
        bonds.push_back({m.get_bond(k).i, m.get_bond(k).j, m.get_bond(k).order});
    if (keep)
        *keep = std::move(model);
    return bonds;
}

double above(double v)
{
    return std::nextafter(v, std::numeric_limits<double>::infinity());
}

double below(double v)
{
    return std::nextafter(v, -std::numeric_limits<double>::infinity());
}

// Ethene with the two carbons cc apart, each with two hydrogens at 120 degrees.
std::vector<ModelAtom> ethene(double cc)
{
    return {{"C", 0, 0, 0},         {"C", cc, 0, 0},          {"H", -0.545, 0.944, 0},
            {"H", -0.545, -0.944, 0}, {"H", cc + 0.545, 0.944, 0}, {"H", cc + 0.545, -0.944, 0}};
}

std::vector<ModelAtom> ethyne(double cc)
{
    return {{"C", 0, 0, 0}, {"C", cc, 0, 0}, {"H", -1.06, 0, 0}, {"H", cc + 1.06, 0, 0}};
}

std::vector<ModelAtom> pair_of(const char* a, const char* b, double d)
{
    return {{a, 0, 0, 0}, {b, d, 0, 0}};
}

// Benzene: carbons 0-5 around the ring, hydrogen 6 + k on carbon k.
std::vector<ModelAtom> benzene()
{
    std::vector<ModelAtom> atoms;
    const double pi = std::acos(-1.0);
    for (int k = 0; k < 6; ++k)
        atoms.push_back({"C", 1.39 * std::cos(k * pi / 3), 1.39 * std::sin(k * pi / 3), 0});
    for (int k = 0; k < 6; ++k)
        atoms.push_back({"H", 2.48 * std::cos(k * pi / 3), 2.48 * std::sin(k * pi / 3), 0});
    return atoms;
}
}  // namespace

TEST(Mopaco, BondsPairsUpToTheRadiusSumPlusTolerance)
{
    const double cc = get_element_radius(6) + get_element_radius(6) + 0.09;
    const double c_fe = get_element_radius(6) + get_element_radius(26) + 0.09;
    const double fe_c = get_element_radius(26) + get_element_radius(6) + 0.05;
    struct Case {
        const char* name;
        const char* a;
        const char* b;
        double d;
        bool bonded;
    };
    const Case cases[] = {
        {"C-C 1.54", "C", "C", 1.54, true},
        {"C-C at the limit", "C", "C", cc, true},
        {"C-C just past the limit", "C", "C", above(cc), false},
        {"C-H 1.09", "C", "H", 1.09, true},
        {"H-H 1.75", "H", "H", 1.75, false},
        {"C before Fe at 2.06", "C", "Fe", 2.06, true},
        {"Fe before C at 2.06", "Fe", "C", 2.06, false},
        {"C before Fe at the limit", "C", "Fe", c_fe, true},
        {"C before Fe past the limit", "C", "Fe", above(c_fe), false},
        {"Fe before C at the metal limit", "Fe", "C", fe_c, true},
        {"Fe before C past the metal limit", "Fe", "C", above(fe_c), false},
    };
    for (const Case& c : cases) {
        const auto bonds = perceive(pair_of(c.a, c.b, c.d));
        EXPECT_EQ(bonds.size(), c.bonded ? 1u : 0u) << c.name;
    }
}

TEST(Mopaco, RaisesOrdersOfMoleculesWithHydrogens)
{
    struct Case {
        const char* name;
        std::vector<ModelAtom> atoms;
        std::vector<Bond> heavy;  // bonds between non-hydrogens
    };
    const Case cases[] = {
        {"ethene", ethene(1.34), {{0, 1, 2}}},
        {"ethene at 1.45 stays single", ethene(1.45), {{0, 1, 1}}},
        {"ethene just below 1.45", ethene(below(1.45)), {{0, 1, 2}}},
        {"ethyne", ethyne(1.20), {{0, 1, 3}}},
        {"ethyne just below 1.28", ethyne(below(1.28)), {{0, 1, 3}}},
        {"ethyne at 1.28 is double", ethyne(1.28), {{0, 1, 2}}},
        {"formaldehyde",
         {{"C", 0, 0, 0}, {"O", 1.21, 0, 0}, {"H", -0.54, 0.94, 0}, {"H", -0.54, -0.94, 0}},
         {{0, 1, 2}}},
        {"hydrogen cyanide", {{"H", -1.07, 0, 0}, {"C", 0, 0, 0}, {"N", 1.16, 0, 0}}, {{1, 2, 3}}},
        {"C-O 1.28 with a leading hydrogen stays single",
         {{"H", -1.09, 0, 0}, {"C", 0, 0, 0}, {"O", 1.28, 0, 0}},
         {{1, 2, 1}}},
        // Both C-O of a carboxylate are short: the carbon takes one C=O,
        // to the closer oxygen, whichever comes first.
        {"acetate",
         {{"C", 0, 0, 0}, {"C", 1.52, 0, 0}, {"O", 2.14, 1.07, 0}, {"O", 2.145, -1.075, 0},
          {"H", -0.36, 1.03, 0}, {"H", -0.36, -0.51, 0.89}, {"H", -0.36, -0.51, -0.89}},
         {{0, 1, 1}, {1, 2, 2}, {1, 3, 1}}},
        {"acetate, the closer oxygen last",
         {{"C", 0, 0, 0}, {"C", 1.52, 0, 0}, {"O", 2.145, 1.075, 0}, {"O", 2.14, -1.07, 0},
          {"H", -0.36, 1.03, 0}, {"H", -0.36, -0.51, 0.89}, {"H", -0.36, -0.51, -0.89}},
         {{0, 1, 1}, {1, 2, 1}, {1, 3, 2}}},
        {"methanimine C=N 1.30",
         {{"C", 0, 0, 0}, {"N", 1.30, 0, 0}, {"H", -0.54, 0.94, 0}, {"H", -0.54, -0.94, 0},
          {"H", 1.80, 0.87, 0}},
         {{0, 1, 2}}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TestModel> model;
        std::vector<Bond> heavy;
        for (const Bond& b : perceive(c.atoms, &model)) {
            if (model->atom.get_atomnum(b.i) != 1 && model->atom.get_atomnum(b.j) != 1)
                heavy.push_back(b);
            else
                EXPECT_EQ(b.order, 1) << c.name;
        }
        EXPECT_EQ(heavy, c.heavy) << c.name;
    }
}

// With every hydrogen drawn, the oxygen a carboxyl carbon holds by a single
// bond alone is the carboxylate's: it takes the charge, and typed, both
// oxygens are the carboxylate's under MMFF94 (32), as from a file that
// states the charge. Acetic acid's hydroxyl and methyl acetate's ester
// oxygen stay neutral.
TEST(Mopaco, CarboxylateOxygenTakesTheCharge)
{
    const std::vector<ModelAtom> methyl = {
        {"C", 0, 0, 0}, {"C", 1.52, 0, 0}, {"O", 2.14, 1.07, 0}, {"O", 2.145, -1.075, 0},
        {"H", -0.36, 1.03, 0}, {"H", -0.36, -0.51, 0.89}, {"H", -0.36, -0.51, -0.89}};
    struct Case {
        const char* name;
        std::vector<ModelAtom> extra;  // after the acetyl group
        std::vector<int> charge;       // of the two oxygens
        std::vector<int> mmff;
    };
    const Case cases[] = {
        {"acetate", {}, {0, -1}, {32, 32}},
        {"acetic acid", {{"H", 3.11, -1.1, 0}}, {0, 0}, {7, 6}},
        {"methyl acetate", {{"C", 2.9, -2.3, 0}, {"H", 3.9, -2.0, 0}, {"H", 2.6, -2.9, 0.87},
                            {"H", 2.6, -2.9, -0.87}}, {0, 0}, {7, 6}},
    };
    for (const Case& c : cases) {
        std::vector<ModelAtom> atoms = methyl;
        atoms.insert(atoms.end(), c.extra.begin(), c.extra.end());
        std::unique_ptr<TestModel> model;
        perceive(atoms, &model);
        Atom& m = model->atom;
        EXPECT_EQ(m.get_formal_charge(2), c.charge[0]) << c.name;
        EXPECT_EQ(m.get_formal_charge(3), c.charge[1]) << c.name;
        m.atomtyper->type();
        EXPECT_EQ(m.get_mmff_type(2), c.mmff[0]) << c.name;
        EXPECT_EQ(m.get_mmff_type(3), c.mmff[1]) << c.name;
    }
}

TEST(Mopaco, BenzeneWithHydrogensGetsThreeAlternatingDoubleBonds)
{
    std::unique_ptr<TestModel> model;
    const auto bonds = perceive(benzene(), &model);
    EXPECT_EQ(bonds.size(), 12u);
    int doubles = 0;
    for (const Bond& b : bonds)
        doubles += b.order == 2;
    EXPECT_EQ(doubles, 3);
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(model->atom.count_bond_order(c), 4) << c;
        EXPECT_EQ(model->atom.get_flags(c) & RING6, RING6) << c;
    }
}

TEST(Mopaco, RaisesOrdersWithoutHydrogensByElementPairs)
{
    struct Case {
        const char* name;
        std::vector<ModelAtom> atoms;
        std::vector<Bond> bonds;
    };
    const Case cases[] = {
        {"carbon dioxide", {{"O", -1.16, 0, 0}, {"C", 0, 0, 0}, {"O", 1.16, 0, 0}},
         {{0, 1, 2}, {1, 2, 2}}},
        {"C-C 1.20", pair_of("C", "C", 1.20), {{0, 1, 3}}},
        {"C-C at 1.25", pair_of("C", "C", 1.25), {{0, 1, 3}}},
        {"C-C just past 1.25", pair_of("C", "C", above(1.25)), {{0, 1, 2}}},
        {"C-C at 1.45", pair_of("C", "C", 1.45), {{0, 1, 2}}},
        {"C-C just past 1.45", pair_of("C", "C", above(1.45)), {{0, 1, 1}}},
        {"C-N 1.16", pair_of("C", "N", 1.16), {{0, 1, 3}}},
        {"C-N at 1.18", pair_of("N", "C", 1.18), {{0, 1, 3}}},
        {"C-N just past 1.18", pair_of("N", "C", above(1.18)), {{0, 1, 2}}},
        {"C-N 1.30", pair_of("C", "N", 1.30), {{0, 1, 2}}},
        {"C-N at 1.37", pair_of("C", "N", 1.37), {{0, 1, 2}}},
        {"C-N just past 1.37", pair_of("C", "N", above(1.37)), {{0, 1, 1}}},
        {"C-O at 1.31", pair_of("O", "C", 1.31), {{0, 1, 2}}},
        {"C-O just past 1.31", pair_of("O", "C", above(1.31)), {{0, 1, 1}}},
        {"N-O at 1.26", pair_of("N", "O", 1.26), {{0, 1, 2}}},
        {"N-O just past 1.26", pair_of("N", "O", above(1.26)), {{0, 1, 1}}},
        {"C-O 1.28 whose only hydrogen is last",
         {{"C", 0, 0, 0}, {"O", 1.28, 0, 0}, {"H", -1.09, 0, 0}},
         {{0, 1, 2}, {0, 2, 1}}},
        // Each atom takes one double bond at most, whatever the order of
        // the atoms: C0=N1 and the nitroso group's N=O. The scan of slots
        // that a C-N test ended left the N=O single.
        {"an imine beside a nitroso group",
         {{"C", 0, 0, 0}, {"N", 1.30, 0, 0}, {"N", -0.65, 1.126, 0}, {"O", -1.85, 1.126, 0}},
         {{0, 1, 2}, {0, 2, 1}, {2, 3, 2}}},
        {"the same oxygen without the carbon",
         {{"N", -0.65, 1.126, 0}, {"O", -1.85, 1.126, 0}},
         {{0, 1, 2}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(perceive(c.atoms), c.bonds) << c.name;
}

// Groups whose multiple bond lengths cannot tell where the double bond is,
// without hydrogens, in both atom orders: a ring of six carbons at 1.39 A
// gets three double bonds (the ring rules gave C=C=C), a carboxylate, an
// ester, a nitro group and a guanidine with equal lengths get one, and no
// atom takes more bonds than its valence.
TEST(Mopaco, GroupsOfEqualLengthsGetOneDoubleBondEach)
{
    const double pi = std::acos(-1.0);
    std::vector<ModelAtom> ring;
    for (int k = 0; k < 6; ++k)
        ring.push_back({"C", 1.39 * std::cos(k * pi / 3), 1.39 * std::sin(k * pi / 3), 0});
    std::vector<ModelAtom> guanidine = {{"C", 0, 0, 0}};
    for (int k = 0; k < 3; ++k)
        guanidine.push_back({"N", 1.33 * std::cos(2 * k * pi / 3), 1.33 * std::sin(2 * k * pi / 3), 0});
    struct Case {
        const char* name;
        std::vector<ModelAtom> atoms;
        int doubles;
        std::vector<int> valence;  // per atom
    };
    const Case cases[] = {
        {"benzene ring", ring, 3, {4, 4, 4, 4, 4, 4}},
        {"acetate", {{"C", 0, 0, 0}, {"C", 1.52, 0, 0}, {"O", 2.15, 1.08, 0}, {"O", 2.15, -1.08, 0}}, 1,
         {4, 4, 2, 2}},
        {"methyl formate with equal C-O",
         {{"C", 0, 0, 0}, {"O", 1.25, 0, 0}, {"O", -0.625, 1.0825, 0}, {"C", -2.075, 1.0825, 0}}, 1,
         {4, 2, 2, 4}},
        {"nitromethane", {{"C", 0, 0, 0}, {"N", 1.47, 0, 0}, {"O", 2.08, 1.07, 0}, {"O", 2.08, -1.07, 0}}, 1,
         {4, 4, 2, 2}},
        {"guanidine", guanidine, 1, {4, 3, 3, 3}},
    };
    for (const Case& c : cases) {
        for (bool reversed : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (reversed ? ", reversed" : ""));
            std::vector<ModelAtom> atoms = c.atoms;
            std::vector<int> valence = c.valence;
            if (reversed) {
                std::reverse(atoms.begin(), atoms.end());
                std::reverse(valence.begin(), valence.end());
            }
            std::unique_ptr<TestModel> model;
            int doubles = 0;
            for (const Bond& b : perceive(atoms, &model))
                doubles += b.order == 2;
            EXPECT_EQ(doubles, c.doubles);
            for (int i = 0; i < model->atom.get_natom(); ++i)
                EXPECT_LE(model->atom.count_bond_order(i), valence[i]) << "atom " << i;
        }
    }
}

TEST(Mopaco, AtomsWithoutElementBondToNothing)
{
    auto model = build_model({{"C", 0, 0, 0}, {"C", 0.05, 0, 0}, {"C", 1.5, 0, 0}, {"C", 1.55, 0, 0}});
    Atom& m = model->atom;
    m.delete_atom(0);
    m.delete_atom(1);
    m.set_atomnum(3, 150);
    m.mopaco(0, m.get_natom());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(m.get_iat(i, 0), -1) << i;
}

TEST(Mopaco, AtomsTooCloseKeepEveryBondSingle)
{
    MessageRecorder recorder;
    auto atoms = ethene(1.34);
    atoms.push_back({"H", 10, 10, 10});
    atoms.push_back({"H", 10.2, 10, 10});
    NoteCapture out;
    const auto bonds = perceive(atoms);
    EXPECT_EQ(bonds.size(), 6u);
    for (const Bond& b : bonds)
        EXPECT_EQ(b.order, 1) << b;
    EXPECT_EQ(out.text().find("bad pair"), std::string::npos);
}

// An atom whose coordinate is undefined or infinite is near nothing: the
// rest of the structure is perceived as if it were absent, without a box.
TEST(Mopaco, AtomWithoutFiniteCoordinatesLeavesTheOthersPerceived)
{
    for (double bad : {std::nan(""), std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(bad);
        MessageRecorder recorder;
        auto atoms = ethene(1.34);
        atoms.push_back({"H", bad, 0.5, 0});
        NoteCapture out;
        const auto bonds = perceive(atoms);
        EXPECT_EQ(bonds.size(), 5u);
        EXPECT_NE(std::find(bonds.begin(), bonds.end(), Bond{0, 1, 2}), bonds.end());
        EXPECT_EQ(out.text().find("bad pair"), std::string::npos);
        EXPECT_TRUE(recorder.messages.empty());
    }
}

TEST(Mopaco, TouchesOnlyTheRangeAndEmptiesItsOldBonds)
{
    // Methane made first with a wrong bond, then an ethene appended; the
    // ethene's range is perceived, with a stale bond inside it.
    std::vector<ModelAtom> atoms{{"C", 20, 0, 0}, {"H", 21.09, 0, 0}, {"H", 25, 0, 0}};
    for (ModelAtom a : ethene(1.34))
        atoms.push_back(a);
    auto model = build_model(atoms, {{0, 1}, {0, 2}, {3, 8}});
    Atom& m = model->atom;
    m.mopaco(3, m.get_natom());
    EXPECT_EQ(m.bond_order(0, 2), 1);
    EXPECT_EQ(m.bond_order(0, 1), 1);
    EXPECT_EQ(m.bond_order(3, 4), 2);
    EXPECT_EQ(m.is_bond(3, 8), 0);
    EXPECT_EQ(m.count_attachments(3), 3);
}

// The bonds of a random cloud are those of the plain all-pairs loop: each
// atom's partners in ascending order, an atom with full slots taking no more.
TEST(Mopaco, CellGridFindsExactlyTheAllPairsBonds)
{
    MessageRecorder recorder;
    NoteCapture out;
    std::mt19937 random(4711);
    const char* symbols[] = {"C", "H", "N", "O", "Fe", "S", "Cl"};
    for (int trial = 0; trial < 20; ++trial) {
        std::uniform_real_distribution<double> coordinate(0.0, 9.0 + trial);
        std::uniform_int_distribution<int> element(0, 6);
        std::vector<ModelAtom> atoms;
        for (int i = 0; i < 300; ++i)
            atoms.push_back({symbols[element(random)], coordinate(random), coordinate(random),
                             coordinate(random)});
        if (trial % 4 == 1)
            atoms.push_back({"C", 1.0e6, -3.0e5, 0.0});
        if (trial % 4 == 2)
            atoms.push_back({"C", std::numeric_limits<double>::quiet_NaN(), 0.0, 0.0});
        auto model = build_model(atoms);
        Atom& m = model->atom;
        const int first = trial % 3 == 0 ? 0 : 40;
        const int last = m.get_natom();
        m.mopaco(first, last);

        std::vector<std::vector<int>> partners(static_cast<std::size_t>(last));
        for (int i = first; i < last; ++i) {
            for (int j = i + 1; j < last; ++j) {
                const double limit = get_element_radius(m.get_atomnum(i)) +
                                     get_element_radius(m.get_atomnum(j)) +
                                     (m.get_mmx_type(i) >= 300 ? 0.05 : 0.09);
                const double dx = m.get_x(i) - m.get_x(j);
                const double dy = m.get_y(i) - m.get_y(j);
                const double dz = m.get_z(i) - m.get_z(j);
                if (std::sqrt(dx * dx + dy * dy + dz * dz) <= limit && partners[i].size() < MAXBOND &&
                    partners[j].size() < MAXBOND) {
                    partners[i].push_back(j);
                    partners[j].push_back(i);
                }
            }
        }
        for (int i = first; i < last; ++i) {
            std::vector<int> found;
            for (int k = 0; k < MAXBOND && m.get_iat(i, k) >= 0; ++k)
                found.push_back(m.get_iat(i, k));
            ASSERT_EQ(found, partners[i]) << "trial " << trial << " atom " << i;
        }
    }
}

TEST(CheckBonds, DeletesOverlongSingleBondsOnly)
{
    const double limit = get_element_radius(6) + get_element_radius(6) + 0.15;
    auto model = build_model({{"C", 0, 0, 0},
                              {"C", 2.0, 0, 0},
                              {"C", 0, 2.0, 0},
                              {"C", 0, 0, limit},
                              {"C", 0, 0, -above(limit)},
                              {"H", -1.3, 0, 0},
                              {"H", 0, -1.1, 0}},
                             {{0, 1}, {0, 2, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}});
    Atom& m = model->atom;
    m.check_bonds();
    EXPECT_EQ(m.is_bond(0, 1), 0);
    EXPECT_EQ(m.bond_order(0, 2), 2);
    EXPECT_EQ(m.is_bond(0, 3), 1);
    EXPECT_EQ(m.is_bond(0, 4), 0);
    EXPECT_EQ(m.is_bond(0, 5), 0);
    EXPECT_EQ(m.is_bond(0, 6), 1);
    EXPECT_EQ(m.count_attachments(1), 0);
}

namespace {
struct Fragment {
    std::string name;
    std::string formula;
    std::vector<int> ring_ch;
    std::vector<ModelAtom> atoms;
    std::vector<int> charges;
};

std::vector<Fragment> deposited_fragments()
{
    std::ifstream in(std::string(QUARVEX_SOURCE_DIR) + "/tests/data/model/deposited_fragments.txt");
    std::vector<Fragment> out;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "fragment") {
            out.emplace_back();
            std::string list;
            words >> out.back().name >> out.back().formula;
            while (words >> list) {
                if (list != "-")
                    out.back().ring_ch.push_back(std::stoi(list));
            }
            // The charge goes with the atoms, not the formula.
            while (!out.back().formula.empty() &&
                   (out.back().formula.back() == '-' || out.back().formula.back() == '+'))
                out.back().formula.pop_back();
        } else if (word != "end" && !out.empty()) {
            ModelAtom a;
            int q = 0;
            a.symbol = word;
            words >> a.x >> a.y >> a.z >> q;
            out.back().atoms.push_back(a);
            out.back().charges.push_back(q);
        }
    }
    return out;
}

// C, H, then the other elements alphabetically, lone pairs left out.
std::string hill_formula(const Atom& m)
{
    std::map<std::string, int> count;
    for (int i = 0; i < m.get_natom(); ++i) {
        if (m.get_atomnum(i) >= 1 && m.get_atomnum(i) < 104)
            ++count[get_element_name(m.get_atomnum(i))];
    }
    std::string out;
    for (const char* first : {"C", "H"}) {
        if (count.count(first)) {
            out += first + (count[first] > 1 ? std::to_string(count[first]) : "");
            count.erase(first);
        }
    }
    for (const auto& [symbol, n] : count)
        out += symbol + (n > 1 ? std::to_string(n) : "");
    return out;
}

// A model with the shipped parameter files, which the hydrogen adder reads.
struct LoadedModel {
    LoadedModel()
    {
        MessageRecorder quiet;
        model.parameters.read_startup_files(QUARVEX_SOURCE_DIR "/data");
    }
    // The atoms as a reader makes them, with the charges it states: an ion
    // with the types the typer knows for it.
    Atom& load(const std::vector<ModelAtom>& atoms, const std::vector<int>& charges)
    {
        Atom& m = model.atom;
        m.init();
        for (std::size_t i = 0; i < atoms.size(); ++i) {
            const ModelAtom& a = atoms[i];
            int mmx = 0, mmff = 0;
            if (charges[i] != 0 && m.atomtyper->get_charge_type(a.symbol, charges[i], &mmx, &mmff)) {
                m.make_typed_atom(mmx, Field::MMX, a.x, a.y, a.z, a.symbol);
                m.set_mmff_type(static_cast<int>(i), mmff);
            } else {
                m.make_atom(a.symbol, a.x, a.y, a.z);
            }
            m.set_formal_charge(static_cast<int>(i), charges[i]);
        }
        return m;
    }
    TestModel model;
};

int hydrogens_on(const Atom& m, int i)
{
    int n = 0;
    for (const Partner p : m.partners(i))
        n += m.get_atomnum(p.atom) == 1;
    return n;
}

int valence_of(const Atom& m, int i)
{
    const int q = m.get_formal_charge(i);
    switch (m.get_atomnum(i)) {
    case 6: return 4;
    case 7: return 3 + q;
    case 8: return 2 + q;
    case 15: return 5;
    case 16: return 6;
    case 1:
    case 9:
    case 17:
    case 35:
    case 53: return 1;
    default: return 8;  // not perceived here
    }
}
}  // namespace

// Hydrogen-less residues and a nucleotide cut from deposited structures, at
// their deposited lengths, each also in the reverse atom order: no atom
// takes more bonds than its valence (benzene rings were C=C=C, carboxyl
// carbons C(=O)=O, the ester's carbon five-bonded), and with hydrogens added
// the formula is the residue's and every aromatic CH holds one hydrogen.
TEST(Mopaco, DepositedFragmentsWithoutHydrogensKeepTheirValences)
{
    const std::vector<Fragment> fragments = deposited_fragments();
    ASSERT_EQ(fragments.size(), 18u);
    LoadedModel loaded;
    for (const Fragment& f : fragments) {
        SCOPED_TRACE(f.name);
        Atom& m = loaded.load(f.atoms, f.charges);
        m.mopaco(0, m.get_natom());
        for (int i = 0; i < m.get_natom(); ++i)
            EXPECT_LE(m.count_bond_order(i), valence_of(m, i)) << "atom " << i;
        m.atomtyper->type();
        m.add_or_delete_hydrogens();
        EXPECT_EQ(hill_formula(m), f.formula);
        for (int i : f.ring_ch)
            EXPECT_EQ(hydrogens_on(m, i), 1) << "ring CH " << i;
        for (int i = 0; i < m.get_natom(); ++i)
            EXPECT_LE(m.count_bond_order(i), valence_of(m, i)) << "atom " << i << " with hydrogens";
    }
}

namespace {
struct CorpusMolecule {
    std::string name;
    std::vector<ModelAtom> atoms;
    std::vector<int> charges;
    std::vector<int> hydrogens;
};

std::vector<CorpusMolecule> perception_corpus()
{
    std::ifstream in(std::string(QUARVEX_SOURCE_DIR) + "/tests/data/model/perception_corpus.txt");
    std::vector<CorpusMolecule> out;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "molecule") {
            out.emplace_back();
            words >> out.back().name;
        } else if (word != "end" && !out.empty()) {
            ModelAtom a;
            int q = 0, h = 0;
            a.symbol = word;
            words >> a.x >> a.y >> a.z >> q >> h;
            out.back().atoms.push_back(a);
            out.back().charges.push_back(q);
            out.back().hydrogens.push_back(h);
        }
    }
    return out;
}
}  // namespace

// Ordinary molecules of the public sets, hydrogens taken off and the heavy
// atoms kept where RDKit's conformer has them, with the charges a file would
// state, in the corpus's atom order and shuffled: the bond orders perceived
// from the lengths, with hydrogens added, give every heavy atom RDKit's
// hydrogens in nearly every molecule, and no atom more bonds than its
// valence in any. Every other molecule is held out of the mending; both
// parts are held to the figures the held-out part reached.
TEST(Mopaco, OrdinaryMoleculesWithoutHydrogensGetTheirHydrogensBack)
{
    MessageRecorder quiet;
    const std::vector<CorpusMolecule> corpus = perception_corpus();
    ASSERT_GT(corpus.size(), 1000u);
    int total[2] = {0, 0}, right[2] = {0, 0};
    std::string misses;
    int listed = 0;
    LoadedModel loaded;
    for (std::size_t k = 0; k < corpus.size(); ++k) {
        const CorpusMolecule& c = corpus[k];
        const int part = static_cast<int>(k / 2 % 2);
        Atom& m = loaded.load(c.atoms, c.charges);
        const int n = m.get_natom();
        m.mopaco(0, n);
        for (int i = 0; i < n; ++i)
            EXPECT_LE(m.count_bond_order(i), valence_of(m, i))
                << c.name << " atom " << i;
        m.atomtyper->type();
        m.add_or_delete_hydrogens();
        std::string wrong;
        for (int i = 0; i < n; ++i) {
            if (hydrogens_on(m, i) != c.hydrogens[i])
                wrong += " " + m.get_atom_symbol(i) + std::to_string(i) + ":" + std::to_string(hydrogens_on(m, i)) +
                         "/" + std::to_string(c.hydrogens[i]);
        }
        ++total[part];
        right[part] += wrong.empty();
        if (!wrong.empty() && ++listed <= 40)
            misses += "\n  " + c.name + wrong;
    }
    std::cout << "tuning part: " << right[0] << " of " << total[0] << "; held out: " << right[1] << " of "
              << total[1] << "\nmissed:" << misses << '\n';
    EXPECT_GE(right[0], total[0] * 95 / 100);
    EXPECT_GE(right[1], total[1] * 95 / 100);
}
