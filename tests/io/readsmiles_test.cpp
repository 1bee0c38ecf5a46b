// The SMILES reader: tokens, bracket atoms, branches, ring closures and
// components as one table; the aromatic bond assignment; the stereo records
// it hands the embedder; lines it cannot read leave the model as it was.

#include "tests/io/finfo_fixture.h"
#include "tests/io/format_fixture.h"
#include "tests/io/smiles_embedding_guard.h"

#include "io/readsmiles.h"
#include "model/atom.h"
#include "tests/support/note_capture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/model_builder.h"

#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <vector>

namespace {
using Bonds = std::vector<std::tuple<int, int, int>>;

struct Case {
    const char* line;
    int atoms;
    Bonds bonds;          // checked when not empty
    const char* title;    // checked when not null
    const char* printed;  // the notes
};

int double_bonds(const Atom& m)
{
    int n = 0;
    for (const auto& [i, j, order] : bonds_of(m))
        n += order == 2 ? 1 : 0;
    return n;
}

// The stereo records the reader hands over, for lines read with the
// embedder replaced by a recorder.
struct StereoRecorder {
    StereoRecorder()
    {
        ReadSmiles::set_embedder([this](Atom*, Parameters*, int first, const ReadSmiles::Stereo& s) {
            stereo = s;
            base = first;
        });
    }
    ~StereoRecorder() { ReadSmiles::set_embedder({}); }
    StereoRecorder(const StereoRecorder&) = delete;
    StereoRecorder& operator=(const StereoRecorder&) = delete;
    ReadSmiles::Stereo stereo;
    int base = -1;
};

std::vector<int> quad(const QUAD& q)
{
    return {q.a, q.b, q.c, q.d};
}
}  // namespace

TEST(ReadSmiles, EdgeCasesOfTheLine)
{
    const Case cases[] = {
        {"", 0, {}, nullptr, ""},
        {"O", 0, {}, nullptr, "Inorganic structure\n"},
        {"[Na+].[Cl-]", 0, {}, nullptr, "Inorganic structure\n"},
        // Carbons in brackets (an isotope, a charge, a hydrogen count) are
        // carbons; a bracket symbol beginning with C is not always carbon.
        {"[CH4]", 5, {}, nullptr, ""},
        {"[13CH4]", 5, {}, nullptr, ""},
        {"[13CH3][13CH2]O", 8, {{0, 1, 1}, {0, 2, 1}, {0, 3, 1}, {0, 4, 1}, {4, 5, 1}, {4, 6, 1}, {4, 7, 1}}, nullptr, ""},
        {"O=[13C]=O", 3, {{0, 1, 2}, {1, 2, 2}}, nullptr, ""},
        {"[14cH]1ccccc1", 7, {}, nullptr, ""},
        {"[CH3-]", 4, {}, nullptr, ""},
        {"[Co+2].[Ca+2].[Cs+].[Cd]", 0, {}, nullptr, "Inorganic structure\n"},
        {"ClCl", 2, {{0, 1, 1}}, nullptr, ""},
        {"O Carbinol", 1, {}, " Carbinol", ""},
        {"CCO ethanol", 3, {{0, 1, 1}, {1, 2, 1}}, " ethanol", ""},
        // A bond symbol at a ring digit belongs to the ring bond.
        {"C=1CCCCC1", 6, {{0, 1, 1}, {0, 5, 2}, {1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {4, 5, 1}}, nullptr, ""},
        {"C1CCCCC=1", 6, {{0, 1, 1}, {0, 5, 2}, {1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {4, 5, 1}}, nullptr, ""},
        {"C1C1", 2, {{0, 1, 2}}, nullptr, ""},
        {"C(C)(C)(C)C", 5, {{0, 1, 1}, {0, 2, 1}, {0, 3, 1}, {0, 4, 1}}, nullptr, ""},
        {")C", 0, {}, nullptr, ""},
        {"C(C", 2, {{0, 1, 1}}, nullptr, ""},
        {"C1.C1", 2, {}, nullptr, ""},
        {"C.C.C.C.C.C.C.C.C.C.C", 0, {}, nullptr, "Too many separate structures, skipping structure\n"},
        {"O.O.O.O.O.O.O.O.O.O.O", 0, {}, nullptr, "Inorganic structure\n"},
        {"C*C", 1, {}, nullptr, ""},
        {"C:C", 2, {{0, 1, 1}}, nullptr, ""},
        {"c:C", 2, {{0, 1, 1}}, nullptr, ""},
        {"cC", 2, {{0, 1, 1}}, nullptr, ""},
        {"SiC", 3, {{0, 1, 1}, {1, 2, 1}}, nullptr, ""},
        {"C%12CC%12", 3, {{0, 1, 1}, {0, 2, 1}, {1, 2, 1}}, nullptr, ""},
        {"CCO\r", 3, {}, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        TestModel t;
        NoteCapture out;
        const ReadSmiles reader(&t.atom, &t.parameters, c.line);
        EXPECT_TRUE(reader.error().empty()) << reader.error();
        EXPECT_EQ(t.atom.get_natom(), c.atoms);
        if (!c.bonds.empty()) {
            EXPECT_EQ(bonds_of(t.atom), c.bonds);
        }
        if (c.title) {
            EXPECT_EQ(t.atom.get_struct_title(), c.title);
        }
        EXPECT_EQ(out.text(), c.printed);
    }
}

// Charges, hydrogen counts, mass numbers and atom classes of bracket atoms.
TEST(ReadSmiles, BracketAtoms)
{
    struct Bracket {
        const char* line;
        int atom;
        const char* symbol;
        int charge;
        int hydrogens;
    };
    const Bracket cases[] = {
        {"C[NH3+]", 1, "N", 1, 3},   {"C[O-]", 1, "O", -1, 0},      {"C.[Fe+2]", 1, "Fe", 2, 0},
        {"C[13CH3]", 1, "C", 0, 3},  {"C[N++]", 1, "N", 2, 0},      {"C[O--]", 1, "O", -2, 0},
        {"C[CH2:7]C", 1, "C", 0, 2}, {"C[Si@H](C)F", 1, "Si", 0, 1}, {"C[SiCl3]", 1, "Si", 0, 0},
    };
    for (const Bracket& c : cases) {
        SCOPED_TRACE(c.line);
        TestModel t;
        const ReadSmiles reader(&t.atom, &t.parameters, c.line);
        ASSERT_TRUE(reader.error().empty()) << reader.error();
        ASSERT_GT(t.atom.get_natom(), c.atom);
        EXPECT_EQ(t.atom.get_atom_symbol(c.atom), c.symbol);
        EXPECT_EQ(t.atom.get_formal_charge(c.atom), c.charge);
        int hydrogens = 0;
        for (const Partner p : t.atom.partners(c.atom))
            hydrogens += t.atom.get_atomnum(p.atom) == 1 ? 1 : 0;
        EXPECT_EQ(hydrogens, c.hydrogens);
    }
    // The attached atoms of another element ("[SiCl4]" style).
    TestModel t;
    const ReadSmiles reader(&t.atom, &t.parameters, "C[SiCl3]");
    EXPECT_EQ(t.atom.get_natom(), 5);
    EXPECT_EQ(t.atom.get_atom_symbol(4), "Cl");
}

// Aromatic rings get alternating double bonds from the shared Kekule
// assignment: fused systems and five-membered heteroaromatics included, and
// a ring written with bracket atoms or with its double bonds alike.
TEST(ReadSmiles, AromaticRingsGetKekuleStructures)
{
    const std::pair<const char*, int> cases[] = {
        {"c1ccccc1", 3},
        {"c1=cc=cc=c1", 3},
        {"C[c]1[cH][cH][cH][cH][cH]1", 3},
        {"c1ccncc1", 3},
        {"c1cc[nH]c1", 2},
        {"c1ccoc1", 2},
        {"c1ccsc1", 2},
        {"c1cocn1", 2},
        {"c1ccc2ccccc2c1", 5},
        {"c1ccc2[nH]ccc2c1", 4},
        {"c1ncc2nc[nH]c2n1", 4},
        {"c1ccc2ncccc2c1", 5},
        {"c1ccccc1C1=CCCCC1", 4},
        {"c1ccc(-c2ccccc2)cc1", 6},
        {"[O-][n+]1ccccc1", 3},
    };
    for (const auto& [line, doubles] : cases) {
        SCOPED_TRACE(line);
        TestModel t;
        const ReadSmiles reader(&t.atom, &t.parameters, line);
        EXPECT_EQ(double_bonds(t.atom), doubles);
        // No atom holds two double bonds.
        for (int i = 0; i < t.atom.get_natom(); ++i) {
            int n = 0;
            for (const Partner p : t.atom.partners(i))
                n += p.order == 2 ? 1 : 0;
            EXPECT_LE(n, 1) << i;
        }
    }
    // The bonds of oxazole: one C=C and one C=N.
    TestModel t;
    const ReadSmiles reader(&t.atom, &t.parameters, "c1cocn1");
    EXPECT_EQ(bonds_of(t.atom), (Bonds{{0, 1, 2}, {0, 4, 1}, {1, 2, 1}, {2, 3, 1}, {3, 4, 2}}));
}

// Centres list their neighbours in the standard order: the atom before,
// the hydrogen, ring bonds where their digits stand, then the atoms after;
// a centre written first starts with its hydrogen, and a lone pair stands
// in the hydrogen's place (as the centre itself).
TEST(ReadSmiles, StereoCentresKeepTheWrittenOrder)
{
    struct Centre {
        const char* line;
        int centre;
        int sense;
        std::vector<int> neighbours;
    };
    const Centre cases[] = {
        {"F[C@H](Cl)Br", 1, -1, {0, 2, 3, 4}},
        {"F[C@@H](Cl)Br", 1, 1, {0, 2, 3, 4}},
        {"[C@@H](F)(Cl)Br", 0, 1, {1, 2, 3, 4}},
        {"[C@](C)(F)(Cl)Br", 0, -1, {1, 2, 3, 4}},
        {"[C@@H]1(F)CCCC1", 0, 1, {1, 6, 2, 3}},
        {"C1CC[C@H](F)C1", 3, -1, {2, 4, 5, 6}},
        {"F[C@H](Cl)[C@@H](Br)I", 1, -1, {0, 2, 3, 4}},
        {"C[S@](=O)c1ccccc1", 1, -1, {0, 1, 2, 3}},
        {"C[N@+](CC)(Cc1ccccc1)c1ccccc1", 1, -1, {0, 2, 4, 11}},
    };
    for (const Centre& c : cases) {
        SCOPED_TRACE(c.line);
        TestModel t;
        StereoRecorder recorded;
        const ReadSmiles reader(&t.atom, &t.parameters, c.line);
        ASSERT_FALSE(recorded.stereo.centres.empty());
        EXPECT_EQ(recorded.stereo.centres[0], c.centre);
        EXPECT_EQ(recorded.stereo.senses[0], c.sense);
        EXPECT_EQ(quad(recorded.stereo.neighbours[0]), c.neighbours);
    }
    // Both centres of a line, each with its own neighbours.
    TestModel t;
    StereoRecorder recorded;
    const ReadSmiles reader(&t.atom, &t.parameters, "F[C@H](Cl)[C@@H](Br)I");
    ASSERT_EQ(recorded.stereo.centres.size(), 2u);
    EXPECT_EQ(quad(recorded.stereo.neighbours[1]), (std::vector<int>{1, 5, 6, 7}));
}

// "/" and "\" keep their standard meaning: F/C=C/F is trans (kind 3).
TEST(ReadSmiles, DoubleBondMarksHaveTheirStandardMeaning)
{
    struct Marked {
        const char* line;
        std::vector<std::vector<int>> records;  // a, b, c, d, kind
    };
    const Marked cases[] = {
        {"F/C=C/F", {{0, 1, 2, 3, 3}}},
        {"F/C=C\\F", {{0, 1, 2, 3, 2}}},
        {"F\\C=C\\F", {{0, 1, 2, 3, 3}}},
        {"C(/F)=C/F", {{1, 0, 2, 3, 2}}},
        {"C(\\F)=C/F", {{1, 0, 2, 3, 3}}},
        {"FC=CF", {}},
        {"F/C=C/C=C/F", {{0, 1, 2, 3, 3}, {2, 3, 4, 5, 3}}},
        {"F/C=C/C=C\\F", {{0, 1, 2, 3, 3}, {2, 3, 4, 5, 2}}},
        // A mark before a ring digit: the partner counts as written next.
        {"C/1=C/CCCCCCCC1", {{9, 0, 1, 2, 2}}},
        {"C1=C/CCCCCCCC/1", {{9, 0, 1, 2, 3}}},
    };
    for (const Marked& c : cases) {
        SCOPED_TRACE(c.line);
        TestModel t;
        StereoRecorder recorded;
        const ReadSmiles reader(&t.atom, &t.parameters, c.line);
        std::vector<std::vector<int>> got;
        for (const STEREO& s : recorded.stereo.db_stereo)
            got.push_back({s.a, s.b, s.c, s.d, s.kind});
        EXPECT_EQ(got, c.records);
    }
}

// A line that cannot be read says why and leaves the model as it was.
TEST(ReadSmiles, UnreadableLinesLeaveTheModelAsItWas)
{
    const char* const lines[] = {"C%1C", "C%ab", "C%", "[Xx]C", "C[Qq]", "CX", "C11", "C[C", "1CC"};
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        auto m = build_model({{"O", 1.0, 2.0, 3.0}});
        const ReadSmiles reader(&m->atom, &m->parameters, line);
        EXPECT_FALSE(reader.error().empty());
        EXPECT_EQ(m->atom.get_natom(), 1);
        EXPECT_EQ(m->atom.get_x(0), 1.0);
    }
    // Through the file command: a message box names the structure.
    QTemporaryDir dir;
    const std::string path = temp_file(dir, "bad.smi", "CCO ethanol\nC%1C broken\n");
    FormatModel m;
    MessageRecorder messages;
    m.finfo->set_read_file("bad", QString::fromStdString(path), 6);
    m.finfo->readfile(2);
    EXPECT_EQ(m.atom().get_natom(), 0);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].title, "Smiles File");
    EXPECT_TRUE(messages.saw_text("Structure 2 of"));
    EXPECT_TRUE(messages.saw_text("needs two digits"));
}

// The model keeps no isotopes: a label is read as the common element, and
// the file command says so, and that a centre only the label makes loses
// its mark; lines without labels read without a word.
TEST(ReadSmiles, IsotopeLabelsAreReadAsTheCommonElementWithAWarning)
{
    struct Line {
        const char* smiles;
        int atoms;
        const char* label;  // named in the box; null for no box
        bool stereo;        // the box speaks of the lost mark
    };
    const Line lines[] = {
        {"[2H][C@@H](Br)Cl", 5, "[2H]", true}, {"Cl[C@H]([2H])Br", 5, "[2H]", true},
        {"C[13CH3]", 5, "[13CH3]", false},      {"[C@@H](F)(Cl)Br", 5, nullptr, false},
        {"CCO", 3, nullptr, false},
    };
    QTemporaryDir dir;
    for (const Line& l : lines) {
        SCOPED_TRACE(l.smiles);
        const std::string path = temp_file(dir, "iso.smi", std::string(l.smiles) + " labelled\n");
        FormatModel m;
        MessageRecorder messages;
        m.finfo->set_read_file("iso", QString::fromStdString(path), 6);
        m.finfo->readfile(1);
        EXPECT_EQ(m.atom().get_natom(), l.atoms);
        if (!l.label) {
            EXPECT_TRUE(messages.messages.empty());
            continue;
        }
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].title, "Smiles File");
        EXPECT_TRUE(messages.saw_text(path));
        EXPECT_TRUE(messages.saw_text(std::string("isotope label ") + l.label + ", read as the common element"));
        EXPECT_EQ(messages.saw_text("loses its mark"), l.stereo);
    }
}

// Line n of the file is structure n.
TEST(ReadSmiles, StructureNIsLineN)
{
    QTemporaryDir dir;
    const std::string path = temp_file(dir, "three.smi", "C methane\nCC ethane\r\nCCC propane\n");
    for (int n = 1; n <= 3; ++n) {
        FormatModel m;
        m.finfo->set_read_file("three", QString::fromStdString(path), 6);
        m.finfo->readfile(n);
        EXPECT_EQ(m.atom().get_natom(), n);
    }
}

// Components lie side by side along x: one-atom components, not embedded,
// sit at the origin before the shift.
TEST(ReadSmiles, ComponentsLieSideBySide)
{
    TestModel t;
    const ReadSmiles reader(&t.atom, &t.parameters, "C.C");
    ASSERT_EQ(t.atom.get_natom(), 2);
    EXPECT_DOUBLE_EQ(t.atom.get_x(0), 2.0);
    EXPECT_DOUBLE_EQ(t.atom.get_x(1), 4.0);

    const SmilesEmbeddingGuard embedding;
    TestModel e;
    const ReadSmiles embedded(&e.atom, &e.parameters, "CCCC.CCCC");
    ASSERT_EQ(e.atom.get_natom(), 8);
    double first_max = -1e9, second_min = 1e9;
    for (int i = 0; i < 4; ++i)
        first_max = std::max(first_max, e.atom.get_x(i));
    for (int i = 4; i < 8; ++i)
        second_min = std::min(second_min, e.atom.get_x(i));
    EXPECT_NEAR(second_min - first_max, 2.0, 1e-9);
}

// A salt keeps every bond of its ions (six on phosphorus) and its charges.
TEST(ReadSmiles, SaltsKeepEveryBond)
{
    TestModel t;
    const ReadSmiles reader(&t.atom, &t.parameters, "CCCC[N+](CCCC)(CCCC)CCCC.F[P-](F)(F)(F)(F)F");
    ASSERT_EQ(t.atom.get_natom(), 24);
    const int p = 18;
    EXPECT_EQ(t.atom.get_atom_symbol(p), "P");
    EXPECT_EQ(t.atom.count_attachments(p), 6);
    EXPECT_EQ(t.atom.get_formal_charge(p), -1);
    EXPECT_EQ(t.atom.count_attachments(4), 4);
    EXPECT_EQ(t.atom.get_formal_charge(4), 1);
}

// With "Keep" the structure already there stays, bonds and coordinates and
// all, whether the line has one component or several.
TEST(ReadSmiles, KeptStructuresStayAsTheyWere)
{
    const SmilesEmbeddingGuard embedding;
    for (const char* line : {"CCO ethanol", "CC.O", "C[N+](C)(C)C.[Cl-]"}) {
        SCOPED_TRACE(line);
        FormatModel m(build_model({{"C", 1.0, 2.0, 3.0}, {"O", 2.4, 2.0, 3.0}}, {{0, 1, 1}}));
        QTemporaryDir dir;
        const std::string path = temp_file(dir, "one.smi", std::string(line) + "\n");
        m.finfo->set_read_file("one", QString::fromStdString(path), 6);
        m.finfo->readfile(1);
        ASSERT_GT(m.atom().get_natom(), 2);
        EXPECT_EQ(m.atom().bond_order(0, 1), 1);
        EXPECT_NEAR(m.atom().distjm(0, 1), 1.4, 1e-9);
    }
}
