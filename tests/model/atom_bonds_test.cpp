#include "model/atom.h"
#include "tests/support/message_recorder.h"
#include "tests/support/model_builder.h"
#include "tests/support/note_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {
std::unique_ptr<TestModel> carbons(int n)
{
    std::vector<ModelAtom> atoms;
    for (int i = 0; i < n; ++i)
        atoms.push_back({"C", 2.0 * i, 0, 0});
    return build_model(atoms);
}

// Bond 0-1 as both atoms see it; -1 when the two sides disagree.
int both_sides(const Atom& m)
{
    return m.bond_order(0, 1) == m.bond_order(1, 0) ? m.bond_order(0, 1) : -1;
}
}  // namespace

TEST(MakeBond, RaisesLowersAndMakesCoordinationBonds)
{
    struct Case {
        const char* name;
        std::vector<int> steps;  // orders given to make_bond; 0 calls delete_bond
        int order;
    };
    const Case cases[] = {
        {"single", {1}, 1},
        {"made twice is double", {1, 1}, 2},
        {"three times is triple", {1, 1, 1}, 3},
        {"a triple is not raised", {1, 1, 1, 1}, 3},
        {"two plus two", {2, 2}, 4},
        {"four is not raised", {2, 2, 1}, 4},
        {"double plus one", {2, 1}, 3},
        {"double to coordination", {2, 9}, 9},
        {"coordination not raised", {9, 1}, 9},
        {"coordination on a triple", {3, 9}, 9},
        {"single deleted", {1, 0}, 0},
        {"double lowered", {2, 0}, 1},
        {"coordination lowered to 8", {9, 0}, 8},
    };
    for (const Case& c : cases) {
        auto model = carbons(2);
        Atom& m = model->atom;
        for (int order : c.steps) {
            if (order == 0)
                m.delete_bond(0, 1);
            else
                m.make_bond(0, 1, order);
        }
        EXPECT_EQ(both_sides(m), c.order) << c.name;
        EXPECT_EQ(m.count_attachments(0) + m.count_attachments(1),
                  c.order == 0 || c.order == 9 ? 0 : 2)
            << c.name;
    }
}

TEST(MakeBond, DeletedBondLeavesNoFilledSlot)
{
    auto model = carbons(3);
    Atom& m = model->atom;
    m.make_bond(0, 2, 1);
    m.make_bond(0, 1, 1);
    m.delete_bond(0, 2);
    EXPECT_EQ(m.get_iat(0, 0), -1);
    EXPECT_EQ(m.get_bo(0, 0), 0);
    EXPECT_EQ(m.get_iat(0, 1), 1);
    for (int k = 0; k < MAXBOND; ++k)
        EXPECT_EQ(m.get_iat(2, k), -1);
    // The hole is filled by the next bond.
    m.make_bond(0, 2, 2);
    EXPECT_EQ(m.get_iat(0, 0), 2);
    EXPECT_EQ(m.get_bo(0, 0), 2);
}

TEST(MakeBond, FullAtomGetsNoBondOnEitherSide)
{
    auto model = carbons(17);
    Atom& m = model->atom;
    for (int j = 1; j <= MAXBOND; ++j)
        m.make_bond(0, j, 1);
    ASSERT_EQ(m.count_attachments(0), MAXBOND);
    m.make_bond(0, 16, 1);
    m.make_bond(16, 0, 1);
    EXPECT_EQ(m.count_attachments(16), 0);
    EXPECT_EQ(m.bond_order(0, 16), 0);
    EXPECT_EQ(m.count_attachments(0), MAXBOND);
    // An existing bond of a full atom can still be raised.
    m.make_bond(15, 0, 1);
    EXPECT_EQ(m.bond_order(0, 15), 2);
    EXPECT_EQ(m.bond_order(15, 0), 2);
}

TEST(MakeBond, IndicesOutsideTheCapacityAreIgnored)
{
    auto model = carbons(2);
    Atom& m = model->atom;
    m.make_bond(-1, 0, 1);
    m.make_bond(0, m.max_atom, 1);
    EXPECT_EQ(m.count_attachments(0), 0);
    // An atom not made yet may be bonded: readers make bonds after atoms.
    m.make_bond(0, m.max_atom - 1, 1);
    EXPECT_EQ(m.bond_order(m.max_atom - 1, 0), 1);
}

TEST(BondQueries, CoordinationBondsCountOnlyWhereTheyShould)
{
    // Fe0 coordinated to N1; N1-C2 single; C2=O3 double.
    auto model = build_model({{"Fe", 0, 0, 0}, {"N", 2, 0, 0}, {"C", 3.4, 0, 0}, {"O", 4.6, 0, 0}},
                             {{0, 1, 9}, {1, 2, 1}, {2, 3, 2}});
    Atom& m = model->atom;
    EXPECT_EQ(m.is_bond(0, 1), 0);
    EXPECT_EQ(m.bond_order(0, 1), 9);
    EXPECT_EQ(m.is_bond(1, 2), 1);
    EXPECT_EQ(m.bond_order(2, 3), 2);
    EXPECT_EQ(m.bond_order(0, 3), 0);
    EXPECT_EQ(m.count_attachments(1), 1);
    EXPECT_EQ(m.count_attachments(0), 0);
    EXPECT_EQ(m.count_bond_order(2), 3);
    EXPECT_EQ(m.is_angle(0, 2), 1);  // through the coordination bond
    EXPECT_EQ(m.is_angle(1, 3), 1);
    EXPECT_EQ(m.is_angle(0, 3), 0);
    EXPECT_EQ(m.is_angle(2, 2), 1);
    EXPECT_EQ(m.count_heavy_attach(1), 2);
}

TEST(BondQueries, LonePairsAndHydrogensInTheCounts)
{
    // O0 with H1, lone pairs 2 and 3 and C4.
    auto model = build_model({{"O", 0, 0, 0},
                              {"H", 1, 0, 0},
                              {"LP", 0, 1, 0, 20},
                              {"LP", 0, -1, 0, 20},
                              {"C", -1, 0, 0}},
                             {{0, 1}, {0, 2}, {0, 3}, {0, 4}});
    Atom& m = model->atom;
    EXPECT_EQ(m.count_attachments(0), 4);
    EXPECT_EQ(m.count_attachments_nolp(0), 2);
    EXPECT_EQ(m.count_bond_order(0), 2);
    EXPECT_EQ(m.count_heavy_attach(0), 4);
    EXPECT_EQ(m.count_heavy_attach(1), 0);  // hydrogen
    EXPECT_EQ(m.count_heavy_attach(2), 0);  // lone pair
    // The count stops at the first empty slot.
    m.delete_bond(0, 2);
    EXPECT_EQ(m.count_heavy_attach(0), 1);
    EXPECT_EQ(m.count_attachments(0), 3);
}

TEST(GenerateBonds, ListsEachBondOnceFromItsLowerAtom)
{
    // Chain C0-C1-C2 with O3 on C1 and a coordination bond Fe4-O3; H5 on O3,
    // H6 on C0, and H7 bonded to nothing.
    auto model = build_model({{"C", 0, 0, 0},
                              {"C", 1.5, 0, 0},
                              {"C", 3, 0, 0},
                              {"O", 1.5, 1.4, 0},
                              {"Fe", 1.5, 3.4, 0},
                              {"H", 2.4, 1.7, 0},
                              {"H", -1, 0, 0},
                              {"H", 9, 9, 9},
                              {"S", 5, 0, 0},
                              {"N", 6, 0, 0}},
                             {{1, 2}, {0, 1}, {1, 3, 2}, {4, 3, 9}, {3, 5}, {0, 6}});
    Atom& m = model->atom;
    m.generate_bonds();
    const std::vector<std::array<int, 3>> want = {
        {0, 1, 1}, {0, 6, 1}, {1, 2, 1}, {1, 3, 2}, {3, 4, 9}, {3, 5, 1}};
    ASSERT_EQ(m.get_nbond(), static_cast<int>(want.size()));
    for (int k = 0; k < m.get_nbond(); ++k) {
        const BondList b = m.get_bond(k);
        EXPECT_EQ((std::array<int, 3>{b.i, b.j, b.order}), want[k]) << k;
    }
    for (int k : {-1, m.get_nbond()}) {
        const BondList b = m.get_bond(k);
        EXPECT_EQ((std::array<int, 3>{b.i, b.j, b.order}), (std::array<int, 3>{-1, -1, -1}));
    }
    ASSERT_EQ(m.get_nheavy(), 3);
    EXPECT_EQ(m.get_heavyAtom(0), 3);
    EXPECT_EQ(m.get_heavyAtom(1), 8);
    EXPECT_EQ(m.get_heavyAtom(2), 9);
    ASSERT_EQ(m.get_nhbond(), 1);
    EXPECT_EQ(m.get_hydrogenAtom(0), 5);

    m.add_bond(7, 2, 3);
    EXPECT_EQ(m.get_nbond(), 7);
    EXPECT_EQ(m.get_bond(6).i, 7);
}

TEST(MakeAllBonds, BondOrdersFromDistances)
{
    struct Case {
        const char* name;
        const char* a;
        const char* b;
        double d;
        int order;
    };
    const Case cases[] = {
        {"C-O short", "C", "O", 1.40, 2},     {"O-C short", "O", "C", 1.40, 2},
        {"C-O long", "C", "O", 1.42, 1},      {"C-C triple", "C", "C", 1.20, 3},
        {"C-N triple", "C", "N", 1.15, 3},    {"N-C triple", "N", "C", 1.17, 3},
        {"C-N double", "C", "N", 1.30, 2},    {"C-N single", "C", "N", 1.40, 1},
        {"N-O double", "N", "O", 1.22, 2},    {"O-N double", "O", "N", 1.25, 2},
        {"N-O single", "N", "O", 1.30, 1},    {"C-C double", "C", "C", 1.34, 2},
        {"C-C aromatic", "C", "C", 1.41, 2},  {"C-C single", "C", "C", 1.50, 1},
        {"P-O no rule", "P", "O", 1.40, 1},   {"S-O no rule", "S", "O", 1.40, 1},
        {"C-H no rule", "C", "H", 0.90, 1},   {"C-C too far", "C", "C", 1.70, 0},
    };
    for (const Case& c : cases) {
        auto model = build_model({{c.a, 0, 0, 0}, {c.b, c.d, 0, 0}});
        model->atom.make_all_bonds(0, 2);
        EXPECT_EQ(both_sides(model->atom), c.order) << c.name;
    }
}

TEST(MakeAllBonds, AttachmentConditionsHoldBackTheRaise)
{
    // Three hydrogens around the first atom (1.0 from it), the partner on +x.
    auto crowded = [](const char* a, const char* b, double d) {
        return build_model({{a, 0, 0, 0},
                            {b, d, 0, 0},
                            {"H", -0.6, 0.8, 0},
                            {"H", -0.6, -0.8, 0},
                            {"H", -0.6, 0, 0.8}});
    };
    struct Case {
        const char* name;
        const char* a;
        const char* b;
        double d;
        int order;
    };
    const Case cases[] = {
        {"N with 4 attachments", "N", "C", 1.30, 1},  // rule 4 wants at most 2 on N
        {"C with 4 attachments", "C", "N", 1.30, 1},  // rule 4 wants at most 3 on C
        {"C-N short enough", "C", "N", 1.15, 3},      // rule 3 has no condition
        {"N-O with 4 on N", "N", "O", 1.22, 1},       // rule 5 wants at most 3
        {"C-C with 4 on C", "C", "C", 1.40, 1},       // rule 6 wants at most 3 on both
        {"C-C short enough", "C", "C", 1.20, 3},      // rule 2 has no condition
    };
    for (const Case& c : cases) {
        auto model = crowded(c.a, c.b, c.d);
        model->atom.make_all_bonds(0, 5);
        ASSERT_EQ(model->atom.count_attachments(0), 4) << c.name;
        EXPECT_EQ(both_sides(model->atom), c.order) << c.name;
    }
}

TEST(MakeAllBonds, OnlyAtomsInTheRange)
{
    auto model = build_model({{"C", 0, 0, 0}, {"C", 1.5, 0, 0}, {"C", 3, 0, 0}, {"C", 4.5, 0, 0}});
    Atom& m = model->atom;
    m.make_all_bonds(1, 3);
    EXPECT_EQ(m.bond_order(0, 1), 0);
    EXPECT_EQ(m.bond_order(1, 2), 1);
    EXPECT_EQ(m.bond_order(2, 3), 0);
}

// The check prints nothing: a few close pairs only make it fail, and more
// than ten show the box.
TEST(BumpCheck, ReportsPairsByManhattanMeasure)
{
    MessageRecorder recorder;
    auto model = build_model({{"C", 0, 0, 0}, {"C", 0.2, 0.2, 0.05}});
    NoteCapture captured;
    EXPECT_FALSE(model->atom.bump_check()) << "measure 0.45";
    EXPECT_EQ(captured.text(), "");
    EXPECT_TRUE(recorder.messages.empty());

    // The measure 0.55 passes, though the distance is below 0.5.
    auto passes = build_model({{"C", 0, 0, 0}, {"C", 0.3, 0.2, 0.05}});
    EXPECT_TRUE(passes->atom.bump_check());

    auto apart = build_model({{"C", 0, 0, 0}, {"C", 0.3, 0.2, 0}});
    EXPECT_TRUE(apart->atom.bump_check());
}

TEST(BumpCheck, EleventhPairShowsOneBoxAndStops)
{
    MessageRecorder recorder;
    std::vector<ModelAtom> atoms(20, ModelAtom{"C", 1, 1, 1});
    auto model = build_model(atoms);
    NoteCapture captured2;
    EXPECT_FALSE(model->atom.bump_check());
    EXPECT_EQ(captured2.text(), "");
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].kind, MSG_INFORMATION);
    EXPECT_EQ(recorder.messages[0].title, "Atoms too Close");
    EXPECT_EQ(recorder.messages[0].buttons, MSG_OK);
    EXPECT_EQ(recorder.messages[0].text,
              "More than 10 atoms are too close for this structure to be processed! "
              "See Atoms: 0 : 1\n Atoms: 0 : 2\n Atoms: 0 : 3\n");
}

// Comparisons with an undefined coordinate are false, so without a check
// such an atom would clash with every other one and show the box.
TEST(BumpCheck, AtomsWithoutFiniteCoordinatesClashWithNothing)
{
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    MessageRecorder recorder;
    std::vector<ModelAtom> atoms;
    for (int k = 0; k < 12; ++k)
        atoms.push_back({"C", 1.5 * k, 0, 0});
    atoms.push_back({"C", nan, 0, 0});
    atoms.push_back({"C", 0, inf, 0});
    atoms.push_back({"C", 0, inf, 0});
    auto model = build_model(atoms);
    NoteCapture captured3;
    EXPECT_TRUE(model->atom.bump_check());
    EXPECT_EQ(captured3.text(), "");
    EXPECT_TRUE(recorder.messages.empty());
}

TEST(BumpCheck, DeletedAtomsAtTheOriginClash)
{
    MessageRecorder recorder;
    auto model = build_model({{"C", 1, 0, 0}, {"C", 2.5, 0, 0}, {"O", 5, 0, 0}});
    model->atom.delete_atom(0);
    model->atom.delete_atom(1);
    NoteCapture captured4;
    EXPECT_FALSE(model->atom.bump_check());
    EXPECT_EQ(captured4.text(), "");
}

// The check finds its pairs through a cell grid: on clouds of atoms dense,
// sparse and far-flung, with clashing pairs planted in random places, it
// fails exactly when some pair clashes by the all-pairs rule, and its box
// names the first three such pairs in the order of that rule.
TEST(BumpCheck, CellGridFindsWhatAllPairsFind)
{
    std::mt19937 random(17);
    struct Cloud {
        int atoms;
        double edge;      // of the cube the atoms fill
        int planted;      // pairs set 0.2 to 0.45 apart by the measure
    };
    const Cloud clouds[] = {{400, 12.0, 0}, {400, 12.0, 3}, {400, 12.0, 14}, {300, 2.0e5, 12}, {2, 0.0, 0}};
    for (const Cloud& c : clouds) {
        std::uniform_real_distribution<double> place(0.0, c.edge);
        std::vector<ModelAtom> atoms;
        for (int k = 0; k < c.atoms; ++k)
            atoms.push_back({"C", place(random), place(random), place(random)});
        std::uniform_int_distribution<int> pick(0, c.atoms - 1);
        std::uniform_real_distribution<double> near(0.1, 0.15);
        for (int p = 0; p < c.planted; ++p) {
            ModelAtom& a = atoms[pick(random)];
            atoms[pick(random)] = {"C", a.x + near(random), a.y - near(random), a.z + near(random)};
        }
        auto model = build_model(atoms);
        const Atom& m = model->atom;
        std::vector<std::string> pairs;
        for (int j = 0; j < m.get_natom(); ++j)
            for (int k = j + 1; k < m.get_natom(); ++k)
                if (std::fabs(m.get_x(j) - m.get_x(k)) + std::fabs(m.get_y(j) - m.get_y(k)) +
                        std::fabs(m.get_z(j) - m.get_z(k)) <
                    0.5)
                    pairs.push_back("Atoms: " + std::to_string(j) + " : " + std::to_string(k));
        SCOPED_TRACE(std::to_string(c.atoms) + " atoms in " + std::to_string(c.edge) + " A, " +
                     std::to_string(pairs.size()) + " clashing pairs");
        MessageRecorder recorder;
        EXPECT_EQ(m.clash_free(), pairs.empty());
        EXPECT_EQ(model->atom.bump_check(), pairs.empty());
        ASSERT_EQ(recorder.messages.size(), pairs.size() > 10 ? 1u : 0u);
        if (pairs.size() > 10)
            EXPECT_EQ(recorder.messages[0].text, "More than 10 atoms are too close for this structure to be "
                                                 "processed! See " +
                                                     pairs[0] + "\n " + pairs[1] + "\n " + pairs[2] + "\n");
    }
}
